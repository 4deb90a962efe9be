/*
 * Buffers the rows of a select and lets callers browse, filter, edit and store them. All fetched
 * rows live in m_rows; m_view holds the indexes of the rows that pass the filter, in display
 * order, and m_current is a position in m_view. Rows come from the open cursor in batches of
 * m_fetchBatch, fetched on demand. Edits work on a copy (m_editRow) beside the row as read
 * (m_oldRow); post() writes through insert, update and delete statements, given by hand or
 * generated from the modify table, then re-reads the row. A DataSource ties a master to its
 * details: details re-query when a master value they use changes, and they store pending edits
 * before the master moves. Field and RowView read through their dataset; after-signals go through
 * notify(), which rethrows what a guarded slot threw.
 */
#include "Dataset.h"
#include "Database.h"
#include "DbError.h"
#include "Query.h"
#include "RowWriter.h"
#include "SqlText.h"
#include "Transaction.h"
#include "Values.h"

#include <algorithm>

namespace db {

// ---------------------------------------------------------------- Field

QString Field::name() const
{
    // An index past the columns yields a default ColumnInfo, so the name is empty rather than an
    // error.
    return m_dataset->columns().value(m_index).name;
}

QVariant Field::value() const
{
    return m_dataset->currentValue(m_index);
}

void Field::setValue(const QVariant &value)
{
    m_dataset->setCurrentValue(m_index, value);
}

bool Field::isNull() const
{
    return values::isNull(value());
}

QString Field::asString() const
{
    return values::toText(value());
}

qint64 Field::asInt64() const
{
    return values::toInt64(value());
}

int Field::asInteger() const
{
    return int(values::toInt64(value()));
}

double Field::asDouble() const
{
    return values::toDouble(value());
}

Decimal Field::asDecimal() const
{
    return values::toDecimal(value());
}

QDate Field::asDate() const
{
    const QVariant v = value();
    // A timestamp gives its date part; anything else goes through QVariant's own conversion.
    return v.typeId() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate();
}

QDateTime Field::asDateTime() const
{
    const QVariant v = value();
    // A date alone becomes that day at midnight.
    return v.typeId() == QMetaType::QDate ? QDateTime(v.toDate(), QTime(0, 0)) : v.toDateTime();
}

QVariant RowView::value(const QString &column) const
{
    const int i = m_dataset->fieldIndex(column);
    // An unknown column gives an invalid QVariant instead of throwing, unlike Dataset::value.
    return i < 0 ? QVariant() : value(i);
}

// ---------------------------------------------------------------- DataSource

DataSource::DataSource(Dataset *dataset, QObject *parent) : QObject(parent)
{
    setDataset(dataset);
}

void DataSource::setDataset(Dataset *dataset)
{
    // The old connections and the entry in the previous dataset's source list go first, so a
    // source is never listed by two datasets.
    for (const auto &c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    if (m_dataset)
        m_dataset->m_sources.removeAll(this);
    m_dataset = dataset;
    if (!dataset)
        return;
    dataset->m_sources << this;
    auto notify = [this] { Q_EMIT currentChanged(); };
    // Every signal that can change the current row or its values becomes one currentChanged, which
    // details listen to.
    for (auto signal : {&Dataset::afterOpen, &Dataset::afterClose, &Dataset::afterScroll, &Dataset::afterInsert,
                        &Dataset::afterPost, &Dataset::afterCancel, &Dataset::afterDelete, &Dataset::afterRefresh})
        m_connections << connect(dataset, signal, this, notify);
}

QList<Dataset *> DataSource::details() const
{
    QList<Dataset *> list;
    // Details already destroyed are skipped.
    for (const auto &d : m_details)
        if (d)
            list << d.data();
    return list;
}

// ---------------------------------------------------------------- Dataset

Dataset::Dataset(Transaction *transaction, QObject *parent) : QObject(parent), m_transaction(transaction)
{
    // When the database closes, the dataset closes and frees every statement before the attachment
    // they belong to goes away.
    connect(transaction->database(), &Database::aboutToClose, this, [this] {
        try {
            close();
        } catch (...) {
            // A handler of afterClose failed; the attachment goes anyway.
        }
        dropStatements();
    });
    // A transaction that ends closes only the cursor: buffered rows stay shown, but no more can be
    // fetched.
    connect(transaction, &Transaction::aboutToEnd, this, [this] { dropCursor(); });
}

Dataset::~Dataset()
{
    dropStatements();
}

Database *Dataset::database() const
{
    return m_transaction->database();
}

void Dataset::setSelectSql(const QString &sql)
{
    if (sql == m_selectSql)
        return;
    m_selectSql = sql;
    // The prepared statement and the columns it described belong to the old text; orderedSelectSql
    // would otherwise reuse those columns.
    dropCursor();
    m_selectStmt.reset();
    m_selectColumns.clear();
}

const QString &Dataset::insertSql() const
{
    // The getters generate the statements on first use, hence the const_cast.
    const_cast<Dataset *>(this)->ensureModifySql();
    return m_insertSql;
}

const QString &Dataset::updateSql() const
{
    const_cast<Dataset *>(this)->ensureModifySql();
    return m_updateSql;
}

const QString &Dataset::deleteSql() const
{
    const_cast<Dataset *>(this)->ensureModifySql();
    return m_deleteSql;
}

const QString &Dataset::refreshSql() const
{
    const_cast<Dataset *>(this)->ensureModifySql();
    return m_refreshSql;
}

void Dataset::setModifyTable(const QString &table, const QString &keyField, const QStringList &readOnlyColumns)
{
    m_writer.setTable(table, keyField, readOnlyColumns);
    // A new table makes the next ensureModifySql generate the statements again.
    m_modifyGenerated = false;
}

void Dataset::setGenerator(const QString &generator, const QString &keyField)
{
    m_generator = generator;
    m_generatorKey = keyField;
}

void Dataset::ensureModifySql()
{
    if (m_modifyGenerated || !m_writer.hasTable())
        return;
    // The writer reads the table's description through the transaction; only the statements still
    // empty are filled from it.
    m_writer.load(m_transaction);
    // Statements given by hand are used as they are.
    if (m_insertSql.isEmpty())
        m_insertSql = m_writer.insertSql();
    if (m_updateSql.isEmpty()) {
        m_updateSql = m_writer.fullUpdateSql(); // shown for reference; post() writes the changed columns
        // m_updateGenerated tells post() to build an UPDATE for just the changed columns
        // (updateStatement) rather than use m_updateSql.
        m_updateGenerated = true;
    }
    if (m_deleteSql.isEmpty())
        m_deleteSql = m_writer.deleteSql();
    if (m_refreshSql.isEmpty())
        m_refreshSql = m_writer.refreshSql();
    m_modifyGenerated = true;
}

void Dataset::setParam(const QString &name, const QVariant &value)
{
    // Names are stored upper-case so setting and reading a parameter ignore case.
    m_params.insert(name.toUpper(), value);
}

QVariant Dataset::param(const QString &name) const
{
    return m_params.value(name.toUpper());
}

void Dataset::setMasterSource(DataSource *source)
{
    if (m_masterConnection)
        disconnect(m_masterConnection);
    if (m_master)
        m_master->m_details.removeAll(this);
    m_master = source;
    if (source) {
        source->m_details << this;
        // masterChanged runs on every currentChanged of the new source.
        m_masterConnection = connect(source, &DataSource::currentChanged, this, guardSlot([this] { masterChanged(); }));
    }
}

DataSource *Dataset::masterSource() const
{
    return m_master;
}

void Dataset::fillMasterParams(Statement &stmt) const
{
    // The dataset's own parameters are set first; a master field of the same name then overrides
    // them, with null while the master is closed.
    for (const auto &name : stmt.paramNames())
        if (m_params.contains(name))
            stmt.setParam(name, m_params.value(name));
    Dataset *master = m_master ? m_master->dataset() : nullptr;
    if (!master)
        return;
    for (const auto &name : stmt.paramNames()) {
        const int i = master->fieldIndex(name);
        if (i >= 0)
            stmt.setParam(name, master->isActive() ? master->currentValue(i) : QVariant());
    }
}

void Dataset::masterChanged()
{
    // A closed detail or one never prepared has nothing to re-query.
    if (!isActive() || !m_selectStmt)
        return;
    // Re-query only when a parameter the master fills has another value.
    Dataset *master = m_master ? m_master->dataset() : nullptr;
    bool changed = false;
    for (const auto &name : m_selectStmt->paramNames()) {
        const int i = master ? master->fieldIndex(name) : -1;
        if (i < 0)
            continue;
        // Example: the detail's select uses :CARI_ID and was opened with 5; the master scrolls to
        // another row with CARI_ID 5 and nothing happens; to a row with 7, a pending edit is
        // stored and the detail closes and opens again.
        const QVariant now = master->isActive() ? master->currentValue(i) : QVariant();
        if (!values::equal(now, m_masterValues.value(name)))
            changed = true;
    }
    if (!changed)
        return;
    // The master normally stores its details before it moves (postDetails); this is the
    // last chance for a master moved some other way.
    if (isEditing())
        post();
    close();
    open();
}

void Dataset::prepare()
{
    if (m_selectSql.trimmed().isEmpty())
        throw DbError(QStringLiteral("Sorgu metni boş."));
    // The statement is prepared once per text and order; m_preparedOrder records the order it was
    // built with so open() can tell when it is out of date.
    if (!m_selectStmt) {
        m_serverOrdered = false;
        const QString ordered = orderedSelectSql();
        m_selectStmt = std::make_unique<Statement>(m_transaction, ordered.isEmpty() ? m_selectSql : ordered);
        // Set only after the statement was made, so a failed prepare leaves it false.
        m_serverOrdered = !ordered.isEmpty();
        m_preparedOrder = m_serverOrder;
        m_selectColumns = m_selectStmt->columns();
    }
}

// The select with the server order in place of its own ORDER BY, by column
// position (a column's alias need not be a name the ORDER BY can use); empty
// when the statement keeps its own order. While none of the keys is the row's
// key, the statement's own order follows them, so rows equal on the keys keep
// the order the statement gives them.
namespace {
constexpr unsigned kBlobType = 520; // the server's SQL_BLOB: a blob cannot be an ORDER BY key
}

QString Dataset::orderedSelectSql()
{
    if (m_serverOrder.isEmpty())
        return {};
    const auto split = splitOrderBy(m_selectSql);
    if (!split)
        return {};
    // Another order leaves the columns as they are: the statement prepared last tells them.
    if (m_selectColumns.isEmpty())
        m_selectColumns = Statement(m_transaction, m_selectSql).columns();
    const QVector<ColumnInfo> &columns = m_selectColumns;
    const QString key = keyFieldName();
    const QString keyTable = m_writer.table();
    QStringList keys;
    bool unique = false;
    for (const OrderKey &k : std::as_const(m_serverOrder)) {
        int position = -1;
        for (int i = 0; i < columns.size() && position < 0; ++i) {
            if (columns[i].name.compare(k.field, Qt::CaseInsensitive) == 0)
                position = i;
        }
        // A key that is not a column, or is a blob, gives up the server order entirely and the
        // statement keeps its own.
        if (position < 0 || columns[position].type == kBlobType)
            return {};
        // Example: "select ID, AD from CARI order by AD" with the order AD descending and key ID
        // gives keys "2 desc", and since AD is not the key the statement's own ORDER BY list
        // follows: "... order by 2 desc, AD".
        keys << QString::number(position + 1) + (k.descending ? QStringLiteral(" desc") : QString());
        const ColumnInfo &c = columns[position];
        // A column counts as the row's key only when its source field is the key field and, when a
        // modify table is set, it comes from that table.
        if (!key.isEmpty() && c.field.compare(key, Qt::CaseInsensitive) == 0
            && (keyTable.isEmpty() || c.relation.compare(keyTable, Qt::CaseInsensitive) == 0))
            unique = true;
    }
    if (!unique && !split->orderBy.isEmpty())
        keys << split->orderBy;
    return split->body + QStringLiteral("\norder by ") + keys.join(QStringLiteral(", "));
}

QString Dataset::keyFieldName() const
{
    if (m_writer.hasTable())
        return m_writer.keyField();
    if (!m_generatorKey.isEmpty())
        return m_generatorKey;
    // With neither a modify table nor a generator key, ID is assumed.
    return QStringLiteral("ID");
}

bool Dataset::canOrderOnServer() const
{
    return splitOrderBy(m_selectSql).has_value();
}

void Dataset::setServerOrder(const QVector<OrderKey> &keys)
{
    // The open cursor keeps its statement; the next open prepares the new one.
    m_serverOrder = keys;
}

StatementOrder::StatementOrder(Dataset *dataset) : m_dataset(dataset)
{
    // Only a dataset that is open with a server order applied is changed; m_order stays empty
    // otherwise, and the destructor then does nothing.
    if (!dataset || !dataset->isActive() || dataset->appliedServerOrder().isEmpty())
        return;
    m_order = dataset->serverOrder();
    dataset->setServerOrder({});
    dataset->reopenOnSameRecord();
}

StatementOrder::~StatementOrder()
{
    if (!m_dataset || m_order.isEmpty())
        return;
    m_dataset->setServerOrder(m_order);
    if (!m_dataset->isActive())
        return;
    try {
        // A destructor must not throw, so a failed reopen is swallowed.
        m_dataset->reopenOnSameRecord();
    } catch (const DbError &) {
        // The rows stay in the statement's order; a grid on them sorts them itself.
    }
}

void Dataset::reopenOnSameRecord()
{
    postDetails();
    if (isEditing())
        post();
    const QString key = keyFieldName();
    // The key is remembered only when it is a column and there is a current row; after reopening,
    // locate moves back to it, and a row no longer there leaves the dataset on its first row.
    const QVariant at = isActive() && !isEmpty() && fieldIndex(key) >= 0 ? value(key) : QVariant();
    close();
    open();
    if (at.isValid() && fieldIndex(key) >= 0)
        locate(key, at);
}

void Dataset::open()
{
    if (isActive())
        return;
    // A server order set since the statement was prepared takes effect now.
    if (m_selectStmt && m_preparedOrder != m_serverOrder)
        m_selectStmt.reset();
    prepare();
    m_selectStmt->clearParams();
    fillMasterParams(*m_selectStmt);
    m_masterValues.clear();
    // Remember what the master filled, to tell later whether the master really moved.
    Dataset *master = m_master ? m_master->dataset() : nullptr;
    for (const auto &name : m_selectStmt->paramNames()) {
        const int i = master ? master->fieldIndex(name) : -1;
        if (i >= 0)
            m_masterValues.insert(name, master->isActive() ? master->currentValue(i) : QVariant());
    }
    m_selectStmt->openCursor();
    m_cursorOpen = true;
    m_columns = m_selectStmt->columns();
    // The buffer is emptied and sized for the columns this statement returns.
    m_rows.reset(m_columns.size());
    m_view.clear();
    m_editRow.clear();
    m_state = DatasetState::Browse;
    // Only the first batch is read at open; the rest comes as the caller moves or asks for more.
    fetchRows(m_fetchBatch);
    m_current = m_view.isEmpty() ? -1 : 0;
    m_bof = true;
    m_eof = m_view.isEmpty();
    Q_EMIT dataReset();
    notify(&Dataset::afterOpen);
    notify(&Dataset::afterScroll);
}

void Dataset::close()
{
    if (!isActive())
        return;
    dropCursor();
    m_rows.clear();
    m_view.clear();
    // squeeze gives back the view's capacity, which bufferedBytes counts.
    m_view.squeeze();
    m_editRow.clear();
    m_current = -1;
    m_eof = m_bof = true;
    m_state = DatasetState::Inactive;
    Q_EMIT dataReset();
    notify(&Dataset::afterClose);
}

void Dataset::dropCursor()
{
    // Only the cursor closes; the prepared statement stays for the next open.
    if (m_selectStmt)
        m_selectStmt->closeCursor();
    m_cursorOpen = false;
}

void Dataset::dropStatements()
{
    dropCursor();
    m_selectStmt.reset();
    m_insertStmt.reset();
    m_updateStmt.reset();
    m_deleteStmt.reset();
    m_refreshStmt.reset();
    m_changedUpdateStmts.clear();
}

void Dataset::fullRefresh()
{
    // recNo is 1-based; after reopening the dataset already stands on row 1, so only a later row
    // needs setRecNo, which fetches up to it.
    const int rec = recNo();
    postDetails();
    if (isEditing())
        post();
    close();
    open();
    if (rec > 1)
        setRecNo(rec);
}

bool Dataset::fetchRows(int count)
{
    if (!m_cursorOpen)
        return false;
    const int firstView = m_view.size();
    int fetched = 0;
    PackedRow row;
    // count limits rows read, not rows shown: with a filter that lets one row in ten through, a
    // batch of 100 adds about 10 to the view.
    while (fetched < count) {
        if (!m_selectStmt->fetch(row)) {
            // The end of the result closes the dataset's cursor flag; canFetchMore is false from
            // here on.
            m_cursorOpen = false;
            break;
        }
        m_rows.append(row);
        if (passesFilter(m_rows.rowCount() - 1))
            m_view.append(m_rows.rowCount() - 1);
        ++fetched;
    }
    if (m_view.size() > firstView && m_state != DatasetState::Inactive) {
        Q_EMIT rowsAppended(firstView, m_view.size() - firstView);
        // A filtered list that had no row until now stands on its first one, as a
        // list opened or filtered with rows does: never rows without a current one.
        if (m_current < 0 && m_state == DatasetState::Browse) {
            m_bof = true;
            m_eof = false;
            setCurrent(0);
        }
    }
    // True when any row was read, even if the filter kept all of them out of the view.
    return fetched > 0;
}

int Dataset::recordCount()
{
    // Counting reads the whole result, which can be slow for a large list.
    fetchAll();
    return m_view.size();
}

int Dataset::fetchedCount() const
{
    return m_view.size();
}

bool Dataset::canFetchMore() const
{
    return m_cursorOpen;
}

int Dataset::fetchMore(int count)
{
    const int before = m_view.size();
    fetchRows(count);
    return m_view.size() - before;
}

void Dataset::fetchAll()
{
    // The loop ends when fetchRows reaches the end of the result and clears m_cursorOpen.
    while (m_cursorOpen)
        fetchRows(m_fetchBatch);
}

bool Dataset::isEmpty() const
{
    return m_view.isEmpty();
}

void Dataset::requireActive() const
{
    if (!isActive())
        throw DbError(QStringLiteral("Veri kümesi kapalı."));
}

void Dataset::requireEditing() const
{
    if (m_state != DatasetState::Edit && m_state != DatasetState::Insert)
        throw DbError(QStringLiteral("Veri kümesi düzenleme ya da ekleme durumunda değil."));
}

// Details store their pending rows before this dataset moves: a detail that fails
// to store stops the move, so master and detail never part.
void Dataset::postDetails()
{
    // Sources already destroyed are skipped.
    for (const auto &source : std::as_const(m_sources)) {
        if (!source)
            continue;
        for (Dataset *detail : source->details())
            if (detail->isEditing()) {
                // A detail's own details are stored before it, so the deepest level is written
                // first.
                detail->postDetails();
                detail->post();
            }
    }
}

void Dataset::requireBrowse()
{
    requireActive();
    // Order matters: details first, then this dataset's own edit.
    postDetails();
    if (isEditing())
        post();
    // A handler may put the row straight back into edit after it is stored (the movement
    // dataset does). Moving on ends that edit: it holds no change yet, and an edit carried
    // over to another row would store that row under the old row's key.
    if (m_state == DatasetState::Edit)
        cancel();
}

void Dataset::setCurrent(int index, bool emitScroll)
{
    const bool moved = index != m_current;
    m_current = index;
    if (emitScroll && moved)
        notify(&Dataset::afterScroll);
}

void Dataset::setRecNo(int recNo)
{
    requireBrowse();
    // Batches are fetched until the wanted row is buffered or the result ends; then the number is
    // clamped: asking for row 250 of 120 gives row 120 (index 119), and 0 or less gives row 1.
    while (recNo > m_view.size() && m_cursorOpen)
        fetchRows(m_fetchBatch);
    if (m_view.isEmpty())
        return;
    const int index = std::clamp(recNo, 1, int(m_view.size())) - 1;
    m_bof = index == 0;
    m_eof = false;
    setCurrent(index);
}

void Dataset::first()
{
    requireBrowse();
    m_bof = true;
    m_eof = m_view.isEmpty();
    if (!m_view.isEmpty())
        setCurrent(0);
}

void Dataset::last()
{
    requireBrowse();
    // Reaching the last row reads the whole result.
    fetchAll();
    m_eof = true;
    m_bof = m_view.isEmpty();
    if (!m_view.isEmpty())
        setCurrent(m_view.size() - 1);
}

void Dataset::next()
{
    requireBrowse();
    // At the last buffered row the next batch is fetched before deciding whether there is a next
    // row.
    if (m_current + 1 >= m_view.size() && m_cursorOpen)
        fetchRows(m_fetchBatch);
    if (m_current + 1 < m_view.size()) {
        m_bof = false;
        m_eof = false;
        setCurrent(m_current + 1);
    } else {
        // Past the end the current row stays the last one; only eof is set.
        m_eof = true;
    }
}

void Dataset::prior()
{
    requireBrowse();
    if (m_current > 0) {
        m_eof = false;
        m_bof = false;
        setCurrent(m_current - 1);
    } else {
        m_bof = true;
    }
}

bool Dataset::locate(const QString &field, const QVariant &value, int options)
{
    requireBrowse();
    const int column = fieldIndex(field);
    if (column < 0)
        throw DbError(QStringLiteral("%1: Alan bulunamadı").arg(field));
    const bool caseInsensitive = options & CaseInsensitive;
    const bool partial = options & PartialKey;
    // With neither option the values are compared as values; otherwise both sides become text,
    // folded when case is ignored, and PartialKey matches a prefix.
    const QString wanted = caseInsensitive ? values::turkishFold(values::toText(value)) : values::toText(value);
    auto matches = [&](const QVariant &v) {
        if (!caseInsensitive && !partial)
            return values::equal(v, value);
        const QString text = caseInsensitive ? values::turkishFold(values::toText(v)) : values::toText(v);
        return partial ? text.startsWith(wanted) : text == wanted;
    };
    // The search starts at the first row, not the current one, fetching batches as needed; a miss
    // reads the whole result and leaves the current row where it was.
    for (int i = 0;; ++i) {
        while (i >= m_view.size()) {
            if (!m_cursorOpen)
                return false;
            fetchRows(m_fetchBatch);
        }
        if (matches(m_rows.value(m_view[i], column))) {
            m_bof = i == 0;
            m_eof = false;
            setCurrent(i);
            return true;
        }
    }
}

QStringList Dataset::fieldNames() const
{
    QStringList names;
    for (const auto &c : m_columns)
        names << c.name;
    return names;
}

int Dataset::fieldIndex(const QString &name) const
{
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

Field Dataset::field(const QString &name)
{
    const int i = fieldIndex(name);
    if (i < 0)
        throw DbError(QStringLiteral("%1: Alan bulunamadı").arg(name));
    return Field(this, i);
}

QVariant Dataset::value(const QString &name) const
{
    const int i = fieldIndex(name);
    if (i < 0)
        throw DbError(QStringLiteral("%1: Alan bulunamadı").arg(name));
    return currentValue(i);
}

void Dataset::setValue(const QString &name, const QVariant &value)
{
    const int i = fieldIndex(name);
    if (i < 0)
        throw DbError(QStringLiteral("%1: Alan bulunamadı").arg(name));
    setCurrentValue(i, value);
}

QVariant Dataset::rowValue(int row, int column) const
{
    if (row < 0 || row >= m_view.size())
        return {};
    // The row under edit is read from the working copy, so a grid shows values not yet stored.
    if (row == m_current && isEditing())
        return m_editRow.value(column);
    return m_rows.value(m_view[row], column);
}

QVariant Dataset::rowValue(int row, const QString &column) const
{
    return rowValue(row, fieldIndex(column));
}

qint64 Dataset::bufferedBytes() const
{
    // An estimate: the packed rows plus the view's capacity in ints.
    return m_rows.bytes() + m_view.capacity() * qint64(sizeof(int));
}

QVariant Dataset::currentValue(int column) const
{
    if (m_current < 0 || m_current >= m_view.size())
        return {};
    if (isEditing())
        return m_editRow.value(column);
    return m_rows.value(m_view[m_current], column);
}

void Dataset::setCurrentValue(int column, const QVariant &value)
{
    requireEditing();
    if (column < 0 || column >= m_columns.size())
        throw DbError(QStringLiteral("Geçersiz alan numarası: %1").arg(column));
    m_editRow[column] = value;
    // Only rowChanged is emitted here; DataSource listeners are not told of single value changes.
    Q_EMIT rowChanged(m_current);
}

QVector<int> Dataset::changedColumns() const
{
    QVector<int> changed;
    if (!isEditing())
        return changed;
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_state == DatasetState::Insert || !values::equal(m_editRow.value(i), m_oldRow.value(i)))
            changed << i;
    return changed;
}

QVariant Dataset::drawGeneratorValue()
{
    // The value is drawn in the transaction at once, so a cancelled insert still uses it up.
    return Query::scalar(m_transaction, QStringLiteral("select gen_id(%1, 1) from rdb$database").arg(m_generator));
}

void Dataset::insert()
{
    requireBrowse();
    // The new row goes before the current one, or first when the list is empty.
    insertAt(m_current < 0 ? 0 : m_current);
}

void Dataset::append()
{
    requireBrowse();
    // Everything is fetched first so the new row lands after the real last row.
    fetchAll();
    insertAt(m_view.size());
}

// Places a new empty row before view position `at` (at the end when `at` is past it).
void Dataset::insertAt(int at)
{
    if (m_readOnly)
        throw DbError(QStringLiteral("Veri kümesi salt okunur."));
    // The new row goes into m_rows just before the buffer row shown at `at`, and view entries at
    // or after it shift by one. Example: view [0, 2, 5], at 1: rowsAt is 2, the view becomes [0,
    // 3, 6], then [0, 2, 3, 6].
    const int rowsAt = at < m_view.size() ? m_view[at] : m_rows.rowCount();
    m_rows.insert(rowsAt, Row(m_columns.size()));
    for (int &pos : m_view)
        if (pos >= rowsAt)
            ++pos;
    m_view.insert(at, rowsAt);
    m_current = at;
    m_editRow = Row(m_columns.size());
    m_oldRow = Row(m_columns.size());
    m_state = DatasetState::Insert;
    m_eof = m_bof = false;
    Q_EMIT rowInserted(at);
    if (!m_generator.isEmpty()) {
        const int key = fieldIndex(m_generatorKey);
        // The drawn key is set only when the key field is a column; it is in place before
        // afterInsert handlers run.
        if (key >= 0)
            m_editRow[key] = drawGeneratorValue();
    }
    notify(&Dataset::afterInsert);
}

void Dataset::edit()
{
    requireActive();
    if (m_state == DatasetState::Edit || m_state == DatasetState::Insert)
        return;
    // Editing an empty list starts an insert instead.
    if (m_view.isEmpty()) {
        insert();
        return;
    }
    if (m_readOnly)
        throw DbError(QStringLiteral("Veri kümesi salt okunur."));
    m_oldRow = storedCurrentRow();
    m_editRow = m_oldRow;
    m_state = DatasetState::Edit;
    notify(&Dataset::afterEdit);
}

Statement &Dataset::modifyStatement(std::unique_ptr<Statement> &stmt, const QString &sql, const char *what)
{
    if (sql.trimmed().isEmpty())
        throw DbError(QStringLiteral("Veri kümesinin %1 cümlesi yok.").arg(QString::fromLatin1(what)));
    // The cached statement is prepared again only when the SQL text changed.
    if (!stmt || stmt->sql() != sql)
        stmt = std::make_unique<Statement>(m_transaction, sql);
    return *stmt;
}

void Dataset::bindRowParams(Statement &stmt, const Row &row, const Row &old) const
{
    stmt.clearParams();
    fillMasterParams(stmt);
    // A parameter named like a column takes the working value, OLD_x the value as read and NEW_x
    // the working value; master parameters are filled first and overridden. Example: "where ID =
    // :OLD_ID" binds the key as read, so a changed key still finds the stored row.
    for (const auto &name : stmt.paramNames()) {
        int i = fieldIndex(name);
        if (i >= 0) {
            stmt.setParam(name, row.value(i));
            continue;
        }
        if (name.startsWith(QLatin1String("OLD_")) && (i = fieldIndex(name.mid(4))) >= 0) {
            stmt.setParam(name, old.value(i));
            continue;
        }
        if (name.startsWith(QLatin1String("NEW_")) && (i = fieldIndex(name.mid(4))) >= 0)
            stmt.setParam(name, row.value(i));
    }
}

// The UPDATE for the changed stored columns, each also required to hold the value
// read. A given update statement is used as it is.
Statement &Dataset::updateStatement(const QVector<int> &changed)
{
    if (!m_updateGenerated)
        return modifyStatement(m_updateStmt, m_updateSql, "güncelleme");
    // One prepared statement is kept per distinct set of columns, keyed by its text.
    const QString sql = m_writer.updateSql(columnNames(changed));
    return modifyStatement(m_changedUpdateStmts[sql], sql, "güncelleme");
}

QStringList Dataset::columnNames(const QVector<int> &columns) const
{
    QStringList names;
    for (int i : columns)
        names << m_columns[i].name;
    return names;
}

// Runs an UPDATE or DELETE of the current row; a row another user deleted at that
// very moment counts as reached by none.
qint64 Dataset::executeWrite(Statement &stmt)
{
    try {
        return stmt.execute();
    } catch (const DbError &e) {
        // Only a row erased by another user is turned into zero rows; any other error propagates.
        if (!e.isRowErased())
            throw;
        return 0;
    }
}

void Dataset::failConflict(Row read, Row working)
{
    // The working copy is stale: drop it and show the row as the database holds it now.
    m_editRow.clear();
    // The working copy is dropped before the row is re-read, so the shown row is the stored one.
    m_state = DatasetState::Browse;
    Q_EMIT rowChanged(m_current);
    std::optional<Row> stored;
    try {
        if (rereadCurrent())
            stored = storedCurrentRow();
        notify(&Dataset::afterRefresh);
    } catch (...) {
        // The conflict is what the user must hear about; the row is re-read with the list.
        stored = read;
    }
    // stored stays empty when the row is gone from the database.
    throw ConflictError(describeConflict(m_columns, read, working, stored));
}

void Dataset::post()
{
    requireEditing();
    const bool inserting = m_state == DatasetState::Insert;
    const QVector<int> changed = changedColumns();
    if (changed.isEmpty()) {
        // Nothing to store: writing the row back would overwrite other users' newer values.
        cancel();
        return;
    }
    // Statements are generated after beforePost, so its handlers may still change values.
    Q_EMIT beforePost();
    ensureModifySql();
    if (inserting) {
        Statement &stmt = modifyStatement(m_insertStmt, m_insertSql, "ekleme");
        bindRowParams(stmt, m_editRow, m_oldRow);
        stmt.execute();
    } else {
        // beforePost handlers may have set more values.
        const QVector<int> toWrite = changedColumns();
        // When only columns the writer does not store changed, no UPDATE runs; the buffer still
        // takes the new values.
        const bool writesStored = !m_updateGenerated || std::any_of(toWrite.begin(), toWrite.end(), [&](int i) {
            return m_writer.isStored(m_columns[i].name);
        });
        if (writesStored) {
            Statement &stmt = updateStatement(toWrite);
            bindRowParams(stmt, m_editRow, m_oldRow);
            // Zero rows reached means the row no longer holds the values read, or was deleted;
            // failConflict throws and leaves the row in Browse.
            if (executeWrite(stmt) == 0)
                failConflict(m_oldRow, m_editRow);
        }
    }
    // The buffer takes the row only after the database write succeeded; a throw before this leaves
    // the dataset editing.
    m_rows.replace(m_view[m_current], m_editRow);
    m_state = DatasetState::Browse;
    // The stored row becomes the new row as read, for the next edit's comparison.
    m_oldRow = std::move(m_editRow);
    m_editRow.clear();
    // Read back what the database derived from the stored row.
    if (!m_refreshSql.isEmpty())
        refresh();
    else
        Q_EMIT rowChanged(m_current);
    notify(&Dataset::afterPost);
}

void Dataset::cancel()
{
    if (m_state == DatasetState::Insert) {
        const int at = m_current;
        removeBufferedRow(at);
        m_state = DatasetState::Browse;
        m_editRow.clear();
        // The current row stays at the same position, or the new last one. Example: three rows
        // plus one appended at 3; cancel gives current 2.
        m_current = m_view.isEmpty() ? -1 : std::min(at, int(m_view.size()) - 1);
        m_eof = m_view.isEmpty();
        Q_EMIT rowRemoved(at);
        notify(&Dataset::afterCancel);
        notify(&Dataset::afterScroll);
    } else if (m_state == DatasetState::Edit) {
        // The stored row was left as it was read (m_oldRow); only the working copy goes.
        m_editRow.clear();
        m_state = DatasetState::Browse;
        Q_EMIT rowChanged(m_current);
        notify(&Dataset::afterCancel);
    }
}

void Dataset::deleteRecord()
{
    requireActive();
    if (m_state == DatasetState::Insert) {
        cancel();
        return;
    }
    // A pending edit is dropped: the delete uses the row as read.
    if (m_state == DatasetState::Edit)
        cancel();
    if (m_view.isEmpty())
        throw DbError(QStringLiteral("Boş veri kümesinde silme yapılamaz."));
    if (m_readOnly)
        throw DbError(QStringLiteral("Veri kümesi salt okunur."));
    ensureModifySql();
    Statement &stmt = modifyStatement(m_deleteStmt, m_deleteSql, "silme");
    const Row row = storedCurrentRow();
    bindRowParams(stmt, row, row);
    if (executeWrite(stmt) == 0)
        failConflict(row, row);
    const int at = m_current;
    removeBufferedRow(at);
    // Deleting the last buffered row fetches another batch, so the current row moves on to the
    // following row rather than back.
    if (m_view.size() <= at && m_cursorOpen)
        fetchRows(m_fetchBatch);
    m_current = m_view.isEmpty() ? -1 : std::min(at, int(m_view.size()) - 1);
    m_eof = m_view.isEmpty();
    Q_EMIT rowRemoved(at);
    notify(&Dataset::afterDelete);
    notify(&Dataset::afterScroll);
}

void Dataset::refresh()
{
    requireActive();
    // Pending changes are stored instead of discarded.
    if (m_state == DatasetState::Insert || isModified()) {
        post(); // post() refreshes the row itself
        return;
    }
    if (m_state == DatasetState::Edit) {
        // An edit that holds no change: re-read the row and go on editing its fresh values.
        cancel();
        refresh();
        edit();
        return;
    }
    ensureModifySql();
    if (m_view.isEmpty() || m_refreshSql.isEmpty())
        return; // without a refresh statement the buffered row is all there is
    rereadCurrent();
    notify(&Dataset::afterRefresh);
}

// Reads the current row again through the refresh statement. A row that is gone from
// the database leaves the buffer too (the cursor moves to a neighbour): false then.
bool Dataset::rereadCurrent()
{
    ensureModifySql();
    // Nothing to re-read counts as the row still being there.
    if (m_view.isEmpty() || m_refreshSql.isEmpty())
        return true;
    Statement &stmt = modifyStatement(m_refreshStmt, m_refreshSql, "yenileme");
    const Row row = storedCurrentRow();
    bindRowParams(stmt, row, row);
    stmt.openCursor();
    Row fresh;
    if (stmt.fetch(fresh)) {
        stmt.closeCursor();
        // Columns are matched by name; those the refresh statement does not return keep their
        // buffered values.
        applyRefreshedRow(m_current, fresh, stmt.columns());
        return true;
    }
    const int at = m_current;
    // The row is gone from the database, so it leaves the buffer and the current row moves to a
    // neighbour.
    removeBufferedRow(at);
    m_current = m_view.isEmpty() ? -1 : std::min(at, int(m_view.size()) - 1);
    Q_EMIT rowRemoved(at);
    notify(&Dataset::afterScroll);
    return false;
}

void Dataset::applyRefreshedRow(int viewRow, const Row &fresh, const QVector<ColumnInfo> &freshColumns)
{
    Row row = m_rows.row(m_view[viewRow]);
    for (int i = 0; i < freshColumns.size(); ++i) {
        const int target = fieldIndex(freshColumns[i].name);
        if (target >= 0)
            row[target] = fresh.value(i);
    }
    m_rows.replace(m_view[viewRow], row);
    // The current row's read copy follows, so the next edit compares against fresh values.
    if (viewRow == m_current)
        m_oldRow = row;
    Q_EMIT rowChanged(viewRow);
}

void Dataset::removeBufferedRow(int viewRow)
{
    // Later buffer indexes in the view shift down to match the removal.
    const int rowsAt = m_view[viewRow];
    m_rows.remove(rowsAt);
    m_view.remove(viewRow);
    for (int &pos : m_view)
        if (pos > rowsAt)
            --pos;
}

bool Dataset::passesFilter(int bufferRow) const
{
    return !m_filter || m_filter(RowView(this, &m_rows, bufferRow));
}

void Dataset::setFilter(RowFilter filter)
{
    // Pending edits are stored before the filter changes which rows are shown.
    if (isActive())
        requireBrowse();
    m_filter = std::move(filter);
    rebuildView();
}

void Dataset::rebuildView()
{
    // The current buffer row keeps its place when it still passes the filter; otherwise the first
    // shown row becomes current.
    const int currentRowPos = (m_current >= 0 && m_current < m_view.size()) ? m_view[m_current] : -1;
    m_view.clear();
    m_view.reserve(m_rows.rowCount());
    int newCurrent = -1;
    for (int i = 0; i < m_rows.rowCount(); ++i) {
        if (passesFilter(i)) {
            if (i == currentRowPos)
                newCurrent = m_view.size();
            m_view.append(i);
        }
    }
    // A closed dataset only rebuilds the view, without moving or signalling.
    if (!isActive())
        return;
    m_current = newCurrent >= 0 ? newCurrent : (m_view.isEmpty() ? -1 : 0);
    m_bof = m_current <= 0;
    m_eof = m_view.isEmpty();
    Q_EMIT dataReset();
    notify(&Dataset::afterScroll);
}

// Emits one of the after-signals; what a guarded slot threw is rethrown here, after
// the emission, so no exception unwinds through Qt.
void Dataset::notify(void (Dataset::*signal)())
{
    (this->*signal)();
    rethrowSlotError();
}

} // namespace db

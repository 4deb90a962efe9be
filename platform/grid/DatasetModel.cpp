/*
 * Presents a dataset's rows as a Qt table model over a configured list of columns, and maps
 * display rows to dataset rows and back. setColumns and setDataset both end in a model reset that
 * links each column to a dataset field index. resetFromDataset then decides whether an active sort
 * is served by the server's row order or needs a local permutation; in the local case every row is
 * fetched, and m_order and m_inverse hold the mapping. After that, the dataset's append, change,
 * insert and remove signals become row notifications, and m_resetting mutes them while the model
 * itself drives a fetch. Cell reads go through valueAt, which calls a column's computed function
 * or reads the dataset field, and CellFormat turns each raw value into text and alignment.
 */
#include "DatasetModel.h"

#include "Dataset.h"
#include "RowSorter.h"
#include "Values.h"

#include <QBrush>
#include <QScopeGuard>

#include <numeric>

namespace grid {

namespace {

// Firebird's codes of the numeric column types (short, long, int64, float,
// double, d_float, int128, decfloat16, decfloat34).
bool isNumericType(unsigned type)
{
    switch (type) {
    case 500: case 496: case 580: case 482: case 480: case 530: case 32752: case 32760: case 32762:
        return true;
    default:
        return false;
    }
}

} // namespace

DatasetModel::DatasetModel(QObject *parent) : QAbstractTableModel(parent) {}

void DatasetModel::setColumns(const QVector<Column> &columns)
{
    // A full reset is needed because the column count, formats and field indexes all change
    // together; the sort keys are dropped because they hold positions in the old column list.
    beginResetModel();
    m_columns = columns;
    m_formats.clear();
    // m_formats stays index-aligned with m_columns, since setDisplayFormat and multiData index
    // both by the same column number.
    for (const auto &c : columns)
        m_formats.append(CellFormat(c));
    m_sortKeys.clear();
    m_order.clear();
    m_inverse.clear();
    // Fields are resolved before endResetModel, so views that read data right after the reset see
    // valid field indexes.
    resolveFields();
    endResetModel();
}

int DatasetModel::columnOf(const QString &name) const
{
    // Fields are tried first, comparing the fieldKey forms of both names; object names are
    // compared only when no field matches, exactly and skipping columns without one, so a field
    // match in any column wins over an object-name match.
    const QString key = fieldKey(name);
    for (int i = 0; i < m_columns.size(); ++i) {
        if (fieldKey(m_columns[i].field) == key)
            return i;
    }
    for (int i = 0; i < m_columns.size(); ++i) {
        if (!m_columns[i].objectName.isEmpty() && m_columns[i].objectName == name)
            return i;
    }
    return -1;
}

void DatasetModel::setCaption(int column, const QString &caption)
{
    if (column < 0 || column >= m_columns.size())
        return;
    m_columns[column].caption = caption;
    Q_EMIT headerDataChanged(Qt::Horizontal, column, column);
}

void DatasetModel::setDisplayFormat(int column, const QString &format)
{
    if (column < 0 || column >= m_columns.size())
        return;
    m_columns[column].displayFormat = format;
    // A Sum column's footer follows the cell format so the two stay alike; columns with other
    // summaries keep their own summaryFormat.
    if (m_columns[column].summary == Summary::Sum)
        m_columns[column].summaryFormat = format;
    // CellFormat is built from the column, so it must be rebuilt here or the cells keep drawing
    // the old pattern.
    m_formats[column] = CellFormat(m_columns[column]);
    // With no rows, index(rowCount() - 1, column) would be invalid, so no signal is sent.
    if (rowCount() > 0)
        Q_EMIT dataChanged(index(0, column), index(rowCount() - 1, column));
}

void DatasetModel::setDataset(db::Dataset *dataset)
{
    // Connections to the previous dataset are dropped first so that its later signals can no
    // longer change this model's rows.
    for (const auto &c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    m_dataset = dataset;
    if (dataset) {
        m_connections << connect(dataset, &db::Dataset::dataReset, this, &DatasetModel::resetFromDataset)
                      << connect(dataset, &db::Dataset::rowsAppended, this, &DatasetModel::onRowsAppended)
                      << connect(dataset, &db::Dataset::rowChanged, this, &DatasetModel::onRowChanged)
                      << connect(dataset, &db::Dataset::rowInserted, this, &DatasetModel::onRowInserted)
                      << connect(dataset, &db::Dataset::rowRemoved, this, &DatasetModel::onRowRemoved)
                      << connect(dataset, &QObject::destroyed, this, &DatasetModel::resetFromDataset);
    }
    // The reset also runs for a null dataset, so switching to none empties the view.
    resetFromDataset();
}

db::Dataset *DatasetModel::dataset() const
{
    return m_dataset;
}

void DatasetModel::resolveFields()
{
    // fill both resizes and overwrites, so computed columns and fields the dataset lacks keep -1
    // and count as non-numeric.
    m_fieldIndex.fill(-1, m_columns.size());
    m_numeric.fill(false, m_columns.size());
    if (!m_dataset)
        return;
    const auto &info = m_dataset->columns();
    for (int i = 0; i < m_columns.size(); ++i) {
        // Computed columns have no dataset field; valueAt calls their function instead.
        if (m_columns[i].computedValue)
            continue;
        const int f = m_dataset->fieldIndex(m_columns[i].field);
        m_fieldIndex[i] = f;
        // info[f] is read only when f >= 0; the result feeds the header's default alignment.
        m_numeric[i] = f >= 0 && isNumericType(info[f].type);
    }
}

void DatasetModel::resetFromDataset()
{
    // m_resetting goes up right after beginResetModel, so rows that sortAllRows fetches are not
    // announced one by one; the scope guard lowers it and ends the reset on every return,
    // including the early one for a missing or inactive dataset.
    beginResetModel();
    m_resetting = true;
    auto done = qScopeGuard([this] {
        m_resetting = false;
        endResetModel();
    });
    resolveFields();
    m_order.clear();
    m_inverse.clear();
    // Zeroed before the early return, so an inactive dataset leaves an empty model.
    m_rowCount = 0;
    m_serverSorted = false;
    if (!m_dataset || !m_dataset->isActive())
        return;
    if (isSorted()) {
        // Rows the server sorted come in the order shown; others are sorted here, all of them.
        const QVector<db::OrderKey> applied = m_dataset->appliedServerOrder();
        // The server order counts only when the dataset reports exactly these keys as applied.
        // Example: keys [amount descending] while the dataset last opened with no order give an
        // empty applied list, so m_serverSorted stays false and all rows are sorted here.
        m_serverSorted = !applied.isEmpty() && applied == serverKeys();
        if (!m_serverSorted)
            sortAllRows();
    }
    // When sorted locally this equals the count sortAllRows already set; in the server case it
    // covers only the rows fetched so far.
    m_rowCount = m_dataset->fetchedCount();
}

// The sort keys as the server can take them: each shows a number or date field
// of the select, and the select can be put in another order. Empty when the rows
// are sorted here: text keeps the program's Turkish alphabetical order, which the
// database's collation need not follow.
QVector<db::OrderKey> DatasetModel::serverKeys() const
{
    QVector<db::OrderKey> keys;
    if (!m_dataset || !m_dataset->canOrderOnServer())
        return keys;
    for (const auto &k : m_sortKeys) {
        // k.column is in range because setSorting keeps only valid columns and setColumns clears
        // the keys.
        const Column &c = m_columns[k.column];
        const FieldKind kind = fieldType(k.column).kind;
        // One computed, unresolved, text or other key empties the whole list, so either every key
        // goes to the server or none does.
        if (c.computedValue || m_fieldIndex.value(k.column, -1) < 0 || kind == FieldKind::Text || kind == FieldKind::Other)
            return {};
        keys.append({c.field, k.order == Qt::DescendingOrder});
    }
    return keys;
}

// Call between begin and end of a model reset.
void DatasetModel::sortAllRows()
{
    // A permutation needs every row present, so all remaining rows are fetched first.
    m_dataset->fetchAll();
    m_rowCount = m_dataset->fetchedCount();
    QVector<SortLevel> levels;
    for (const auto &key : std::as_const(m_sortKeys)) {
        const int column = key.column;
        // Each level reads through valueAt, so computed columns sort by their computed values.
        levels.append({[this, column](int row) { return valueAt(row, column); }, key.order});
    }
    // m_order[i] is the dataset row shown at display row i.
    m_order = sortRows(m_rowCount, levels);
    rebuildInverse();
}

void DatasetModel::rebuildInverse()
{
    // m_order is a permutation of 0..n-1, so every slot of m_inverse gets written. Example:
    // m_order [2,0,1] gives m_inverse [1,2,0].
    m_inverse.resize(m_order.size());
    for (int i = 0; i < m_order.size(); ++i)
        m_inverse[m_order[i]] = i;
}

void DatasetModel::setSorting(const QVector<SortKey> &keys)
{
    QVector<SortKey> valid;
    for (const auto &k : keys) {
        // Keys for out-of-range or unsortable columns are dropped without notice; repeated keys
        // are kept as given.
        if (k.column >= 0 && k.column < m_columns.size() && m_columns[k.column].sortable)
            valid.append(k);
    }
    m_sortKeys = valid;
    if (m_dataset) {
        // The server sorts the rows again, so the first rows show before the rest are
        // read, and every later open of the dataset gives its rows in the same order.
        const QVector<db::OrderKey> wanted = serverKeys();
        m_dataset->setServerOrder(wanted);
        // If the dataset is active but its rows come in another order, it is reopened on the same
        // record and no local reset runs here; in every other case, including an inactive dataset,
        // the model resets below.
        if (m_dataset->isActive() && m_dataset->appliedServerOrder() != wanted) {
            m_dataset->reopenOnSameRecord();
            Q_EMIT sortingChanged();
            return;
        }
    }
    resetFromDataset();
    Q_EMIT sortingChanged();
}

int DatasetModel::rowCount(const QModelIndex &parent) const
{
    // Flat table: no index has children.
    return parent.isValid() ? 0 : m_rowCount;
}

int DatasetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant DatasetModel::valueAt(int datasetRow, int column) const
{
    // datasetRow returns -1 for unmapped rows and for a row being removed, which arrive here as an
    // empty value.
    if (!m_dataset || datasetRow < 0)
        return {};
    const Column &c = m_columns[column];
    if (c.computedValue)
        return c.computedValue(datasetRow);
    const int f = m_fieldIndex[column];
    return f < 0 ? QVariant() : m_dataset->rowValue(datasetRow, f);
}

QVariant DatasetModel::data(const QModelIndex &index, int role) const
{
    // data goes through multiData, so a single role and a span of roles are answered the same way.
    QModelRoleData roleData(role);
    multiData(index, roleData);
    return roleData.data();
}

// One read of the stored value serves every role the delegate asks for.
void DatasetModel::multiData(const QModelIndex &index, QModelRoleDataSpan roleDataSpan) const
{
    // For an invalid or out-of-range index every requested role is cleared, so no value from an
    // earlier call is left in the span.
    if (!index.isValid() || index.row() >= m_rowCount || index.column() >= m_columns.size()) {
        for (auto &d : roleDataSpan)
            d.clearData();
        return;
    }
    const int column = index.column();
    // The row is mapped and the value read once, then shared by all the roles in the span.
    const int row = datasetRow(index.row());
    const QVariant raw = valueAt(row, column);
    const Column &c = m_columns[column];
    for (QModelRoleData &d : roleDataSpan) {
        switch (d.role()) {
        case Qt::DisplayRole:
            // Text and alignment both come from CellFormat with the raw value, so alignment may
            // depend on the value.
            d.setData(m_formats[column].text(raw));
            break;
        case Qt::EditRole:
        case RawValueRole:
            d.setData(raw);
            break;
        case Qt::DecorationRole:
            if (c.iconProvider)
                d.setData(c.iconProvider(raw));
            else
                d.clearData();
            break;
        case Qt::TextAlignmentRole:
            d.setData(int(m_formats[column].alignment(raw)));
            break;
        case Qt::ForegroundRole:
            if (c.textColor.isValid())
                d.setData(QBrush(c.textColor));
            else
                d.clearData();
            break;
        case DatasetRowRole:
            // Lets callers map a cell back to its dataset row; -1 while that row is being removed.
            d.setData(row);
            break;
        default:
            d.clearData();
        }
    }
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size())
        return {};
    const Column &c = m_columns[section];
    if (role == Qt::DisplayRole)
        return c.caption;
    if (role == Qt::TextAlignmentRole) {
        // Only the horizontal part of the column's alignment is used; the vertical part is always
        // centered.
        Qt::Alignment h = c.alignment & Qt::AlignHorizontal_Mask;
        // A number format marks a number column even before (or without) a dataset column to ask.
        const bool numeric = m_numeric.value(section) || c.displayFormat.contains(u'0') || c.displayFormat.contains(u'#');
        // Without an explicit horizontal alignment, a number column goes right unless a
        // textProvider replaces its text. Example: displayFormat "#,##0.00" with no dataset yet
        // still gives right alignment.
        if (!h)
            h = (numeric && !c.textProvider) ? Qt::AlignRight : Qt::AlignLeft;
        return int(h | Qt::AlignVCenter);
    }
    return {};
}

Qt::ItemFlags DatasetModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    const Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Editability depends only on the column here; setData also limits edits to the current
    // record.
    return isCellEditable(index.column()) ? flags | Qt::ItemIsEditable : flags;
}

FieldType DatasetModel::fieldType(int column) const
{
    const int f = fieldIndex(column);
    // f is checked against the dataset's column list, not only against -1.
    if (!m_dataset || f < 0 || f >= m_dataset->columns().size())
        return {};
    return fieldTypeOf(m_dataset->columns()[f]);
}

void DatasetModel::setEditable(bool editable)
{
    m_editable = editable;
}

bool DatasetModel::isCellEditable(int column) const
{
    // m_dataset is tested before isReadOnly is called on it.
    if (!m_editable || column < 0 || column >= m_columns.size() || !m_dataset || m_dataset->isReadOnly())
        return false;
    const Column &c = m_columns[column];
    return c.focusable && !c.readOnly && !c.computedValue && fieldType(column).kind != FieldKind::Other;
}

bool DatasetModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || index.row() >= m_rowCount || !isCellEditable(index.column()))
        return false;
    const int row = datasetRow(index.row());
    // recNo is 1-based: an edit goes through only when the current record is the row behind this
    // index. Example: display row 3 mapped to dataset row 7 needs recNo() == 8.
    if (row < 0 || !m_dataset->isActive() || m_dataset->recNo() != row + 1)
        return false;
    const int f = fieldIndex(index.column());
    // Only from Browse is the record put into edit; in any other state the value goes straight
    // into the current record.
    if (m_dataset->state() == db::DatasetState::Browse) {
        // Typing the value the field already holds changes nothing.
        if (db::values::equal(m_dataset->rowValue(row, f), value))
            return true;
        m_dataset->edit();
    }
    m_dataset->setCurrentValue(f, value);
    return true;
}

bool DatasetModel::canFetchMore(const QModelIndex &parent) const
{
    // A permuted model already holds every row because sortAllRows fetched them all, so
    // incremental fetching stays off while permuted.
    return !parent.isValid() && !isPermuted() && m_dataset && m_dataset->isActive() && m_dataset->canFetchMore();
}

void DatasetModel::fetchMore(const QModelIndex &parent)
{
    // The new rows come back through rowsAppended and are inserted by onRowsAppended.
    if (canFetchMore(parent))
        m_dataset->fetchMore(m_fetchBatch);
}

void DatasetModel::fetchAll()
{
    if (!canFetchMore({}))
        return;
    // One insertion for all of it: the dataset only appends, and until the
    // row count moves below nobody sees the new rows.
    m_resetting = true;
    {
        // The guard lowers the flag even if fetchAll throws.
        auto done = qScopeGuard([this] { m_resetting = false; });
        m_dataset->fetchAll();
    }
    const int total = m_dataset->fetchedCount();
    // m_rowCount still counts the rows shown before the fetch, so the insertion starts there.
    // Example: with 500 shown and 1200 fetched, rows 500 to 1199 are inserted.
    if (total > m_rowCount) {
        beginInsertRows({}, m_rowCount, total - 1);
        m_rowCount = total;
        endInsertRows();
    }
}

int DatasetModel::datasetRow(int row) const
{
    // Without a permutation, display rows equal dataset rows but are limited by m_rowCount, not by
    // the dataset's count.
    const int r = isPermuted() ? m_order.value(row, -1) : (row >= 0 && row < m_rowCount ? row : -1);
    if (r < 0)
        return r;
    // The dataset reports a new or removed row after the fact; until the model
    // has taken it in, its rows are the dataset's rows as they were before.
    if (m_pendingInsert >= 0 && r >= m_pendingInsert)
        return r + 1;
    if (m_pendingRemove >= 0 && r >= m_pendingRemove)
        return r == m_pendingRemove ? -1 : r - 1;
    return r;
}

int DatasetModel::displayRow(int datasetRow) const
{
    if (isPermuted())
        return m_inverse.value(datasetRow, -1);
    return datasetRow >= 0 && datasetRow < m_rowCount ? datasetRow : -1;
}

QVector<int> DatasetModel::displayedOrder() const
{
    if (isPermuted())
        return m_order;
    QVector<int> order(m_rowCount);
    // Identity order: display row i is dataset row i.
    std::iota(order.begin(), order.end(), 0);
    return order;
}

QVariant DatasetModel::rawValue(int row, int column) const
{
    if (column < 0 || column >= m_columns.size())
        return {};
    // row is a display row here and is mapped before the read.
    return valueAt(datasetRow(row), column);
}

QString DatasetModel::displayText(int row, int column) const
{
    if (column < 0 || column >= m_columns.size())
        return {};
    return m_formats[column].text(rawValue(row, column));
}

void DatasetModel::onRowsAppended(int first, int count)
{
    // Rows fetched during a reset or fetchAll are counted at the end instead; count <= 0 would
    // give beginInsertRows an inverted range.
    if (m_resetting || count <= 0)
        return;
    beginInsertRows({}, m_rowCount, m_rowCount + count - 1);
    if (isPermuted()) {
        // Rows that come after sorting stand at the end until the next sort.
        for (int i = 0; i < count; ++i)
            m_order.append(first + i);
        rebuildInverse();
    }
    m_rowCount += count;
    endInsertRows();
}

void DatasetModel::onRowChanged(int row)
{
    const int shown = displayRow(row);
    // Rows that are not shown (-1) and a model without columns send no signal.
    if (shown >= 0 && !m_columns.isEmpty())
        Q_EMIT dataChanged(index(shown, 0), index(shown, int(m_columns.size()) - 1));
}

void DatasetModel::onRowInserted(int row)
{
    if (m_resetting)
        return;
    // A new row appears where the row it was put before is shown (at the end without one).
    const int at = !isPermuted() ? std::min(row, m_rowCount) : row < m_inverse.size() ? m_inverse[row] : int(m_order.size());
    // Set only across beginInsertRows, which tells views before the model changes; any data read
    // in that window goes through datasetRow's shift.
    m_pendingInsert = row;
    beginInsertRows({}, at, at);
    m_pendingInsert = -1;
    if (isPermuted()) {
        for (int &r : m_order) {
            if (r >= row)
                ++r;
        }
        m_order.insert(at, row);
        rebuildInverse();
    }
    ++m_rowCount;
    endInsertRows();
}

void DatasetModel::onRowRemoved(int row)
{
    if (m_resetting)
        return;
    // A removed row that is not shown (-1) needs no notification.
    const int at = isPermuted() ? m_inverse.value(row, -1) : (row < m_rowCount ? row : -1);
    if (at < 0)
        return;
    m_pendingRemove = row;
    beginRemoveRows({}, at, at);
    m_pendingRemove = -1;
    if (isPermuted()) {
        // The entry is removed first, then later dataset rows shift down. Example: [3,0,1,2] minus
        // dataset row 1 (at = 2) gives [3,0,2], then [2,0,1].
        m_order.remove(at);
        for (int &r : m_order) {
            if (r > row)
                --r;
        }
        rebuildInverse();
    }
    --m_rowCount;
    endRemoveRows();
}

} // namespace grid

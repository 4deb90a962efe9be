#pragma once

#include "Decimal.h"
#include "RowStore.h"
#include "RowWriter.h"
#include "Statement.h"

#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QVariantMap>

#include <functional>
#include <map>
#include <memory>

namespace db {

class Database;
class DataSource;
class Dataset;
class Transaction;

enum class DatasetState { Inactive, Browse, Edit, Insert };

// One key of the order a dataset asks the server for: a column of its select, by name.
struct OrderKey
{
    QString field;
    bool descending = false;
    friend bool operator==(const OrderKey &a, const OrderKey &b)
    {
        return a.descending == b.descending && a.field.compare(b.field, Qt::CaseInsensitive) == 0;
    }
};

// A handle on one column of a dataset's current row.
class Field
{
public:
    Field(Dataset *dataset, int index) : m_dataset(dataset), m_index(index) {}

    QString name() const;
    int index() const { return m_index; }
    QVariant value() const;
    void setValue(const QVariant &value);
    void clear() { setValue(QVariant()); }
    bool isNull() const;

    // Text as the program shows it: dates dd.MM.yyyy, decimals with '.' and all their places.
    QString asString() const;
    qint64 asInt64() const;
    int asInteger() const;
    double asDouble() const;
    Decimal asDecimal() const;
    QDate asDate() const;
    QDateTime asDateTime() const;

private:
    Dataset *m_dataset;
    int m_index;
};

// Read-only view of one buffered row, handed to row filters.
class RowView
{
public:
    RowView(const Dataset *dataset, const Row *row) : m_dataset(dataset), m_row(row) {}
    QVariant value(int column) const { return m_row ? m_row->value(column) : m_store->value(m_storeRow, column); }
    QVariant value(const QString &column) const;

private:
    friend class Dataset;
    RowView(const Dataset *dataset, const RowStore *store, int row) : m_dataset(dataset), m_store(store), m_storeRow(row) {}

    const Dataset *m_dataset;
    const Row *m_row = nullptr;
    const RowStore *m_store = nullptr;
    int m_storeRow = -1;
};

// A buffered, scrollable, editable result set with its own select, insert,
// update, delete and refresh statements, in one transaction. Rows are fetched
// in batches as they are needed. A master data source fills the parameters
// of the same name and re-opens the dataset whenever the master's current row
// changes. Modify statements may be given, or generated from the table's
// metadata; their `:FIELD` parameters take the row's values and `:OLD_FIELD`
// the values the row had when it was read or last stored.
//
// Several users: an edit that changed no value writes nothing (post() cancels
// it). A generated UPDATE writes only the changed columns and a generated
// DELETE names the whole row as read; both also require the columns to still
// hold the values read, so a row another user changed or deleted meanwhile
// is reached by no statement. A write that reaches no row throws ConflictError
// after the row was re-read (or dropped, when it is gone).
class Dataset : public QObject
{
    Q_OBJECT
    friend class DataSource;
public:
    explicit Dataset(Transaction *transaction, QObject *parent = nullptr);
    ~Dataset() override;

    Transaction *transaction() const { return m_transaction; }
    Database *database() const;

    // --- statements
    void setSelectSql(const QString &sql);
    const QString &selectSql() const { return m_selectSql; }
    void setInsertSql(const QString &sql) { m_insertSql = sql; m_insertStmt.reset(); }
    void setUpdateSql(const QString &sql) { m_updateSql = sql; m_updateStmt.reset(); }
    void setDeleteSql(const QString &sql) { m_deleteSql = sql; m_deleteStmt.reset(); }
    void setRefreshSql(const QString &sql) { m_refreshSql = sql; m_refreshStmt.reset(); }
    const QString &insertSql() const;
    const QString &updateSql() const;
    const QString &deleteSql() const;
    const QString &refreshSql() const;
    // Modify statements for `table` keyed by `keyField`, over its stored (not computed)
    // columns less `readOnlyColumns`; generated from the database's metadata on first use.
    void setModifyTable(const QString &table, const QString &keyField = QStringLiteral("ID"),
                        const QStringList &readOnlyColumns = {});
    // The generator a new row's key is drawn from, as soon as the row is inserted.
    void setGenerator(const QString &generator, const QString &keyField = QStringLiteral("ID"));
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool isReadOnly() const { return m_readOnly; }

    // --- parameters and master link
    void setParam(const QString &name, const QVariant &value);
    QVariant param(const QString &name) const;
    void setMasterSource(DataSource *source);
    DataSource *masterSource() const;

    // --- opening and re-reading
    void prepare();
    void open();
    void close();
    bool isActive() const { return m_state != DatasetState::Inactive; }
    DatasetState state() const { return m_state; }
    // Re-runs the select and returns to the same record number (or the last row).
    void fullRefresh();

    // --- server order: rows come back sorted by the server, so a list shows its
    // first rows before the rest are fetched. The keys replace the select's own
    // ORDER BY from the next open on (an empty list restores it). A statement whose
    // order cannot be changed without changing its rows (FIRST, ROWS, UNION, ...),
    // a key that is not a column of the select, or a blob key leaves the statement
    // as it is.
    void setServerOrder(const QVector<OrderKey> &keys);
    const QVector<OrderKey> &serverOrder() const { return m_serverOrder; }
    // Whether the select can be put in another order without changing its rows.
    bool canOrderOnServer() const;
    // The order the rows of the last open came in: empty when it was the statement's own.
    QVector<OrderKey> appliedServerOrder() const { return m_serverOrdered ? m_preparedOrder : QVector<OrderKey>(); }
    // Re-runs the select (in the server order now set) and stays on the same
    // record when the dataset has a key column.
    void reopenOnSameRecord();
    // Re-reads the current row through the refresh statement; pending edits are posted first.
    void refresh();

    // --- navigation (record numbers start at 1; 0 means no current row)
    int recordCount();             // fetches every row first
    int fetchedCount() const;      // rows fetched so far (that pass the filter)
    bool canFetchMore() const;
    int fetchMore(int count);
    void fetchAll();
    void setFetchBatch(int rows) { m_fetchBatch = std::max(1, rows); }
    bool isEmpty() const;
    int recNo() const { return m_current + 1; }
    void setRecNo(int recNo);
    void first();
    void last();
    void next();
    void prior();
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }
    enum LocateOption { NoOptions = 0, CaseInsensitive = 1, PartialKey = 2 };
    bool locate(const QString &field, const QVariant &value, int options = NoOptions);

    // --- fields
    int fieldCount() const { return m_columns.size(); }
    QStringList fieldNames() const;
    int fieldIndex(const QString &name) const;
    const QVector<ColumnInfo> &columns() const { return m_columns; }
    Field field(const QString &name);
    Field field(int index) { return Field(this, index); }
    Field fieldByName(const QString &name) { return field(name); }
    QVariant value(const QString &name) const;
    void setValue(const QString &name, const QVariant &value);
    // Direct access for views: the row at a position of the (filtered) buffer.
    QVariant rowValue(int row, int column) const;
    QVariant rowValue(int row, const QString &column) const;
    // Memory the buffered rows take (packed, see RowStore) with their index and view.
    qint64 bufferedBytes() const;

    // --- editing
    void insert();
    void append();
    void edit();
    void post();
    void cancel();
    void deleteRecord();

    // The columns whose value the edit changed (empty outside edit; every column when inserting).
    QVector<int> changedColumns() const;
    bool isModified() const { return !changedColumns().isEmpty(); }

    // --- filter: rows that fail the predicate are hidden from navigation and views.
    using RowFilter = std::function<bool(const RowView &)>;
    void setFilter(RowFilter filter);
    void clearFilter() { setFilter(nullptr); }
    bool isFiltered() const { return bool(m_filter); }

    // Internal: used by Field.
    QVariant currentValue(int column) const;
    void setCurrentValue(int column, const QVariant &value);

Q_SIGNALS:
    void afterOpen();
    void afterClose();
    void afterScroll();
    void afterInsert();
    void afterEdit();
    void beforePost();
    void afterPost();
    void afterCancel();
    void afterDelete();
    void afterRefresh();
    // For views: the buffer was replaced, rows were appended, one row's values changed,
    // a row appeared or went away at a position.
    void dataReset();
    void rowsAppended(int first, int count);
    void rowChanged(int row);
    void rowInserted(int row);
    void rowRemoved(int row);

private:
    void requireActive() const;
    void requireEditing() const;
    void requireBrowse();
    void ensureModifySql();
    Statement &updateStatement(const QVector<int> &changed);
    QStringList columnNames(const QVector<int> &columns) const;
    qint64 executeWrite(Statement &stmt);
    [[noreturn]] void failConflict(Row read, Row working);
    bool rereadCurrent();
    void postDetails();
    void notify(void (Dataset::*signal)());
    Statement &modifyStatement(std::unique_ptr<Statement> &stmt, const QString &sql, const char *what);
    void bindRowParams(Statement &stmt, const Row &row, const Row &old) const;
    void fillMasterParams(Statement &stmt) const;
    void applyRefreshedRow(int viewRow, const Row &fresh, const QVector<ColumnInfo> &freshColumns);
    bool fetchRows(int count);
    void rebuildView();
    bool passesFilter(int bufferRow) const;
    void insertAt(int at);
    void removeBufferedRow(int viewRow);
    void setCurrent(int index, bool emitScroll = true);
    void masterChanged();
    void dropStatements();
    void dropCursor();
    bool isEditing() const { return m_state == DatasetState::Edit || m_state == DatasetState::Insert; }
    Row storedCurrentRow() const { return m_rows.row(m_view[m_current]); }
    QVariant drawGeneratorValue();
    QString orderedSelectSql();
    QString keyFieldName() const;

    Transaction *m_transaction;
    QString m_selectSql, m_insertSql, m_updateSql, m_deleteSql, m_refreshSql;
    RowWriter m_writer;               // the generated statements of the modify table
    bool m_modifyGenerated = false;
    bool m_updateGenerated = false;   // the update is made per post from the changed columns
    std::map<QString, std::unique_ptr<Statement>> m_changedUpdateStmts;
    QString m_generator, m_generatorKey;
    bool m_readOnly = false;
    QVariantMap m_params;
    QVector<OrderKey> m_serverOrder;
    QVector<ColumnInfo> m_selectColumns; // the select's columns, whatever its order; empty until prepared
    QVector<OrderKey> m_preparedOrder; // the server order the select statement was prepared with
    bool m_serverOrdered = false;      // and whether the statement could take it
    QPointer<DataSource> m_master;
    QList<QPointer<DataSource>> m_sources; // sources following this dataset
    QMetaObject::Connection m_masterConnection;

    std::unique_ptr<Statement> m_selectStmt, m_insertStmt, m_updateStmt, m_deleteStmt, m_refreshStmt;
    QVector<ColumnInfo> m_columns;
    RowStore m_rows;          // every fetched row, packed
    QVector<int> m_view;      // positions in m_rows of the rows that pass the filter
    RowFilter m_filter;
    int m_current = -1;       // position in m_view
    bool m_eof = true;
    bool m_bof = true;
    bool m_cursorOpen = false;
    int m_fetchBatch = 1000;
    DatasetState m_state = DatasetState::Inactive;
    Row m_editRow;            // the current row while it is edited or inserted; stored on post
    Row m_oldRow;             // values before edit / as last stored
    QVariantMap m_masterValues; // parameter values the master filled at the last open
};

// For as long as it lives, a dataset's rows come in its statement's own order
// (a report prints them so), whatever order a grid had the server give them;
// that order comes back afterwards, on the same record.
class StatementOrder
{
public:
    explicit StatementOrder(Dataset *dataset);
    ~StatementOrder();
    StatementOrder(const StatementOrder &) = delete;
    StatementOrder &operator=(const StatementOrder &) = delete;

private:
    QPointer<Dataset> m_dataset;
    QVector<OrderKey> m_order;
};

// The link a detail dataset or a view follows: it reports the master's
// current row changes.
class DataSource : public QObject
{
    Q_OBJECT
public:
    explicit DataSource(Dataset *dataset = nullptr, QObject *parent = nullptr);
    void setDataset(Dataset *dataset);
    Dataset *dataset() const { return m_dataset; }
    // Datasets whose master this source is.
    QList<Dataset *> details() const;

Q_SIGNALS:
    // The current row is another one, or its key values may have changed.
    void currentChanged();

private:
    friend class Dataset;
    QPointer<Dataset> m_dataset;
    QList<QMetaObject::Connection> m_connections;
    QList<QPointer<Dataset>> m_details;
};

} // namespace db

#pragma once

#include "CellFormat.h"
#include "CellText.h"
#include "Column.h"

#include <QAbstractTableModel>
#include <QPointer>
#include <QVector>

namespace db {
class Dataset;
struct ColumnInfo;
struct OrderKey;
}

namespace grid {

struct SortKey
{
    int column = -1;
    Qt::SortOrder order = Qt::AscendingOrder;
    friend bool operator==(const SortKey &a, const SortKey &b) { return a.column == b.column && a.order == b.order; }
};

// The rows of a dataset as a table of the grid's columns. Rows appear as the
// dataset fetches them (the view asks for more while it scrolls) and the
// model follows every change the dataset reports. A sort order by number and
// date fields of the select is left to the server (the dataset re-runs its
// select in that order), so rows still appear as they are fetched; any other
// order (text, computed columns) is a
// permutation of the dataset's rows, for which every row is fetched.
// Display rows and dataset rows are the same numbers while nothing is permuted.
// While editable, a changed cell goes into the dataset's current record
// (putting it into edit); storing the record is left to whoever moves on.
class DatasetModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Role { RawValueRole = Qt::UserRole + 1, DatasetRowRole };

    explicit DatasetModel(QObject *parent = nullptr);

    void setColumns(const QVector<Column> &columns);
    const QVector<Column> &columns() const { return m_columns; }
    const Column &column(int column) const { return m_columns[column]; }
    // By field (case-insensitive) or by object name; -1 when there is none.
    int columnOf(const QString &name) const;
    void setCaption(int column, const QString &caption);
    // A new number format for a column's cells (and its footer sum); every shown cell of it is drawn again.
    void setDisplayFormat(int column, const QString &format);
    const CellFormat &cellFormat(int column) const { return m_formats[column]; }
    // The column's position in the dataset's rows, -1 for computed and unknown fields.
    int fieldIndex(int column) const { return m_fieldIndex.value(column, -1); }
    // How the column's field is typed; FieldKind::Other for computed and unknown fields.
    FieldType fieldType(int column) const;

    // Off by default: no cell takes an editor.
    void setEditable(bool editable);
    bool isEditable() const { return m_editable; }
    // Whether a column's cells may be changed in place: the model is editable,
    // the column takes the focus and is not read-only, it shows a dataset field
    // (not a computed value) of a kind that can be typed, and the dataset may be changed.
    bool isCellEditable(int column) const;

    void setDataset(db::Dataset *dataset);
    db::Dataset *dataset() const;
    // Rows asked of the dataset each time the view wants more.
    void setFetchBatch(int rows) { m_fetchBatch = std::max(1, rows); }
    int fetchBatch() const { return m_fetchBatch; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    void multiData(const QModelIndex &index, QModelRoleDataSpan roleDataSpan) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // Only the dataset's current record takes values; it is put into edit first.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

    int datasetRow(int row) const;
    // -1 when the dataset row is not shown.
    int displayRow(int datasetRow) const;
    // Dataset row numbers in the order the grid shows them (rows fetched so far).
    QVector<int> displayedOrder() const;
    QVariant rawValue(int row, int column) const;
    QString displayText(int row, int column) const;
    // Fetches every row still waiting in the dataset.
    void fetchAll();

    void setSorting(const QVector<SortKey> &keys);
    const QVector<SortKey> &sorting() const { return m_sortKeys; }
    void clearSorting() { setSorting({}); }
    bool isSorted() const { return !m_sortKeys.isEmpty(); }
    // Sorted here rather than by the server: display rows are not dataset rows.
    bool isPermuted() const { return isSorted() && !m_serverSorted; }

Q_SIGNALS:
    void sortingChanged();

private:
    void resetFromDataset();
    void resolveFields();
    void sortAllRows();
    QVector<db::OrderKey> serverKeys() const;
    void rebuildInverse();
    QVariant valueAt(int datasetRow, int column) const;
    void onRowsAppended(int first, int count);
    void onRowChanged(int row);
    void onRowInserted(int row);
    void onRowRemoved(int row);

    QVector<Column> m_columns;
    QVector<CellFormat> m_formats;
    QVector<int> m_fieldIndex;
    QVector<bool> m_numeric; // by the dataset's column type, for header alignment
    QPointer<db::Dataset> m_dataset;
    QList<QMetaObject::Connection> m_connections;
    int m_rowCount = 0;
    int m_fetchBatch = 500;
    bool m_resetting = false;
    bool m_editable = false;
    int m_pendingInsert = -1;
    int m_pendingRemove = -1;
    QVector<SortKey> m_sortKeys;
    bool m_serverSorted = false; // the dataset's rows come in the sort order
    QVector<int> m_order;   // display row -> dataset row, while sorted
    QVector<int> m_inverse; // dataset row -> display row, while sorted
};

} // namespace grid

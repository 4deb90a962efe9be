/*
 * Keeps running debit-minus-credit sums for a DataGrid. The constructor ties every model or grid
 * change that can move earlier rows to invalidate. valueAt extends the sums lazily up to the
 * grid's current row count. Results are stored by dataset row, so a cell drawn for any row finds
 * its own balance.
 */
#include "RunningBalance.h"

#include "DataGrid.h"
#include "Db.h"

namespace movements {

RunningBalance::RunningBalance(grid::DataGrid *grid, QString debitField, QString creditField)
    : QObject(grid), m_grid(grid), m_debitField(std::move(debitField)), m_creditField(std::move(creditField))
{
    grid::DatasetModel *model = grid->model();
    auto reset = [this] { invalidate(); };
    connect(model, &QAbstractItemModel::modelReset, this, reset);
    connect(model, &QAbstractItemModel::layoutChanged, this, reset);
    connect(model, &QAbstractItemModel::rowsRemoved, this, reset);
    connect(model, &QAbstractItemModel::dataChanged, this, reset);
    // Example: 100 rows summed and rows 100 to 149 fetched. first is 100, which is not below
    // m_summedRows, so the sums stay and the next look-up adds 50 rows.
    connect(model, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex &, int first, int) {
        // Rows fetched onto the end are summed on from the last balance; a row put in
        // between moves every balance below it.
        if (first < m_summedRows)
            invalidate();
    });
    connect(grid, &grid::DataGrid::sortingChanged, this, reset);
    connect(grid, &grid::DataGrid::filterChanged, this, reset);
}

void RunningBalance::invalidate()
{
    m_summedRows = 0;
    m_running = db::Decimal();
    m_byDatasetRow.clear();
    m_known.clear();
}

void RunningBalance::extendTo(int shownRows)
{
    grid::DatasetModel *model = m_grid->model();
    db::Dataset *dataset = model->dataset();
    if (!dataset || !dataset->isActive())
        return;
    const int debit = dataset->fieldIndex(m_debitField);
    const int credit = dataset->fieldIndex(m_creditField);
    if (debit < 0 || credit < 0)
        return;
    // A pass is counted only when summing starts at shown row zero, so extending over fetched rows
    // is not a new pass.
    if (m_summedRows == 0)
        ++m_passes;
    const int datasetRows = dataset->fetchedCount();
    m_byDatasetRow.resize(datasetRows);
    m_known.resize(datasetRows);
    // Display order is followed. Example: a row with debit 100, then a row with credit 30, give
    // 100 and then 70. Each is stored at the dataset row its display row maps to.
    for (int shown = m_summedRows; shown < shownRows; ++shown) {
        const int row = model->datasetRow(shown);
        // A display row that maps outside the fetched dataset rows is skipped and keeps no known
        // balance.
        if (row < 0 || row >= datasetRows)
            continue;
        m_running = m_running + db::values::toDecimal(dataset->rowValue(row, debit)) -
                    db::values::toDecimal(dataset->rowValue(row, credit));
        m_byDatasetRow[row] = m_running;
        m_known[row] = true;
    }
    m_summedRows = shownRows;
}

QVariant RunningBalance::valueAt(int datasetRow)
{
    if (!m_grid)
        return {};
    const int shownRows = m_grid->model()->rowCount();
    // Sums are worked out only up to the rows now shown; later look-ups cost only the vector read.
    if (m_summedRows < shownRows)
        extendTo(shownRows);
    if (datasetRow < 0 || datasetRow >= m_known.size() || !m_known[datasetRow])
        return {};
    return QVariant::fromValue(m_byDatasetRow[datasetRow]);
}

} // namespace movements

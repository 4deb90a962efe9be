#pragma once
// The running balance of a movement grid: for each row as the grid shows it
// (sorted and filtered), debit minus credit summed from the first row down to
// that row. The sums are worked out once per change of order, filter or data
// (one pass over the rows shown) and then only looked up while cells are
// drawn; rows the grid fetches later are added onto the last sum.

#include "Decimal.h"

#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QVector>

namespace grid {
class DataGrid;
}

namespace movements {

class RunningBalance : public QObject
{
    Q_OBJECT
public:
    RunningBalance(grid::DataGrid *grid, QString debitField, QString creditField);

    // The balance at a dataset row, or nothing when the grid does not show that row.
    QVariant valueAt(int datasetRow);
    // Forgets every sum; the next look-up works them out again.
    void invalidate();
    // How often the sums were worked out from the first row (for tests and the benchmark).
    int passes() const { return m_passes; }

private:
    void extendTo(int shownRows);

    QPointer<grid::DataGrid> m_grid;
    QString m_debitField;
    QString m_creditField;
    QVector<db::Decimal> m_byDatasetRow;
    QVector<bool> m_known;
    int m_summedRows = 0; // display rows summed so far
    db::Decimal m_running;
    int m_passes = 0;
};

} // namespace movements

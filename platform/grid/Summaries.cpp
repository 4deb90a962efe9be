/*
 * Computes footer values from the rows the model holds now: each Count column gets the row count,
 * and each Sum column gets the exact decimal total of its non-null values. Other summary kinds get
 * no cell.
 */
#include "Summaries.h"

#include "DatasetModel.h"
#include "Values.h"

#include <stdexcept>

namespace grid {

bool hasSummaries(const DatasetModel &model)
{
    for (const auto &c : model.columns()) {
        if (c.summary != Summary::None)
            return true;
    }
    return false;
}

FooterValues computeSummaries(const DatasetModel &model)
{
    FooterValues values;
    const int rows = model.rowCount();
    values.setRowCount(rows);
    for (int column = 0; column < model.columnCount(); ++column) {
        const Column &c = model.column(column);
        if (c.summary == Summary::Count) {
            values.setNumber(c.field, qint64(rows), c.summaryFormat);
        } else if (c.summary == Summary::Sum) {
            try {
                db::Decimal sum;
                for (int row = 0; row < rows; ++row) {
                    const QVariant v = model.rawValue(row, column);
                    if (!db::values::isNull(v))
                        sum = sum + db::values::toDecimal(v);
                }
                values.setNumber(c.field, sum, c.summaryFormat);
            } catch (const std::overflow_error &) {
                // The cell exists with empty text and no value, so contains() is true and
                // decimal() gives 0.
                values.setText(c.field, QString());
            }
        }
    }
    return values;
}

} // namespace grid

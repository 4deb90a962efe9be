#pragma once

#include <QVariant>
#include <QVector>

#include <functional>

namespace grid {

// One level of a multi-column sort: the value of a row and its direction.
struct SortLevel
{
    std::function<QVariant(int row)> value;
    Qt::SortOrder order = Qt::AscendingOrder;
};

// The rows 0..rowCount-1 in sorted order: NULL first, numbers by value, dates in
// time order, text in Turkish alphabetical order; equal rows keep their order.
// Each row's values are read once, and text gets a collation key up front,
// so sorting 100,000 rows costs a few hundred milliseconds, not seconds.
QVector<int> sortRows(int rowCount, const QVector<SortLevel> &levels);

} // namespace grid

#pragma once
// Formats numbers for display with the program's format strings; see
// DisplayFormat for what a format may hold. An empty format gives the
// value's own decimals with ',' as the decimal point and no grouping.
// Rounding is half away from zero, exact for Decimal values; a double is
// first taken as the shortest decimal text that reads back as it, so 2.675
// rounds to "2,68" as a user would expect.

#include "Decimal.h"

#include <QString>
#include <type_traits>

namespace ui {

QString formatNumber(const db::Decimal &value, const QString &format);
QString formatNumber(double value, const QString &format);
QString formatNumber(qint64 value, const QString &format);

// Lets int, long and the like pick the integer overload instead of being ambiguous.
template <typename T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, qint64>, int> = 0>
QString formatNumber(T value, const QString &format)
{
    return formatNumber(static_cast<qint64>(value), format);
}

// The format of amount fields with `places` decimals, e.g. ",0.00 ;-,0.00 ".
// An edit field with no decimals drops the trailing blanks: ",0;-,0".
QString decimalFormat(int places, bool forEdit = false);

} // namespace ui

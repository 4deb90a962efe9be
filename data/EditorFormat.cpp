/*
 * Keeps a decimal count and the display and edit format strings built from it, rebuilding all
 * three together and emitting changed() on each accepted value.
 */
#include "EditorFormat.h"

#include "NumberFormat.h"

namespace data {

EditorFormat::EditorFormat(int decimals, int maxDecimals, QObject *parent)
    : QObject(parent), m_maxDecimals(maxDecimals)
{
    // An initial count outside 0..maxDecimals is refused, which leaves decimals() at -1 and both
    // formats empty.
    setDecimals(decimals);
}

bool EditorFormat::setDecimals(int decimals)
{
    if (decimals < 0 || decimals > m_maxDecimals)
        return false;
    m_decimals = decimals;
    m_display = ui::decimalFormat(decimals, false);
    m_edit = ui::decimalFormat(decimals, true);
    Q_EMIT changed();
    return true;
}

} // namespace data

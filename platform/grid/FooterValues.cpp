/*
 * Stores footer cells under grid::fieldKey of the field, so every lookup matches fields the same
 * way; setNumber keeps the number and its formatted text together, setText changes only the text,
 * and clear also zeroes the row count.
 */
#include "FooterValues.h"

#include "NumberFormat.h"
#include "Values.h"

namespace grid {

db::Decimal FooterValues::decimal(const QString &field) const
{
    return db::values::toDecimal(value(field));
}

void FooterValues::setText(const QString &field, const QString &text)
{
    // A field with no cell gets one whose value is empty, so decimal() on it then gives 0.
    m_cells[fieldKey(field)].text = text;
}

void FooterValues::setNumber(const QString &field, const db::Decimal &value, const QString &format)
{
    m_cells[fieldKey(field)] = {QVariant::fromValue(value), ui::formatNumber(value, format)};
}

void FooterValues::setNumber(const QString &field, qint64 value, const QString &format)
{
    m_cells[fieldKey(field)] = {QVariant(value), ui::formatNumber(value, format)};
}

void FooterValues::clear()
{
    m_cells.clear();
    m_rowCount = 0;
}

} // namespace grid

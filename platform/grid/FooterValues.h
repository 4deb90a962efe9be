#pragma once

#include "Column.h"
#include "Decimal.h"

#include <QHash>
#include <QString>
#include <QVariant>

namespace grid {

// What the footer shows, by field: a value (count or exact sum) and its text.
// The grid fills it from the column summaries; a window's afterSummary hook
// may then change or add cells, e.g. a balance computed from two sums.
class FooterValues
{
public:
    // Rows that passed the filter when the summaries were computed.
    int rowCount() const { return m_rowCount; }
    void setRowCount(int rows) { m_rowCount = rows; }

    bool contains(const QString &field) const { return m_cells.contains(fieldKey(field)); }
    QString text(const QString &field) const { return m_cells.value(fieldKey(field)).text; }
    QVariant value(const QString &field) const { return m_cells.value(fieldKey(field)).value; }
    // The value as an exact number, 0 when there is none.
    db::Decimal decimal(const QString &field) const;

    void setText(const QString &field, const QString &text);
    // Stores the number and shows it through ui::formatNumber.
    void setNumber(const QString &field, const db::Decimal &value, const QString &format);
    void setNumber(const QString &field, qint64 value, const QString &format);
    void remove(const QString &field) { m_cells.remove(fieldKey(field)); }
    void clear();

private:
    struct Cell
    {
        QVariant value;
        QString text;
    };
    QHash<QString, Cell> m_cells;
    int m_rowCount = 0;
};

} // namespace grid

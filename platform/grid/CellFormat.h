#pragma once

#include "Column.h"
#include "DisplayFormat.h"

#include <QString>
#include <QVariant>

#include <optional>

namespace grid {

// How one column turns a stored value into what the user sees. The display
// format is parsed once here, because a grid asks for thousands of cells
// while it scrolls. The same text feeds the filter row, the incremental
// search and the export of text columns, so all of them agree with the screen.
class CellFormat
{
public:
    CellFormat() = default;
    explicit CellFormat(const Column &column);

    QString text(const QVariant &value) const;
    Qt::Alignment alignment(const QVariant &value) const;
    // A spreadsheet cell: numbers and dates keep their type, everything else is its text.
    QVariant exportValue(const QVariant &value) const;
    bool hasTextProvider() const { return bool(m_textProvider); }

    static bool isNumber(const QVariant &value);

private:
    QString numberText(const QVariant &value) const;

    QString m_format;
    std::optional<ui::DisplayFormat> m_parsed;
    std::function<QString(const QVariant &)> m_textProvider;
    Qt::Alignment m_alignment;
};

} // namespace grid

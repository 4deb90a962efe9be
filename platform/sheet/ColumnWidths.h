#pragma once
// Column widths sized from the longest value of each column, so an exported
// list opens readable without the user widening every column by hand.

#include "Cell.h"

#include <QString>
#include <QVector>

namespace sheet {

class ColumnWidths
{
public:
    explicit ColumnWidths(int columns);

    void addCaption(int column, const QString &caption);
    void add(int column, const Cell &cell);
    // Width in characters of the default font, within sensible bounds.
    double width(int column) const;

private:
    QVector<int> m_chars;
};

} // namespace sheet

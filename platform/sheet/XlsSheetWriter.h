#pragma once
// One worksheet substream of an .xls workbook: column widths, dimensions, the
// caption row and the cells of one sheet part, in blocks of ROW records and cells.

#include "Cell.h"

#include <QVector>

namespace sheet {

class BiffStream;
class ColumnWidths;
class SharedStrings;
class XlsStyles;
struct SheetPart;
struct Table;

class XlsSheetWriter
{
public:
    XlsSheetWriter(const Table &table, int columns, const XlsStyles &styles, SharedStrings &strings,
                   ColumnWidths &widths, BiffStream &out);

    // Writes BOF to EOF of one sheet. Returns the positions of the COLINFO width
    // fields, to be filled in once every sheet has been measured.
    QVector<qsizetype> write(const SheetPart &part, bool first);

private:
    struct BlockCell {
        Cell cell;
        quint16 xf = 0;
    };

    void collect(const SheetPart &part, int blockStart, int blockEnd);
    quint16 xfFor(const Cell &cell, int column) const;
    void writeBlock(int blockStart, int blockEnd);
    void writeCell(int row, int column, const BlockCell &bc);

    const Table &m_table;
    const int m_columns;
    const XlsStyles &m_styles;
    SharedStrings &m_strings;
    ColumnWidths &m_widths;
    BiffStream &m_out;
    QVector<BlockCell> m_block;
};

} // namespace sheet

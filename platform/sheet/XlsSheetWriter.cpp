/*
 * Writes one worksheet substream into the shared BiffStream: BOF, a default column width, one
 * COLINFO per column with a zero width placeholder, DIMENSIONS, the rows in blocks of kRowBlock,
 * WINDOW2 and EOF. Each block is first collected into m_block, which turns table values into
 * Cells, picks their XF and feeds ColumnWidths. The block is then written as all its ROW records
 * followed by all its cells. Sheet row 0 is always the caption row from the table headers, so
 * table row part.firstRow lands on sheet row 1. Text goes in as SharedStrings indexes, and the
 * COLINFO width positions are returned for patching once every sheet has been measured.
 */
#include "XlsSheetWriter.h"

#include "BiffRecords.h"
#include "ColumnWidths.h"
#include "SharedStrings.h"
#include "Sheet.h"
#include "SheetParts.h"
#include "XlsStyles.h"

#include <algorithm>

namespace sheet {

namespace {

constexpr quint16 kDefColWidth = 0x0055;
constexpr quint16 kColInfo = 0x007D;
constexpr quint16 kDimensions = 0x0200;
constexpr quint16 kRow = 0x0208;
constexpr quint16 kLabelSst = 0x00FD;
constexpr quint16 kNumber = 0x0203;
constexpr quint16 kWindow2 = 0x023E;

// Readers expect ROW records in blocks of 32 rows, each block followed by its cells.
constexpr int kRowBlock = 32;

} // namespace

// Only references are kept, so the table, styles, strings, widths and stream must outlive the
// writer; the same SharedStrings and ColumnWidths serve every sheet written with it.
XlsSheetWriter::XlsSheetWriter(const Table &table, int columns, const XlsStyles &styles, SharedStrings &strings,
                               ColumnWidths &widths, BiffStream &out)
    : m_table(table), m_columns(columns), m_styles(styles), m_strings(strings), m_widths(widths), m_out(out)
{
}

QVector<qsizetype> XlsSheetWriter::write(const SheetPart &part, bool first)
{
    biff::writeBof(m_out, biff::kBofWorksheet);
    m_out.begin(kDefColWidth);
    m_out.u16(8);
    m_out.end();
    QVector<qsizetype> widthFields;
    for (int c = 0; c < m_columns; ++c) {
        m_out.begin(kColInfo);
        m_out.u16(quint16(c));
        m_out.u16(quint16(c));
        // The offset is taken before the zero is written, so the caller can overwrite exactly this
        // width field later.
        widthFields.append(m_out.position());
        m_out.u16(0); // width, patched later
        m_out.u16(XlsStyles::kGeneralXf);
        m_out.u16(0); // visible, no outline
        m_out.u16(0);
        m_out.end();
    }

    // A part of 70 table rows gives 71 sheet rows: 0 for the caption, 1 to 70 for data.
    const int sheetRows = part.rowCount + 1; // the caption row first
    m_out.begin(kDimensions);
    m_out.u32(0);
    // With no columns the sheet is declared empty, rows included.
    m_out.u32(m_columns ? quint32(sheetRows) : 0);
    m_out.u16(0);
    m_out.u16(quint16(m_columns));
    m_out.u16(0);
    m_out.end();

    // For 71 sheet rows the blocks are [0,32), [32,64) and [64,71), the last one short.
    for (int blockStart = 0; blockStart < sheetRows; blockStart += kRowBlock) {
        const int blockEnd = std::min(blockStart + kRowBlock, sheetRows);
        collect(part, blockStart, blockEnd);
        writeBlock(blockStart, blockEnd);
    }

    m_out.begin(kWindow2);
    // Grid, headers, zeros, automatic grid colour, outline symbols; the first sheet is the one shown.
    m_out.u16(first ? 0x06B6 : 0x00B6);
    m_out.u16(0);  // top row
    m_out.u16(0);  // left column
    m_out.u32(64); // grid colour: automatic
    m_out.u16(0);  // zoom: default
    m_out.u16(0);
    m_out.u32(0);
    m_out.end();
    m_out.emptyRecord(biff::kEof);
    return widthFields;
}

// Turns the rows of one block into cells first: ROW records need each row's used columns.
void XlsSheetWriter::collect(const SheetPart &part, int blockStart, int blockEnd)
{
    // One buffer is resized per block and reused, row-major with m_columns cells per row.
    m_block.resize(qsizetype(blockEnd - blockStart) * m_columns);
    for (int r = blockStart; r < blockEnd; ++r) {
        BlockCell *row = m_block.data() + qsizetype(r - blockStart) * m_columns;
        if (r == 0) {
            for (int c = 0; c < m_columns; ++c) {
                row[c].cell = toCell(m_table.headers.value(c));
                row[c].xf = m_styles.captionXf();
                m_widths.addCaption(c, row[c].cell.text);
            }
            continue;
        }
        // Sheet row r maps to table row part.firstRow + r - 1.
        const QVector<QVariant> &values = m_table.rows.at(part.firstRow + r - 1);
        for (int c = 0; c < m_columns; ++c) {
            // Rows shorter than the column count are padded with empty cells, which still go to
            // the width measure.
            Cell cell = c < values.size() ? toCell(values.at(c)) : Cell();
            m_widths.add(c, cell);
            // The XF is taken before the cell is moved into the block.
            row[c].xf = xfFor(cell, c);
            row[c].cell = std::move(cell);
        }
    }
}

quint16 XlsSheetWriter::xfFor(const Cell &cell, int column) const
{
    switch (cell.kind) {
    case Cell::Kind::Number:
        return m_styles.numberXf(column);
    case Cell::Kind::Date:
        return m_styles.dateXf();
    case Cell::Kind::DateTime:
        return m_styles.dateTimeXf();
    default:
        return XlsStyles::kGeneralXf;
    }
}

void XlsSheetWriter::writeBlock(int blockStart, int blockEnd)
{
    for (int r = blockStart; r < blockEnd; ++r) {
        const BlockCell *row = m_block.constData() + qsizetype(r - blockStart) * m_columns;
        // Only non-empty cells count; used cells in columns 2 and 5 give the ROW record 2 and 6,
        // the last column being one past the end.
        int firstUsed = -1;
        int lastUsed = -1;
        for (int c = 0; c < m_columns; ++c) {
            if (row[c].cell.kind != Cell::Kind::Empty) {
                if (firstUsed < 0)
                    firstUsed = c;
                lastUsed = c;
            }
        }
        // A row with no used cell gets no ROW record.
        if (firstUsed < 0)
            continue;
        m_out.begin(kRow);
        m_out.u16(quint16(r));
        m_out.u16(quint16(firstUsed));
        m_out.u16(quint16(lastUsed + 1));
        m_out.u16(0x00FF); // default height
        m_out.u16(0);
        m_out.u16(0);
        m_out.u16(0x0100); // no outline; the reserved bit that must be set
        m_out.u16(XlsStyles::kGeneralXf);
        m_out.end();
    }
    // Every ROW record of the block comes before any of its cells.
    for (int r = blockStart; r < blockEnd; ++r) {
        const BlockCell *row = m_block.constData() + qsizetype(r - blockStart) * m_columns;
        for (int c = 0; c < m_columns; ++c)
            writeCell(r, c, row[c]);
    }
}

void XlsSheetWriter::writeCell(int row, int column, const BlockCell &bc)
{
    const Cell &cell = bc.cell;
    switch (cell.kind) {
    case Cell::Kind::Empty:
        return;
    case Cell::Kind::Text:
        m_out.begin(kLabelSst);
        m_out.u16(quint16(row));
        m_out.u16(quint16(column));
        m_out.u16(bc.xf);
        // The record holds the index SharedStrings::add returns, not the text.
        m_out.u32(m_strings.add(cell.text));
        m_out.end();
        return;
    case Cell::Kind::Number:
    case Cell::Kind::Date:
    case Cell::Kind::DateTime:
        m_out.begin(kNumber);
        m_out.u16(quint16(row));
        m_out.u16(quint16(column));
        m_out.u16(bc.xf);
        // Dates and date-times are stored as their serial numbers; their XF makes them show as
        // dates.
        m_out.f64(cell.kind == Cell::Kind::Number ? cell.number : cell.serial());
        m_out.end();
        return;
    }
}

} // namespace sheet

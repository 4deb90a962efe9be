// The .xlsx workbook through libxlsxwriter, with the same cells, formats and
// sheet splitting as the .xls writer.

#include "Cell.h"
#include "ColumnWidths.h"
#include "Sheet.h"
#include "SheetParts.h"
#include "WriteError.h"

#include <QFile>
#include <QHash>
#include <memory>
#include <xlsxwriter.h>

namespace sheet {

namespace {

// Lets unique_ptr free a workbook that never reached workbook_close, as when a check throws
// midway; writeXlsx releases the pointer before closing, so the workbook is freed only once.
struct WorkbookFree {
    void operator()(lxw_workbook *wb) const { lxw_workbook_free(wb); }
};
using WorkbookPtr = std::unique_ptr<lxw_workbook, WorkbookFree>;

// The workbook's formats; libxlsxwriter owns them and frees them with the workbook.
class XlsxFormats
{
public:
    // Every column starts with a null format, so number(c) answers for each c below columns, and a
    // column without a code writes numbers with the default format.
    XlsxFormats(lxw_workbook *wb, const QStringList &numberFormats, int columns) : m_columnFormats(columns, nullptr)
    {
        m_caption = workbook_add_format(wb);
        format_set_bold(m_caption);
        m_date = withCode(wb, QStringLiteral("dd.mm.yyyy"));
        m_dateTime = withCode(wb, QStringLiteral("dd.mm.yyyy hh:mm:ss"));
        // Columns sharing a code share one format. With codes {"0.00", "", "0.00"}, one extra
        // format is added for columns 0 and 2, and column 1 stays null. Codes past the column
        // count are ignored.
        QHash<QString, lxw_format *> byCode;
        for (int c = 0; c < columns && c < numberFormats.size(); ++c) {
            const QString &code = numberFormats.at(c);
            if (code.isEmpty())
                continue;
            // The reference into the hash is null the first time a code is seen, so the new format
            // is stored in the hash through it.
            lxw_format *&format = byCode[code];
            if (!format)
                format = withCode(wb, code);
            m_columnFormats[c] = format;
        }
    }

    lxw_format *caption() const { return m_caption; }
    lxw_format *date() const { return m_date; }
    lxw_format *dateTime() const { return m_dateTime; }
    // Null when the column has no number format code.
    lxw_format *number(int column) const { return m_columnFormats.at(column); }

private:
    static lxw_format *withCode(lxw_workbook *wb, const QString &code)
    {
        lxw_format *format = workbook_add_format(wb);
        format_set_num_format(format, code.toUtf8().constData());
        return format;
    }

    lxw_format *m_caption = nullptr;
    lxw_format *m_date = nullptr;
    lxw_format *m_dateTime = nullptr;
    QVector<lxw_format *> m_columnFormats;
};

// Seconds keep the milliseconds as a fraction: 12:30:15.250 gives sec 15.25. A Date cell leaves
// the time at zero, which is midnight.
lxw_datetime toLxw(const Cell &cell)
{
    lxw_datetime dt{};
    dt.year = cell.date.year();
    dt.month = cell.date.month();
    dt.day = cell.date.day();
    if (cell.kind == Cell::Kind::DateTime) {
        dt.hour = cell.time.hour();
        dt.min = cell.time.minute();
        dt.sec = cell.time.second() + cell.time.msec() / 1000.0;
    }
    return dt;
}

// Turns any libxlsxwriter status other than LXW_NO_ERROR into the file's write error, so callers
// can wrap each write call in one line.
void check(lxw_error error, const QString &path)
{
    if (error != LXW_NO_ERROR)
        throw writeError(path);
}

// Empty cells write nothing and stay blank. Text goes without a format, numbers take their
// column's format, and dates take one of the two shared date formats.
void writeCell(lxw_worksheet *ws, lxw_row_t row, lxw_col_t col, const Cell &cell, const XlsxFormats &formats,
               const QString &path)
{
    switch (cell.kind) {
    case Cell::Kind::Empty:
        return;
    case Cell::Kind::Text:
        check(worksheet_write_string(ws, row, col, cell.text.toUtf8().constData(), nullptr), path);
        return;
    case Cell::Kind::Number:
        check(worksheet_write_number(ws, row, col, cell.number, formats.number(col)), path);
        return;
    case Cell::Kind::Date:
    case Cell::Kind::DateTime: {
        lxw_datetime dt = toLxw(cell);
        lxw_format *format = cell.kind == Cell::Kind::Date ? formats.date() : formats.dateTime();
        check(worksheet_write_datetime(ws, row, col, &dt, format), path);
        return;
    }
    }
}

} // namespace

void writeXlsx(const QString &path, const Table &table)
{
    const int columns = columnCount(table);
    // A table wider than libxlsxwriter's column limit is refused before any file is created.
    if (columns > LXW_COL_MAX)
        throw userError(QStringLiteral("Excel dosyası en fazla %1 sütun alabilir.").arg(LXW_COL_MAX));

    // Rows go out in order, so the constant-memory mode keeps big lists from piling up in memory.
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    const QByteArray fileName = QFile::encodeName(path);
    WorkbookPtr wb(workbook_new_opt(fileName.constData(), &options));
    // A null workbook means the file could not be set up; nothing has been written yet.
    if (!wb)
        throw writeError(path);
    const XlsxFormats formats(wb.get(), table.numberFormats, columns);

    // Widths are known only after every row is seen, but the columns must be set before
    // the rows go out; a first pass measures them.
    ColumnWidths widths(columns);
    for (int c = 0; c < columns && c < table.headers.size(); ++c)
        widths.addCaption(c, table.headers.at(c));
    for (const auto &values : table.rows) {
        for (int c = 0; c < values.size(); ++c)
            widths.add(c, toCell(values.at(c)));
    }

    // Each part names a sheet and a slice of table.rows that starts at firstRow. Every sheet gets
    // the same widths and captions.
    for (const SheetPart &part : splitIntoSheets(table.sheetName, int(table.rows.size()), LXW_ROW_MAX)) {
        lxw_worksheet *ws = workbook_add_worksheet(wb.get(), part.name.toUtf8().constData());
        if (!ws)
            throw writeError(path);
        for (int c = 0; c < columns; ++c)
            check(worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), widths.width(c), nullptr), path);
        // Only text captions are written, in bold, on row 0. The data rows then start at row 1 of
        // each sheet.
        for (int c = 0; c < table.headers.size(); ++c) {
            const Cell caption = toCell(table.headers.at(c));
            if (caption.kind == Cell::Kind::Text)
                check(worksheet_write_string(ws, 0, lxw_col_t(c), caption.text.toUtf8().constData(),
                                             formats.caption()),
                      path);
        }
        // r counts within the part, so row indices restart at 1 on each sheet, while firstRow + r
        // walks through the whole table.
        for (int r = 0; r < part.rowCount; ++r) {
            const QVector<QVariant> &values = table.rows.at(part.firstRow + r);
            for (int c = 0; c < values.size(); ++c)
                writeCell(ws, lxw_row_t(r + 1), lxw_col_t(c), toCell(values.at(c)), formats, path);
        }
    }

    // workbook_close writes the file and frees the workbook whatever the outcome.
    const lxw_error result = workbook_close(wb.release());
    // Errors from writing the file itself show up only here, after every cell call has already
    // succeeded.
    if (result != LXW_NO_ERROR)
        throw writeError(path);
}

} // namespace sheet

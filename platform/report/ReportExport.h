#pragma once
// The exports of a prepared report besides PDF, pictures and plain text
// (PreparedReport.h): a web page, a word processor document (RTF), and the
// report's texts as rows for spreadsheets (CSV, .xls, .xlsx). Rows are the
// lines of textRows(), page after page, with each text in the column of its
// left edge (see reportRows). Like those, each replaces
// an existing file without asking and returns false with a Turkish `error`
// naming the file (the system's reason under it) when the file cannot be
// written; `progress` hears of each page, and stopped, nothing is written and
// `error` is empty.

#include "PreparedReport.h"

#include <QString>
#include <QVariant>

namespace report {

// One HTML file, the pages one under another. Each page is a box of the
// sheet's size: the lines, frames, fills and pictures as a PNG embedded in
// the file, the texts over it as text (so they can be found and copied).
bool exportHtml(const PreparedReport &report, const QString &path, QString *error = nullptr,
                const PageProgress &progress = {});

// An RTF document for Word and LibreOffice Writer, a section per page with
// the page's size and margins. Every text is a text box at its place on the
// page with the item's font, colour and alignment; the lines, frames, fills
// and pictures of a page lie behind them as one PNG picture.
bool exportRtf(const PreparedReport &report, const QString &path, QString *error = nullptr,
               const PageProgress &progress = {});

// ';' between cells, CRLF between rows, a cell holding ';', '"' or a line
// break quoted. The text is in Windows-1254, the code page Turkish
// spreadsheet programs read a CSV file in; characters it cannot hold
// (other alphabets, symbols such as '€' aside) are written as '?'.
bool exportCsv(const PreparedReport &report, const QString &path, QString *error = nullptr,
               const PageProgress &progress = {});

// A workbook (.xls through our own writer, .xlsx through libxlsxwriter):
// the first row in caption style, then the rows with each cell's value as
// sheetValue() reads it, so that amounts can be summed and dates sorted.
// Number cells show as the report prints them ("#,##0.00", the largest
// number of decimals of their column, " TL" where the report wrote it).
bool exportXls(const PreparedReport &report, const QString &path, QString *error = nullptr,
               const PageProgress &progress = {});
bool exportXlsx(const PreparedReport &report, const QString &path, QString *error = nullptr,
                const PageProgress &progress = {});

// What a printed text holds for a spreadsheet: a number as the report prints
// it ("1.234,56", "-5,00", "1.000,00 " with trailing blanks, "12,50 TL",
// "42") as db::Decimal; a date dd.MM.yyyy as QDate; anything else (codes with
// leading zeros such as "0532", numbers of more than 15 digits, "1.2.3") as
// the text itself.
QVariant sheetValue(const QString &text);

// All pages' rows one after another, as exportCsv and exportXls write them:
// every left edge a text of the report starts at (within half a mm) is a
// column, and a row leaves the columns it has no text in empty.
QList<QStringList> reportRows(const PreparedReport &report);

} // namespace report

#pragma once
// The exports of a prepared report besides PDF, PNG and plain text
// (PreparedReport.h): a web page, and the report's texts as rows for
// spreadsheets (CSV and .xls). Rows are what textRows() makes of each page,
// page after page. Each returns false with a Turkish `error` naming the file
// when the file cannot be written.

#include "PreparedReport.h"

#include <QString>

namespace report {

// One HTML file, the pages one under another. Each page is a box of the
// sheet's size: the lines, frames, fills and pictures as a PNG embedded in
// the file, the texts over it as text (so they can be found and copied).
// `progress` hears of each page; stopped, nothing is written and `error` is empty.
bool exportHtml(const PreparedReport &report, const QString &path, QString *error = nullptr,
                const PageProgress &progress = {});

// UTF-8 with a byte order mark (spreadsheet programs then read Turkish
// letters right), ';' between cells, CRLF between rows; a cell holding
// ';', '"' or a line break is quoted.
bool exportCsv(const PreparedReport &report, const QString &path, QString *error = nullptr);

// A classic .xls workbook: the first row in caption style, the rest as text cells.
bool exportXls(const PreparedReport &report, const QString &path, QString *error = nullptr);

// All pages' rows one after another, as exportCsv and exportXls write them.
QList<QStringList> reportRows(const PreparedReport &report);

} // namespace report

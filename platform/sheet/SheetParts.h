#pragma once
// Splits a table's rows over as many sheets as a file format's row limit asks
// for, and gives each sheet a name the format accepts.

#include <QString>
#include <QVector>

namespace sheet {

struct Table;

struct SheetPart {
    QString name;
    int firstRow = 0; // index into Table::rows
    int rowCount = 0; // data rows on this sheet, below the caption row
};

// maxRows counts every row of a sheet, the caption row included. A table
// without rows still gets one sheet for its captions.
QVector<SheetPart> splitIntoSheets(const QString &sheetName, int rowCount, int maxRows);

// Columns of the widest row, captions included.
int columnCount(const Table &table);

// A sheet name without the characters spreadsheets refuse ([]:*?/\), no
// leading or trailing apostrophe, at most 31 characters, never empty.
QString validSheetName(const QString &name, const QString &suffix = QString());

} // namespace sheet

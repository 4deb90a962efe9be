#pragma once
// Spreadsheet files written from the program's lists ("Excel'e Aktar"). A Table
// holds one list as captions plus rows of QVariant values; writeXls() turns it
// into a classic .xls workbook with our own BIFF8 and compound-file writer (no
// library), writeXlsx() into an .xlsx through libxlsxwriter, and writeFile()
// picks between the two by the file's extension. Values keep their type in the
// file: amounts stay numbers, dates stay dates, so the user can sum and sort
// them. A table longer than one sheet allows (65,536 rows in .xls) continues on
// further sheets that repeat the captions. Failures throw std::runtime_error
// with a Turkish message that can be shown to the user as it is.
//
// Reading (the import windows): SheetReader.h reads the first worksheet of
// .xls/.xlsx/.ods/.csv files as cell texts; SheetImport.h stores a sheet's rows
// in a table all or nothing; SheetImportUi.h holds what both import windows show.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace sheet {

// One sheet of a workbook: captions in the first row, then the rows. A value is written by its type:
// QString → text; db::Decimal (QVariant::fromValue), double, int/qint64 → number; QDate → date;
// QDateTime → date and time; bool → text "True"/"False"; invalid/null QVariant → empty cell.
struct Table {
    QString sheetName = QStringLiteral("Sayfa1");
    QStringList headers;
    QVector<QVector<QVariant>> rows;
    // Optional per column: number format for numeric cells, e.g. "#,##0.00" (empty: general), applied as the cell's format.
    QStringList numberFormats;
};

// Genuine BIFF8 .xls, our own writer.
void writeXls(const QString &path, const Table &table);
// Office Open XML .xlsx through libxlsxwriter.
void writeXlsx(const QString &path, const Table &table);
// Picks by extension (".xlsx" → xlsx, anything else → xls).
void writeFile(const QString &path, const Table &table);

} // namespace sheet

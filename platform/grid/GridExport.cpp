/*
 * Turns a grid's model into a spreadsheet table: the caption and spreadsheet number format of each
 * chosen column, then every model row's export values in those columns' order.
 */
#include "GridExport.h"

#include "DatasetModel.h"

namespace grid {

QString spreadsheetNumberFormat(const QString &displayFormat)
{
    // The first section decides: grouping and the number of decimals shown.
    bool grouping = false, afterPoint = false, hasDigits = false;
    int decimals = 0;
    QChar quote;
    // Text in single or double quotes is skipped up to its closing quote, and the first unquoted
    // ';' ends the first section. E.g. ",0.00 ;-,0.00 ": the comma sets grouping, and three digit
    // marks with two after the point give "#,##0.00".
    for (const QChar c : displayFormat) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == u'\'' || c == u'"')
            quote = c;
        else if (c == u';')
            break;
        else if (c == u',')
            grouping = true;
        else if (c == u'.')
            afterPoint = true;
        else if (c == u'0' || c == u'#') {
            hasDigits = true;
            if (afterPoint)
                ++decimals;
        }
    }
    // A format with no 0 or # (text only, or empty) yields no number format.
    if (!hasDigits)
        return {};
    QString format = grouping ? QStringLiteral("#,##0") : QStringLiteral("0");
    if (decimals > 0)
        format += u'.' + QString(decimals, u'0');
    return format;
}

sheet::Table buildSheetTable(const DatasetModel &model, const QVector<int> &columns)
{
    sheet::Table table;
    for (int column : columns) {
        table.headers << model.column(column).caption;
        table.numberFormats << spreadsheetNumberFormat(model.column(column).displayFormat);
    }
    const int rows = model.rowCount();
    table.rows.reserve(rows);
    for (int row = 0; row < rows; ++row) {
        QVector<QVariant> cells;
        cells.reserve(columns.size());
        for (int column : columns)
            cells.append(model.cellFormat(column).exportValue(model.rawValue(row, column)));
        table.rows.append(std::move(cells));
    }
    return table;
}

} // namespace grid

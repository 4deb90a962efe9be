/*
 * Turns a prepared report into files: a web page in which each page's background is an image with
 * its texts laid over it as HTML, or a table of text rows for CSV, XLS and XLSX. The table path
 * runs gatherRows, which sorts every text into columns by its left edge. For the sheets,
 * reportTable then reads printed numbers back into decimals and derives each column's number
 * format from how the report printed them. Each exporter is checked for progress page by page.
 * When the CSV or sheet path is stopped it returns false with the error text cleared, while a
 * failed write puts a message in error.
 */
#include "ReportExport.h"

#include "ExportError.h"
#include "Sheet.h"
#include "TextEncoding.h"
#include "platform/db/Decimal.h"

#include <QBuffer>
#include <QDate>
#include <QRegularExpression>

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <vector>

namespace report {

namespace {

// The page images of the web page: sharp enough for lines and logos, small
// enough that a long report stays a file one can mail.
constexpr double kHtmlImageDpi = 120;

QString mm(double value)
{
    // Two decimals in millimetres, so 12.5 becomes "12.50mm".
    return QString::number(value, 'f', 2) + QStringLiteral("mm");
}

QString textStyle(const PreparedItem &item)
{
    const QFont &f = item.style->font;
    // A font sized in pixels has no point size (pointSizeF() gives -1), so it falls back to 10pt.
    const double points = f.pointSizeF() > 0 ? f.pointSizeF() : 10;
    QString style = QStringLiteral("left:%1;top:%2;width:%3;height:%4;padding:%5;font-family:'%6';font-size:%7pt;color:%8;")
                        .arg(mm(item.rect.left()), mm(item.rect.top()), mm(item.rect.width()), mm(item.rect.height()),
                             mm(kTextPadding), f.family().toHtmlEscaped(), QString::number(points, 'f', 1),
                             item.style->textColor.name());
    if (f.bold())
        style += QStringLiteral("font-weight:bold;");
    if (f.italic())
        style += QStringLiteral("font-style:italic;");
    if (f.underline())
        style += QStringLiteral("text-decoration:underline;");
    // Indexed by the alignment's enum value, so this order must follow the enum's order.
    static const char *const aligns[] = {"left", "center", "right", "justify"};
    style += QStringLiteral("text-align:%1;").arg(QLatin1String(aligns[int(item.style->align)]));
    // The style sheet in exportHtml makes each text's div a column flexbox, so vertical alignment
    // goes through justify-content.
    static const char *const valigns[] = {"flex-start", "center", "flex-end"};
    style += QStringLiteral("justify-content:%1;").arg(QLatin1String(valigns[int(item.style->valign)]));
    // pre-wrap keeps the report's spaces and line breaks while wrapping, and overflow-wrap lets a
    // long word break inside its box; without word wrap, pre keeps each line whole.
    style += item.style->wordWrap ? QStringLiteral("white-space:pre-wrap;overflow-wrap:anywhere;") : QStringLiteral("white-space:pre;");
    return style;
}

// The page without its texts' letters (their frames and fills stay), as a PNG data URI.
QString backgroundUri(const PreparedPage &page)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // The letters are left out because exportHtml lays the texts over this image as HTML.
    renderBackground(page, kHtmlImageDpi).save(&buffer, "PNG");
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
}

QString csvCell(const QString &text)
{
    // The separator is ';', so only cells holding it, a quote or a line break are quoted, with
    // inner quotes doubled: a"b;c becomes "a""b;c".
    if (!text.contains(u';') && !text.contains(u'"') && !text.contains(u'\n') && !text.contains(u'\r'))
        return text;
    return u'"' + QString(text).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

// Left edges closer than this make one column.
constexpr double kColumnToleranceMm = 0.5;

// The rows of every page with their cells in columns: each left edge a text
// of the report starts at is a column, so that a total stands under the
// amounts it sums even where its row holds fewer texts than theirs. False
// when `progress` stopped the work.
bool gatherRows(const PreparedReport &report, const PageProgress &progress, QList<QStringList> &rows)
{
    QList<QList<const PreparedItem *>> itemRows;
    const int total = int(report.pages.size());
    for (int p = 0; p < total; ++p) {
        // Told the pages done and the total before each page, so it can stop the work before any
        // row is built.
        if (progress && !progress(p, total))
            return false;
        itemRows += textItemRows(report.pages[p]);
    }
    std::vector<double> edges;
    for (const auto &items : std::as_const(itemRows))
        for (const PreparedItem *item : items)
            edges.push_back(item->rect.left());
    // After sorting, each edge is compared with the one before it and not with the column's start.
    // Edges 10.0, 10.3, 10.7 and 40 give starts 10.0 and 40, because no step among the first three
    // exceeds 0.5.
    std::sort(edges.begin(), edges.end());
    std::vector<double> columnStarts;
    for (size_t i = 0; i < edges.size(); ++i)
        if (i == 0 || edges[i] - edges[i - 1] > kColumnToleranceMm)
            columnStarts.push_back(edges[i]);
    for (const auto &items : std::as_const(itemRows)) {
        QStringList cells;
        for (const PreparedItem *item : items) {
            // upper_bound minus one is the last start at or left of this edge. Every edge went
            // into the starts list, so the index is never negative; an item at 10.7 lands in
            // column 0.
            const auto column = std::upper_bound(columnStarts.begin(), columnStarts.end(), item->rect.left()) - columnStarts.begin() - 1;
            // Empty cells fill any columns the row skips, so each amount stays under its header.
            if (cells.size() <= column) {
                while (cells.size() < column)
                    cells << QString();
                cells << plainText(*item);
            } else {
                // Two texts starting at one place on a line share the cell.
                cells.last() += u' ' + plainText(*item);
            }
        }
        rows << cells;
    }
    return true;
}

// A number as the report prints it, and how it was printed.
struct PrintedNumber
{
    db::Decimal value;
    bool grouped = false; // with thousands separators
    bool lira = false;    // followed by " TL"
};

std::optional<PrintedNumber> printedNumber(const QString &text)
{
    // A leading zero (other than in "0,50") marks a code, not a number; more
    // than 15 digits would not survive a spreadsheet's double.
    static const QRegularExpression number(
        QStringLiteral("^(-?)(0|[1-9][0-9]{0,2}(?:\\.[0-9]{3})+|[1-9][0-9]*)(?:,([0-9]+))?$"));
    PrintedNumber out;
    QString bare = text.trimmed();
    // " TL" is removed and remembered, so "1.250,00 TL" is parsed as a number.
    if (bare.endsWith(QStringLiteral(" TL"))) {
        bare.chop(3);
        bare = bare.trimmed();
        out.lira = true;
    }
    const QRegularExpressionMatch m = number.match(bare);
    if (!m.hasMatch())
        return std::nullopt;
    // The thousands dots go: for "1.250,75" the whole part is "1250" and the fraction "75".
    const QString whole = m.captured(2).remove(u'.');
    const QString fraction = m.captured(3);
    // The limit counts the digits of both parts together.
    if (whole.size() + fraction.size() > 15)
        return std::nullopt;
    // The digits are joined into units at the fraction's scale: 125075 at scale 2 is 1250.75, and
    // the sign is applied afterwards.
    const qint64 units = (whole + fraction).toLongLong();
    out.value = db::Decimal(m.captured(1).isEmpty() ? units : -units, int(fraction.size()));
    out.grouped = m.captured(2).contains(u'.');
    return out;
}

// How a column's numbers are shown: as many decimals as the widest printed,
// grouped unless the report printed a large number without separators, " TL"
// where the report wrote it.
struct ColumnLook
{
    bool numbers = false;
    int decimals = 0;
    bool ungrouped = false;
    bool lira = false;

    void add(const PrintedNumber &n)
    {
        numbers = true;
        decimals = std::max(decimals, n.value.scale());
        const db::Decimal thousand(1000, 0);
        // Only a number of 1000 or more printed without dots makes the column ungrouped; smaller
        // numbers never show separators, so they decide nothing.
        ungrouped = ungrouped || (!n.grouped && (n.value >= thousand || -n.value >= thousand));
        lira = lira || n.lira;
    }
    QString format() const
    {
        if (!numbers)
            return {};
        // A spreadsheet format code: a column that held "1.250,75 TL" gets #,##0.00" TL".
        QString code = ungrouped ? QStringLiteral("0") : QStringLiteral("#,##0");
        if (decimals > 0)
            code += u'.' + QString(decimals, u'0');
        if (lira)
            code += QStringLiteral("\" TL\"");
        return code;
    }
};

sheet::Table reportTable(const QList<QStringList> &rows)
{
    sheet::Table table;
    table.sheetName = QStringLiteral("Rapor");
    // The first row is taken as the headers and the data starts at the second; with no rows the
    // table is left empty.
    if (!rows.isEmpty())
        table.headers = rows.front();
    QVector<ColumnLook> looks;
    for (qsizetype r = 1; r < rows.size(); ++r) {
        QVector<QVariant> values;
        values.reserve(rows[r].size());
        // Looks grow with the widest row; a column that held no number gets an empty format.
        if (looks.size() < rows[r].size())
            looks.resize(rows[r].size());
        for (qsizetype c = 0; c < rows[r].size(); ++c) {
            const QString &text = rows[r][c];
            if (const auto n = printedNumber(text)) {
                looks[c].add(*n);
                values << QVariant::fromValue(n->value);
            } else {
                // Not a number, so sheetValue can only turn it into a date or leave it as text.
                values << sheetValue(text);
            }
        }
        table.rows << values;
    }
    for (const ColumnLook &look : std::as_const(looks))
        table.numberFormats << look.format();
    return table;
}

bool exportSheet(const PreparedReport &report, const QString &path, QString *error, const PageProgress &progress,
                 void (*write)(const QString &, const sheet::Table &))
{
    QList<QStringList> rows;
    if (!gatherRows(report, progress, rows)) {
        if (error)
            error->clear();
        return false;
    }
    try {
        // The writer reports failure by throwing, and the exception's text goes into the user's
        // message.
        write(path, reportTable(rows));
    } catch (const std::exception &e) {
        if (error)
            *error = exportError(QStringLiteral("Excel dosyası"), path, QString::fromStdString(e.what()));
        return false;
    }
    return true;
}

} // namespace

QVariant sheetValue(const QString &text)
{
    if (const auto n = printedNumber(text))
        return QVariant::fromValue(n->value);
    static const QRegularExpression date(QStringLiteral("^[0-9]{2}\\.[0-9]{2}\\.[0-9]{4}$"));
    const QString bare = text.trimmed();
    // The pattern only checks the shape; fromString then turns away a day that does not exist,
    // which stays text.
    if (date.match(bare).hasMatch()) {
        const QDate day = QDate::fromString(bare, QStringLiteral("dd.MM.yyyy"));
        if (day.isValid())
            return day;
    }
    return text;
}

QList<QStringList> reportRows(const PreparedReport &report)
{
    QList<QStringList> rows;
    // With no progress the gathering cannot be stopped, so its result is ignored.
    gatherRows(report, {}, rows);
    return rows;
}

bool exportHtml(const PreparedReport &report, const QString &path, QString *error, const PageProgress &progress)
{
    QString html = QStringLiteral(
        "<!DOCTYPE html>\n<html lang=\"tr\">\n<head>\n<meta charset=\"utf-8\">\n<title>Rapor</title>\n<style>\n"
        "body { background: #808080; margin: 0; padding: 5mm 0; }\n"
        ".page { position: relative; margin: 0 auto 5mm auto; background: #fff no-repeat 0 0; background-size: 100% 100%; "
        "overflow: hidden; }\n"
        ".page div { position: absolute; box-sizing: border-box; display: flex; flex-direction: column; overflow: hidden; "
        "line-height: 1.15; }\n"
        "@media print { body { background: none; padding: 0; } .page { margin: 0; break-after: page; } }\n"
        "</style>\n</head>\n<body>\n");
    const int total = int(report.pages.size());
    for (int p = 0; p < total; ++p) {
        // Checked before each page, so a stop leaves no file written.
        if (stoppedBefore(progress, p, total, error))
            return false;
        const PreparedPage &page = report.pages[p];
        // Each page carries its size in millimetres and gets an id numbered from 1.
        html += QStringLiteral("<section class=\"page\" id=\"sayfa-%1\" style=\"width:%2;height:%3;background-image:url(%4)\">\n")
                    .arg(p + 1)
                    .arg(mm(page.size.width()), mm(page.size.height()), backgroundUri(page));
        for (const auto &item : page.items) {
            // Only texts with letters become HTML; all other items reach the page through the
            // background image.
            if (item.style->kind != ObjectKind::Text || item.text.isEmpty())
                continue;
            html += QStringLiteral("<div style=\"%1\"><span>%2</span></div>\n")
                        .arg(textStyle(item), item.text.toHtmlEscaped());
        }
        html += QStringLiteral("</section>\n");
    }
    html += QStringLiteral("</body>\n</html>\n");
    return writeExportFile(path, html.toUtf8(), QStringLiteral("HTML dosyası"), error);
}

bool exportCsv(const PreparedReport &report, const QString &path, QString *error, const PageProgress &progress)
{
    QList<QStringList> rows;
    if (!gatherRows(report, progress, rows)) {
        if (error)
            error->clear();
        return false;
    }
    QString csv;
    for (const QStringList &row : std::as_const(rows)) {
        QStringList cells;
        for (const QString &text : row)
            cells << csvCell(text);
        csv += cells.join(u';') + QStringLiteral("\r\n");
    }
    // Rows end in CRLF and the text is encoded as cp1254.
    return writeExportFile(path, ui::encodeCp1254(csv), QStringLiteral("CSV dosyası"), error);
}

bool exportXls(const PreparedReport &report, const QString &path, QString *error, const PageProgress &progress)
{
    // XLS and XLSX share the whole path and differ only in the writer passed.
    return exportSheet(report, path, error, progress, sheet::writeXls);
}

bool exportXlsx(const PreparedReport &report, const QString &path, QString *error, const PageProgress &progress)
{
    return exportSheet(report, path, error, progress, sheet::writeXlsx);
}

} // namespace report

#include "ReportExport.h"

#include "Sheet.h"

#include <QBuffer>
#include <QDir>
#include <QSaveFile>

#include <stdexcept>

namespace report {

namespace {

// The page images of the web page: sharp enough for lines and logos, small
// enough that a long report stays a file one can mail.
constexpr double kHtmlImageDpi = 120;

QString mm(double value)
{
    return QString::number(value, 'f', 2) + QStringLiteral("mm");
}

bool writeFile(const QString &path, const QByteArray &data, const QString &what, QString *error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit()) {
        if (error)
            *error = QStringLiteral("%1 yazılamadı: %2").arg(what, QDir::toNativeSeparators(path));
        return false;
    }
    return true;
}

QString textStyle(const PreparedItem &item)
{
    const QFont &f = item.style->font;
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
    static const char *const aligns[] = {"left", "center", "right", "justify"};
    style += QStringLiteral("text-align:%1;").arg(QLatin1String(aligns[int(item.style->align)]));
    static const char *const valigns[] = {"flex-start", "center", "flex-end"};
    style += QStringLiteral("justify-content:%1;").arg(QLatin1String(valigns[int(item.style->valign)]));
    style += item.style->wordWrap ? QStringLiteral("white-space:pre-wrap;overflow-wrap:anywhere;") : QStringLiteral("white-space:pre;");
    return style;
}

// The page without its texts' letters (their frames and fills stay), as a PNG data URI.
QString backgroundUri(const PreparedPage &page)
{
    PreparedPage background = page;
    for (auto &item : background.items)
        if (item.style->kind == ObjectKind::Text)
            item.text.clear();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    renderImage(background, kHtmlImageDpi).save(&buffer, "PNG");
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
}

QString csvCell(const QString &text)
{
    if (!text.contains(u';') && !text.contains(u'"') && !text.contains(u'\n') && !text.contains(u'\r'))
        return text;
    return u'"' + QString(text).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

} // namespace

QList<QStringList> reportRows(const PreparedReport &report)
{
    QList<QStringList> rows;
    for (const auto &page : report.pages)
        rows += textRows(page);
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
        if (progress && !progress(p, total)) {
            if (error)
                error->clear();
            return false;
        }
        const PreparedPage &page = report.pages[p];
        html += QStringLiteral("<section class=\"page\" id=\"sayfa-%1\" style=\"width:%2;height:%3;background-image:url(%4)\">\n")
                    .arg(p + 1)
                    .arg(mm(page.size.width()), mm(page.size.height()), backgroundUri(page));
        for (const auto &item : page.items) {
            if (item.style->kind != ObjectKind::Text || item.text.isEmpty())
                continue;
            html += QStringLiteral("<div style=\"%1\"><span>%2</span></div>\n")
                        .arg(textStyle(item), item.text.toHtmlEscaped());
        }
        html += QStringLiteral("</section>\n");
    }
    html += QStringLiteral("</body>\n</html>\n");
    return writeFile(path, html.toUtf8(), QStringLiteral("HTML dosyası"), error);
}

bool exportCsv(const PreparedReport &report, const QString &path, QString *error)
{
    QString csv;
    for (const QStringList &row : reportRows(report)) {
        QStringList cells;
        for (const QString &text : row)
            cells << csvCell(text);
        csv += cells.join(u';') + QStringLiteral("\r\n");
    }
    return writeFile(path, QByteArray("\xEF\xBB\xBF") + csv.toUtf8(), QStringLiteral("CSV dosyası"), error);
}

bool exportXls(const PreparedReport &report, const QString &path, QString *error)
{
    const QList<QStringList> rows = reportRows(report);
    sheet::Table table;
    table.sheetName = QStringLiteral("Rapor");
    if (!rows.isEmpty())
        table.headers = rows.front();
    for (qsizetype r = 1; r < rows.size(); ++r) {
        QVector<QVariant> values;
        values.reserve(rows[r].size());
        for (const QString &text : rows[r])
            values << text;
        table.rows << values;
    }
    try {
        sheet::writeXls(path, table);
    } catch (const std::exception &e) {
        if (error)
            *error = QString::fromStdString(e.what());
        return false;
    }
    return true;
}

} // namespace report

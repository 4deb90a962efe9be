/*
 * Measures, draws and exports prepared pages, with every position in mm. textHeight measures on a
 * fixed 1200 dpi image so line breaks match what the printer and PDF produce. renderPage scales
 * each item's mm rect to the painter's dots and draws fills, content, text and frames. renderImage
 * and renderBackground wrap renderPage for images. The PDF and image exports call the progress
 * callback before each page and delete any output if it stops them. textItemRows groups text items
 * into reading-order rows, which feed textRows, pageText, toText and exportText.
 */
#include "PreparedReport.h"
#include "Barcode.h"
#include "Chart.h"
#include "ObjectDrawing.h"
#include "RichText.h"

#include "ExportError.h"

#include <QFile>
#include <QFontMetricsF>
#include <QImageWriter>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <map>

namespace report {

const std::shared_ptr<const ItemStyle> &PreparedItem::defaultStyle()
{
    // A single style built on the first call and shared by every item that has no style of its
    // own; it is what keeps PreparedItem::style from being null.
    static const std::shared_ptr<const ItemStyle> style = std::make_shared<const ItemStyle>();
    return style;
}

namespace {

// Texts are measured on an image of this resolution, fine enough that the
// printer and the PDF see about the same line breaks.
constexpr double kMeasureDpi = 1200;

const QImage &measureDevice()
{
    // A 1x1 image is enough, because QFontMetricsF only reads its resolution. 1200 / 0.0254 ≈
    // 47244 dots per metre.
    static const QImage image = [] {
        QImage i(1, 1, QImage::Format_RGB32);
        i.setDotsPerMeterX(qRound(kMeasureDpi / 0.0254));
        i.setDotsPerMeterY(qRound(kMeasureDpi / 0.0254));
        return i;
    }();
    return image;
}

// Wrapped text breaks at word boundaries, and inside a word (a long document number)
// only where the word alone is wider than the line: no character is cut off.
QTextOption wrappedOption(Qt::Alignment alignment)
{
    QTextOption option(alignment);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    return option;
}

// Turns the style's alignment and wrap flag into the flags that drawText's int overload takes.
int textFlags(const PreparedItem &item)
{
    int flags = 0;
    switch (item.style->align) {
    case HAlign::Left: flags |= Qt::AlignLeft; break;
    case HAlign::Center: flags |= Qt::AlignHCenter; break;
    case HAlign::Right: flags |= Qt::AlignRight; break;
    case HAlign::Justify: flags |= Qt::AlignJustify; break;
    }
    switch (item.style->valign) {
    case VAlign::Top: flags |= Qt::AlignTop; break;
    case VAlign::Center: flags |= Qt::AlignVCenter; break;
    case VAlign::Bottom: flags |= Qt::AlignBottom; break;
    }
    if (item.style->wordWrap)
        flags |= Qt::TextWordWrap;
    return flags;
}

QPen penOf(const Frame &frame, double dotsPerMm)
{
    QPen pen(frame.color);
    // The width in mm is scaled to dots, with a floor of one dot. For example, 0.2 mm at 72 dpi is
    // about 0.57 dots and is drawn as 1. The square cap extends each line by half its width, so
    // frame sides meet at the corners.
    pen.setWidthF(std::max(1.0, frame.width * dotsPerMm));
    pen.setCapStyle(Qt::SquareCap);
    return pen;
}

// The kinds that draw from their text through a module of their own.
void drawContent(QPainter &painter, const PreparedItem &item, const QRectF &r, double dotsPerMm)
{
    const ItemStyle &style = *item.style;
    // Rich text and charts are inset by the text padding; barcodes and check boxes use the whole
    // rect.
    const double pad = kTextPadding * dotsPerMm;
    switch (style.kind) {
    case ObjectKind::Barcode:
        BarcodeSymbol::encode(style.barcode, item.text, style.showText)
            .draw(painter, r, style.textColor, style.font);
        break;
    case ObjectKind::RichText:
        drawRichText(painter, r.adjusted(pad, pad, -pad, -pad), item.text, style.font, style.textColor, style.align,
                     dotsPerMm);
        break;
    case ObjectKind::CheckBox:
        // The prepared text of a check box is "1" or "0", so any other text draws an empty box.
        drawCheckBox(painter, r, item.text == u'1', style.textColor);
        break;
    case ObjectKind::Chart:
        drawChart(painter, r.adjusted(pad, pad, -pad, -pad), style.chart, chartPoints(item.text), style.font,
                  style.textColor, dotsPerMm);
        break;
    // Text, line and picture items are drawn by renderPage itself.
    default:
        break;
    }
}

} // namespace

double textHeight(const QString &text, const QFont &font, double width, bool wordWrap)
{
    // Measuring is done in 1200 dpi dots, about 47.24 per mm, and the result is divided back into
    // mm.
    const double dotsPerMm = kMeasureDpi / 25.4;
    if (!wordWrap) {
        const QFontMetricsF metrics(font, &measureDevice());
        // Flags of 0 still break at '\n', so each written line counts. An empty text is measured
        // as a space, so an empty box still gets one line's height.
        return metrics.boundingRect(QRectF(0, 0, std::max(0.0, width) * dotsPerMm, 1e7), 0,
                                    text.isEmpty() ? QStringLiteral(" ") : text)
                   .height()
               / dotsPerMm;
    }
    // A text that fits on one line needs no layout: most cells of a long list.
    const QFontMetricsF metrics(font, &measureDevice());
    // The text fits on one line only if it has no line break and its advance is within the width.
    if (!text.contains(QLatin1Char('\n')) && metrics.horizontalAdvance(text) <= width * dotsPerMm)
        return metrics.height() / dotsPerMm;
    // Laid out as wrapped text is drawn: at word boundaries, inside a word too long for a line.
    QString laid = text.isEmpty() ? QStringLiteral(" ") : text;
    // Turns each '\n' into a line separator, so every written line starts a new laid-out line.
    laid.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(laid, font, &measureDevice());
    layout.setTextOption(wrappedOption(Qt::AlignLeft));
    double height = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // A negative width is treated as 0; each line then wraps as narrowly as the layout allows,
        // and the sum of the line heights grows to match.
        line.setLineWidth(std::max(0.0, width) * dotsPerMm);
        height += line.height();
    }
    layout.endLayout();
    return height / dotsPerMm;
}

void renderPage(QPainter &painter, const PreparedPage &page, double dotsPerMm)
{
    // Converts an mm rect to device dots. For example, 10,20 50x5 mm at 600 dpi (about 23.62 dots
    // per mm) becomes about 236,472 1181x118.
    auto px = [dotsPerMm](const QRectF &mm) {
        return QRectF(mm.x() * dotsPerMm, mm.y() * dotsPerMm, mm.width() * dotsPerMm, mm.height() * dotsPerMm);
    };
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    for (const auto &item : page.items) {
        const QRectF r = px(item.rect);
        switch (item.style->kind) {
        case ObjectKind::Line:
            painter.setPen(penOf(item.style->frame, dotsPerMm));
            // A line runs corner to corner of its rect, so a horizontal line has a rect of zero
            // height.
            painter.drawLine(r.topLeft(), r.bottomRight());
            break;
        default:
            // The order is fill, content, picture, text, then frame, so frames are drawn over
            // fills, images and letters.
            fillBox(painter, r, item.style->fill, item.style->gradient);
            drawContent(painter, item, r, dotsPerMm);
            if (item.style->kind == ObjectKind::Picture && !item.image.isNull()) {
                QRectF target = r;
                if (item.style->keepAspect) {
                    // The image is fitted within the rect and placed at its top left. For example,
                    // a 400x200 image in a 100x100 rect is drawn 100x50 at the top.
                    QSizeF s = QSizeF(item.image.size()).scaled(r.size(), Qt::KeepAspectRatio);
                    target = QRectF(r.topLeft(), s);
                }
                painter.drawImage(target, item.image);
            }
            if (item.style->kind == ObjectKind::Text && !item.text.isEmpty()) {
                painter.setFont(item.style->font);
                painter.setPen(item.style->textColor);
                const double pad = kTextPadding * dotsPerMm;
                // drawText cuts a text at its rectangle itself, and only a
                // text that does not fit: a clip of our own around every
                // text cost each PDF a quarter of its time.
                const QRectF inside = r.adjusted(pad, pad, -pad, -pad);
                if (item.style->wordWrap) {
                    painter.save();
                    // Clips to the outer rect, not the padded one, so overflowing lines are cut at
                    // the frame. The QTextOption overload is used to get the same word-or-anywhere
                    // wrapping that textHeight measured with.
                    painter.setClipRect(r);
                    painter.drawText(inside, item.text, wrappedOption(Qt::Alignment(textFlags(item) & (Qt::AlignHorizontal_Mask | Qt::AlignVertical_Mask))));
                    painter.restore();
                } else {
                    painter.drawText(inside, textFlags(item), item.text);
                }
            }
            if (item.style->frame.any()) {
                painter.setPen(penOf(item.style->frame, dotsPerMm));
                if (item.style->frame.left)
                    painter.drawLine(r.topLeft(), r.bottomLeft());
                if (item.style->frame.top)
                    painter.drawLine(r.topLeft(), r.topRight());
                if (item.style->frame.right)
                    painter.drawLine(r.topRight(), r.bottomRight());
                if (item.style->frame.bottom)
                    painter.drawLine(r.bottomLeft(), r.bottomRight());
            }
            break;
        }
    }
    painter.restore();
}

QImage renderImage(const PreparedPage &page, double dpi)
{
    const double dotsPerMm = dpi / 25.4;
    // The pixel size comes from the page size in mm. For example, A4 at 150 dpi is 210 * 5.906 ≈
    // 1240 by 297 * 5.906 ≈ 1754.
    QImage image(qRound(page.size.width() * dotsPerMm), qRound(page.size.height() * dotsPerMm), QImage::Format_RGB32);
    // Sets the resolution on the image so saved files carry the dpi; white is filled because
    // Format_RGB32 starts with undefined pixels.
    image.setDotsPerMeterX(qRound(dpi / 0.0254));
    image.setDotsPerMeterY(qRound(dpi / 0.0254));
    image.fill(Qt::white);
    QPainter painter(&image);
    renderPage(painter, page, dotsPerMm);
    return image;
}

QImage renderBackground(const PreparedPage &page, double dpi)
{
    // A copy of the page whose items still share their styles. Only plain text items lose their
    // letters; rich text and the other kinds draw in full.
    PreparedPage background = page;
    for (auto &item : background.items)
        if (item.style->kind == ObjectKind::Text)
            item.text.clear();
    return renderImage(background, dpi);
}

bool hasBackground(const PreparedPage &page)
{
    return std::any_of(page.items.begin(), page.items.end(), [](const PreparedItem &item) {
        // A plain text item with neither fill nor frame adds nothing to the background; an item of
        // any other kind always counts.
        return item.style->kind != ObjectKind::Text || item.style->fill.isValid() || item.style->frame.any();
    });
}

bool exportPdf(const PreparedReport &report, const QString &path, QString *error, const PageProgress &progress)
{
    QPdfWriter writer(path);
    writer.setResolution(600);
    writer.setCreator(QStringLiteral("Mirdane"));
    // With zero margins, the painter's origin is the sheet's top left, matching the mm positions
    // of the items.
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    // The page size is set before begin() because it applies to the first page; A4 is used when
    // the report has no pages.
    const QSizeF first = report.pages.isEmpty() ? QSizeF(210, 297) : report.pages.front().size;
    writer.setPageSize(QPageSize(first, QPageSize::Millimeter));
    QPainter painter;
    if (!painter.begin(&writer)) {
        if (error)
            *error = exportError(QStringLiteral("PDF dosyası"), path, QStringLiteral("Dosya yazmak için açılamadı."));
        return false;
    }
    const double dotsPerMm = writer.resolution() / 25.4;
    const int total = int(report.pages.size());
    for (int i = 0; i < total; ++i) {
        // The callback is told the pages done before each page. Stopping ends the painter first,
        // so the file is closed before it is removed.
        if (progress && !progress(i, total)) {
            painter.end();
            QFile::remove(path);
            if (error)
                error->clear();
            return false;
        }
        if (i > 0) {
            // Each later page takes its own size before newPage, so mixed page sizes are kept.
            writer.setPageSize(QPageSize(report.pages[i].size, QPageSize::Millimeter));
            writer.newPage();
        }
        renderPage(painter, report.pages[i], dotsPerMm);
    }
    if (!painter.end()) {
        if (error)
            *error = exportError(QStringLiteral("PDF dosyası"), path);
        return false;
    }
    return true;
}

QStringList exportImages(const PreparedReport &report, const QString &basePath, const QString &suffix, double dpi,
                         QString *error, const PageProgress &progress)
{
    const QByteArray format = suffix.toLower().toLatin1();
    QStringList files;
    // Removes every file this call has written, so a stopped or failed export leaves no partial
    // set behind.
    const auto dropWritten = [&files] {
        for (const QString &file : std::as_const(files))
            QFile::remove(file);
        files.clear();
    };
    const int total = int(report.pages.size());
    for (int i = 0; i < total; ++i) {
        if (progress && !progress(i, total)) {
            dropWritten();
            if (error)
                error->clear();
            return {};
        }
        // Pages are numbered from 1. For example, basePath "Ekstre" with suffix "png" gives
        // Ekstre_1.png, Ekstre_2.png and so on. The suffix keeps its case in the name, but the
        // format is chosen from its lower-case form.
        const QString file = QStringLiteral("%1_%2.%3").arg(basePath).arg(i + 1).arg(suffix);
        QImage image = renderImage(report.pages[i], dpi);
        // Plain 24-bit colour: what every viewer takes, and a BMP without an
        // alpha channel that some would show as transparent.
        if (format != "png")
            image.convertTo(QImage::Format_RGB888);
        // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
        // write never leaves a half-written page.
        QSaveFile out(file);
        QImageWriter writer(&out, format);
        if (format == "jpg" || format == "jpeg")
            writer.setQuality(90); // text stays sharp
        if (format == "tif" || format == "tiff")
            writer.setCompression(1); // LZW
        if (!out.open(QIODevice::WriteOnly) || !writer.write(image) || !out.commit()) {
            // The writer's message is preferred when it names an error; otherwise the file's
            // message is used.
            const QString detail = writer.error() != QImageWriter::UnknownError ? writer.errorString() : out.errorString();
            dropWritten();
            if (error)
                *error = exportError(QStringLiteral("Resim dosyası"), file, detail);
            return {};
        }
        files << file;
    }
    return files;
}

QStringList exportPng(const PreparedReport &report, const QString &basePath, double dpi, QString *error,
                      const PageProgress &progress)
{
    return exportImages(report, basePath, QStringLiteral("png"), dpi, error, progress);
}

QList<QList<const PreparedItem *>> textItemRows(const PreparedPage &page)
{
    // Tops in tenths of a mm, then left edges.
    std::map<qint64, QList<const PreparedItem *>> lines;
    // Tops are keyed in tenths of a mm. 12.31 and 12.34 both round to 123 and share a row, while
    // 12.36 rounds to 124 and starts a new one. The map's key order gives rows from top to bottom.
    for (const auto &item : page.items)
        if (item.style->kind == ObjectKind::Text || item.style->kind == ObjectKind::RichText)
            lines[qRound64(item.rect.top() * 10)].append(&item);
    QList<QList<const PreparedItem *>> rows;
    for (auto &[top, items] : lines) {
        // stable_sort keeps items with equal left edges in page order. The pointers refer into
        // page.items and stay valid only while that page is alive and unchanged.
        std::stable_sort(items.begin(), items.end(),
                         [](const PreparedItem *a, const PreparedItem *b) { return a->rect.left() < b->rect.left(); });
        rows << items;
    }
    return rows;
}

QString plainText(const PreparedItem &item)
{
    return item.style->kind == ObjectKind::RichText ? richTextPlain(item.text) : item.text;
}

QList<QStringList> textRows(const PreparedPage &page)
{
    QList<QStringList> rows;
    for (const auto &items : textItemRows(page)) {
        QStringList texts;
        for (const PreparedItem *item : items)
            texts << plainText(*item);
        rows << texts;
    }
    return rows;
}

namespace {

QString pageText(const PreparedPage &page, int index)
{
    QString out = QStringLiteral("--- Sayfa %1 ---\n").arg(index + 1);
    for (QStringList cells : textRows(page)) {
        for (QString &c : cells)
            c.replace(u'\n', u' ');
        out += cells.join(u';') + u'\n';
    }
    return out;
}

} // namespace

QString PreparedReport::toText() const
{
    QString out;
    for (int p = 0; p < pages.size(); ++p)
        out += pageText(pages[p], p);
    return out;
}

bool exportText(const PreparedReport &report, const QString &path, QString *error, const PageProgress &progress)
{
    QString text;
    const int total = int(report.pages.size());
    // The whole text is built in memory first. No file is written until every page is done, so
    // stopping early leaves nothing behind.
    for (int p = 0; p < total; ++p) {
        if (stoppedBefore(progress, p, total, error))
            return false;
        text += pageText(report.pages[p], p);
    }
    return writeExportFile(path, text.toUtf8(), QStringLiteral("Metin dosyası"), error);
}

} // namespace report

/*
 * Lays out rich text (HTML) with QTextDocument on one fixed off-screen 1200 dpi image, so that
 * measuring and drawing use the same line breaks. richTextHeight lays the document out at the box
 * width converted to dots and turns the height back into mm. drawRichText repeats that layout and
 * then scales the painter down to the target device. SealedDocument sets the font, alignment, wrap
 * mode and a zero margin before the HTML goes in, and it returns nothing for any resource the HTML
 * names.
 */
#include "RichText.h"

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QPainter>
#include <QTextDocument>
#include <QTextOption>

namespace report {

namespace {

// Measured as texts are (PreparedReport.cpp), fine enough that print and PDF break lines alike.
constexpr double kMeasureDpi = 1200;

QPaintDevice *measureDevice()
{
    // Built once on first use: 1200 dpi is 1200 / 0.0254, about 47244 dots per metre on each axis.
    static QImage image = [] {
        QImage i(1, 1, QImage::Format_RGB32);
        i.setDotsPerMeterX(qRound(kMeasureDpi / 0.0254));
        i.setDotsPerMeterY(qRound(kMeasureDpi / 0.0254));
        return i;
    }();
    return &image;
}

class SealedDocument : public QTextDocument
{
public:
    SealedDocument(const QString &html, const QFont &font, HAlign align, QPaintDevice *device)
    {
        setUndoRedoEnabled(false);
        setDocumentMargin(0);
        setDefaultFont(font);
        Qt::Alignment a = Qt::AlignLeft;
        switch (align) {
        case HAlign::Left: a = Qt::AlignLeft; break;
        case HAlign::Center: a = Qt::AlignHCenter; break;
        case HAlign::Right: a = Qt::AlignRight; break;
        case HAlign::Justify: a = Qt::AlignJustify; break;
        }
        QTextOption option(a);
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        setDefaultTextOption(option);
        // Set before setHtml so the text is laid out with the measuring device's metrics rather
        // than the screen's.
        if (device)
            documentLayout()->setPaintDevice(device);
        setHtml(html);
    }

protected:
    // Every image or style sheet the HTML asks for comes back empty, so no file is read.
    QVariant loadResource(int, const QUrl &) override { return {}; }
};

} // namespace

QString richTextValue(const QString &text)
{
    QString escaped = text.toHtmlEscaped();
    escaped.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    return escaped;
}

QString richTextPlain(const QString &html)
{
    // No device is set, because only the letters are wanted and no sizes.
    return SealedDocument(html, QFont(), HAlign::Left, nullptr).toPlainText();
}

double richTextHeight(const QString &html, const QFont &font, double width)
{
    const double dotsPerMm = kMeasureDpi / 25.4;
    SealedDocument doc(html, font, HAlign::Left, measureDevice());
    // A negative width counts as zero; 50 mm at 1200 / 25.4 ≈ 47.24 dots per mm gives a text width
    // of about 2362 dots.
    doc.setTextWidth(std::max(0.0, width) * dotsPerMm);
    return doc.size().height() / dotsPerMm;
}

void drawRichText(QPainter &painter, const QRectF &target, const QString &html, const QFont &font,
                  const QColor &color, HAlign align, double dotsPerMm)
{
    if (target.width() <= 0 || target.height() <= 0)
        return;
    // Laid out as it was measured and scaled to the device: every output
    // breaks the lines alike and the grown box holds them all.
    const double scale = dotsPerMm / (kMeasureDpi / 25.4);
    SealedDocument doc(html, font, align, measureDevice());
    doc.setTextWidth(target.width() / scale);
    painter.save();
    painter.translate(target.topLeft());
    painter.scale(scale, scale);
    // The clip is in the document's unscaled units and is intersected with any clip already set,
    // so text past the box is cut off.
    const QRectF clip(0, 0, target.width() / scale, target.height() / scale);
    painter.setClipRect(clip, Qt::IntersectClip);
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette.setColor(QPalette::Text, color);
    context.clip = clip;
    doc.documentLayout()->draw(&painter, context);
    painter.restore();
}

} // namespace report

/*
 * Encodes text into vector form with the zint library and draws it scaled into a rectangle. encode
 * keeps zint's foreground rectangles and human-readable strings in zint's own units, or a Turkish
 * error message when the data cannot be encoded. draw then either maps those units onto the
 * target, stretching a linear code's bars to fill the height, or draws the error box. kSymbologies
 * gives each BarcodeType its zint symbology, matrix flag and title.
 */
#include "Barcode.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <memory>

#include <zint.h>

namespace report {

namespace {

struct Symbology
{
    int zint;
    bool matrix;
    const char *title;
};

// In BarcodeType's order.
constexpr Symbology kSymbologies[] = {
    {BARCODE_CODE128, false, "Code 128"}, {BARCODE_CODE39, false, "Code 39"}, {BARCODE_EANX, false, "EAN-8"},
    {BARCODE_EANX, false, "EAN-13"},      {BARCODE_QRCODE, true, "QR Kod"},   {BARCODE_DATAMATRIX, true, "Data Matrix"},
};

struct SymbolDeleter
{
    void operator()(zint_symbol *s) const { ZBarcode_Delete(s); }
};

// zint reads EAN-8 and EAN-13 under one symbology and picks by the length,
// so that 5 digits would make an add-on: the length is ours to check.
QString eanLengthError(BarcodeType type, const QString &data)
{
    // Accepts the full length or one digit less, e.g. 12 or 13 digits for EAN-13 and 7 or 8 for
    // EAN-8; any other length, or any non-digit, is rejected.
    const int full = type == BarcodeType::Ean13 ? 13 : 8;
    const bool digits = std::all_of(data.begin(), data.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    if (digits && (data.size() == full || data.size() == full - 1))
        return {};
    return QStringLiteral("%1 barkodu %2 ya da %3 rakamdan oluşmalı; bu veri basılamaz.\nVeri: \"%4\"")
        .arg(barcodeTitle(type)).arg(full - 1).arg(full).arg(data);
}

QString zintError(BarcodeType type, int code, const char *text)
{
    QString why;
    switch (code) {
    case ZINT_ERROR_TOO_LONG: why = QStringLiteral("%1 barkodu için veri çok uzun ya da uzunluğu uygun değil."); break;
    case ZINT_ERROR_INVALID_DATA: why = QStringLiteral("%1 barkodu bu veriyi taşıyamaz: veride geçersiz karakter var."); break;
    case ZINT_ERROR_INVALID_CHECK: why = QStringLiteral("%1 barkodunun kontrol hanesi yanlış."); break;
    default: why = QStringLiteral("%1 barkodu oluşturulamadı."); break;
    }
    return why.arg(barcodeTitle(type)) + u'\n' + QString::fromUtf8(text);
}

// A font whose letters are `pixels` high on the painter's device.
QFont pixelFont(const QFont &base, double pixels, const QPainter &painter)
{
    QFont f = base;
    // Converts pixels to points at the device's vertical DPI: 12 pixels at 96 dpi give 9 points.
    f.setPointSizeF(std::max(0.5, pixels * 72.0 / painter.device()->logicalDpiY()));
    return f;
}

} // namespace

QString barcodeTitle(BarcodeType type)
{
    // int(type) indexes kSymbologies directly, so the table must follow BarcodeType's order.
    return QString::fromUtf8(kSymbologies[int(type)].title);
}

BarcodeSymbol BarcodeSymbol::encode(BarcodeType type, const QString &data, bool showText)
{
    BarcodeSymbol symbol;
    const Symbology &s = kSymbologies[int(type)];
    symbol.m_matrix = s.matrix;
    // Empty data is no error: the symbol has no bars and draws nothing.
    if (data.isEmpty())
        return symbol;
    if (type == BarcodeType::Ean8 || type == BarcodeType::Ean13) {
        symbol.m_error = eanLengthError(type, data);
        if (!symbol.m_error.isEmpty())
            return symbol;
    }
    std::unique_ptr<zint_symbol, SymbolDeleter> z(ZBarcode_Create());
    if (!z) {
        symbol.m_error = QStringLiteral("Barkod oluşturulamadı: bellek yetmedi.");
        return symbol;
    }
    z->symbology = s.zint;
    z->input_mode = UNICODE_MODE;
    z->output_options |= BARCODE_QUIET_ZONES;
    z->show_hrt = showText ? 1 : 0;
    const QByteArray utf8 = data.toUtf8();
    // Matrix codes read as Latin-1 unless told otherwise, and zint would pick
    // some other single-byte set for Turkish letters: UTF-8 (ECI 26) is what
    // every reader understands.
    if (s.matrix && utf8.size() != data.size())
        z->eci = 26;
    const int rc = ZBarcode_Encode_and_Buffer_Vector(z.get(), reinterpret_cast<const unsigned char *>(utf8.constData()),
                                                     int(utf8.size()), 0);
    // Return codes below ZINT_ERROR are warnings and still give a symbol.
    if (rc >= ZINT_ERROR || !z->vector) {
        symbol.m_error = zintError(type, rc, z->errtxt);
        return symbol;
    }
    const zint_vector &v = *z->vector;
    symbol.m_size = QSizeF(v.width, v.height);
    for (const zint_vector_rect *r = v.rectangles; r; r = r->next)
        if (r->colour == -1) // the foreground; other colours are backgrounds of boxes we do not ask for
            symbol.m_bars << QRectF(r->x, r->y, r->width, r->height);
    for (const zint_vector_string *t = v.strings; t; t = t->next)
        symbol.m_texts << Text{QPointF(t->x, t->y), t->fsize, t->width, t->halign,
                               QString::fromUtf8(reinterpret_cast<const char *>(t->text), t->length)};
    return symbol;
}

QStringList BarcodeSymbol::texts() const
{
    QList<Text> sorted = m_texts;
    // Ordered left to right by baseline, the order in which the texts read under the code.
    std::sort(sorted.begin(), sorted.end(), [](const Text &a, const Text &b) { return a.baseline.x() < b.baseline.x(); });
    QStringList out;
    for (const Text &t : sorted)
        out << t.text;
    return out;
}

void BarcodeSymbol::drawError(QPainter &painter, const QRectF &target, const QFont &font) const
{
    painter.save();
    // The empty box shows where the code would be.
    painter.setPen(QPen(QColor(0xb0, 0x20, 0x20), 1, Qt::DashLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(target.adjusted(0.5, 0.5, -0.5, -0.5));
    painter.setPen(QColor(0xb0, 0x20, 0x20));
    // Small enough that the reason fits a label-sized box.
    const double pixels = std::clamp(target.height() / 6, 4.0, painter.device()->logicalDpiY() * 8.0 / 72.0);
    // The letters are a sixth of the box height, from 4 pixels up to 8 points; e.g. a 60-pixel box
    // at 96 dpi gives 10 pixels and a padding of 3.3.
    painter.setFont(pixelFont(font, pixels, painter));
    const double pad = pixels / 3;
    painter.setClipRect(target);
    painter.drawText(target.adjusted(pad, pad, -pad, -pad), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, m_error);
    painter.restore();
}

void BarcodeSymbol::draw(QPainter &painter, const QRectF &target, const QColor &color, const QFont &font) const
{
    if (!m_error.isEmpty()) {
        drawError(painter, target, font);
        return;
    }
    if (m_bars.isEmpty() || m_size.isEmpty() || target.isEmpty())
        return;
    // zint draws one module two units wide.
    constexpr double kUnitsPerModule = 2;
    double sx = target.width() / m_size.width();
    // A matrix code keeps its aspect ratio, so it takes the smaller of the two scales.
    if (m_matrix)
        sx = std::min(sx, target.height() / m_size.height());
    // When a module would span at least 2 pixels, the scale is rounded down to whole pixels per
    // module and antialiasing is off, so bar edges stay sharp. E.g. 300 pixels for 142 units: 2.11
    // becomes 2.0, which is 4 pixels a module, centred with 8 pixels on each side.
    const bool whole = sx * kUnitsPerModule >= 2;
    if (whole)
        sx = std::floor(sx * kUnitsPerModule) / kUnitsPerModule;
    double left = target.left() + (target.width() - m_size.width() * sx) / 2;
    double top = target.top();
    if (m_matrix)
        top += (target.height() - m_size.height() * sx) / 2;
    if (whole) {
        left = std::round(left);
        top = std::round(top);
    }

    // A linear code: bars down to `base` stretch to the height the text
    // leaves; below that (guard bars, the text) the scale is the text's.
    double barTop = m_size.height(), base = m_size.height();
    // barTop ends as the highest bar top and base as the highest bar bottom, that is, where the
    // shortest bars end.
    for (const QRectF &r : m_bars) {
        barTop = std::min(barTop, r.top());
        base = std::min(base, r.bottom());
    }
    const double band = m_size.height() - base; // text and guard bars, in units
    double ts = sx, sy = sx;
    if (!m_matrix) {
        // The text and guard band never take more than 45% of the target height, nor grow past the
        // bar scale.
        if (band > 0)
            ts = std::min(sx, 0.45 * target.height() / band);
        // The rest of the height goes to the bars. E.g. 50 units with bars from 0 to 40, a target
        // 60 high and sx 2: ts = min(2, 2.7) = 2, and sy = (60 - 20) / 40 = 1.
        sy = base > barTop ? (target.height() - band * ts) / (base - barTop) : sx;
    }
    auto mapY = [&](double y) {
        if (m_matrix)
            return top + y * sx;
        // Above base, y scales by sy; below it, the distance past base scales by ts, so guard bars
        // and text keep their proportions.
        return y <= base ? top + (y - barTop) * sy : top + (base - barTop) * sy + (y - base) * ts;
    };

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, !whole);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    for (const QRectF &r : m_bars) {
        const double y0 = mapY(r.top()), y1 = mapY(r.bottom());
        painter.drawRect(QRectF(left + r.left() * sx, y0, r.width() * sx, y1 - y0));
    }
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(color);
    for (const Text &t : m_texts) {
        QFont f = pixelFont(font, t.size * ts, painter);
        QFontMetricsF metrics(f, painter.device());
        double width = metrics.horizontalAdvance(t.text);
        // A string wider than zint's width for it at this scale is shrunk by the overflow ratio.
        if (t.width > 0 && width > t.width * sx) {
            f = pixelFont(font, t.size * ts * t.width * sx / width, painter);
            metrics = QFontMetricsF(f, painter.device());
            width = metrics.horizontalAdvance(t.text);
        }
        painter.setFont(f);
        double x = left + t.baseline.x() * sx;
        // halign 0 centres the text on x, 2 ends the text at x, and any other value starts it at
        // x.
        if (t.halign == 0)
            x -= width / 2;
        else if (t.halign == 2)
            x -= width;
        painter.drawText(QPointF(x, mapY(t.baseline.y())), t.text);
    }
    painter.restore();
}

} // namespace report

/*
 * Drawing steps shared by printing and the designer. paperFont rescales a font so its points
 * measure the same on paper on any device. fillBox paints a box's gradient or plain fill.
 * isChecked turns a report value into a check box state, which drawCheckBox then draws. None of
 * these keep state between calls.
 */
#include "ObjectDrawing.h"

#include "Values.h"

#include <QLinearGradient>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace report {

QFont paperFont(const QFont &font, const QPainter &painter, double dotsPerMm)
{
    QFont f = font;
    // Multiplies the size by the device's dots per mm times 25.4 over its dpi. On a 96 dpi canvas
    // at 2x zoom, dotsPerMm is about 7.56, and 7.56 * 25.4 / 96 = 2, so 10 pt becomes 20 pt. On a
    // 600 dpi printer the factor is 1. Fonts without a point size pass unchanged.
    if (font.pointSizeF() > 0)
        f.setPointSizeF(std::max(0.5, font.pointSizeF() * dotsPerMm * 25.4 / painter.device()->logicalDpiY()));
    return f;
}

void fillBox(QPainter &painter, const QRectF &r, const QColor &fill, const Gradient &gradient)
{
    if (gradient.isValid()) {
        // The second stop is the top right for a horizontal gradient and the bottom left for a
        // vertical one, so the colours run across or down the box.
        QLinearGradient g(r.topLeft(), gradient.direction == Qt::Horizontal ? r.topRight() : r.bottomLeft());
        g.setColorAt(0, gradient.start);
        g.setColorAt(1, gradient.end);
        painter.fillRect(r, g);
    } else if (fill.isValid()) {
        painter.fillRect(r, fill);
    }
}

bool isChecked(const QVariant &value)
{
    if (db::values::isNull(value))
        return false;
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    if (value.typeId() == QMetaType::QString) {
        // Text is trimmed and passed through turkishFold before it is compared, so " Evet "
        // matches "evet". Text not in the list, such as "2" or "0", leaves the box empty.
        const QString t = db::values::turkishFold(value.toString().trimmed());
        static const QStringList yes{QStringLiteral("evet"), QStringLiteral("e"), QStringLiteral("1"),
                                     QStringLiteral("true"), QStringLiteral("doğru"), QStringLiteral("x")};
        return yes.contains(t);
    }
    // Any other type is read as a number, and only a value other than zero ticks the box.
    return db::values::toDouble(value) != 0;
}

void drawCheckBox(QPainter &painter, const QRectF &r, bool checked, const QColor &color)
{
    // The box is 80% of the shorter side. For a 20 x 10 rect the side is 8, the outline pen is
    // max(1, 8/12) = 1 and the tick pen is max(1, 8/7) ≈ 1.14.
    const double side = std::min(r.width(), r.height()) * 0.8;
    if (side <= 0)
        return;
    const QRectF box(r.center().x() - side / 2, r.center().y() - side / 2, side, side);
    // save/restore keeps the antialiasing, pen and brush set below from leaking into the caller's
    // later drawing.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    QPen pen(color, std::max(1.0, side / 12));
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(box);
    if (checked) {
        QPainterPath tick;
        tick.moveTo(box.left() + side * 0.2, box.top() + side * 0.52);
        tick.lineTo(box.left() + side * 0.42, box.top() + side * 0.75);
        tick.lineTo(box.left() + side * 0.82, box.top() + side * 0.25);
        QPen tickPen(color, std::max(1.0, side / 7), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        painter.setPen(tickPen);
        painter.drawPath(tick);
    }
    painter.restore();
}

} // namespace report

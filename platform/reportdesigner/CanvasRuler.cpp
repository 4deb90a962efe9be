/*
 * Draws a millimetre ruler beside the design canvas at the canvas's current zoom, and repaints
 * whenever the canvas reports a geometry change. The horizontal ruler shades the first page's
 * sheet white, with darker margins, and scales across the whole sheet width. The vertical ruler
 * draws a separate scale for each band that is in view, so every band counts from zero at its own
 * top. Positions come from mapping both widgets into the window, so the ticks follow the canvas as
 * it scrolls.
 */
#include "CanvasRuler.h"
#include "DesignCanvas.h"

#include <QPainter>

namespace report {

CanvasRuler::CanvasRuler(Qt::Orientation orientation, DesignCanvas *canvas, QWidget *parent)
    : QWidget(parent), m_orientation(orientation), m_canvas(canvas)
{
    if (orientation == Qt::Horizontal)
        setFixedHeight(kThickness);
    else
        setFixedWidth(kThickness);
    // qOverload picks the update() that takes no arguments, so it can connect to the signal.
    connect(canvas, &DesignCanvas::geometryChanged, this, qOverload<>(&QWidget::update));
}

QSize CanvasRuler::sizeHint() const
{
    return {kThickness, kThickness};
}

void CanvasRuler::paintScale(QPainter &p, double zero, double lengthMm)
{
    const double ppm = m_canvas->pixelsPerMm();
    const bool h = m_orientation == Qt::Horizontal;
    const int t = kThickness;
    QFont f = font();
    f.setPointSizeF(7);
    p.setFont(f);
    // The int cast truncates, so a 297.5 mm sheet gets ticks 0 to 297.
    for (int mm = 0; mm <= int(lengthMm); ++mm) {
        const double at = zero + mm * ppm;
        // Ticks up to 20 px beyond either end are still drawn, so a label that is half inside the
        // ruler is not cut off.
        if (at < -20 || at > (h ? width() : height()) + 20)
            continue;
        // Every 10th mm gets a tick half the thickness, every 5th a third, and the rest a sixth.
        const int len = mm % 10 == 0 ? t / 2 : mm % 5 == 0 ? t / 3 : t / 6;
        // Below 2.5 px per mm only the centimetre ticks remain; at 2 px per mm the millimetre
        // ticks would stand just 2 px apart.
        if (mm % 10 != 0 && ppm < 2.5)
            continue; // too dense to read
        p.setPen(QColor(0x50, 0x58, 0x64));
        if (h)
            p.drawLine(QPointF(at, t - len), QPointF(at, t));
        else
            p.drawLine(QPointF(t - len, at), QPointF(t, at));
        // Labels count centimetres, so mm 30 shows "3"; zero gets no label.
        if (mm % 10 == 0 && mm > 0) {
            const QString label = QString::number(mm / 10);
            if (h)
                p.drawText(QRectF(at - 12, 1, 24, t / 2), Qt::AlignCenter, label);
            else
                p.drawText(QRectF(1, at - 12, t / 2 + 2, 24), Qt::AlignCenter, label);
        }
    }
}

void CanvasRuler::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(0xe9, 0xec, 0xf0));
    if (!m_canvas)
        return;
    // Where the canvas's (0, 0) is in this ruler's coordinates.
    const QPoint offset = m_canvas->mapTo(window(), QPoint()) - mapTo(window(), QPoint());
    const double ppm = m_canvas->pixelsPerMm();
    if (m_orientation == Qt::Horizontal) {
        const auto &pages = m_canvas->pageGeometries();
        if (!pages.isEmpty()) {
            const auto &pg = pages.first();
            const double left = pg.sheet.left() + offset.x();
            p.fillRect(QRectF(left, 0, pg.sheet.width(), kThickness), Qt::white);
            const QColor margin(0xd5, 0xdb, 0xe3);
            p.fillRect(QRectF(left, 0, pg.printable.left() - pg.sheet.left(), kThickness), margin);
            // The right margin runs from the printable area's right edge to the sheet's right
            // edge.
            p.fillRect(QRectF(pg.printable.right() + offset.x(), 0, pg.sheet.right() - pg.printable.right(), kThickness), margin);
            paintScale(p, left, pg.sheet.width() / ppm);
        }
    } else {
        for (const auto &g : m_canvas->bandGeometries()) {
            const double top = g.area.top() + offset.y();
            // Bands that lie wholly above or below the ruler are skipped.
            if (top > height() || top + g.area.height() < 0)
                continue;
            p.fillRect(QRectF(0, top, kThickness, g.area.height()), Qt::white);
            paintScale(p, top, g.area.height() / ppm);
        }
    }
    p.setPen(QColor(0xa0, 0xa8, 0xb4));
    if (m_orientation == Qt::Horizontal)
        p.drawLine(0, height() - 1, width(), height() - 1);
    else
        p.drawLine(width() - 1, 0, width() - 1, height());
}

} // namespace report

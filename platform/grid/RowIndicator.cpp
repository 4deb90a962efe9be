/*
 * Paints every row section as a button-coloured cell with a right and a bottom line. Only the
 * selection model's current row also gets a mark: a pencil when the editing callback is set and
 * returns true, otherwise a right-pointing triangle.
 */
#include "RowIndicator.h"

#include <QItemSelectionModel>
#include <QPainter>
#include <QPainterPath>

namespace grid {

RowIndicator::RowIndicator(QWidget *parent) : QHeaderView(Qt::Vertical, parent)
{
    setFixedWidth(kWidth);
    // Sections do not react to clicks.
    setSectionsClickable(false);
    setHighlightSections(false);
}

void RowIndicator::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    const QPalette pal = palette();
    painter->fillRect(rect, pal.button());
    painter->setPen(pal.color(QPalette::Mid));
    painter->drawLine(rect.topRight(), rect.bottomRight());
    painter->drawLine(rect.bottomLeft(), rect.bottomRight());
    const QItemSelectionModel *selection = selectionModel();
    // Without a selection model no row counts as current, so only the background is drawn.
    if (!selection || selection->currentIndex().row() != logicalIndex)
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QPointF c = QRectF(rect).center();
    const QColor ink = pal.color(QPalette::ButtonText);
    // editing may be unset; an empty std::function counts as not editing.
    if (editing && editing()) {
        // A pencil: a slanted shaft with its point down at the left.
        QPen pen(ink, 2.0, Qt::SolidLine, Qt::FlatCap);
        painter->setPen(pen);
        painter->drawLine(QPointF(c.x() + 3.5, c.y() - 4.5), QPointF(c.x() - 1.5, c.y() + 0.5));
        painter->setPen(Qt::NoPen);
        painter->setBrush(ink);
        QPainterPath tip;
        tip.moveTo(c.x() - 1.0, c.y() + 1.8);
        tip.lineTo(c.x() - 3.6, c.y() + 3.6);
        tip.lineTo(c.x() - 2.6, c.y() + 0.6);
        tip.closeSubpath();
        painter->drawPath(tip);
    } else {
        painter->setPen(Qt::NoPen);
        painter->setBrush(ink);
        QPainterPath triangle;
        // The triangle is 5 pixels wide and 8 high around the centre, so it fits the 12-pixel
        // strip.
        triangle.moveTo(c.x() - 2.5, c.y() - 4.0);
        triangle.lineTo(c.x() + 2.5, c.y());
        triangle.lineTo(c.x() - 2.5, c.y() + 4.0);
        triangle.closeSubpath();
        painter->drawPath(triangle);
    }
    painter->restore();
}

} // namespace grid

/*
 * Splits each header section into a caption part on top and a filter strip of m_filterHeight
 * pixels below it. paintSection draws the caption with the header's own sort arrows and ranks in
 * place of the style's indicator, then fills the strip. Presses in the strip never reach
 * QHeaderView, so they neither sort nor drag. Modifiers are recorded at press and attached to the
 * click signal that the base emits later.
 */
#include "GridHeader.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionHeader>

namespace grid {

GridHeader::GridHeader(QWidget *parent) : QHeaderView(Qt::Horizontal, parent)
{
    setSectionsMovable(true);
    setSectionsClickable(true);
    setHighlightSections(false);
    setSortIndicatorShown(false);
    setStretchLastSection(false);
    setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setTextElideMode(Qt::ElideRight);
    setMinimumSectionSize(12);
    // sectionClicked comes after mousePressEvent has stored m_pressModifiers, so a Ctrl+click is
    // reported with Ctrl.
    connect(this, &QHeaderView::sectionClicked, this,
            [this](int logical) { Q_EMIT sectionClickedWith(logical, m_pressModifiers); });
}

void GridHeader::setFilterHeight(int height)
{
    if (height == m_filterHeight)
        return;
    m_filterHeight = height;
    // sizeHint includes the filter height, so the layout must ask for it again.
    updateGeometry();
    viewport()->update();
}

int GridHeader::captionHeight() const
{
    return height() - m_filterHeight;
}

void GridHeader::setSortMarks(const QVector<QPair<int, Qt::SortOrder>> &marks)
{
    m_sortMarks = marks;
    viewport()->update();
}

QSize GridHeader::sizeHint() const
{
    QSize size = QHeaderView::sizeHint();
    // The caption is at least the font's height plus 8; e.g. font 16 and filter 22 give 24 + 22 =
    // 46.
    const int caption = std::max(size.height(), fontMetrics().height() + 8);
    size.setHeight(caption + m_filterHeight);
    return size;
}

void GridHeader::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    if (!rect.isValid())
        return;
    QStyleOptionHeader opt;
    initStyleOptionForIndex(&opt, logicalIndex);
    // Only the caption part is styled as a header section; the strip is painted separately below.
    opt.rect = rect.adjusted(0, 0, 0, -m_filterHeight);
    opt.sortIndicator = QStyleOptionHeader::None;
    int rank = -1;
    // rank is the column's place among the sort columns, 0 for the first, and is shown as rank +
    // 1.
    for (int i = 0; i < m_sortMarks.size(); ++i) {
        if (m_sortMarks[i].first == logicalIndex)
            rank = i;
    }
    painter->save();
    painter->setClipRect(opt.rect);
    style()->drawControl(QStyle::CE_HeaderSection, &opt, painter, this);
    // The arrow is drawn here, beside the caption, so a right-aligned caption never runs under it.
    const int arrowRoom = rank >= 0 ? opt.rect.height() / 2 + (m_sortMarks.size() > 1 ? 8 : 2) : 0;
    QStyleOptionHeader label = opt;
    // arrowRoom narrows the label; e.g. with a caption 24 high it is 12 + 2 = 14 pixels for a lone
    // arrow, and 12 + 8 = 20 when a rank digit follows the arrow.
    label.rect = style()->subElementRect(QStyle::SE_HeaderLabel, &opt, this).adjusted(0, 0, -arrowRoom, 0);
    label.text = fontMetrics().elidedText(opt.text, Qt::ElideRight, label.rect.width());
    if (label.rect.width() > 0)
        style()->drawControl(QStyle::CE_HeaderLabel, &label, painter, this);
    if (rank >= 0) {
        // The arrow is 30% of the caption height wide, never under 6 pixels: 24 gives 7.
        const int size = std::max(6, opt.rect.height() * 3 / 10);
        const QPointF centre(opt.rect.right() - arrowRoom / 2.0 - 1, opt.rect.center().y() + 0.5);
        const bool up = m_sortMarks[rank].second == Qt::AscendingOrder;
        QPolygonF arrow;
        // The two base points sit a quarter size from the centre and the apex half a size the
        // other way, pointing up for ascending.
        arrow << QPointF(centre.x() - size / 2.0, centre.y() + (up ? size / 4.0 : -size / 4.0))
              << QPointF(centre.x() + size / 2.0, centre.y() + (up ? size / 4.0 : -size / 4.0))
              << QPointF(centre.x(), centre.y() + (up ? -size / 2.0 : size / 2.0));
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(palette().color(QPalette::ButtonText));
        painter->drawPolygon(arrow);
        if (m_sortMarks.size() > 1) {
            QFont small = font();
            small.setPixelSize(std::max(7, opt.rect.height() / 3));
            painter->setFont(small);
            painter->setPen(palette().color(QPalette::ButtonText));
            // The rank sits right of the arrow, in the caption's upper half.
            painter->drawText(QRectF(centre.x() + size / 2.0, opt.rect.top(), 8, opt.rect.height() / 2.0 + 2),
                              Qt::AlignLeft | Qt::AlignBottom, QString::number(rank + 1));
        }
    }
    // Restored before the strip is painted, so the caption clip does not cut the strip off.
    painter->restore();
    if (m_filterHeight > 0) {
        // Behind the editors, and the empty cell of a column without a filter.
        const QRect filter(rect.left(), rect.bottom() - m_filterHeight + 1, rect.width(), m_filterHeight);
        painter->fillRect(filter, palette().base());
        painter->setPen(palette().color(QPalette::Mid));
        painter->drawLine(filter.topRight(), filter.bottomRight());
        painter->drawLine(filter.bottomLeft(), filter.bottomRight());
    }
}

void GridHeader::mousePressEvent(QMouseEvent *event)
{
    m_pressModifiers = event->modifiers();
    m_pressInFilterArea = event->position().y() >= captionHeight();
    if (m_pressInFilterArea)
        return; // the filter cells are not part of the caption: no sort, no drag
    QHeaderView::mousePressEvent(event);
}

void GridHeader::mouseReleaseEvent(QMouseEvent *event)
{
    // The release of a press swallowed above is swallowed too, so the base class never sees a
    // release without its press.
    if (m_pressInFilterArea) {
        m_pressInFilterArea = false;
        return;
    }
    QHeaderView::mouseReleaseEvent(event);
}

void GridHeader::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->position().y() >= captionHeight())
        return;
    QHeaderView::mouseDoubleClickEvent(event);
}

void GridHeader::resizeEvent(QResizeEvent *event)
{
    // The base lays out first, so listeners place their editors against the new geometry.
    QHeaderView::resizeEvent(event);
    Q_EMIT resized();
}

} // namespace grid

/*
 * Draws a strip with one boxed summary text for each visible column that has a footer value. The
 * constructor repaints on every header resize, section move, geometry change and horizontal
 * scroll, so the boxes follow their columns. paintEvent gets the values through the values
 * callable and places each box from the header's section geometry.
 */
#include "FooterBar.h"

#include "BandView.h"
#include "DatasetModel.h"
#include "FooterValues.h"
#include "GridHeader.h"

#include <QPainter>
#include <QScrollBar>

namespace grid {

FooterBar::FooterBar(BandView *view, const DatasetModel *model, QWidget *parent)
    : QWidget(parent), m_view(view), m_model(model)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    GridHeader *header = view->header();
    auto repaint = [this] { update(); };
    connect(header, &QHeaderView::sectionResized, this, repaint);
    connect(header, &QHeaderView::sectionMoved, this, repaint);
    connect(header, &QHeaderView::geometriesChanged, this, repaint);
    connect(view->horizontalScrollBar(), &QScrollBar::valueChanged, this, repaint);
}

QSize FooterBar::sizeHint() const
{
    // Only the height matters under the fixed vertical policy: one text line plus room for the
    // 3-pixel insets and the box border.
    return {100, fontMetrics().height() + 10};
}

void FooterBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QPalette pal = palette();
    p.fillRect(rect(), pal.window());
    p.setPen(pal.color(QPalette::Mid));
    p.drawLine(rect().topLeft(), rect().topRight());
    // Without a view or a values callable, only the background and the top line are drawn.
    if (!m_view || !values)
        return;
    const FooterValues &footer = values();
    GridHeader *header = m_view->header();
    // Section positions are relative to the header viewport; this offset moves them into the
    // view's coordinates, which are used here as the footer's own.
    const int origin = header->viewport()->mapTo(m_view, QPoint(0, 0)).x();
    const QRect cellBand = rect().adjusted(0, 3, 0, -3);
    for (int column = 0; column < m_model->columnCount(); ++column) {
        if (header->isSectionHidden(column))
            continue;
        const QString field = m_model->column(column).field;
        // Columns are matched to values by field name, so a column without a summary draws
        // nothing.
        if (!footer.contains(field))
            continue;
        const QString text = footer.text(field);
        const int x = origin + header->sectionViewportPosition(column);
        // The box is inset one pixel on the left and two on the right, so neighbouring boxes never
        // touch.
        const QRect cell(x + 1, cellBand.top(), header->sectionSize(column) - 3, cellBand.height());
        // Boxes that are scrolled out or have no width are skipped.
        if (!cell.intersects(rect()) || cell.width() <= 0)
            continue;
        // A sunken box per summary, so a footer value reads as belonging to its column.
        p.fillRect(cell, pal.base());
        p.setPen(pal.color(QPalette::Mid));
        p.drawRect(cell.adjusted(0, 0, -1, -1));
        Qt::Alignment align = m_model->column(column).alignment & Qt::AlignHorizontal_Mask;
        // Unlike the header, the footer does not look at the type: without an explicit alignment,
        // values go right.
        if (!align)
            align = Qt::AlignRight;
        p.setPen(pal.color(QPalette::WindowText));
        const QRect textRect = cell.adjusted(4, 0, -4, 0);
        p.drawText(textRect, int(align | Qt::AlignVCenter),
                   fontMetrics().elidedText(text, Qt::ElideRight, textRect.width()));
    }
}

} // namespace grid

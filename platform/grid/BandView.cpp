#include "BandView.h"

#include "GridHeader.h"

#include <QKeyEvent>
#include <QProxyStyle>

namespace grid {

namespace {

// Lighter cell borders than the style's own, so the text stands out.
class GridLineStyle : public QProxyStyle
{
public:
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget, QStyleHintReturn *ret) const override
    {
        if (hint == SH_Table_GridLineColor)
            return int(QColor(0xdc, 0xe1, 0xe8).rgba());
        return QProxyStyle::styleHint(hint, option, widget, ret);
    }
};

} // namespace

BandView::BandView(Band band, QWidget *parent) : QTableView(parent), m_band(band), m_header(new GridHeader(this))
{
    auto *style = new GridLineStyle;
    style->setParent(this);
    setStyle(style);
    setHorizontalHeader(m_header);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(false);
    setWordWrap(false);
    setTextElideMode(Qt::ElideRight);
    setAlternatingRowColors(true);
    setCornerButtonEnabled(false);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setContextMenuPolicy(Qt::CustomContextMenu);
    verticalHeader()->hide();
    // One fixed row height: the views then never measure rows, whatever their number.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    const int rowHeight = fontMetrics().height() + 6;
    verticalHeader()->setMinimumSectionSize(rowHeight);
    verticalHeader()->setDefaultSectionSize(rowHeight);
}

int BandView::contentWidth() const
{
    return m_header->length() + (verticalHeader()->isVisible() ? verticalHeader()->width() : 0) + 2 * frameWidth();
}

void BandView::keyPressEvent(QKeyEvent *event)
{
    if (keyHook && keyHook(event)) {
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void BandView::focusInEvent(QFocusEvent *event)
{
    QTableView::focusInEvent(event);
    Q_EMIT focusEntered();
}

QModelIndex BandView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex current = currentIndex();
    if (neighbourColumn && current.isValid() && (cursorAction == MoveLeft || cursorAction == MoveRight)) {
        const int column = neighbourColumn(current.column(), cursorAction == MoveLeft ? -1 : 1);
        return column < 0 ? current : model()->index(current.row(), column);
    }
    return QTableView::moveCursor(cursorAction, modifiers);
}

} // namespace grid

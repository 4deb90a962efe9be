/*
 * Builds a grid body from three BandViews in one QGridLayout. The views sit in row 0 at columns 0,
 * 2 and 4, with their footers in row 1, the edge strips in columns 1 and 3, the vertical bar in
 * column 5, and the horizontal bar in row 2 under the middle band. The views draw no scroll bars
 * of their own. syncScrollBars copies the middle view's ranges onto the two outer bars and ties
 * every band's vertical value together. updateBandWidths sizes or hides the side bands, and
 * setFilterHeight re-lays out the headers and moves the vertical bar below them.
 */
#include "BandArea.h"

#include "BandView.h"
#include "DatasetModel.h"
#include "FooterBar.h"
#include "GridHeader.h"

#include <QGridLayout>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace grid {

namespace {

const QColor kAlternateRow(0xf3, 0xf6, 0xfb);
const QColor kBandEdge(0xa9, 0xb3, 0xc1);

} // namespace

BandArea::BandArea(DatasetModel *model, QItemSelectionModel *selection, QWidget *parent) : QWidget(parent)
{
    const char *names[] = {"leftBand", "middleBand", "rightBand"};
    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (int band = 0; band < 3; ++band) {
        auto *view = new BandView(Band(band), this);
        view->setObjectName(QLatin1String(names[band]));
        view->setModel(model);
        view->setSelectionModel(selection);
        QPalette pal = view->palette();
        // All three bands draw the selected row alike, whichever of them has the focus.
        for (auto role : {QPalette::Highlight, QPalette::HighlightedText})
            pal.setColor(QPalette::Inactive, role, pal.color(QPalette::Active, role));
        // Rows alternate between the base colour and this tint.
        pal.setColor(QPalette::AlternateBase, kAlternateRow);
        view->setPalette(pal);
        m_views[band] = view;
        m_footers[band] = new FooterBar(view, model, this);
        m_footers[band]->setObjectName(view->objectName() + QStringLiteral("Footer"));
        // Bands take the even columns, which leaves columns 1 and 3 for the edge lines.
        layout->addWidget(view, 0, band * 2);
        layout->addWidget(m_footers[band], 1, band * 2);
    }
    for (int i = 0; i < 2; ++i) {
        auto *edge = new QWidget(this);
        edge->setFixedWidth(2);
        edge->setAutoFillBackground(true);
        QPalette pal = edge->palette();
        pal.setColor(QPalette::Window, kBandEdge);
        edge->setPalette(pal);
        m_edges[i] = edge;
        // Each edge spans rows 0 and 1, so the line also runs past the footers.
        layout->addWidget(edge, 0, 1 + 2 * i, 2, 1);
    }
    // Only the middle band's column stretches. The side bands keep the fixed widths that
    // updateBandWidths gives them.
    layout->setColumnStretch(2, 1);

    // The vertical bar sits in a holder so that setFilterHeight can push it down by a top margin.
    m_vbarHolder = new QWidget(this);
    auto *holder = new QVBoxLayout(m_vbarHolder);
    holder->setContentsMargins(0, 0, 0, 0);
    m_vbar = new QScrollBar(Qt::Vertical, m_vbarHolder);
    holder->addWidget(m_vbar);
    layout->addWidget(m_vbarHolder, 0, 5);
    m_hbar = new QScrollBar(Qt::Horizontal, this);
    layout->addWidget(m_hbar, 2, 2);
    syncScrollBars();
}

void BandArea::syncScrollBars()
{
    QScrollBar *master = m_views[int(Band::Middle)]->verticalScrollBar();
    // The holder shows only when there is something to scroll, e.g. the range 0..0 when every row
    // fits hides it.
    connect(master, &QScrollBar::rangeChanged, this, [this, master](int min, int max) {
        m_vbar->setRange(min, max);
        m_vbar->setPageStep(master->pageStep());
        m_vbar->setSingleStep(master->singleStep());
        m_vbarHolder->setVisible(max > min);
    });
    // The outer bar drives the middle view. Its valueChanged then reaches the other bands through
    // the loop below.
    connect(m_vbar, &QScrollBar::valueChanged, master, &QScrollBar::setValue);
    // Any band may scroll (the wheel over a fixed band): the others follow.
    for (BandView *view : m_views) {
        connect(view->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
            for (BandView *other : m_views)
                other->verticalScrollBar()->setValue(value);
            m_vbar->setValue(value);
        });
    }
    QScrollBar *middle = m_views[int(Band::Middle)]->horizontalScrollBar();
    connect(middle, &QScrollBar::rangeChanged, this, [this, middle](int min, int max) {
        m_hbar->setRange(min, max);
        m_hbar->setPageStep(middle->pageStep());
        m_hbar->setSingleStep(middle->singleStep());
        m_hbar->setVisible(max > min);
    });
    connect(m_hbar, &QScrollBar::valueChanged, middle, &QScrollBar::setValue);
    connect(middle, &QScrollBar::valueChanged, m_hbar, &QScrollBar::setValue);
    // Both bars stay hidden until a rangeChanged with max > min shows them.
    m_hbar->hide();
    m_vbarHolder->hide();
}

void BandArea::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Page steps follow the viewport size, which the views only know after this resize.
    QTimer::singleShot(0, this, [this] {
        m_vbar->setPageStep(m_views[int(Band::Middle)]->verticalScrollBar()->pageStep());
        m_hbar->setPageStep(m_views[int(Band::Middle)]->horizontalScrollBar()->pageStep());
    });
}

void BandArea::setFooterSource(const std::function<const FooterValues &()> &values)
{
    // All three footers read through the same source function.
    for (FooterBar *footer : m_footers)
        footer->values = values;
}

void BandArea::updateFooters()
{
    for (FooterBar *footer : m_footers)
        footer->update();
}

void BandArea::setFooterVisible(bool visible)
{
    m_footerVisible = visible;
    updateBandWidths();
}

void BandArea::updateBandWidths()
{
    for (Band band : {Band::Left, Band::Right}) {
        BandView *view = m_views[int(band)];
        const GridHeader *header = view->header();
        // A side band counts as shown when any header section is visible or its row indicator is.
        // With every column hidden and no indicator, the band, its footer and its edge all hide.
        const bool any = header->count() > header->hiddenSectionCount() || !view->verticalHeader()->isHidden();
        view->setVisible(any);
        m_footers[int(band)]->setVisible(any && m_footerVisible);
        m_edges[band == Band::Left ? 0 : 1]->setVisible(any);
        if (any) {
            // The fixed width is the header length plus the indicator and frame, so the side band
            // never scrolls sideways.
            view->setFixedWidth(view->contentWidth());
            m_footers[int(band)]->setFixedWidth(view->contentWidth());
        }
    }
    // The middle band always stays visible; only its footer follows the flag.
    m_footers[int(Band::Middle)]->setVisible(m_footerVisible);
}

void BandArea::setFilterHeight(int height)
{
    for (BandView *view : m_views) {
        view->header()->setFilterHeight(height);
        // updateGeometry lets the layout notice the new header height, and relayout moves the rows
        // below it.
        view->header()->updateGeometry();
        view->relayout();
    }
    // The vertical scroll bar starts under the header, beside the first row.
    const int top = m_views[int(Band::Middle)]->header()->sizeHint().height();
    m_vbarHolder->layout()->setContentsMargins(0, top, 0, 0);
}

} // namespace grid

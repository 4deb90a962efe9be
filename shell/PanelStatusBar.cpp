/*
 * Places the panels by hand inside one Row widget instead of using a layout. Every setter that
 * changes text, set width or drop order calls relayout, and so does every resize of the row.
 * relayout measures each label's text, asks arrange for the widths, and places the labels left to
 * right, hiding any panel given 0. arrange is static and uses only its arguments, so its width
 * rules can be traced without widgets.
 */
#include "PanelStatusBar.h"

#include <QLabel>

#include <numeric>

// The strip that holds the panels and places them whenever its width changes.
class PanelStatusBar::Row : public QWidget
{
public:
    Row(PanelStatusBar *bar, QWidget *parent) : QWidget(parent), m_bar(bar)
    {
        // The Ignored horizontal policy lets the row shrink below the panels' total width, which
        // leaves arrange to decide what fits.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    }

    QSize sizeHint() const override
    {
        int height = 0;
        for (const QLabel *label : std::as_const(m_bar->m_panels))
            height = std::max(height, label->sizeHint().height());
        // Width 0: the row takes its width only from the status bar, and its height from the
        // tallest label.
        return {0, height};
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void resizeEvent(QResizeEvent *) override { m_bar->relayout(); }

private:
    PanelStatusBar *m_bar;
};

PanelStatusBar::PanelStatusBar(int panelCount, int stretchPanel, QWidget *parent)
    : QStatusBar(parent), m_stretchPanel(stretchPanel)
{
    setSizeGripEnabled(false);
    m_row = new Row(this, this);
    for (int i = 0; i < panelCount; ++i) {
        auto *label = new QLabel(m_row);
        label->setObjectName(QStringLiteral("panel%1").arg(i));
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        m_panels.append(label);
        // Each panel starts with a set width of 0, so until setPanelWidth it is only as wide as
        // its text.
        m_widths.append(0);
    }
    addWidget(m_row, 1);
    QFont small = font();
    small.setPointSizeF(small.pointSizeF() * 0.9);
    setFont(small);
    setStyleSheet(QStringLiteral(
        "PanelStatusBar { background: #eef1f5; border-top: 1px solid #c9d0da; }"
        "PanelStatusBar::item { border: none; }"
        "PanelStatusBar QLabel { color: #1f2d3d; padding: 3px 6px; border-right: 1px solid #c9d0da; }"));
}

void PanelStatusBar::setPanelText(int index, const QString &text)
{
    m_panels.at(index)->setText(text);
    relayout();
}

QString PanelStatusBar::panelText(int index) const
{
    return m_panels.at(index)->text();
}

void PanelStatusBar::setPanelWidth(int index, int width)
{
    m_widths[index] = width;
    relayout();
}

void PanelStatusBar::setDropOrder(const QVector<int> &panels)
{
    m_dropOrder = panels;
    relayout();
}

void PanelStatusBar::setPanelAlignment(int index, Qt::Alignment alignment)
{
    m_panels.at(index)->setAlignment(alignment);
}

int PanelStatusBar::neededWidth(int index) const
{
    const QLabel *label = m_panels.at(index);
    // An empty panel needs 0, which lets arrange take its room first.
    return label->text().isEmpty() ? 0 : label->sizeHint().width();
}

void PanelStatusBar::relayout()
{
    QVector<int> needed;
    for (int i = 0; i < m_panels.size(); ++i)
        needed.append(neededWidth(i));
    const QVector<int> widths = arrange(m_widths, needed, m_stretchPanel, m_dropOrder, m_row->width());
    int x = 0;
    for (int i = 0; i < m_panels.size(); ++i) {
        m_panels.at(i)->setGeometry(x, 0, widths.at(i), m_row->height());
        m_panels.at(i)->setVisible(widths.at(i) > 0);
        x += widths.at(i);
    }
}

QVector<int> PanelStatusBar::arrange(const QVector<int> &widths, const QVector<int> &needed, int stretchPanel,
                                     const QVector<int> &dropOrder, int available)
{
    const int count = widths.size();
    QVector<int> result(count);
    for (int i = 0; i < count; ++i)
        result[i] = std::max(widths.at(i), needed.at(i));
    // Positive when the panels are wider than the row. Example: set widths 100, 50, 200 and needs
    // 80, 0, 150 in 300 px give 100, 50, 200 with an excess of 50. The first pass takes all 50
    // from the empty panel 1, leaving 100, 0, 200.
    int excess = std::accumulate(result.cbegin(), result.cend(), 0) - available;

    // Take room where it costs least: first from empty panels, then what lies beyond a text.
    auto give = [&](auto spareOf) {
        // Walks from the right, so the rightmost panels give up room first within each pass.
        for (int i = count - 1; i >= 0 && excess > 0; --i) {
            const int take = std::min(excess, std::max(0, spareOf(i)));
            result[i] -= take;
            excess -= take;
        }
    };
    give([&](int i) { return needed.at(i) == 0 ? result.at(i) : 0; });
    give([&](int i) { return result.at(i) - needed.at(i); });
    // Still too narrow: rather no text than half a text, the least wanted panels first.
    QVector<int> order = dropOrder;
    // Panels not named in the drop order follow from the right, and the stretch panel is not added
    // here.
    for (int i = count - 1; i >= 0; --i)
        if (!order.contains(i) && i != stretchPanel)
            order.append(i);
    for (int i : std::as_const(order)) {
        if (excess <= 0)
            break;
        // Dropping a whole panel can free more than was missing, which makes excess negative.
        excess -= result.at(i);
        result[i] = 0;
    }
    // What is left over (or still missing) is the stretch panel's.
    if (stretchPanel >= 0 && stretchPanel < count)
        result[stretchPanel] = std::max(0, result.at(stretchPanel) - excess);
    return result;
}

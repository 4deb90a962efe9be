#pragma once

#include "Column.h"

#include <QWidget>

#include <array>
#include <functional>

class QItemSelectionModel;
class QScrollBar;

namespace grid {

class BandView;
class DatasetModel;
class FooterBar;
class FooterValues;

// The body of a grid: the three band views side by side on one model and one
// selection, each with its footer strip below, a line between the bands, and
// the two scroll bars of the whole grid. The vertical bar at the far right
// moves all bands together; the horizontal one under the middle band moves
// only that band, so the fixed bands never scroll sideways.
class BandArea : public QWidget
{
    Q_OBJECT
public:
    BandArea(DatasetModel *model, QItemSelectionModel *selection, QWidget *parent = nullptr);

    BandView *view(Band band) const { return m_views[int(band)]; }
    const std::array<BandView *, 3> &views() const { return m_views; }

    // Where the footers read their texts.
    void setFooterSource(const std::function<const FooterValues &()> &values);
    void updateFooters();
    void setFooterVisible(bool visible);
    bool isFooterVisible() const { return m_footerVisible; }

    // Gives the fixed bands the width of their visible columns; a band without any disappears.
    void updateBandWidths();
    // Room in every header for the filter row (0: none).
    void setFilterHeight(int height);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void syncScrollBars();

    std::array<BandView *, 3> m_views{};
    std::array<FooterBar *, 3> m_footers{};
    std::array<QWidget *, 2> m_edges{};
    QScrollBar *m_vbar = nullptr;
    QScrollBar *m_hbar = nullptr;
    QWidget *m_vbarHolder = nullptr;
    bool m_footerVisible = true;
};

} // namespace grid

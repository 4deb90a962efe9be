#pragma once

#include "Column.h"

#include <QTableView>

#include <functional>

namespace grid {

class GridHeader;

// The table view of one band. All three bands share one model and one
// selection model; each shows only its own columns, rows are selected whole
// and have one fixed height, and neither scroll bar is drawn here: the grid
// drives both from outside so the bands stay the same height and in step.
class BandView : public QTableView
{
    Q_OBJECT
public:
    explicit BandView(Band band, QWidget *parent = nullptr);

    Band band() const { return m_band; }
    GridHeader *header() const { return m_header; }
    // Width the band needs to show all of its visible columns.
    int contentWidth() const;
    // Lays out header and rows again, e.g. after the header's height changed.
    void relayout() { updateGeometries(); }

    // Asked first for every key; returning true swallows it.
    std::function<bool(QKeyEvent *)> keyHook;
    // Left/Right move over the visible focusable columns of every band.
    std::function<int(int column, int step)> neighbourColumn;

Q_SIGNALS:
    void focusEntered();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;

private:
    Band m_band;
    GridHeader *m_header;
};

} // namespace grid

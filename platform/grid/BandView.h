#pragma once

#include "Column.h"

#include <QTableView>

#include <functional>

namespace grid {

class CellDelegate;
class GridHeader;
class RowIndicator;

// The table view of one band. All three bands share one model and one
// selection model; each shows only its own columns, rows are selected whole
// and have one fixed height, and neither scroll bar is drawn here: the grid
// drives both from outside so the bands stay the same height and in step.
// Cells the model lets change take an editor on F2, on typing and on a click
// on the cell that was current already; Tab in an editor ends it and moves
// to the neighbouring cell of the row.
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
    // The strip beside the rows (hidden unless shown).
    RowIndicator *rowIndicator() const { return m_indicator; }

    // The cell editor open in this band, or null.
    QWidget *cellEditor() const;
    // Closes an open cell editor, storing its text in the cell or dropping it.
    void finishEditing(bool keepText);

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
    void mousePressEvent(QMouseEvent *event) override;
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    Band m_band;
    GridHeader *m_header;
    RowIndicator *m_indicator;
    CellDelegate *m_cells;
    bool m_pressedOnCurrent = false;
};

} // namespace grid

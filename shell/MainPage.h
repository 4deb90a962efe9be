#pragma once
// One page of the main window's page control. The window runs pageShow()
// when the page becomes the visible one and pageLeave() when another page
// takes its place. `shiftHeld` is the Shift key at that moment: with it held,
// pages skip restoring and storing their grid layouts.

#include <QWidget>

namespace grid {
class DataGrid;
}

class MainPage : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;

    virtual void pageShow(bool shiftHeld) {}
    virtual void pageLeave(bool shiftHeld) {}

protected:
    // On leaving a page whose cells are edited in place: the row still being edited is
    // posted and the movement transaction committed, so the changes outlast the page
    // (and the program). A row the database refuses is dropped after its message.
    static void keepInPlaceEdits(grid::DataGrid *grid);
};

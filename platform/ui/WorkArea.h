#pragma once

#include <QRect>

class QWidget;

namespace ui {

// The part of the screen windows may use (without task bars and docks): the
// screen the widget is on, or the primary screen. Empty when there is no screen.
QRect workArea(const QWidget *widget = nullptr);

} // namespace ui

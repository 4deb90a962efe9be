/*
 * Returns the usable area of the widget's screen, or of the primary screen when no widget is
 * given.
 */
#include "WorkArea.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace ui {

QRect workArea(const QWidget *widget)
{
    const QScreen *screen = widget ? widget->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

} // namespace ui

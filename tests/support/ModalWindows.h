#pragma once
// Test help for windows that open other windows modally: the action runs
// once such a window is up (from the event loop the modal window spins).

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace testsupport {

// Runs `act` on the active modal window once one is up that `accept` takes
// (any, without `accept`).
inline void whenModalShows(std::function<void(QWidget *)> act, std::function<bool(QWidget *)> accept = {})
{
    QTimer::singleShot(0, [act, accept] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || (accept && !accept(modal))) {
            whenModalShows(act, accept);
            return;
        }
        act(modal);
    });
}

// The same for a modal window of class T.
template <typename T>
void whenModalShows(std::function<void(T *)> act)
{
    whenModalShows([act](QWidget *w) { act(static_cast<T *>(w)); },
                   [](QWidget *w) { return qobject_cast<T *>(w) != nullptr; });
}

} // namespace testsupport

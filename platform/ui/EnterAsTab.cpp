#include "EnterAsTab.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>

namespace ui {

EnterAsTab::EnterAsTab(QWidget *window) : QObject(window), m_window(window)
{
    // Key presses go to the focused child, not to the window, so the filter
    // sits on the application and keeps to this window's widgets.
    qApp->installEventFilter(this);
}

bool EnterAsTab::wantsEnter(const QWidget *focus) const
{
    for (const QWidget *w = focus; w; w = w->parentWidget()) {
        const QVariant flag = w->property("enterAsTab");
        if (flag.isValid())
            return !flag.toBool();
        if (qobject_cast<const QPlainTextEdit *>(w) || qobject_cast<const QTextEdit *>(w)
            || qobject_cast<const QAbstractItemView *>(w))
            return true;
        if (w == m_window)
            break;
    }
    return false;
}

bool EnterAsTab::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || !m_window)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        return false;
    if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    // The same event reaches the parents of the focus widget as it
    // propagates; only its first delivery counts.
    QWidget *focus = QApplication::focusWidget();
    if (watched != focus || !focus || focus->window() != m_window || wantsEnter(focus))
        return false;

    if (auto *button = qobject_cast<QPushButton *>(focus)) {
        button->click();
        return true;
    }
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QCoreApplication::sendEvent(focus, &tab);
    return true;
}

} // namespace ui

#pragma once
// Lets Enter move to the next field of a window the way Tab does, as data
// entry users here are used to. Left alone: multi-line editors (Enter makes
// a new line), tables and their cell editors, any widget that has (or sits
// inside a widget that has) the dynamic property enterAsTab=false, and Enter
// with Ctrl, Alt or Shift held. A multi-line editor with enterAsTab=true moves
// on too (its line breaks then come with Shift+Enter). A focused push button
// is clicked instead.
// Lives as long as the window it is given, which owns it.

#include <QObject>
#include <QPointer>

class QWidget;

namespace ui {

class EnterAsTab : public QObject
{
public:
    explicit EnterAsTab(QWidget *window);

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool wantsEnter(const QWidget *focus) const;

    QPointer<QWidget> m_window;
};

} // namespace ui

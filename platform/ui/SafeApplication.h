#pragma once
// The program's QApplication. An exception that escapes an event handler is
// shown to the user as an error box and the event is dropped, so a failed
// action stops where it failed while the program keeps running.

#include <QApplication>

namespace ui {

class SafeApplication : public QApplication
{
public:
    SafeApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;
};

} // namespace ui

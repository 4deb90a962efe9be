#pragma once
// The program's QApplication. An exception that escapes an event handler is
// shown to the user as an error box and the event is dropped, so a failed
// action stops where it failed while the program keeps running.

#include <QApplication>

#include <functional>

namespace db {
class DbError;
}

namespace ui {

class SafeApplication : public QApplication
{
public:
    SafeApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;

    // Called, in place of an error box, when an action finds the database connection
    // gone. While it runs (it asks the user what to do), further failures of the same
    // kind are not shown again: the loss is said once.
    void setConnectionLostHandler(std::function<void(const db::DbError &)> handler)
    {
        m_connectionLost = std::move(handler);
    }

private:
    void showDatabaseError(const db::DbError &error);

    std::function<void(const db::DbError &)> m_connectionLost;
    bool m_handlingLostConnection = false;
};

} // namespace ui

#pragma once
// Turns SIGTERM, SIGHUP and SIGINT (the session ending, `kill`, Ctrl+C in a terminal)
// into a Qt signal delivered by the event loop, where the program can undo what is
// pending and disconnect before it exits. A signal handler may do next to nothing,
// so it only writes a byte to a socket pair that a QSocketNotifier watches.

#include <QObject>

class QSocketNotifier;

namespace ui {

class TerminationWatcher : public QObject
{
    Q_OBJECT
public:
    // One per process; installs the handlers.
    explicit TerminationWatcher(QObject *parent = nullptr);
    ~TerminationWatcher() override;

Q_SIGNALS:
    void terminationRequested(int signalNumber);

private:
    void readSignal();

    QSocketNotifier *m_notifier = nullptr;
};

} // namespace ui

#pragma once
// Turns SIGTERM, SIGHUP and SIGINT (the session ending, `kill`, Ctrl+C in a terminal)
// into a Qt signal delivered by the event loop, where the program can undo what is
// pending and disconnect before it exits. The signals are held blocked and read from
// a signalfd, so no handler runs at all: the embedded database engine installs
// handlers of its own that shut it down from inside the signal, which would leave the
// program hanging in its own disconnect. Threads inherit the blocked set from the
// thread that starts them, so a program calls holdSignals() first thing in main(),
// before any thread exists.

#include <QObject>

class QSocketNotifier;

namespace ui {

class TerminationWatcher : public QObject
{
    Q_OBJECT
public:
    // Blocks the three signals in the calling thread and every thread it starts later.
    static void holdSignals();

    // One per process; holds the signals in the calling thread and reads them.
    explicit TerminationWatcher(QObject *parent = nullptr);
    ~TerminationWatcher() override;

Q_SIGNALS:
    void terminationRequested(int signalNumber);

private:
    void readSignal();

    int m_fd = -1;
    QSocketNotifier *m_notifier = nullptr;
};

} // namespace ui

#pragma once
// Moves long-lived transactions on while their program idles. A read-committed
// transaction that stays open from sign-in keeps the server from collecting old
// record versions for every user of the database; committing it retaining when
// nothing is pending (Transaction::commitIfIdle) costs nothing and keeps cursors.

#include <QList>
#include <QObject>
#include <QPointer>

class QTimer;

namespace db {

class Transaction;

class IdleCommitTimer : public QObject
{
    Q_OBJECT
public:
    static constexpr int kDefaultIntervalMs = 60000;

    IdleCommitTimer(const QList<Transaction *> &transactions, QObject *parent = nullptr,
                    int intervalMs = kDefaultIntervalMs);

    // One round now: every idle transaction commits retaining. A transaction that
    // cannot (its connection is gone) is left for the next step that uses it to report.
    void commitIdle();

private:
    QList<QPointer<Transaction>> m_transactions;
    QTimer *m_timer;
};

} // namespace db

/*
 * Holds QPointers to the given transactions and, on each timer tick, asks every one still alive to
 * commit if idle.
 */
#include "IdleCommitTimer.h"

#include "DbError.h"
#include "Transaction.h"

#include <QTimer>

namespace db {

IdleCommitTimer::IdleCommitTimer(const QList<Transaction *> &transactions, QObject *parent, int intervalMs)
    : QObject(parent), m_timer(new QTimer(this))
{
    for (Transaction *tr : transactions)
        m_transactions << tr;
    m_timer->setInterval(intervalMs);
    connect(m_timer, &QTimer::timeout, this, &IdleCommitTimer::commitIdle);
    m_timer->start();
}

void IdleCommitTimer::commitIdle()
{
    for (const auto &tr : std::as_const(m_transactions)) {
        if (!tr)
            continue;
        // A DbError is swallowed here so that one failing transaction does not stop the round.
        try {
            tr->commitIfIdle();
        } catch (const DbError &) {
        }
    }
}

} // namespace db

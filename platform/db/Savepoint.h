#pragma once

#include <QString>

namespace db {

class Transaction;

// One step inside a long-lived transaction, all or nothing: what the step writes
// after the savepoint is undone when it is rolled back or goes out of scope
// unreleased (an exception), while the transaction's earlier work stays pending.
class Savepoint
{
public:
    explicit Savepoint(Transaction *transaction, const QString &name = QStringLiteral("MIRDANE_STEP"));
    ~Savepoint();
    Savepoint(const Savepoint &) = delete;
    Savepoint &operator=(const Savepoint &) = delete;

    // The step succeeded: its writes join the transaction.
    void release();
    // The step failed: its writes are undone.
    void rollback();

private:
    Transaction *m_transaction;
    QString m_name;
    bool m_open = true;
};

} // namespace db

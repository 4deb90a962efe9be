#include "Savepoint.h"
#include "Query.h"

namespace db {

Savepoint::Savepoint(Transaction *transaction, const QString &name) : m_transaction(transaction), m_name(name)
{
    Query::exec(m_transaction, QStringLiteral("SAVEPOINT ") + m_name);
}

Savepoint::~Savepoint()
{
    if (!m_open)
        return;
    try {
        rollback();
    } catch (...) {
        // Unwinding already: the error that got us here is the one to report.
    }
}

void Savepoint::release()
{
    if (!m_open)
        return;
    m_open = false;
    Query::exec(m_transaction, QStringLiteral("RELEASE SAVEPOINT ") + m_name);
}

void Savepoint::rollback()
{
    if (!m_open)
        return;
    m_open = false;
    Query::exec(m_transaction, QStringLiteral("ROLLBACK TO SAVEPOINT ") + m_name);
}

} // namespace db

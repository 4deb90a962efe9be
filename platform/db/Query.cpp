/*
 * Wraps a Statement that is prepared lazily on first run and kept until the SQL text changes.
 * Parameters live in a map keyed by upper-case name and are re-applied before every execute or
 * open. The current row is copied into m_row and close empties it, so value() gives invalid
 * QVariants after close or past the last row.
 */
#include "Query.h"
#include "DbError.h"

namespace db {

Query::Query(Transaction *transaction) : m_transaction(transaction) {}

Query::Query(Transaction *transaction, const QString &sql) : m_transaction(transaction), m_sql(sql) {}

Query::~Query() = default;

void Query::setSql(const QString &sql)
{
    // Setting the same text keeps the prepared statement and the parameters; new text drops both.
    if (sql == m_sql)
        return;
    close();
    m_statement.reset();
    m_params.clear();
    m_sql = sql;
}

void Query::setParam(const QString &name, const QVariant &value)
{
    m_params.insert(name.toUpper(), value);
}

void Query::ensurePrepared()
{
    if (!m_statement)
        m_statement = std::make_unique<Statement>(m_transaction, m_sql);
    m_statement->clearParams();
    for (auto it = m_params.cbegin(); it != m_params.cend(); ++it)
        m_statement->setParam(it.key(), it.value());
}

int Query::execute()
{
    close();
    ensurePrepared();
    const int affected = m_statement->execute();
    // The statement's result row stays readable through value() after execute; m_hasRow is set
    // only when that row is non-empty.
    m_row = m_statement->result();
    m_hasRow = !m_row.isEmpty();
    return affected;
}

bool Query::open()
{
    close();
    ensurePrepared();
    m_statement->openCursor();
    return next();
}

bool Query::next()
{
    m_hasRow = m_statement && m_statement->fetch(m_row);
    return m_hasRow;
}

bool Query::isOpen() const
{
    return m_statement && m_statement->isCursorOpen();
}

void Query::close()
{
    if (m_statement)
        m_statement->closeCursor();
    m_hasRow = false;
    m_row.clear();
}

int Query::columnCount() const
{
    return m_statement ? m_statement->columns().size() : 0;
}

QStringList Query::columnNames() const
{
    QStringList names;
    if (m_statement)
        for (const auto &c : m_statement->columns())
            names << c.name;
    return names;
}

QVariant Query::value(int column) const
{
    return m_hasRow ? m_row.value(column) : QVariant();
}

QVariant Query::value(const QString &column) const
{
    if (!m_statement)
        return {};
    const auto &cols = m_statement->columns();
    for (int i = 0; i < cols.size(); ++i)
        if (cols[i].name.compare(column, Qt::CaseInsensitive) == 0)
            return value(i);
    // Names match case-insensitively and the first match wins. An unknown name throws, but before
    // any preparation the result is an invalid QVariant.
    throw DbError(QStringLiteral("%1: Alan bulunamadı").arg(column));
}

QVariant Query::scalar(Transaction *transaction, const QString &sql, const QVariantMap &params)
{
    Query q(transaction, sql);
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        q.setParam(it.key(), it.value());
    // The query is temporary, so its cursor and statement end with this call.
    return q.open() ? q.value(0) : QVariant();
}

int Query::exec(Transaction *transaction, const QString &sql, const QVariantMap &params)
{
    Query q(transaction, sql);
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        q.setParam(it.key(), it.value());
    return q.execute();
}

} // namespace db

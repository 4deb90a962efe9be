#pragma once

#include "Statement.h"

#include <QVariantMap>

#include <memory>

namespace db {

class Transaction;

// A plain statement object for ad-hoc queries and counts: its text is set for
// each use, it has no row buffer, and it reads its cursor forward only.
class Query
{
public:
    explicit Query(Transaction *transaction);
    Query(Transaction *transaction, const QString &sql);
    ~Query();

    void setSql(const QString &sql);
    const QString &sql() const { return m_sql; }
    void setParam(const QString &name, const QVariant &value);

    // Runs a statement that returns no rows; returns the rows affected.
    int execute();
    // Opens the cursor and reads the first row; false when there is none.
    bool open();
    bool next();
    bool isOpen() const;
    void close();

    int columnCount() const;
    QStringList columnNames() const;
    QVariant value(int column) const;
    QVariant value(const QString &column) const;

    // The first column of the first row, or an invalid QVariant when there is no row.
    static QVariant scalar(Transaction *transaction, const QString &sql, const QVariantMap &params = {});
    static int exec(Transaction *transaction, const QString &sql, const QVariantMap &params = {});

private:
    void ensurePrepared();

    Transaction *m_transaction;
    QString m_sql;
    QVariantMap m_params;
    std::unique_ptr<Statement> m_statement;
    Row m_row;
    bool m_hasRow = false;
};

} // namespace db

#pragma once
// How an edited row goes back to its table, and what stood in its way when it
// could not: the INSERT, the UPDATE of the changed columns, the DELETE of the row
// as it was read and the refresh select, generated from the table's metadata;
// and, after a write that reached no row, which columns another user changed.

#include "DbError.h"
#include "Statement.h"

#include <QStringList>

#include <optional>

namespace db {

class Transaction;

// The columns another user changed between the read of `read` and now (`stored`,
// empty when the row is gone), and what the working copy changed against `read`.
RowConflict describeConflict(const QVector<ColumnInfo> &columns, const Row &read, const Row &working,
                             const std::optional<Row> &stored);

// The modify statements of one table keyed by one column, over its stored (not
// computed) columns less those named read-only. Every write states what it
// expects to find, so a row another user changed meanwhile is reached by none:
// an UPDATE requires each column it sets to still hold the value read, a DELETE
// requires the whole row (blobs excepted) as read.
class RowWriter
{
public:
    void setTable(const QString &table, const QString &keyField, const QStringList &readOnlyColumns);
    bool hasTable() const { return !m_table.isEmpty(); }
    const QString &table() const { return m_table; }
    const QString &keyField() const { return m_key; }

    // Reads the table's columns on first use; throws DbError when the table is unknown.
    void load(Transaction *transaction);
    bool isLoaded() const { return m_loaded; }

    QString insertSql() const;
    // Every stored column, for reference: what is written comes from updateSql(changed).
    QString fullUpdateSql() const;
    QString deleteSql() const;
    QString refreshSql() const;
    // The UPDATE of the changed columns that are stored (by name), each required to
    // hold the value read (`:OLD_<column>`); empty when none of them is stored.
    QString updateSql(const QStringList &changedColumns) const;
    bool isStored(const QString &column) const { return m_stored.contains(column.toUpper()); }

private:
    QString keyCondition() const;

    QString m_table, m_key;
    QStringList m_readOnly;
    QStringList m_stored;     // what the statements write
    QStringList m_comparable; // stored columns a WHERE can compare (not blobs)
    bool m_loaded = false;
};

} // namespace db

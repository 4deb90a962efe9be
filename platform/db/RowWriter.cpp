/*
 * Builds the modify and refresh statements of one table as text, and compares row versions after a
 * write fails. setTable resets the writer, and load reads the table's column list once through a
 * metadata query. Every statement generator works from the two lists load fills, so they only make
 * sense after load. Each WHERE starts with keyCondition, which matches the key against its value
 * as read (`:OLD_<key>`). describeConflict is separate: it compares three versions of a row,
 * column by column.
 */
#include "RowWriter.h"
#include "Query.h"
#include "Values.h"

namespace db {

// Columns are matched to row values by position. When `stored` is empty, changedByOther stays
// empty and only rowGone and ownChanges say anything.
RowConflict describeConflict(const QVector<ColumnInfo> &columns, const Row &read, const Row &working,
                             const std::optional<Row> &stored)
{
    RowConflict conflict;
    conflict.rowGone = !stored;
    for (int i = 0; i < columns.size(); ++i) {
        // Upper-cased, like every name the statements use.
        const QString name = columns[i].name.toUpper();
        if (stored && !values::equal(stored->value(i), read.value(i)))
            conflict.changedByOther << name;
        if (!values::equal(working.value(i), read.value(i)))
            conflict.ownChanges.append({name, working.value(i)});
    }
    return conflict;
}

void RowWriter::setTable(const QString &table, const QString &keyField, const QStringList &readOnlyColumns)
{
    // Everything is upper-cased, because QStringList::contains in load, updateSql and isStored
    // compares case-sensitively.
    m_table = table.toUpper();
    m_key = keyField.toUpper();
    m_readOnly.clear();
    for (const auto &c : readOnlyColumns)
        m_readOnly << c.toUpper();
    // Clearing the lists and the flag makes the next load read the metadata of the new table.
    m_stored.clear();
    m_comparable.clear();
    m_loaded = false;
}

void RowWriter::load(Transaction *transaction)
{
    // Returns at once once loaded, so callers can call load before every write.
    if (m_loaded || m_table.isEmpty())
        return;
    // One row per column of the table, in field position order: the trimmed name, 1 if the column
    // is computed, and the field type.
    Query q(transaction,
            QStringLiteral("select trim(rf.rdb$field_name), iif(f.rdb$computed_blr is null, 0, 1), f.rdb$field_type "
                           "from rdb$relation_fields rf "
                           "join rdb$fields f on f.rdb$field_name = rf.rdb$field_source "
                           "where rf.rdb$relation_name = :table order by rf.rdb$field_position"));
    q.setParam(QStringLiteral("table"), m_table);
    constexpr qint64 kBlobType = 261;
    QStringList stored, comparable;
    for (bool ok = q.open(); ok; ok = q.next()) {
        const QString name = q.value(0).toString();
        // Computed and read-only columns never go into any statement.
        if (q.value(1).toLongLong() != 0 || m_readOnly.contains(name))
            continue;
        stored << name;
        // Blob columns (type kBlobType) are still written, but are kept out of every WHERE
        // comparison.
        if (q.value(2).toLongLong() != kBlobType)
            comparable << name;
    }
    // Throws whenever no writable column was found. m_loaded stays false, so a later call tries
    // again.
    if (stored.isEmpty())
        throw DbError(QStringLiteral("%1 tablosu bulunamadı.").arg(m_table));
    m_stored = stored;
    m_comparable = comparable;
    m_loaded = true;
}

QString RowWriter::keyCondition() const
{
    // For key ID this gives "ID = :OLD_ID".
    return QStringLiteral("%1 = :OLD_%1").arg(m_key);
}

QString RowWriter::insertSql() const
{
    QStringList params;
    // For columns ID and NAME of table T: "INSERT INTO T (ID, NAME) VALUES (:ID, :NAME)".
    for (const auto &c : m_stored)
        params << u':' + c;
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(m_table, m_stored.join(QStringLiteral(", ")), params.join(QStringLiteral(", ")));
}

QString RowWriter::fullUpdateSql() const
{
    QStringList sets;
    for (const auto &c : m_stored)
        sets << QStringLiteral("%1 = :%1").arg(c);
    return QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(m_table, sets.join(QStringLiteral(", ")), keyCondition());
}

QString RowWriter::deleteSql() const
{
    QStringList conds{keyCondition()};
    // The key is skipped because keyCondition already compares it. IS NOT DISTINCT FROM lets a
    // NULL read value match a NULL stored value.
    for (const auto &c : m_comparable)
        if (c != m_key)
            conds << QStringLiteral("%1 IS NOT DISTINCT FROM :OLD_%1").arg(c);
    return QStringLiteral("DELETE FROM %1 WHERE %2").arg(m_table, conds.join(QStringLiteral(" AND ")));
}

QString RowWriter::refreshSql() const
{
    return QStringLiteral("SELECT * FROM %1 WHERE %2").arg(m_table, keyCondition());
}

QString RowWriter::updateSql(const QStringList &changedColumns) const
{
    QStringList sets, conds{keyCondition()};
    for (const QString &column : changedColumns) {
        const QString name = column.toUpper();
        // Names that are not stored are dropped, and a name given twice is set only once.
        if (!m_stored.contains(name) || sets.contains(QStringLiteral("%1 = :%1").arg(name)))
            continue;
        sets << QStringLiteral("%1 = :%1").arg(name);
        // Blobs (notes) are written when changed but never compared.
        if (m_comparable.contains(name) && name != m_key)
            conds << QStringLiteral("%1 IS NOT DISTINCT FROM :OLD_%1").arg(name);
    }
    // An empty string tells the caller there is nothing to write.
    if (sets.isEmpty())
        return {};
    // For key ID and changed ["name"]: "UPDATE T SET NAME = :NAME WHERE ID = :OLD_ID AND NAME IS
    // NOT DISTINCT FROM :OLD_NAME".
    return QStringLiteral("UPDATE %1 SET %2 WHERE %3")
        .arg(m_table, sets.join(QStringLiteral(", ")), conds.join(QStringLiteral(" AND ")));
}

} // namespace db

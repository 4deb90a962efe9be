#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <memory>

namespace db {

class Database;
class PackedRow;
class Transaction;

struct ColumnInfo
{
    QString name;     // the column's alias, as the server reports it (upper case unless quoted)
    QString relation; // the table it comes from, empty for expressions
    QString field;    // the column's name in that table
    unsigned type = 0;
    int scale = 0;
    unsigned length = 0;
    int subType = 0;
    unsigned charSet = 0;
};

using Row = QVector<QVariant>;

// One prepared statement with named parameters. Values go to the server only
// as parameters; each value travels in its own exact type (text, 64-bit
// integer, scaled decimal, date, time stamp) and the server converts it to the
// parameter's declared type. Rows come back as QVariants: NULL as an invalid
// QVariant, NUMERIC/DECIMAL as db::Decimal, integers as qint64, text and text
// blobs as QString, dates as QDate, time stamps as QDateTime.
class Statement
{
public:
    Statement(Transaction *transaction, const QString &sql);
    ~Statement();
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    const QString &sql() const;
    const QStringList &paramNames() const;
    bool hasParam(const QString &name) const;
    // Sets every marker of that name (case-insensitive); unknown names are ignored.
    void setParam(const QString &name, const QVariant &value);
    void setParam(int index, const QVariant &value);
    void clearParams();

    bool isSelect() const;
    const QVector<ColumnInfo> &columns() const;

    // Runs a statement; a statement with output (EXECUTE PROCEDURE, RETURNING)
    // leaves its single row in `result()`. Returns the number of rows affected.
    int execute();
    const Row &result() const;

    void openCursor();
    // Reads the next row of the open cursor; false at the end.
    bool fetch(Row &row);
    // The same, packed for a RowStore.
    bool fetch(PackedRow &row);
    bool isCursorOpen() const;
    void closeCursor();
    // Forgets a cursor whose transaction has ended (no call to the server).
    void abandonCursor();

    Transaction *transaction() const;

private:
    // The next row of the open cursor, decoded from the output buffer by `decode`.
    template <typename Decode>
    bool fetchInto(Decode &&decode);

    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace db

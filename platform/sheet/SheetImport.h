#pragma once
// Storing rows of a worksheet as new rows of a table, all or nothing. Every
// row of the range is read and checked first (a number column must hold a
// number, a text must fit its column); a row whose deciding cell is empty is
// skipped. Only then are the rows inserted, inside a savepoint of the given
// transaction, through one prepared INSERT; a failure or a cancel rolls back
// to the savepoint, so nothing of the import stays pending while whatever the
// transaction held before is kept.

#include "SheetReader.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>
#include <stdexcept>

namespace db {
class Transaction;
}

namespace sheet {

struct ImportField
{
    enum class Kind { Text, WholeNumber, Decimal };
    QString column;      // the table's column
    QString label;       // how the user knows the field, for messages ("Vergi No")
    int sheetColumn = -1; // from 1; -1 leaves the field out
    Kind kind = Kind::Text;
    int places = 0;       // Decimal: the most decimals the column keeps
    // A number's range as the field's own window checks it: the message for a value
    // out of range, empty when the value is right (may be unset).
    std::function<QString(const QVariant &value)> check;
};

struct ImportPlan
{
    QString table;
    QVector<ImportField> fields;
    int decidingField = 0;   // index in `fields`: a row whose cell is empty is skipped
    int firstRow = 1;        // from 1, inclusive
    int lastRow = 0;         // inclusive; below firstRow reads nothing
    QString fixedColumn;     // a column every new row gets the same value in (may be empty)
    QVariant fixedValue;
    QString codeField;       // a column whose values already in the table are counted (may be empty)
};

struct ImportOutcome
{
    int added = 0;
    int skippedEmpty = 0;     // rows whose deciding cell was empty
    int existingCodes = 0;    // added rows whose code the table already held (or an earlier row had)
    QStringList existingSamples; // the first few of those codes
    bool cancelled = false;   // stopped by the progress callback: nothing was added
};

// A cell that cannot be stored: row and column name it, `sentence` says it in Turkish.
class ImportRowError : public std::runtime_error
{
public:
    ImportRowError(int row, int column, const QString &sentence);
    int row() const { return m_row; }
    int column() const { return m_column; }
    const QString &sentence() const { return m_sentence; }

private:
    int m_row;
    int m_column;
    QString m_sentence;
};

// Told how many of `total` rows are stored; returning false cancels the import.
using ImportProgress = std::function<bool(int done, int total)>;

// Checks and stores the rows; with `commit`, commits the transaction retaining it once
// every row is in (a refused commit also rolls the import back). Throws ImportRowError
// before anything is written, db::DbError after rolling back to the savepoint.
ImportOutcome importRows(const Worksheet &sheet, const ImportPlan &plan, db::Transaction *transaction,
                         bool commit, const ImportProgress &progress = {});

// "A", "Z", "AA": the letters of a column number from 1.
QString columnLetters(int column);

} // namespace sheet

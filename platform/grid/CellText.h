#pragma once

#include <QString>
#include <QVariant>

namespace db {
struct ColumnInfo;
}

namespace grid {

// How a dataset field's value is typed into a cell.
enum class FieldKind { Text, Date, DateTime, Integer, Decimal, Real, Other };

struct FieldType
{
    FieldKind kind = FieldKind::Other;
    int places = 0;    // decimals of a Decimal field
    int maxLength = 0; // characters of a text field; 0: no limit known
};

FieldType fieldTypeOf(const db::ColumnInfo &info);

// The text an editor starts with: dates dd.MM.yyyy, numbers with all of the
// field's decimals and '.' between thousands, NULL as an empty text.
QString editText(const QVariant &value, const FieldType &type);

// What typed text stores in the field. An empty text (or a date mask left
// blank) is NULL; text that does not read as the field's type gives the
// message the user is shown instead.
struct TypedValue
{
    QVariant value;
    QString error;
    bool ok() const { return error.isEmpty(); }
};
TypedValue valueFromText(const QString &text, const FieldType &type);

} // namespace grid

#pragma once
// Conversions of the QVariant values that datasets hold (see Statement.h for
// the types that come back from the database).

#include "Decimal.h"

#include <QString>
#include <QVariant>

namespace db::values {

bool isNull(const QVariant &v);
// Text as the program shows it: dates dd.MM.yyyy, time stamps dd.MM.yyyy HH:mm:ss,
// decimals with '.' and all of their places; NULL gives "".
QString toText(const QVariant &v);
qint64 toInt64(const QVariant &v);
double toDouble(const QVariant &v);
// Exact for integers and decimals; text is parsed; doubles are rounded to 6 places.
Decimal toDecimal(const QVariant &v);
// Equality that treats Decimal, integers and doubles by value; NULL equals only NULL.
bool equal(const QVariant &a, const QVariant &b);
// Three-way comparison for sorting (NULL first, numbers by value, text in Turkish order).
int compare(const QVariant &a, const QVariant &b);
// What an editor's text stores: NULL for an empty text.
QVariant textOrNull(const QString &text);
// What a note's text stores: NULL when it holds nothing but blanks, tabs and line
// breaks (an Enter too many is no note), else the text as typed.
QVariant noteOrNull(const QString &text);
// Folds case the Turkish way (I/ı, İ/i) so that case-insensitive matches follow Turkish.
QString turkishFold(const QString &text);

} // namespace db::values

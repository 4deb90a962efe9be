/*
 * Converts and compares the QVariant values that datasets hold: a NULL test, display text,
 * integer, double and Decimal conversions, value-based equality and sort order, and helpers that
 * turn editor text into NULL or a value. Numbers of mixed kinds meet as Decimals unless either
 * side is a Double, in which case both become doubles. Text is read through Decimal::parse rather
 * than QVariant's own conversion. compare puts NULL first and falls back to Turkish collation of
 * the display text.
 */
#include "Values.h"

#include <QCollator>
#include <QDate>
#include <QDateTime>

namespace db::values {

namespace {
bool isDecimal(const QVariant &v)
{
    return v.userType() == qMetaTypeId<Decimal>();
}

bool isNumber(const QVariant &v)
{
    // Float counts as a number, but equal and compare route only Double through doubles, so a
    // Float meets an integer through toDecimal at 6 places.
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::Long:
        return true;
    default:
        return isDecimal(v);
    }
}
} // namespace

bool isNull(const QVariant &v)
{
    // An invalid QVariant with no type and a typed null both count as NULL.
    return !v.isValid() || v.isNull();
}

QString toText(const QVariant &v)
{
    if (isNull(v))
        return {};
    if (isDecimal(v))
        return v.value<Decimal>().toString();
    switch (v.typeId()) {
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
    case QMetaType::QTime:
        return v.toTime().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return v.toString();
    }
}

qint64 toInt64(const QVariant &v)
{
    if (isNull(v))
        return 0;
    if (isDecimal(v))
        return v.value<Decimal>().rescaled(0).units();
    if (v.typeId() == QMetaType::QString) {
        // Text is read as a decimal, so "12.7" converts the same way as the Decimal 12.7.
        // Unreadable text gives 0.
        if (auto d = Decimal::parse(v.toString()))
            return d->rescaled(0).units();
        return 0;
    }
    if (v.typeId() == QMetaType::Double)
        return qRound64(v.toDouble());
    return v.toLongLong();
}

double toDouble(const QVariant &v)
{
    if (isNull(v))
        return 0;
    if (isDecimal(v))
        return v.value<Decimal>().toDouble();
    if (v.typeId() == QMetaType::QString) {
        if (auto d = Decimal::parse(v.toString()))
            return d->toDouble();
        return 0;
    }
    return v.toDouble();
}

Decimal toDecimal(const QVariant &v)
{
    if (isNull(v))
        return {};
    if (isDecimal(v))
        return v.value<Decimal>();
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return Decimal::fromDouble(v.toDouble(), 6);
    case QMetaType::QString:
        // Unreadable text gives a default Decimal, the same result as NULL.
        return Decimal::parse(v.toString()).value_or(Decimal());
    default:
        // Integers and every other type go in at scale 0 through toLongLong. A type that does not
        // convert gives 0 there.
        return Decimal(v.toLongLong(), 0);
    }
}

bool equal(const QVariant &a, const QVariant &b)
{
    const bool an = isNull(a), bn = isNull(b);
    // Both NULL gives true, and exactly one NULL gives false.
    if (an || bn)
        return an && bn;
    if (isNumber(a) && isNumber(b)) {
        // A Double on either side makes both sides doubles. Otherwise both become Decimals, so the
        // integer 5 and a Decimal 5.00 meet by value.
        if (a.typeId() == QMetaType::Double || b.typeId() == QMetaType::Double)
            return toDouble(a) == toDouble(b);
        return toDecimal(a) == toDecimal(b);
    }
    if (a.typeId() == QMetaType::QDateTime || b.typeId() == QMetaType::QDateTime)
        return a.toDateTime() == b.toDateTime();
    if (a.typeId() == b.typeId())
        return a == b;
    // Mixed types that are not numbers or time stamps compare by display text, e.g. the string
    // "True" equals the bool true.
    return toText(a) == toText(b);
}

int compare(const QVariant &a, const QVariant &b)
{
    const bool an = isNull(a), bn = isNull(b);
    // NULL sorts before any value: (NULL, 5) gives -1, (5, NULL) gives 1, and (NULL, NULL) gives
    // 0.
    if (an || bn)
        return an == bn ? 0 : (an ? -1 : 1);
    if (isNumber(a) && isNumber(b)) {
        if (a.typeId() == QMetaType::Double || b.typeId() == QMetaType::Double) {
            const double x = toDouble(a), y = toDouble(b);
            return x < y ? -1 : (x > y ? 1 : 0);
        }
        return Decimal::compare(toDecimal(a), toDecimal(b));
    }
    if (a.typeId() == QMetaType::QDate && b.typeId() == QMetaType::QDate)
        return a.toDate() < b.toDate() ? -1 : (a.toDate() > b.toDate() ? 1 : 0);
    if (a.typeId() == QMetaType::QDateTime || b.typeId() == QMetaType::QDateTime) {
        const QDateTime x = a.toDateTime(), y = b.toDateTime();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    // Built once on first use and kept for later calls.
    static const QCollator collator(QLocale(QLocale::Turkish, QLocale::Turkey));
    return collator.compare(toText(a), toText(b));
}

QVariant textOrNull(const QString &text)
{
    // Only a truly empty text becomes NULL; a single blank is stored.
    return text.isEmpty() ? QVariant() : QVariant(text);
}

QVariant noteOrNull(const QString &text)
{
    return text.trimmed().isEmpty() ? QVariant() : QVariant(text);
}

QString turkishFold(const QString &text)
{
    QString s = text;
    for (QChar &c : s) {
        if (c == u'İ')
            c = u'i';
        else if (c == u'I')
            c = u'ı';
    }
    return s.toLower();
}

} // namespace db::values

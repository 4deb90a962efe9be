/*
 * Turns a Decimal, an integer or a double into a DigitString (sign, unsigned digits, count of
 * digits after the point). It then writes the number either plainly, with ',' as the point, or
 * through DisplayFormat.
 */
#include "NumberFormat.h"

#include "DisplayFormat.h"

#include <QLocale>
#include <cmath>

namespace ui {

namespace {

DigitString fromUnsigned(bool negative, quint64 magnitude, int scale)
{
    return {negative, QString::number(magnitude), scale};
}

// Magnitude without the sign, safe for the smallest qint64.
quint64 magnitudeOf(qint64 value)
{
    // Negating in unsigned arithmetic means the smallest qint64 gives 9223372036854775808 instead
    // of overflowing.
    return value < 0 ? quint64(0) - quint64(value) : quint64(value);
}

QString plainText(const DigitString &number)
{
    QString digits = number.digits;
    if (number.scale > 0) {
        // For example, digits "5" with scale 2 are padded to "005", then become "0,05".
        if (digits.size() <= number.scale)
            digits.prepend(QString(number.scale - digits.size() + 1, u'0'));
        digits.insert(digits.size() - number.scale, u',');
    }
    // A negative zero prints no '-'.
    if (number.negative && !isZero(number))
        digits.prepend(u'-');
    return digits;
}

QString format(const DigitString &number, const QString &format)
{
    if (format.isEmpty())
        return plainText(number);
    return DisplayFormat(format).apply(number);
}

} // namespace

QString formatNumber(const db::Decimal &value, const QString &fmt)
{
    return format(fromUnsigned(value.isNegative(), magnitudeOf(value.units()), value.scale()), fmt);
}

QString formatNumber(qint64 value, const QString &fmt)
{
    return format(fromUnsigned(value < 0, magnitudeOf(value), 0), fmt);
}

QString formatNumber(double value, const QString &fmt)
{
    if (!std::isfinite(value))
        return QString::number(value);
    // This is the shortest text that reads back as the same double: -1.25 gives "1.25", then
    // digits "125" with scale 2.
    QString text = QString::number(std::fabs(value), 'f', QLocale::FloatingPointShortest);
    const qsizetype point = text.indexOf(u'.');
    int scale = 0;
    if (point >= 0) {
        scale = int(text.size() - point - 1);
        text.remove(point, 1);
    }
    return format(DigitString{std::signbit(value), text, scale}, fmt);
}

QString decimalFormat(int places, bool forEdit)
{
    places = qMax(0, places);
    // Only the zero-place edit form lacks the trailing blank after each section; otherwise, for
    // example, 2 places gives ",0.00 ;-,0.00 ".
    if (places == 0)
        return forEdit ? QStringLiteral(",0;-,0") : QStringLiteral(",0 ;-,0 ");
    const QString number = QStringLiteral(",0.") + QString(places, u'0');
    return number + QStringLiteral(" ;-") + number + u' ';
}

} // namespace ui

/*
 * Builds, splits and checks 16-character invoice numbers made of a 3-character series, a 4-digit
 * year and a zero-padded 9-digit sequence. format and parse apply the same ranges, so a number
 * made by format parses back to the same parts. problem calls parse and turns a refusal into a
 * Turkish sentence for the user.
 */
#include "InvoiceNumber.h"

#include <algorithm>

namespace einvoice {

namespace {

bool isUpperAlnum(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}

bool allDigits(QStringView s)
{
    for (QChar c : s)
        if (c < u'0' || c > u'9')
            return false;
    return !s.isEmpty();
}

// Nine digits at most, the width that format pads the sequence to.
constexpr qint64 kMaxSequence = 999999999;

} // namespace

bool InvoiceNumber::isValidSeries(const QString &series)
{
    return series.size() == 3 && std::all_of(series.begin(), series.end(), isUpperAlnum);
}

QString InvoiceNumber::format(const QString &series, int year, qint64 sequence)
{
    if (!isValidSeries(series) || year < 2000 || year > 2099 || sequence < 1 || sequence > kMaxSequence)
        return {};
    // Example: "ABC", 2026 and 42 give "ABC2026000000042". The year is always four digits here
    // because 2000-2099 was checked above.
    return series + QString::number(year) + QStringLiteral("%1").arg(sequence, 9, 10, QLatin1Char('0'));
}

std::optional<InvoiceNumber::Parts> InvoiceNumber::parse(const QString &number)
{
    if (number.size() != 16)
        return std::nullopt;
    const QString series = number.left(3);
    const QStringView year = QStringView(number).mid(3, 4);
    const QStringView sequence = QStringView(number).mid(7);
    // The "20" prefix limits the year to 2000-2099, as format does. Nine digits can never exceed
    // kMaxSequence, so only the sequence's lower bound is checked below.
    if (!isValidSeries(series) || !allDigits(year) || !allDigits(sequence) || !year.startsWith(u"20"))
        return std::nullopt;
    Parts p{series, year.toInt(), sequence.toLongLong()};
    // Refuses an all-zero sequence such as ABC2026000000000.
    if (p.sequence < 1)
        return std::nullopt;
    return p;
}

QString InvoiceNumber::problem(const QString &number)
{
    if (number.trimmed().isEmpty())
        return QStringLiteral("Fatura numarası boş; seri, yıl ve sıra numarasını girin (ör. ABC2026000000001).");
    if (parse(number))
        return {};
    // Only a bad series gets its own sentence: "abc2026000000001" gets the series sentence, while
    // "AB" or a bad year gets the general one.
    if (number.size() >= 3 && !isValidSeries(number.left(3)))
        return QStringLiteral("Fatura numarası '%1' geçersiz: seri 3 karakter olmalı ve yalnızca büyük harf "
                              "(A-Z) ile rakam içermeli.").arg(number);
    return QStringLiteral("Fatura numarası '%1' geçersiz: 3 karakterli seri, 4 haneli yıl ve 9 haneli sıra "
                          "numarasından oluşmalı (ör. ABC2026000000001).").arg(number);
}

} // namespace einvoice

#include "Formats.h"

#include <QLocale>
#include <QStringView>
#include <QVarLengthArray>

namespace ui {

namespace {

bool allDigits(QStringView s)
{
    if (s.isEmpty())
        return false;
    for (QChar c : s) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

// Checks the "1.234.567" shape; gives the digits without the dots.
std::optional<QString> integerDigits(QStringView s)
{
    if (!s.contains(u'.'))
        return allDigits(s) ? std::optional<QString>(s.toString()) : std::nullopt;
    const auto groups = s.split(u'.');
    // "0.125" is no grouped number: a first group never starts with a zero.
    if (groups.front().size() > 3 || !allDigits(groups.front()) || groups.front().startsWith(u'0'))
        return std::nullopt;
    QString digits = groups.front().toString();
    for (qsizetype i = 1; i < groups.size(); ++i) {
        if (groups[i].size() != 3 || !allDigits(groups[i]))
            return std::nullopt;
        digits += groups[i];
    }
    return digits;
}

} // namespace

void applyProgramConventions()
{
    // The Turkish locale already groups with "." and uses "," as decimal point.
    QLocale turkish(QLocale::Turkish, QLocale::Turkey);
    turkish.setNumberOptions(QLocale::DefaultNumberOptions);
    QLocale::setDefault(turkish);
}

QString formatDate(const QDate &date)
{
    return date.isValid() ? date.toString(kDateFormat) : QString();
}

QString formatTime(const QTime &time)
{
    return time.isValid() ? time.toString(kTimeFormat) : QString();
}

QString formatDateTime(const QDateTime &dateTime)
{
    return dateTime.isValid() ? dateTime.toString(kDateTimeFormat) : QString();
}

namespace {

// "031026", "03102026" and "3102026": a seven-digit text may lose the day's
// or the month's leading zero and is read only when just one of the two is a
// date. Four-digit years stay within 1900-2099, so a year typed short
// ("3112202") is not taken for a day in another century.
std::optional<QDate> dateFromDigits(QStringView digits)
{
    struct Reading
    {
        int day, month, year;
    };
    QVarLengthArray<Reading, 2> readings;
    switch (digits.size()) {
    case 6: readings.append({2, 2, 2}); break;
    case 7: readings.append({1, 2, 4}); readings.append({2, 1, 4}); break;
    case 8: readings.append({2, 2, 4}); break;
    default: return std::nullopt;
    }
    std::optional<QDate> found;
    for (const Reading &r : readings) {
        int year = digits.mid(r.day + r.month, r.year).toInt();
        if (r.year == 2)
            year += 2000;
        else if (year < 1900 || year > 2099)
            continue;
        const QDate date(year, digits.mid(r.day, r.month).toInt(), digits.left(r.day).toInt());
        if (!date.isValid())
            continue;
        if (found)
            return std::nullopt; // two readings: not guessed at
        found = date;
    }
    return found;
}

} // namespace

std::optional<QDate> parseDate(const QString &text)
{
    const QString s = text.trimmed();
    if (allDigits(s))
        return dateFromDigits(s);
    QChar separator;
    for (QChar c : {QChar(u'.'), QChar(u'/'), QChar(u'-')}) {
        if (s.contains(c)) {
            separator = c;
            break;
        }
    }
    if (separator.isNull())
        return std::nullopt;
    const auto parts = QStringView(s).split(separator);
    if (parts.size() != 3)
        return std::nullopt;
    for (const auto &part : parts) {
        if (!allDigits(part))
            return std::nullopt;
    }
    if (parts[0].size() <= 2 && parts[1].size() <= 2 && (parts[2].size() == 2 || parts[2].size() == 4)) {
        int year = parts[2].toInt();
        if (parts[2].size() == 2)
            year += 2000;
        const QDate date(year, parts[1].toInt(), parts[0].toInt());
        return date.isValid() ? std::optional<QDate>(date) : std::nullopt;
    }
    // Digits typed straight on through a "99.99.9999" mask land in its slots
    // as "31.02.026" for 3102026: read what was typed, not where it landed.
    if (separator == u'.') {
        QString digits = parts[0].toString();
        digits.append(parts[1]).append(parts[2]);
        return dateFromDigits(digits);
    }
    return std::nullopt;
}

std::optional<db::Decimal> parseNumber(const QString &text)
{
    QStringView s = QStringView(text).trimmed();
    bool negative = false;
    if (!s.isEmpty() && (s.front() == u'-' || s.front() == u'+')) {
        negative = s.front() == u'-';
        s = s.mid(1);
    }
    const qsizetype comma = s.indexOf(u',');
    const QStringView intPart = comma < 0 ? s : s.left(comma);
    const QStringView fracPart = comma < 0 ? QStringView() : s.mid(comma + 1);
    if (comma >= 0 && !allDigits(fracPart))
        return std::nullopt;
    std::optional<QString> digits = intPart.isEmpty() && comma >= 0 ? QString() : integerDigits(intPart);
    if (!digits)
        return std::nullopt;
    // Decimal::parse reads a '.' point; the groups are gone by now.
    QString plain = negative ? QStringLiteral("-") : QString();
    plain += digits->isEmpty() ? QStringLiteral("0") : *digits;
    if (comma >= 0)
        plain += u'.' + fracPart.toString();
    return db::Decimal::parse(plain);
}

} // namespace ui

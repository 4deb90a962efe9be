#include "Formats.h"

#include <QLocale>
#include <QStringView>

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
    if (groups.front().size() > 3 || !allDigits(groups.front()))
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

std::optional<QDate> parseDate(const QString &text)
{
    const QString s = text.trimmed();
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
    if (parts.size() != 3 || parts[0].size() > 2 || parts[1].size() > 2
        || (parts[2].size() != 2 && parts[2].size() != 4))
        return std::nullopt;
    for (const auto &part : parts) {
        if (!allDigits(part))
            return std::nullopt;
    }
    int year = parts[2].toInt();
    if (parts[2].size() == 2)
        year += 2000;
    const QDate date(year, parts[1].toInt(), parts[0].toInt());
    if (!date.isValid())
        return std::nullopt;
    return date;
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

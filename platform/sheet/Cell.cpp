#include "Cell.h"

#include "platform/db/Decimal.h"

#include <QDateTime>
#include <cmath>
#include <cstdlib>

namespace sheet {

namespace {

// Spreadsheets count 1900 as a leap year, so from 1900-03-01 on day numbers are
// days since 1899-12-30, and before that one less.
const QDate kEpoch(1899, 12, 30);
const QDate kFirstDay(1900, 1, 1);
const QDate kFakeLeapDay(1900, 3, 1);
const QDate kLastDay(9999, 12, 31);

double decimalToDouble(const db::Decimal &d)
{
    // Below 2^53 units and the power of ten are exact, so the one division rounds
    // correctly; above that go through the text so the nearest double is found.
    constexpr qint64 kExact = qint64(1) << 53;
    static const double kPow10[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9,
                                    1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18};
    if (d.units() > -kExact && d.units() < kExact && d.scale() >= 0 && d.scale() <= 18)
        return double(d.units()) / kPow10[d.scale()];
    return std::strtod(d.toString().toLatin1().constData(), nullptr);
}

Cell textCell(QString text)
{
    Cell cell;
    if (text.isEmpty())
        return cell;
    if (text.size() > kMaxTextLength) {
        int cut = kMaxTextLength;
        if (text.at(cut - 1).isHighSurrogate())
            --cut; // never leave half of a surrogate pair behind
        text.truncate(cut);
    }
    cell.kind = Cell::Kind::Text;
    cell.text = std::move(text);
    return cell;
}

Cell numberCell(double value)
{
    Cell cell;
    if (!std::isfinite(value))
        return cell; // a spreadsheet has no NaN or infinity; leave the cell empty
    cell.kind = Cell::Kind::Number;
    cell.number = value;
    return cell;
}

Cell dateCell(const QDate &date, const QTime *time)
{
    if (!date.isValid())
        return Cell();
    if (date < kFirstDay || date > kLastDay) {
        // Outside the range a spreadsheet can show as a date: keep it readable as text.
        const QString format = time ? QStringLiteral("dd.MM.yyyy HH:mm:ss") : QStringLiteral("dd.MM.yyyy");
        return textCell(time ? QDateTime(date, *time).toString(format) : date.toString(format));
    }
    Cell cell;
    cell.kind = time ? Cell::Kind::DateTime : Cell::Kind::Date;
    cell.date = date;
    if (time)
        cell.time = time->isValid() ? *time : QTime(0, 0);
    return cell;
}

} // namespace

double Cell::serial() const
{
    double days = double(kEpoch.daysTo(date));
    if (date < kFakeLeapDay)
        days -= 1;
    if (kind == Kind::DateTime)
        days += time.msecsSinceStartOfDay() / 86400000.0;
    return days;
}

Cell toCell(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return Cell();
    const QMetaType type = value.metaType();
    if (type == QMetaType::fromType<db::Decimal>())
        return numberCell(decimalToDouble(value.value<db::Decimal>()));
    switch (type.id()) {
    case QMetaType::QString:
        return textCell(value.toString());
    case QMetaType::Bool:
        return textCell(value.toBool() ? QStringLiteral("True") : QStringLiteral("False"));
    case QMetaType::Double:
    case QMetaType::Float:
        return numberCell(value.toDouble());
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::SChar:
        return numberCell(double(value.toLongLong()));
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
    case QMetaType::UChar:
        return numberCell(double(value.toULongLong()));
    case QMetaType::QDate:
        return dateCell(value.toDate(), nullptr);
    case QMetaType::QDateTime: {
        const QDateTime moment = value.toDateTime();
        const QTime time = moment.time();
        return moment.isValid() ? dateCell(moment.date(), &time) : Cell();
    }
    default:
        // Anything else is shown the way Qt spells it.
        return textCell(value.toString());
    }
}

} // namespace sheet

/*
 * Turns a cell's value into display text, alignment and an export value by one Column's settings.
 * A textProvider overrides everything. Otherwise numbers go through the parsed displayFormat when
 * one is set, else through ui::formatNumber or plain integer text. Dates and time stamps use the
 * ui formatters or the format string, and anything else uses db::values::toText. digitsOf reduces
 * any number to a sign, a digit string and a scale, which is the form the parsed format applies.
 */
#include "CellFormat.h"

#include "Decimal.h"
#include "Formats.h"
#include "NumberFormat.h"
#include "Values.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>

#include <cmath>

namespace grid {

namespace {

quint64 magnitudeOf(qint64 value)
{
    // Negation is done in unsigned arithmetic, so the most negative qint64, whose magnitude no
    // qint64 holds, still converts.
    return value < 0 ? quint64(0) - quint64(value) : quint64(value);
}

ui::DigitString digitsOf(const QVariant &value)
{
    if (value.userType() == qMetaTypeId<db::Decimal>()) {
        const auto d = value.value<db::Decimal>();
        // For example, units -1250 at scale 2 gives negative, "1250", 2.
        return {d.isNegative(), QString::number(magnitudeOf(d.units())), d.scale()};
    }
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) {
        // The shortest text that reads back as the double, as ui::formatNumber takes it.
        const double d = value.toDouble();
        // 12.5 gives "12.5", with the point at 2, so scale = 4 - 2 - 1 = 1 and the digits are
        // "125".
        QString text = QString::number(std::fabs(d), 'f', QLocale::FloatingPointShortest);
        const qsizetype point = text.indexOf(u'.');
        int scale = 0;
        if (point >= 0) {
            scale = int(text.size() - point - 1);
            text.remove(point, 1);
        }
        // signbit also marks -0.0 as negative.
        return {std::signbit(d), text, scale};
    }
    const qint64 i = value.toLongLong();
    return {i < 0, QString::number(magnitudeOf(i)), 0};
}

} // namespace

CellFormat::CellFormat(const Column &column)
    : m_format(column.displayFormat), m_textProvider(column.textProvider), m_alignment(column.alignment)
{
    // The format is parsed once per column and reused for every cell.
    if (!m_format.isEmpty())
        m_parsed.emplace(m_format);
}

bool CellFormat::isNumber(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return value.userType() == qMetaTypeId<db::Decimal>();
    }
}

QString CellFormat::numberText(const QVariant &value) const
{
    const ui::DigitString digits = digitsOf(value);
    if (m_parsed)
        return m_parsed->apply(digits);
    if (value.userType() == qMetaTypeId<db::Decimal>())
        return ui::formatNumber(value.value<db::Decimal>(), QString());
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)
        return ui::formatNumber(value.toDouble(), QString());
    // Integers without a format show as plain digits.
    return QString::number(value.toLongLong());
}

QString CellFormat::text(const QVariant &value) const
{
    // The provider decides even for NULL values.
    if (m_textProvider)
        return m_textProvider(value);
    if (db::values::isNull(value))
        return {};
    if (value.typeId() == QMetaType::QString)
        return value.toString();
    if (isNumber(value)) {
        // NaN and infinite doubles show as empty.
        if (value.typeId() == QMetaType::Double && !std::isfinite(value.toDouble()))
            return {};
        return numberText(value);
    }
    if (value.typeId() == QMetaType::QDate)
        return ui::formatDate(value.toDate());
    if (value.typeId() == QMetaType::QDateTime)
        return m_format.isEmpty() ? ui::formatDateTime(value.toDateTime()) : value.toDateTime().toString(m_format);
    return db::values::toText(value);
}

Qt::Alignment CellFormat::alignment(const QVariant &value) const
{
    // A vertical flag is added only when missing, e.g. AlignRight becomes AlignRight |
    // AlignVCenter.
    if (m_alignment)
        return m_alignment | ((m_alignment & Qt::AlignVertical_Mask) ? Qt::Alignment() : Qt::AlignVCenter);
    if (!m_textProvider && isNumber(value))
        return Qt::AlignRight | Qt::AlignVCenter;
    return Qt::AlignLeft | Qt::AlignVCenter;
}

QVariant CellFormat::exportValue(const QVariant &value) const
{
    if (m_textProvider)
        return m_textProvider(value);
    if (db::values::isNull(value))
        return {};
    // Numbers and dates stay typed so the sheet keeps them as numbers and dates.
    if (isNumber(value) || value.typeId() == QMetaType::QDate)
        return value;
    if (value.typeId() == QMetaType::QDateTime) {
        // A time stamp shown as a date is a date in the sheet too.
        const QDateTime stamp = value.toDateTime();
        // A midnight stamp is always exported as a date, as is any stamp whose format has no hour,
        // e.g. "dd.MM.yyyy".
        if (stamp.time() == QTime(0, 0) || (!m_format.isEmpty() && !m_format.contains(u'H') && !m_format.contains(u'h')))
            return stamp.date();
        return stamp;
    }
    return text(value);
}

} // namespace grid

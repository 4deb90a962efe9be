/*
 * Translates between a Firebird column's stored value and the text an in-place editor shows and
 * accepts. fieldTypeOf reduces a column description to a FieldType (kind, decimals, character
 * limit). editText renders a value for the editor according to that type, and valueFromText reads
 * typed text back into a QVariant or into a message for the user. For dates and numbers, blank
 * text or a mask showing only separators means NULL. Numbers are parsed first and then rescaled to
 * the field's places, so an overflow produces the same message as unreadable text.
 */
#include "CellText.h"

#include "Formats.h"
#include "NumberFormat.h"
#include "Statement.h"
#include "Values.h"

#include <stdexcept>

namespace grid {

namespace {

// Firebird's codes of the column types an editor can type.
enum : unsigned {
    kVarying = 448,
    kText = 452,
    kDouble = 480,
    kFloat = 482,
    kDFloat = 530,
    kLong = 496,
    kShort = 500,
    kBlob = 520,
    kTimestamp = 510,
    kDate = 570,
    kInt64 = 580,
};

// The column reports its length in bytes, so a multi-byte character set divides it: a 40-byte UTF8
// column gives a limit of 10 characters. Any other set counts one byte per character.
int bytesPerCharacter(unsigned charSet)
{
    switch (charSet) {
    case 3: // UNICODE_FSS
        return 3;
    case 4: // UTF8
        return 4;
    default:
        return 1;
    }
}

// A mask shows its separators even when nothing is typed.
bool blankOrMaskOnly(const QString &text)
{
    // Dots and colons are the separators of the date and time masks. Any other non-space character
    // means something was typed.
    for (QChar c : text) {
        if (c != u'.' && c != u':' && !c.isSpace())
            return false;
    }
    return true;
}

QString notADate(const QString &text)
{
    return QStringLiteral("'%1' geçerli bir tarih değil.").arg(text.trimmed());
}

QString notANumber(const QString &text)
{
    return QStringLiteral("'%1' geçerli bir sayı değil.").arg(text.trimmed());
}

// Trailing colons left by a time mask are dropped first, so "14:" reads as 14 hours. A blank part
// is midnight. Otherwise the patterns are tried from the longest down, so "9:5" fails H:m:s and
// reads as 09:05:00 with H:m.
std::optional<QTime> parseTime(QString text)
{
    while (text.endsWith(u':'))
        text.chop(1);
    if (blankOrMaskOnly(text))
        return QTime(0, 0);
    for (const char *format : {"H:m:s", "H:m", "H"}) {
        const QTime time = QTime::fromString(text, QLatin1String(format));
        if (time.isValid())
            return time;
    }
    return std::nullopt;
}

} // namespace

FieldType fieldTypeOf(const db::ColumnInfo &info)
{
    FieldType type;
    switch (info.type) {
    case kVarying:
    case kText:
        type.kind = FieldKind::Text;
        // maxLength is a character count derived from the byte length, with 0 kept for types where
        // no length applies.
        type.maxLength = int(info.length) / bytesPerCharacter(info.charSet);
        break;
    case kBlob:
        // Only sub-type 1 blobs are edited as text. Any other blob keeps the Other kind.
        if (info.subType == 1)
            type.kind = FieldKind::Text;
        break;
    case kDate:
        type.kind = FieldKind::Date;
        break;
    case kTimestamp:
        type.kind = FieldKind::DateTime;
        break;
    case kShort:
    case kLong:
    case kInt64:
        // An integer column with a negative scale holds a fixed-point value. A scale of -2 gives a
        // Decimal with 2 places, and a scale of 0 gives an Integer with 0 places.
        type.kind = info.scale < 0 ? FieldKind::Decimal : FieldKind::Integer;
        type.places = info.scale < 0 ? -info.scale : 0;
        break;
    case kFloat:
    case kDouble:
    case kDFloat:
        type.kind = FieldKind::Real;
        break;
    default:
        break;
    }
    return type;
}

QString editText(const QVariant &value, const FieldType &type)
{
    // NULL shows as an empty editor for every kind, and valueFromText reads an empty editor back
    // as NULL.
    if (db::values::isNull(value))
        return {};
    switch (type.kind) {
    case FieldKind::Date:
        return ui::formatDate(value.toDate());
    case FieldKind::DateTime:
        return ui::formatDateTime(value.toDateTime());
    case FieldKind::Integer:
        return ui::formatNumber(db::values::toInt64(value), ui::decimalFormat(0, true));
    case FieldKind::Decimal:
        return ui::formatNumber(db::values::toDecimal(value), ui::decimalFormat(type.places, true)).trimmed();
    case FieldKind::Real:
        return ui::formatNumber(db::values::toDouble(value), QString());
    case FieldKind::Text:
    case FieldKind::Other:
        break;
    }
    return db::values::toText(value);
}

TypedValue valueFromText(const QString &text, const FieldType &type)
{
    switch (type.kind) {
    case FieldKind::Text:
    case FieldKind::Other:
        // The text kinds never fail. textOrNull decides whether the typed text is stored or
        // becomes NULL.
        return {db::values::textOrNull(text), {}};
    case FieldKind::Date: {
        if (blankOrMaskOnly(text))
            return {};
        const auto date = ui::parseDate(text);
        return date ? TypedValue{*date, {}} : TypedValue{{}, notADate(text)};
    }
    case FieldKind::DateTime: {
        if (blankOrMaskOnly(text))
            return {};
        const QString trimmed = text.trimmed();
        // A date-time is split at its first blank: the part before it is the date and the rest is
        // the time. With no blank the time part is empty, so "dd.MM.yyyy" alone gets midnight,
        // while "dd.MM.yyyy 14:30" gets 14:30:00.
        const qsizetype blank = trimmed.indexOf(u' ');
        const auto date = ui::parseDate(blank < 0 ? trimmed : trimmed.left(blank));
        const auto time = parseTime(blank < 0 ? QString() : trimmed.mid(blank + 1).trimmed());
        // If either half does not read, the whole value fails with the date message.
        if (!date || !time)
            return {{}, notADate(text)};
        return {QDateTime(*date, *time), {}};
    }
    case FieldKind::Integer:
    case FieldKind::Decimal:
    case FieldKind::Real:
        break;
    }
    // Only the number kinds reach this point. For them, blank text is NULL.
    if (text.trimmed().isEmpty())
        return {};
    const auto number = ui::parseNumber(text);
    if (!number)
        return {{}, notANumber(text)};
    // rescaled can throw overflow_error when the value does not fit the field. The catch turns
    // that into the not-a-number message instead of letting it escape to the caller.
    try {
        // Stored with the field's own decimals, rounded the way the server would round it.
        if (type.kind == FieldKind::Integer)
            return {qint64(number->rescaled(0).units()), {}};
        if (type.kind == FieldKind::Decimal)
            return {QVariant::fromValue(number->rescaled(type.places)), {}};
        return {number->toDouble(), {}};
    } catch (const std::overflow_error &) {
        return {{}, notANumber(text)};
    }
}

} // namespace grid

/*
 * Builds the cell checks for the line grids and the VAT mode editor. Each check first reads the
 * typed text through ui::readInput with the column's number type and returns that error, if any,
 * before it range-checks the value. VatModeBox keeps "1" and "2" as item data and offers them
 * through its text property.
 */
#include "VatModeBox.h"

#include "Decimal.h"
#include "TypedInput.h"
#include "Values.h"

namespace movements {

// NULL passes. Both bounds are inclusive, so 0 and 100 pass and 100.5 fails.
QString outsidePercent(const QVariant &value, const QString &what)
{
    if (db::values::isNull(value))
        return QString();
    const db::Decimal d = db::values::toDecimal(value);
    if (d < db::Decimal::fromInt(0) || db::Decimal::fromInt(100) < d)
        return QStringLiteral("%1 0 ile 100 arasında olmalıdır.").arg(what);
    return QString();
}

QString belowZero(const QVariant &value, const QString &message)
{
    if (!db::values::isNull(value) && db::values::toDecimal(value) < db::Decimal::fromInt(0))
        return message;
    return QString();
}

CellCheck wholePercentCheck(const QString &what)
{
    // Typed "12.5" fails the whole-number read, so the reader's error comes back and the range is
    // not checked.
    return [what](const QVariant &value, const QString &typed) {
        const ui::InputValue read = ui::readInput(typed, ui::InputType::wholeNumber());
        return read.ok() ? outsidePercent(value, what) : read.error;
    };
}

CellCheck percentCheck(const QString &what, int places)
{
    return [what, places](const QVariant &value, const QString &typed) {
        const ui::InputValue read = ui::readInput(typed, ui::InputType::number(places));
        return read.ok() ? outsidePercent(value, what) : read.error;
    };
}

CellCheck numberCheck(int places, const QString &negativeMessage)
{
    return [places, negativeMessage](const QVariant &value, const QString &typed) {
        const ui::InputValue read = ui::readInput(typed, ui::InputType::number(places));
        if (!read.ok())
            return read.error;
        // An empty message turns off the sign check, so a quantity of -3 is accepted.
        return negativeMessage.isEmpty() ? QString() : belowZero(value, negativeMessage);
    };
}

CellCheck vatModeCheck()
{
    return [](const QVariant &value, const QString &) {
        if (db::values::isNull(value))
            return QString();
        const qint64 mode = db::values::toInt64(value);
        // Any value other than 1 or 2 is refused, for example 0.
        return mode == 1 || mode == 2 ? QString() : QStringLiteral("Kdv durumu Hariç ya da Dahil olmalıdır.");
    };
}

QString vatModeText(const QVariant &stored)
{
    if (db::values::isNull(stored))
        return QString();
    // The text is trimmed, so " 1" shows "Hariç". Unknown text is shown as stored.
    const QString text = db::values::toText(stored).trimmed();
    if (text == QLatin1String("1"))
        return QStringLiteral("Hariç");
    if (text == QLatin1String("2"))
        return QStringLiteral("Dahil");
    return text;
}

VatModeBox::VatModeBox(QWidget *parent) : QComboBox(parent)
{
    setEditable(false);
    addItem(QStringLiteral("Hariç"), QStringLiteral("1"));
    addItem(QStringLiteral("Dahil"), QStringLiteral("2"));
    // Nothing is selected at first, so text() is empty until setText picks a mode.
    setCurrentIndex(-1);
}

QString VatModeBox::text() const
{
    return currentIndex() < 0 ? QString() : currentData().toString();
}

void VatModeBox::setText(const QString &stored)
{
    // findData gives -1 for unknown text such as "3", which clears the selection and makes text()
    // empty.
    setCurrentIndex(findData(stored.trimmed()));
}

} // namespace movements

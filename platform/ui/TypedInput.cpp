#include "TypedInput.h"

#include "Decimal.h"
#include "Formats.h"
#include "MessageBox.h"

#include <QDateTime>
#include <QLineEdit>

#include <stdexcept>

namespace ui {

namespace {

// A refused text and when its message closed, kept on the editor.
constexpr char kRefusedText[] = "typedInputRefusedText";
constexpr char kRefusedAt[] = "typedInputRefusedAt";
// Reading the same text again this soon is the same attempt.
constexpr qint64 kSameAttemptMs = 1000;

// A mask shows its separators even when nothing is typed.
bool blankOrMaskOnly(const QString &text)
{
    for (QChar c : text) {
        if (c != u'.' && c != u'_' && !c.isSpace())
            return false;
    }
    return true;
}

QString notADate(const QString &text)
{
    return QStringLiteral("'%1' geçerli bir tarih değil.").arg(text);
}

QString notANumber(const QString &text)
{
    return QStringLiteral("'%1' geçerli bir sayı değil.").arg(text);
}

QString notAWholeNumber(const QString &text)
{
    return QStringLiteral("'%1' geçerli bir tam sayı değil.").arg(text);
}

InputValue readNumber(const QString &text, const InputType &type)
{
    const std::optional<db::Decimal> number = parseNumber(text);
    if (!number)
        return {{}, notANumber(text)};
    const bool whole = type.kind == InputType::Kind::WholeNumber;
    const int places = whole ? 0 : type.places;
    try {
        const db::Decimal value = number->rescaled(places);
        if (value != *number) {
            if (whole || places == 0)
                return {{}, notAWholeNumber(text)};
            return {{}, QStringLiteral("'%1': en çok %2 ondalık hane yazılabilir.").arg(text).arg(places)};
        }
        if (whole)
            return {QVariant::fromValue(qint64(value.units())), {}};
        return {QVariant::fromValue(value), {}};
    } catch (const std::overflow_error &) {
        return {{}, notANumber(text)};
    }
}

} // namespace

InputValue readInput(const QString &text, const InputType &type)
{
    const QString trimmed = text.trimmed();
    if (type.kind == InputType::Kind::Date) {
        if (blankOrMaskOnly(trimmed))
            return {};
        QString typed = trimmed;
        typed.remove(u'_');
        const std::optional<QDate> date = parseDate(typed);
        return date ? InputValue{*date, {}} : InputValue{{}, notADate(typed.trimmed())};
    }
    if (trimmed.isEmpty())
        return {};
    return readNumber(trimmed, type);
}

void prepareEditor(QLineEdit *edit, const InputType &type, Qt::Alignment numberAlignment)
{
    if (type.kind == InputType::Kind::Date) {
        // Digits that may be left out ("0", where "9" would demand every one): a date
        // typed in part or a blank mask still ends the editing, so it is read and
        // answered rather than dropped without a word.
        edit->setInputMask(QStringLiteral("00.00.0000;_"));
        return;
    }
    edit->setAlignment(numberAlignment | Qt::AlignVCenter);
}

std::optional<QVariant> acceptEditor(QLineEdit *edit, const InputType &type, QWidget *parent)
{
    const QString text = edit->text();
    const InputValue read = readInput(text, type);
    if (read.ok()) {
        edit->setProperty(kRefusedText, QVariant());
        return read.value;
    }
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const QVariant refused = edit->property(kRefusedText);
    const bool sameAttempt = refused.isValid() && refused.toString() == text
                             && now - edit->property(kRefusedAt).toLongLong() < kSameAttemptMs;
    if (!sameAttempt)
        showMessage(read.error, QStringLiteral("Uyarı"), MsgIcon::Warning, MsgButtons::Ok, parent ? parent : edit->window());
    edit->setProperty(kRefusedText, text);
    edit->setProperty(kRefusedAt, QDateTime::currentMSecsSinceEpoch());
    // The text stays as typed, for the user to correct.
    if (edit->text() != text)
        edit->setText(text);
    edit->setFocus(Qt::OtherFocusReason);
    return std::nullopt;
}

void answerOnLeave(QLineEdit *edit, const InputType &type)
{
    QObject::connect(edit, &QLineEdit::editingFinished, edit, [edit, type] {
        // A closing window is marked hidden before its editors lose the focus.
        if (edit->isVisible() && !edit->window()->isHidden())
            acceptEditor(edit, type);
    });
}

} // namespace ui

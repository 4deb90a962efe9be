#pragma once
// What the editors of amounts, quantities, whole numbers and dates accept,
// and how they answer text they cannot read. One reader for every window and
// the grid's cells, so the same keystrokes mean the same value everywhere:
//   numbers   "1.234,56", "1234,56", "1234", "-5" ("." only between groups of
//             three digits, "," the decimal point, at most the field's decimals);
//   whole     the same without a fraction ("12,00" is twelve, "12,5" is refused);
//   dates     "03.10.2026", "3.10.26", "3/10/2026", "031026", "03102026",
//             "3102026" (digits only: the day may lose its leading zero when the
//             reading is unambiguous), and what a "99.99.9999" mask leaves of them.
// Text that does not read is never replaced by another value: the editor keeps
// the text and the focus, and the user is told in one short sentence.

#include <QString>
#include <QVariant>

#include <optional>

class QLineEdit;
class QWidget;

namespace ui {

struct InputType
{
    enum class Kind { Number, WholeNumber, Date };
    Kind kind = Kind::Number;
    int places = 2; // the most decimals a number may carry

    static InputType amount() { return {Kind::Number, 2}; }
    static InputType number(int places) { return {Kind::Number, places}; }
    static InputType wholeNumber() { return {Kind::WholeNumber, 0}; }
    static InputType date() { return {Kind::Date, 0}; }
};

// The value typed text stands for: null for empty text (or a date mask left
// blank), a db::Decimal with the type's places, a qint64, or a QDate; or
// the message that says why the text does not read.
struct InputValue
{
    QVariant value;
    QString error;
    bool ok() const { return error.isEmpty(); }
};

InputValue readInput(const QString &text, const InputType &type);

// Sets a line edit up for a type: a date mask, or numbers aligned to the right.
void prepareEditor(QLineEdit *edit, const InputType &type, Qt::Alignment numberAlignment = Qt::AlignRight);

// Reads an editor. Text that does not read is answered with a message box; the
// text stays, the focus goes back to the editor and nothing is returned. The
// same refused text is announced once only when it is read again at once (the
// editor losing the focus to the button that reads it again).
std::optional<QVariant> acceptEditor(QLineEdit *edit, const InputType &type, QWidget *parent = nullptr);

// For an editor whose value is read later (a filter's dates): text it cannot read
// is answered as the editor is left, as acceptEditor does; not while its window
// closes.
void answerOnLeave(QLineEdit *edit, const InputType &type);

} // namespace ui

// The one reader of typed amounts, quantities, whole numbers and dates, and
// how an editor answers text it cannot read.
#include "Decimal.h"
#include "Formats.h"
#include "MessageRecorder.h"
#include "TypedInput.h"

#include <QApplication>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QtTest>

using ui::InputType;

// Lets InputType be used as a QTest data column.
Q_DECLARE_METATYPE(ui::InputType)

class TestTypedInput : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once before all tests, so every reading below uses the program's conventions.
    void initTestCase() { ui::applyProgramConventions(); }

    void readsTypedText_data()
    {
        QTest::addColumn<InputType>("type");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("value"); // the value as text; empty for NULL
        QTest::addColumn<QString>("error"); // empty when the text reads

        const InputType amount = InputType::amount();
        // Up to four decimals, as the five-decimal row shows.
        const InputType quantity = InputType::number(4);
        const InputType whole = InputType::wholeNumber();
        const InputType date = InputType::date();
        const QString ok;
        // Amounts
        QTest::newRow("amount grouped") << amount << "1.234,56" << "1234.56" << ok;
        QTest::newRow("amount plain") << amount << "1234,56" << "1234.56" << ok;
        QTest::newRow("amount whole") << amount << "1234" << "1234.00" << ok;
        QTest::newRow("amount negative, blanks") << amount << " -12,5 " << "-12.50" << ok;
        // 1,230 has three decimals written, but the trailing zero is dropped before the limit
        // applies, giving 1.23. 1,234 below is refused because its third decimal is not zero.
        QTest::newRow("amount trailing zero decimals") << amount << "1,230" << "1.23" << ok;
        // Text of only blanks reads as NULL, with no error.
        QTest::newRow("amount empty is null") << amount << "  " << "" << ok;
        // A dot followed by two digits is not a thousands group, so 987.65 is refused rather than
        // read as 987.65 or 98765.
        QTest::newRow("amount with a dot as point") << amount << "987.65" << "" << "'987.65' geçerli bir sayı değil.";
        QTest::newRow("amount letters") << amount << "yüz" << "" << "'yüz' geçerli bir sayı değil.";
        QTest::newRow("amount digits and letters") << amount << "12a" << "" << "'12a' geçerli bir sayı değil.";
        QTest::newRow("amount three decimals")
            << amount << "1,234" << "" << "'1,234': en çok 2 ondalık hane yazılabilir.";
        // Too many digits gets the not-a-number sentence, not a separate one.
        QTest::newRow("amount too big") << amount << "99999999999999999999" << ""
                                        << "'99999999999999999999' geçerli bir sayı değil.";
        // Quantities
        QTest::newRow("quantity four decimals") << quantity << "1.000,2500" << "1000.2500" << ok;
        QTest::newRow("quantity five decimals")
            << quantity << "0,12345" << "" << "'0,12345': en çok 4 ondalık hane yazılabilir.";
        // Whole numbers
        QTest::newRow("whole grouped") << whole << "12.000" << "12000" << ok;
        // A whole number may carry zero decimals. A nonzero fraction is refused with its own
        // whole-number sentence.
        QTest::newRow("whole with zero decimals") << whole << "12,00" << "12" << ok;
        QTest::newRow("whole with a fraction") << whole << "12,5" << "" << "'12,5' geçerli bir tam sayı değil.";
        QTest::newRow("whole with a dot") << whole << "1.5" << "" << "'1.5' geçerli bir sayı değil.";
        // Dates, as typed and as a "99.99.9999" mask leaves them
        QTest::newRow("date full") << date << "03.10.2026" << "2026-10-03" << ok;
        // A two-digit year reads as 20xx, so 26 gives 2026, and a one-digit day is allowed.
        QTest::newRow("date short") << date << "3.10.26" << "2026-10-03" << ok;
        // Underscores the mask leaves in unfilled places are dropped before reading.
        QTest::newRow("date short in a mask") << date << "3_.10.26__" << "2026-10-03" << ok;
        // Seven bare digits split into a one-digit day, a two-digit month and a four-digit year:
        // 3102026 gives 3.10.2026.
        QTest::newRow("date seven digits") << date << "3102026" << "2026-10-03" << ok;
        // A mask filled with those seven digits places them as 31.02.026_. With the dots and
        // underscore set aside, the digits are 3102026 again, so the day is not 31 February.
        QTest::newRow("date seven digits in a mask") << date << "31.02.026_" << "2026-10-03" << ok;
        // A mask with no digits typed is NULL, like blank text.
        QTest::newRow("date blank mask is null") << date << "__.__.____" << "" << ok;
        QTest::newRow("date no such day") << date << "31.02.2026" << "" << "'31.02.2026' geçerli bir tarih değil.";
        // The error quotes the text without the mask's underscores: 12.03.202_ is reported as
        // '12.03.202'.
        QTest::newRow("date typed in part") << date << "12.03.202_" << "" << "'12.03.202' geçerli bir tarih değil.";
        QTest::newRow("date letters") << date << "bugün" << "" << "'bugün' geçerli bir tarih değil.";
    }

    void readsTypedText()
    {
        QFETCH(InputType, type);
        QFETCH(QString, text);
        QFETCH(QString, value);
        QFETCH(QString, error);
        const ui::InputValue read = ui::readInput(text, type);
        QCOMPARE(read.error, error);
        // A failed reading never carries a value.
        QVERIFY(read.ok() || !read.value.isValid());
        QString got;
        // Each kind of value is turned into text its own way: a Decimal through toString, a date
        // as ISO, a whole number through toLongLong. An invalid value stays empty, matching the
        // NULL rows.
        if (read.value.canConvert<db::Decimal>() && read.value.userType() == qMetaTypeId<db::Decimal>())
            got = read.value.value<db::Decimal>().toString();
        else if (read.value.userType() == QMetaType::QDate)
            got = read.value.toDate().toString(Qt::ISODate);
        else if (read.value.isValid())
            got = QString::number(read.value.toLongLong());
        QCOMPARE(got, value);
        // A whole number must come back as qlonglong, not as a Decimal.
        if (type.kind == InputType::Kind::WholeNumber && read.value.isValid())
            QCOMPARE(read.value.userType(), QMetaType::LongLong);
    }

    // Refused text stays in the editor with the focus; one message per attempt.
    void editorKeepsRefusedTextAndFocus()
    {
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *edit = new QLineEdit;
        auto *next = new QLineEdit;
        layout->addWidget(edit);
        layout->addWidget(next);
        ui::prepareEditor(edit, InputType::amount());
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        ui::MessageRecorder recorder;
        edit->setFocus();
        QTest::keyClicks(edit, QStringLiteral("987.65"));
        // Connected only after typing, so the Tab below is what starts the reading.
        QObject::connect(edit, &QLineEdit::editingFinished, edit,
                         [edit] { ui::acceptEditor(edit, InputType::amount()); });
        // Tab would move the focus to next; the refusal must keep it in edit.
        QTest::keyClick(edit, Qt::Key_Tab);
        QCOMPARE(recorder.messages().size(), 1);
        QCOMPARE(recorder.last().text, QStringLiteral("'987.65' geçerli bir sayı değil."));
        QCOMPARE(recorder.last().caption, QStringLiteral("Uyarı"));
        QCOMPARE(edit->text(), QStringLiteral("987.65"));
        QCOMPARE(QApplication::focusWidget(), edit);
        // Read again at once (the button that took the focus reads the editor too): no second box.
        QVERIFY(!ui::acceptEditor(edit, InputType::amount()));
        QCOMPARE(recorder.messages().size(), 1);
        // Corrected text reads; the next refusal is announced again.
        edit->setText(QStringLiteral("987,65"));
        // The corrected text reads as 987.65. The same refused text afterwards is announced again,
        // so a refusal is not silenced for good.
        QCOMPARE(ui::acceptEditor(edit, InputType::amount())->value<db::Decimal>(), *db::Decimal::parse(u"987.65"));
        edit->setText(QStringLiteral("987.65"));
        QVERIFY(!ui::acceptEditor(edit, InputType::amount()));
        QCOMPARE(recorder.messages().size(), 2);
    }

    void dateMaskTakesTheShortForms_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::newRow("seven digits") << "3102026";
        QTest::newRow("dotted, short") << "3.10.26";
        QTest::newRow("dotted, full") << "03.10.2026";
    }

    // What a user types into a masked date editor reads as the date meant.
    void dateMaskTakesTheShortForms()
    {
        QFETCH(QString, keys);
        QLineEdit edit;
        ui::prepareEditor(&edit, InputType::date());
        edit.show();
        QVERIFY(QTest::qWaitForWindowActive(&edit));
        // The keys fill the mask from its first place.
        edit.setCursorPosition(0);
        QTest::keyClicks(&edit, keys);
        const ui::InputValue read = ui::readInput(edit.text(), InputType::date());
        QVERIFY2(read.ok(), qPrintable(edit.text()));
        // Every typed form must land on the same date.
        QCOMPARE(read.value.toDate(), QDate(2026, 10, 3));
    }
};

QTEST_MAIN(TestTypedInput)
#include "tst_typedinput.moc"

/*
 * Drives an EnterAsTab object over a seven-widget form and checks where focus lands after Enter is
 * pressed. Each Form builds a fresh, shown window with EnterAsTab created on it. byName maps the
 * row names in the data table to those widgets, so the rows differ only in start widget, key and
 * modifiers. Further tests check that widgets the object passes over still get their own Enter,
 * and that a second window without it keeps normal behaviour.
 */
#include "EnterAsTab.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QtTest>

using namespace ui;

namespace {

// An entry form in tab order: code, amount, notes, marked, table, save, last.
struct Form
{
    // The layout made in the constructor reparents every widget into this window, so the window
    // owns them and the raw pointers stay valid for the Form's life.
    QWidget window;
    QLineEdit *code = new QLineEdit;
    QSpinBox *amount = new QSpinBox;
    QPlainTextEdit *notes = new QPlainTextEdit;
    QLineEdit *marked = new QLineEdit;
    QTableWidget *table = new QTableWidget(2, 2);
    QPushButton *save = new QPushButton("Kaydet");
    QLineEdit *last = new QLineEdit;

    Form()
    {
        auto *layout = new QVBoxLayout(&window);
        for (QWidget *w : widgets())
            layout->addWidget(w);
        // A false enterAsTab property opts this one line edit out. The "marked" rows below depend
        // on it.
        marked->setProperty("enterAsTab", false);
        // Created with the window as parent, so it is destroyed with the form.
        new EnterAsTab(&window);
        window.show();
        window.activateWindow();
    }

    QList<QWidget *> widgets() const { return {code, amount, notes, marked, table, save, last}; }

    QWidget *byName(const QString &name) const
    {
        const QStringList names{"code", "amount", "notes", "marked", "table", "save", "last"};
        // An unknown name gives index -1, and QList::value returns nullptr for it.
        return widgets().value(names.indexOf(name));
    }
};

} // namespace

class TestEnterAsTab : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void movesFocus_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("focusAfter");
        // Keys and modifiers are stored as plain ints in the table, and movesFocus casts them back
        // to Qt::Key and Qt::KeyboardModifiers.
        const int none = Qt::NoModifier;
        QTest::newRow("line edit to spin box") << "code" << int(Qt::Key_Return) << none << "amount";
        QTest::newRow("keypad Enter") << "code" << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << "amount";
        QTest::newRow("spin box to notes") << "amount" << int(Qt::Key_Return) << none << "notes";
        // From here to the save row focus is expected to stay put: multi-line editors, opted-out
        // widgets, tables and buttons keep Enter for themselves.
        QTest::newRow("multi-line editor keeps Enter") << "notes" << int(Qt::Key_Return) << none << "notes";
        QTest::newRow("marked widget keeps Enter") << "marked" << int(Qt::Key_Return) << none << "marked";
        QTest::newRow("table keeps Enter") << "table" << int(Qt::Key_Return) << none << "table";
        QTest::newRow("button is not left") << "save" << int(Qt::Key_Return) << none << "save";
        QTest::newRow("Ctrl+Enter left alone") << "code" << int(Qt::Key_Return) << int(Qt::ControlModifier) << "code";
        // Return on the last widget wraps focus round to the first widget, code.
        QTest::newRow("last field wraps") << "last" << int(Qt::Key_Return) << none << "code";
    }

    void movesFocus()
    {
        QFETCH(QString, start);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, focusAfter);
        Form form;
        // The window must be active before focus is set, because the checks read the
        // application-wide focus widget.
        QVERIFY(QTest::qWaitForWindowActive(&form.window));
        form.byName(start)->setFocus();
        QCOMPARE(QApplication::focusWidget(), form.byName(start));
        // The key goes to whatever holds focus, which the line above has just confirmed is the
        // start widget.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(QApplication::focusWidget(), form.byName(focusAfter));
    }

    void widgetsLeftAloneStillGetTheirEnter()
    {
        Form form;
        QVERIFY(QTest::qWaitForWindowActive(&form.window));
        QSignalSpy clicked(form.save, &QPushButton::clicked);
        QSignalSpy markedReturn(form.marked, &QLineEdit::returnPressed);
        QSignalSpy codeReturn(form.code, &QLineEdit::returnPressed);

        // Each block focuses a widget that keeps Enter and checks that its own handling still
        // runs. The button emits clicked, the editor puts a newline between a and b, and the
        // opted-out field emits returnPressed.
        form.save->setFocus();
        QTest::keyClick(form.save, Qt::Key_Return);
        QCOMPARE(clicked.count(), 1);

        form.notes->setFocus();
        QTest::keyClicks(form.notes, "a");
        QTest::keyClick(form.notes, Qt::Key_Return);
        QTest::keyClicks(form.notes, "b");
        QCOMPARE(form.notes->toPlainText(), QString("a\nb"));

        form.marked->setFocus();
        QTest::keyClick(form.marked, Qt::Key_Return);
        QCOMPARE(markedReturn.count(), 1);

        // A moved Enter is not also handed to the field it left.
        form.code->setFocus();
        QTest::keyClick(form.code, Qt::Key_Return);
        QCOMPARE(codeReturn.count(), 0);
    }

    void otherWindowsAreNotTouched()
    {
        // The form and its EnterAsTab stay alive during the test, which shows that Return in
        // another window is not moved.
        Form form;
        QWidget other;
        // The second window has two line edits but no EnterAsTab, so Return must leave focus on
        // the first one.
        auto *first = new QLineEdit(&other);
        new QLineEdit(&other);
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        first->setFocus();
        QTest::keyClick(first, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), first);
    }
};

QTEST_MAIN(TestEnterAsTab)
#include "tst_enterastab.moc"

/*
 * Drives an editable DataGrid over the fixture's accounts dataset with simulated keys and mouse
 * clicks. It checks how cell editors open, how they read typed text, and how they write into the
 * current row. It also checks how that row is then stored, cancelled or held when the database
 * refuses it. Each test builds an EditableGrid, which wires up columns, dataset and a shown,
 * activated window, then waits for the window before sending input, because press and typeText
 * deliver to whichever widget has focus. Results are read at three levels: the dataset's current
 * row, the grid's display text, and the database read back in the dataset's own transaction.
 */
#include "BandView.h"
#include "CellText.h"
#include "GridFixture.h"
#include "GridHeader.h"
#include "MessageRecorder.h"
#include "Query.h"
#include "RecentValueEdit.h"
#include "RowIndicator.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QtTest>

using namespace grid;
using db::Decimal;
using db::DatasetState;

namespace {

// Builds a decimal test value from integer units and a scale; the data rows pair dec(123450, 2)
// with the display "1.234,50 ", so units count hundredths at scale 2.
QVariant dec(qint64 units, int scale)
{
    return QVariant::fromValue(Decimal(units, scale));
}

// The accounts list of the fixture in a shown, active, editable grid; `adjust`
// changes the columns before the grid gets them.
struct EditableGrid
{
    // Columns come from gridtest::accountColumns and pass through `adjust` before setColumns, so a
    // test's changes are in place when the grid builds its cells; tests that index columns[1] or
    // columns[3] rely on that list's order and check the field name first.
    explicit EditableGrid(gridtest::Database &database, const std::function<void(QVector<Column> &)> &adjust = {})
        : dataset(database.accounts()), grid(std::make_unique<DataGrid>())
    {
        QVector<Column> columns = gridtest::accountColumns(dataset.get());
        if (adjust)
            adjust(columns);
        grid->setColumns(columns);
        grid->setDataset(dataset.get());
        grid->setEditable(true);
        grid->resize(1100, 400);
        grid->show();
        // The dataset is opened only after the grid has its columns, its dataset and a visible
        // window.
        dataset->open();
        grid->activateWindow();
    }

    // Model column of a field, used wherever a test turns a field name into a QModelIndex.
    int column(const QString &field) const { return grid->columnIndex(field); }
    // The grid splits its columns over bands, each shown by its own BandView; this finds the view
    // that shows the field's column.
    BandView *view(const QString &field) const { return grid->bandView(grid->column(field).band); }

    // Makes a cell current, its band holding the keyboard.
    BandView *focus(int row, const QString &field) const
    {
        BandView *band = view(field);
        // Focus goes to the band first so that later keys sent through press or typeText reach
        // this view rather than another band or an open editor.
        band->setFocus();
        band->setCurrentIndex(grid->model()->index(row, column(field)));
        return band;
    }

    QWidget *openEditor(int row, const QString &field) const
    {
        // F2 is sent to the band directly; the result is null when the cell takes no editor.
        QTest::keyClick(focus(row, field), Qt::Key_F2);
        return grid->cellEditor();
    }

    // Text as the grid's model shows it, formatting included; amounts are shown with a trailing
    // space, as the expected strings in the tests show.
    QString shown(int row, const QString &field) const { return grid->model()->displayText(row, column(field)); }

    // What the database holds for an account, read in the dataset's own transaction.
    QVariant stored(int id, const QString &field) const
    {
        // The field name is spliced into the SQL text while the ID is bound; reading inside the
        // dataset's transaction sees rows it has stored but not yet committed.
        return db::Query::scalar(dataset->transaction(), QStringLiteral("select %1 from CARI where ID = :ID").arg(field),
                                 {{QStringLiteral("ID"), id}});
    }

    // Declared before `grid`, so members are destroyed in reverse order and the grid goes first,
    // while the dataset it points to still exists.
    std::unique_ptr<db::Dataset> dataset;
    std::unique_ptr<DataGrid> grid;
};

// Keys as the keyboard sends them: to the widget that has the focus.
void press(int key, Qt::KeyboardModifiers modifiers = {})
{
    // The target is looked up at the moment of the call, so the same call reaches the band view,
    // an open editor or a widget inside a composite editor, whichever holds focus.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), modifiers);
}

// Sends one key press per character, with Qt::Key_unknown and the character as event text, so
// receivers act on the text alone.
void typeText(const QString &text)
{
    // The focus widget is read again for every character: the first character typed on a cell can
    // open an editor that takes focus, and the rest of the text must then go to that editor.
    for (const QChar c : text) {
        QKeyEvent event(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(QApplication::focusWidget(), &event);
    }
}

void clickCell(BandView *view, const QModelIndex &index)
{
    // Clicks the centre of the cell's rectangle in viewport coordinates, where the view takes
    // mouse input.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
}

// Long enough for a click not to be the first half of a double click any more.
void waitPastDoubleClick()
{
    // The 100 ms margin keeps the next click from pairing with the previous one on a busy machine.
    QTest::qWait(QApplication::doubleClickInterval() + 100);
}

bool same(const QVariant &a, const QVariant &b)
{
    // Values are compared through db::values::equal rather than QVariant's operator, so decimals,
    // dates and NULLs compare as the database layer defines them.
    return db::values::equal(a, b);
}

QString describe(const QVariant &v)
{
    // Gives the text and the variant's type name for failure messages, or NULL for an invalid
    // variant, so a wrong type shows even when the text matches.
    return v.isValid() ? db::values::toText(v) + QStringLiteral(" (") + QString::fromLatin1(v.typeName()) + u')'
                       : QStringLiteral("NULL");
}

} // namespace

class TestGridEditing : public QObject
{
    Q_OBJECT
private:
    // Recreated before and destroyed after every test function and data row, so edits stored by
    // one case are gone before the next.
    std::unique_ptr<gridtest::Database> m_db;

private Q_SLOTS:
    // Qt Test calls init before each test function, once for every data row of a data-driven test.
    void init() { m_db = std::make_unique<gridtest::Database>(); }
    void cleanup() { m_db.reset(); }

    // F2 or a typed character opens the cell's editor; Enter puts the typed value
    // into the row; the row is stored when the grid leaves it, in the dataset's
    // transaction, and nobody else sees it before that commits.
    void valueIsStoredWhenTheRowIsLeft_data()
    {
        // Fixture rows and account IDs differ by one here: an edit in grid row 1 is checked with
        // stored(2, ...).
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("withF2");
        // Both rows with nothing typed open the editor with F2 first, so Backspace empties the
        // editor that F2 opened.
        QTest::addColumn<QString>("typed"); // with F2 and nothing typed: Backspace empties the editor
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("shown");
        QTest::newRow("title typed over") << "UNVANI" << false << "Yeni Ünvan" << QVariant("Yeni Ünvan") << "Yeni Ünvan";
        QTest::newRow("title after F2 replaces the old one") << "UNVANI" << true << "Şube" << QVariant("Şube") << "Şube";
        // Twenty-five letters go in, and the first twenty are kept.
        QTest::newRow("code cut to the field's length")
            << "KOD" << false << "ABCDEFGHIJKLMNOPQRSTUVWXY" << QVariant("ABCDEFGHIJKLMNOPQRST") << "ABCDEFGHIJKLMNOPQRST";
        QTest::newRow("date") << "TARIH" << false << "31122025" << QVariant(QDate(2025, 12, 31)) << "31.12.2025";
        // "010325" reads as day 01, month 03 and year 25, and the two-digit year becomes 2025.
        QTest::newRow("date with two-digit year") << "TARIH" << true << "010325" << QVariant(QDate(2025, 3, 1)) << "01.03.2025";
        QTest::newRow("date emptied is NULL") << "TARIH" << true << "" << QVariant() << "";
        QTest::newRow("amount with thousands") << "BORC" << false << "1.234,5" << dec(123450, 2) << "1.234,50 ";
        // 0,125 at two places becomes 0,13, that is dec(13, 2): the half rounds up.
        QTest::newRow("amount rounded to the field's places") << "BORC" << false << "0,125" << dec(13, 2) << "0,13 ";
        QTest::newRow("negative amount") << "BORC" << false << "-7" << dec(-700, 2) << "-7,00 ";
        QTest::newRow("amount emptied is NULL") << "BORC" << true << "" << QVariant() << "";
    }
    void valueIsStoredWhenTheRowIsLeft()
    {
        QFETCH(QString, field);
        QFETCH(bool, withF2);
        QFETCH(QString, typed);
        QFETCH(QVariant, value);
        QFETCH(QString, shown);
        EditableGrid g(*m_db);
        QVERIFY(QTest::qWaitForWindowActive(g.grid.get()));
        // Captured before any input, to prove the value stays unchanged in the database until the
        // row is left.
        const QVariant before = g.stored(2, field);

        g.focus(1, field);
        if (withF2) {
            press(Qt::Key_F2);
            // Needed only on the F2 path: typing a character opens the editor by itself, which the
            // check after typing covers.
            QVERIFY(g.grid->cellEditor());
        }
        if (typed.isEmpty())
            press(Qt::Key_Backspace);
        else
            typeText(typed);
        QVERIFY(g.grid->cellEditor());
        press(Qt::Key_Return);
        // Polled rather than checked once, since the editor may be removed after the key event has
        // returned.
        QTRY_VERIFY(!g.grid->cellEditor());

        // Enter only puts the value into the row; the dataset stays in Edit with nothing written
        // to the database yet.
        QCOMPARE(g.dataset->state(), DatasetState::Edit);
        QVERIFY2(same(g.dataset->value(field), value), qPrintable(describe(g.dataset->value(field))));
        QCOMPARE(g.shown(1, field), shown);
        QVERIFY(same(g.stored(2, field), before)); // still only in the row

        // Leaving the row is what stores it: Down makes row 2 current, and the dataset returns to
        // Browse with ID 2 written.
        press(Qt::Key_Down);
        QCOMPARE(g.grid->currentRow(), 2);
        QCOMPARE(g.dataset->state(), DatasetState::Browse);
        QVERIFY2(same(g.stored(2, field), value), qPrintable(describe(g.stored(2, field))));
        QCOMPARE(g.shown(1, field), shown);
        // Not committed: another transaction still reads the old value.
        db::Transaction other(m_db->copy.database.get());
        const QVariant elsewhere = db::Query::scalar(&other, QStringLiteral("select %1 from CARI where ID = 2").arg(field));
        QVERIFY(same(elsewhere, before));
    }

    // Text that does not read as the field's type is refused with a message and changes nothing.
    void invalidTextLeavesTheValue_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        // Each refused text produces exactly one Warning message quoting the text as the mask
        // shows it; "1205" shows as '12.05.' with the year part blank.
        QTest::newRow("no 31st of February") << "TARIH" << "31022026" << "'31.02.2026' geçerli bir tarih değil.";
        QTest::newRow("half a date") << "TARIH" << "1205" << "'12.05.' geçerli bir tarih değil.";
        QTest::newRow("letters in an amount") << "BORC" << "12a" << "'12a' geçerli bir sayı değil.";
        QTest::newRow("a point is no decimal point") << "BORC" << "1.5" << "'1.5' geçerli bir sayı değil.";
    }
    void invalidTextLeavesTheValue()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        ui::MessageRecorder messages;
        EditableGrid g(*m_db);
        QVERIFY(QTest::qWaitForWindowActive(g.grid.get()));
        const QString before = g.shown(1, field);
        g.focus(1, field);
        typeText(typed);
        // Enter closes the editor, but the refused text never reaches the row, so the dataset
        // stays in Browse and the shown value is the old one.
        press(Qt::Key_Return);
        QTRY_VERIFY(!g.grid->cellEditor());
        QCOMPARE(messages.messages().size(), 1);
        QCOMPARE(messages.last().text, message);
        QCOMPARE(messages.last().icon, ui::MsgIcon::Warning);
        QCOMPARE(g.dataset->state(), DatasetState::Browse);
        QCOMPARE(g.shown(1, field), before);
    }

    // What an editor starts with is the field's value as it is typed; closed
    // untouched, the editor does not put the row into edit.
    void editorStartsWithTheValue_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("rightAligned");
        // Amount editors start with thousands separators and two places and are right-aligned; the
        // date and title editors are not.
        QTest::newRow("amount with thousands") << "BORC" << 3 << "1.000,50" << true;
        QTest::newRow("zero amount") << "ALACAK" << 2 << "0,00" << true;
        QTest::newRow("date") << "TARIH" << 3 << "31.12.2023" << false;
        // Row 5 holds no date, so its editor shows only the mask's placeholders.
        QTest::newRow("no date: an empty mask") << "TARIH" << 5 << "__.__.____" << false;
        QTest::newRow("title") << "UNVANI" << 1 << "Irmak Gıda" << false;
    }
    void editorStartsWithTheValue()
    {
        QFETCH(QString, field);
        QFETCH(int, row);
        QFETCH(QString, text);
        QFETCH(bool, rightAligned);
        EditableGrid g(*m_db);
        QVERIFY(QTest::qWaitForWindowActive(g.grid.get()));
        auto *edit = qobject_cast<QLineEdit *>(g.openEditor(row, field));
        QVERIFY(edit);
        QCOMPARE(edit->displayText(), text);
        QCOMPARE(bool(edit->alignment() & Qt::AlignRight), rightAligned);
        // Enter on an editor whose text was not changed must leave the dataset in Browse.
        press(Qt::Key_Return);
        QTRY_VERIFY(!g.grid->cellEditor());
        QCOMPARE(g.dataset->state(), DatasetState::Browse);
    }

    void pickListOffersItsValues()
    {
        EditableGrid g(*m_db, [](QVector<Column> &columns) {
            // The QCOMPARE guards the index: a reordered column list would put the pick list on
            // another field.
            Column &group = columns[3];
            QCOMPARE(group.field, QStringLiteral("GRUP"));
            group.pickList = QStringList{"TOPTAN", "PERAKENDE", "HİZMET"};
            // Only TOPTAN gets an icon, so item 0 must have one and item 1 must not.
            group.iconProvider = [](const QVariant &v) {
                return v.toString() == QStringLiteral("TOPTAN") ? QApplication::style()->standardIcon(QStyle::SP_ArrowUp) : QIcon();
            };
        });
        QVERIFY(QTest::qWaitForWindowActive(g.grid.get()));
        auto *combo = qobject_cast<QComboBox *>(g.openEditor(2, QStringLiteral("GRUP")));
        QVERIFY(combo);
        // A pick list gives a combo box that cannot be edited, holding exactly the three listed
        // values, with row 2's current value selected.
        QVERIFY(!combo->isEditable());
        QCOMPARE(combo->count(), 3);
        QCOMPARE(combo->currentText(), QStringLiteral("PERAKENDE"));
        QVERIFY(!combo->itemIcon(0).isNull());
        QVERIFY(combo->itemIcon(1).isNull());
        // Down inside the open combo moves the selection from PERAKENDE to HİZMET instead of
        // moving the grid's row.
        press(Qt::Key_Down);
        QCOMPARE(combo->currentText(), QStringLiteral("HİZMET"));
        press(Qt::Key_Return);
        QTRY_VERIFY(!g.grid->cellEditor());
        QCOMPARE(g.dataset->value(QStringLiteral("GRUP")).toString(), QStringLiteral("HİZMET"));

        // A value the list does not hold shows as nothing chosen, and stays unless a value is chosen.
        g.dataset->setValue(QStringLiteral("GRUP"), QStringLiteral("DİĞER"));
        combo = qobject_cast<QComboBox *>(g.openEditor(2, QStringLiteral("GRUP")));
        QVERIFY(combo);
        // Index -1 means nothing is chosen; Enter then leaves the dataset's value as it was.
        QCOMPARE(combo->currentIndex(), -1);
        press(Qt::Key_Return);
        QTRY_VERIFY(!g.grid->cellEditor());
        QCOMPARE(g.dataset->value(QStringLiteral("GRUP")).toString(), QStringLiteral("DİĞER"));
    }

    // An editor of several widgets (a recent-value list) is read and written by
    // its text and ends on Enter, Escape and on leaving it, like a line edit.
    void customEditorWorksThroughItsText()
    {
        EditableGrid g(*m_db, [](QVector<Column> &columns) {
            // The title column gets a factory, so its editor is a RecentValueEdit instead of the
            // default line edit.
            Column &title = columns[1];
            QCOMPARE(title.field, QStringLiteral("UNVANI"));
            title.editorFactory = [](QWidget *parent) {
                auto *edit = new ui::RecentValueEdit(parent);
                edit->setList(ui::RecentList({QStringLiteral("Zeytin Evi"), QStringLiteral("Irmak Gıda")}));
                edit->setListReadOnly(true);
                return edit;
            };
        });
        QVERIFY(QTest::qWaitForWindowActive(g.grid.get()));
        const QString title = QStringLiteral("UNVANI");
        auto *edit = qobject_cast<ui::RecentValueEdit *>(g.openEditor(0, title));
        QVERIFY(edit);
        QCOMPARE(edit->text(), QStringLiteral("İPEK TEKSTİL LTD."));
        // Focus sits on a child inside the composite editor, and its line edit starts with all
        // text selected, so typing replaces the old title.
        QVERIFY(edit->isAncestorOf(QApplication::focusWidget()));
        QCOMPARE(edit->comboBox()->lineEdit()->selectedText(), edit->text());
        typeText(QStringLiteral("Yeni Kayıt"));
        press(Qt::Key_Return);
        QTRY_VERIFY(!g.grid->cellEditor());
        QCOMPARE(g.dataset->value(title).toString(), QStringLiteral("Yeni Kayıt"));

        QVERIFY(g.openEditor(0, title));
        typeText(QStringLiteral("Vazgeçildi"));
        // Escape drops only the typed text; the row keeps the value committed before and stays in
        // Edit.
        press(Qt::Key_Escape);
        QVERIFY(!g.grid->cellEditor());
        QCOMPARE(g.dataset->value(title).toString(), QStringLiteral("Yeni Kayıt"));
        QCOMPARE(g.dataset->state(), DatasetState::Edit); // one Escape drops the editor's text only

        QVERIFY(g.openEditor(0, title));
        typeText(QStringLiteral("Sekmeyle"));
        // Tab commits the text and moves the current cell to the next column along the row, KOD in
        // the middle band.
        press(Qt::Key_Tab);
        QVERIFY(!g.grid->cellEditor());
        QCOMPARE(g.dataset->value(title).toString(), QStringLiteral("Sekmeyle"));
        QCOMPARE(g.grid->bandView(Band::Middle)->currentIndex().column(), g.column(QStringLiteral("KOD")));

        QVERIFY(g.openEditor(0, title));
        typeText(QStringLiteral("Son Hali"));
        // Moving focus to the filter editor counts as leaving the cell editor, and it commits the
        // text as Enter would.
        g.grid->filterEditor(QStringLiteral("KOD"))->setFocus(); // leaving the editor
        QTRY_VERIFY(!g.grid->cellEditor());
        QCOMPARE(g.dataset->value(title).toString(), QStringLiteral("Son Hali"));
    }

    // No key, click or call opens an editor on these cells, and the row stays as it was.
    void cellsThatTakeNoEditor_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("why");
        // Only the "readOnly" row sets the column flag; the dataset and grid rows reach the same
        // result through setReadOnly and setEditable.
        QTest::newRow("read-only column") << "UNVANI" << "readOnly";
        QTest::newRow("computed column") << "BAKIYE" << "";
        QTest::newRow("column taking no focus") << "NOT_VAR" << "";
        QTest::newRow("read-only dataset") << "UNVANI" << "datasetReadOnly";
        QTest::newRow("grid not editable") << "UNVANI" << "gridReadOnly";
    }
    void cellsThatTakeNoEditor()
    {
        QFETCH(QString, field);
        QFETCH(QString, why);
        EditableGrid g(*m_db, [why](QVector<Column> &columns) {
            columns[1].readOnly = why == QStringLiteral("readOnly");
        });
        if (why == QStringLiteral("datasetReadOnly"))
            g.dataset->setReadOnly(true);
        if (why == QStringLiteral("gridReadOnly"))
            g.grid->setEditable(false);
        QVERIFY(QTest::qWaitForWindowActive(g.grid.get()));
        const QModelIndex cell = g.grid->model()->index(0, g.column(field));
        // The model must already deny Qt::ItemIsEditable; the rest of the test checks that no way
        // of input gets around it.
        QVERIFY(!(g.grid->model()->flags(cell) & Qt::ItemIsEditable));

        BandView *view = g.focus(0, field);
        // QAbstractItemView::edit prints this warning when it cannot open an editor; declaring it
        // beforehand keeps it from being reported as unexpected output.
        QTest::ignoreMessage(QtWarningMsg, "edit: editing failed");
        // The cast reaches the public edit(index) overload on the base class, which BandView may
        // hide.
        static_cast<QAbstractItemView *>(view)->edit(cell);
        // The first click makes the cell current and the second clicks the current cell, which
        // opens an editor on editable cells; waiting past the double-click interval lets a delayed
        // editor appear.
        clickCell(view, cell);
        clickCell(view, cell);
        waitPastDoubleClick();
        QVERIFY(!g.grid->cellEditor());
        // A column that takes no focus never becomes current, so F2 and typing are tried only when
        // the cell did.
        if (view->currentIndex() == cell) { // a column taking no focus never gets here
            press(Qt::Key_F2);
            typeText(QStringLiteral("ı"));
            QVERIFY(!g.grid->cellEditor());
        }
        if (field == QStringLiteral("UNVANI"))
            QCOMPARE(g.grid->searchText(), QStringLiteral("ı")); // typing searches instead
        QCOMPARE(g.dataset->state(), DatasetState::Browse);
    }

    // Enter and double click still open the record; a click edits only the cell that was current.
    void enterDoubleClickAndClicks()
    {
        EditableGrid g(*m_db);
        QVERIFY(QTest::qWaitForWindowActive(g.grid.get()));
        QSignalSpy activated(g.grid.get(), &DataGrid::rowActivated);
        BandView *middle = g.focus(0, QStringLiteral("UNVANI"));
        // Return on a cell with no editor activates the row through rowActivated, and opens no
        // editor.
        press(Qt::Key_Return);
        QCOMPARE(activated.count(), 1);
        QVERIFY(!g.grid->cellEditor());

        const QModelIndex title = g.grid->model()->index(2, g.column(QStringLiteral("UNVANI")));
        const QPoint at = middle->visualRect(title).center();
        QTest::mouseClick(middle->viewport(), Qt::LeftButton, {}, at);
        // The single click before the double click makes row 2 current; the double click then
        // activates it, raising the count to 2, and no editor follows it.
        QTest::mouseDClick(middle->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(activated.count(), 2);
        waitPastDoubleClick();
        QVERIFY(!g.grid->cellEditor());

        // A click on another cell of the current row only moves the current cell; a second click
        // on that now-current cell opens its editor.
        clickCell(middle, g.grid->model()->index(2, g.column(QStringLiteral("KOD")))); // another cell of the row
        waitPastDoubleClick();
        QVERIFY(!g.grid->cellEditor());
        QCOMPARE(middle->currentIndex().column(), g.column(QStringLiteral("KOD")));
        clickCell(middle, middle->currentIndex()); // the current cell
        QTRY_VERIFY(g.grid->cellEditor());

        typeText(QStringLiteral("K3"));
        // Keypad Enter inside the editor commits the text without emitting rowActivated, so the
        // count stays at 2.
        press(Qt::Key_Enter, Qt::KeypadModifier);
        QTRY_VERIFY(!g.grid->cellEditor());
        QCOMPARE(activated.count(), 2); // Enter in the editor only commits it
        QCOMPARE(g.dataset->value(QStringLiteral("KOD")).toString(), QStringLiteral("K3"));
    }

    // Escape drops what an open editor holds; with none open, the row's changes.
    // The footer follows the row both ways.
    void escapeDropsEditorThenRow()
    {
        EditableGrid g(*m_db);
        QVERIFY(QTest::qWaitForWindowActive(g.grid.get()));
        const QString debit = QStringLiteral("BORC");
        // The footer sums the debit column; row 1 shows 250,00.
        QCOMPARE(g.grid->footerText(debit), QStringLiteral("4.452,84"));
        g.focus(1, debit);
        typeText(QStringLiteral("1000"));
        QVERIFY(g.grid->cellEditor());
        // Escape with the editor open drops the editor's text only, and the row never enters Edit.
        press(Qt::Key_Escape);
        QVERIFY(!g.grid->cellEditor());
        QCOMPARE(g.dataset->state(), DatasetState::Browse);
        QCOMPARE(g.shown(1, debit), QStringLiteral("250,00 "));

        typeText(QStringLiteral("1000"));
        press(Qt::Key_Return);
        QTRY_VERIFY(!g.grid->cellEditor());
        QCOMPARE(g.shown(1, debit), QStringLiteral("1.000,00 "));
        // The footer rises from 4.452,84 to 5.202,84, which is 250,00 replaced by 1.000,00, before
        // the row is stored; the computed BAKIYE cell follows the edit too.
        QCOMPARE(g.grid->footerText(debit), QStringLiteral("5.202,84"));
        QCOMPARE(g.shown(1, QStringLiteral("BAKIYE")), QStringLiteral("1.000,00 "));

        // With no editor open, Escape cancels the row's changes: the display, the footer and the
        // stored value all return to 250,00.
        press(Qt::Key_Escape);
        QCOMPARE(g.dataset->state(), DatasetState::Browse);
        QCOMPARE(g.shown(1, debit), QStringLiteral("250,00 "));
        QCOMPARE(g.grid->footerText(debit), QStringLiteral("4.452,84"));
        QVERIFY(same(g.stored(2, debit), dec(25000, 2)));
    }

    // Tab ends the editor and goes on along the row, over the bands; the grid
    // adds no row below the last one and deletes none.
    void tabArrowsAndNoRowsAddedOrDeleted()
    {
        EditableGrid g(*m_db);
        QVERIFY(QTest::qWaitForWindowActive(g.grid.get()));
        // Row 9 is the last of the ten rows; TARIH lies in the middle band and BORC, the next
        // column, in the right band.
        g.focus(9, QStringLiteral("TARIH"));
        typeText(QStringLiteral("02012025"));
        press(Qt::Key_Tab);
        QVERIFY(!g.grid->cellEditor());
        QCOMPARE(g.grid->bandView(Band::Right)->currentIndex().column(), g.column(QStringLiteral("BORC")));
        // Tab crosses from the middle band to the right band, and the keyboard focus follows it
        // there.
        QTRY_COMPARE(QApplication::focusWidget(), g.grid->bandView(Band::Right));
        QCOMPARE(g.dataset->value(QStringLiteral("TARIH")).toDate(), QDate(2025, 1, 2));

        typeText(QStringLiteral("9"));
        // Shift+Backtab commits "9" as 9,00 and goes back across the bands to TARIH.
        press(Qt::Key_Backtab, Qt::ShiftModifier);
        QVERIFY(!g.grid->cellEditor());
        QCOMPARE(g.grid->bandView(Band::Middle)->currentIndex().column(), g.column(QStringLiteral("TARIH")));
        QVERIFY(same(g.dataset->value(QStringLiteral("BORC")), dec(900, 2)));

        // On the last row Down adds no row and Delete deletes none; the row stays in Edit because
        // it has not been left.
        press(Qt::Key_Down); // the last row
        press(Qt::Key_Delete);
        QVERIFY(!g.grid->cellEditor());
        QCOMPARE(g.grid->currentRow(), 9);
        QCOMPARE(g.grid->model()->rowCount(), 10);
        QCOMPARE(g.dataset->state(), DatasetState::Edit);

        // Up leaves row 9, which stores it: ten records remain, and account ID 10 holds the date
        // typed on it.
        press(Qt::Key_Up);
        QCOMPARE(g.grid->currentRow(), 8);
        QCOMPARE(g.dataset->state(), DatasetState::Browse);
        QCOMPARE(g.dataset->recordCount(), 10);
        QCOMPARE(db::Query::scalar(g.dataset->transaction(), QStringLiteral("select count(*) from CARI")).toInt(), 10);
        QCOMPARE(g.stored(10, QStringLiteral("TARIH")).toDate(), QDate(2025, 1, 2));
    }

    // The window moving the grid or the dataset, or asking for the row to be stored.
    void windowMovesAndPostEdits()
    {
        EditableGrid g(*m_db);
        QVERIFY(QTest::qWaitForWindowActive(g.grid.get()));
        const QString title = QStringLiteral("UNVANI");
        g.focus(0, title);
        typeText(QStringLiteral("Birinci"));
        press(Qt::Key_Return);
        QTRY_VERIFY(!g.grid->cellEditor());
        // Moving the grid by code stores the row it leaves; recNo is one-based, so grid row 5 is
        // record 6.
        g.grid->setCurrentRow(5);
        QCOMPARE(g.dataset->recNo(), 6);
        QCOMPARE(g.dataset->state(), DatasetState::Browse);
        QCOMPARE(g.stored(1, title).toString(), QStringLiteral("Birinci"));

        // postEdits commits an editor still open, then stores the row.
        g.focus(5, title);
        typeText(QStringLiteral("Altıncı"));
        QVERIFY(g.grid->cellEditor());
        // postEdits returns true once the open editor is committed and the row is stored, leaving
        // the dataset in Browse.
        QVERIFY(g.grid->postEdits());
        QVERIFY(!g.grid->cellEditor());
        QCOMPARE(g.dataset->state(), DatasetState::Browse);
        QCOMPARE(g.stored(6, title).toString(), QStringLiteral("Altıncı"));

        // The dataset moved by code stores its row; the grid follows.
        typeText(QStringLiteral("Yine Altıncı"));
        press(Qt::Key_Return);
        QTRY_VERIFY(!g.grid->cellEditor());
        // next() on the dataset stores the edited row and moves the grid to row 6.
        g.dataset->next();
        QCOMPARE(g.grid->currentRow(), 6);
        QCOMPARE(g.stored(6, title).toString(), QStringLiteral("Yine Altıncı"));

        // An editor left open when the dataset moves belonged to the row it left:
        // its text goes into neither row.
        typeText(QStringLiteral("Yarım"));
        QVERIFY(g.grid->cellEditor());
        // The editor still open on row 6 is closed with its text dropped, and row 6 keeps its
        // title.
        g.dataset->next();
        QVERIFY(!g.grid->cellEditor());
        QCOMPARE(g.grid->currentRow(), 7);
        QCOMPARE(g.dataset->state(), DatasetState::Browse);
        QCOMPARE(g.shown(6, title), QStringLiteral("Çağlar Yapı"));
        QCOMPARE(g.shown(7, title), QStringLiteral("Zeytin Evi"));
    }

    void sortingAndFilteringStoreTheRowFirst()
    {
        EditableGrid g(*m_db);
        QVERIFY(QTest::qWaitForWindowActive(g.grid.get()));
        g.focus(1, QStringLiteral("BORC"));
        typeText(QStringLiteral("5000"));
        press(Qt::Key_Return);
        QTRY_VERIFY(!g.grid->cellEditor());
        GridHeader *header = g.grid->bandView(Band::Right)->header();
        const int debit = g.column(QStringLiteral("BORC"));
        // The click lands 10 px into the debit section at half the caption's height, which the
        // header takes as a sort request.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(debit) + 10, header->captionHeight() / 2));
        QCOMPARE(g.grid->sorting().size(), 1);
        // Sorting stores the edited row first, so account ID 2 holds 5.000,00 and, as the largest
        // debit, moves to the last row.
        QCOMPARE(g.dataset->state(), DatasetState::Browse);
        QVERIFY(same(g.stored(2, QStringLiteral("BORC")), dec(500000, 2)));
        QCOMPARE(g.shown(9, QStringLiteral("KOD")), QStringLiteral("C002")); // the largest debit now

        g.focus(9, QStringLiteral("UNVANI"));
        typeText(QStringLiteral("Süzgeçli"));
        press(Qt::Key_Return);
        QTRY_VERIFY(!g.grid->cellEditor());
        // The lower-case filter matches the title "Süzgeçli", so matching ignores case here; the
        // edited row is stored before the filter applies.
        g.grid->filterEditor(QStringLiteral("UNVANI"))->setText(QStringLiteral("süzgeç"));
        QCOMPARE(g.dataset->state(), DatasetState::Browse);
        QCOMPARE(g.grid->model()->rowCount(), 1);
        QCOMPARE(g.stored(2, QStringLiteral("UNVANI")).toString(), QStringLiteral("Süzgeçli"));
    }

    // A row the database refuses keeps the grid on it, in edit, whatever tries
    // to move away; once corrected it is stored and the grid moves on.
    void refusedRowHoldsTheGrid_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed"); // empty: Backspace empties the editor
        QTest::addColumn<QString>("serverWords");
        QTest::addColumn<QString>("fixed");
        // The server's words come in the message's detail: the field name for the empty title, and
        // the constraint name for the negative credit.
        QTest::newRow("title required") << "UNVANI" << "" << "UNVANI" << "Düzgün Ünvan";
        QTest::newRow("negative credit") << "ALACAK" << "-5" << "CARI_ALACAK_EKSI_OLAMAZ" << "5";
    }
    void refusedRowHoldsTheGrid()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, serverWords);
        QFETCH(QString, fixed);
        ui::MessageRecorder messages;
        EditableGrid g(*m_db);
        QVERIFY(QTest::qWaitForWindowActive(g.grid.get()));
        // Row 3 is account ID 4, which is why the corrected value is read back with stored(4,
        // ...).
        BandView *view = g.focus(3, field);
        if (typed.isEmpty()) {
            press(Qt::Key_F2);
            press(Qt::Key_Backspace);
        } else {
            typeText(typed);
        }
        press(Qt::Key_Return);
        QTRY_VERIFY(!g.grid->cellEditor());
        QCOMPARE(g.dataset->state(), DatasetState::Edit);

        // Down tries to store the row; the refusal gives one Error message, and the grid stays on
        // row 3 in Edit.
        press(Qt::Key_Down);
        QCOMPARE(messages.messages().size(), 1);
        QCOMPARE(messages.last().icon, ui::MsgIcon::Error);
        // A Turkish sentence, the server's own words under it.
        QVERIFY2(messages.last().detail.contains(serverWords), qPrintable(messages.last().detail));
        QVERIFY(!messages.last().text.isEmpty() && !messages.last().text.contains(serverWords));
        QCOMPARE(g.grid->currentRow(), 3);
        QCOMPARE(g.dataset->recNo(), 4);
        QCOMPARE(g.dataset->state(), DatasetState::Edit);

        // A click on another row, setCurrentRow, sortBy and postEdits each try to store the row
        // again and are each refused with one more message, which makes five in all; the selection
        // stays on row 3 and sorting stays empty.
        clickCell(view, g.grid->model()->index(6, g.column(field)));
        QCOMPARE(g.grid->currentRow(), 3);
        QVERIFY(view->selectionModel()->isRowSelected(3, {}));
        QVERIFY(!view->selectionModel()->isRowSelected(6, {}));
        g.grid->setCurrentRow(6);
        QCOMPARE(g.grid->currentRow(), 3);
        g.grid->sortBy(QStringLiteral("KOD"), Qt::DescendingOrder);
        QVERIFY(g.grid->sorting().isEmpty());
        QVERIFY(!g.grid->postEdits());
        QCOMPARE(messages.messages().size(), 5);
        QCOMPARE(g.dataset->recNo(), 4);
        QCOMPARE(g.dataset->state(), DatasetState::Edit);

        g.focus(3, field);
        // The corrected value is typed into the same cell; Down then stores the row without any
        // new message, and the grid moves to row 4.
        typeText(fixed);
        press(Qt::Key_Return);
        QTRY_VERIFY(!g.grid->cellEditor());
        press(Qt::Key_Down);
        QCOMPARE(g.grid->currentRow(), 4);
        QCOMPARE(g.dataset->state(), DatasetState::Browse);
        QCOMPARE(messages.messages().size(), 5);
        QVERIFY(!db::values::isNull(g.stored(4, field)));
    }

    // The strip left of the rows: a triangle on the current row, a pencil while it is edited.
    void rowIndicator()
    {
        EditableGrid g(*m_db);
        QVERIFY(QTest::qWaitForWindowExposed(g.grid.get()));
        BandView *left = g.grid->bandView(Band::Left);
        RowIndicator *indicator = left->rowIndicator();
        // The indicator is hidden by default; showing it widens the left band by
        // RowIndicator::kWidth.
        QVERIFY(!g.grid->isRowIndicatorVisible());
        QVERIFY(!indicator->isVisible());
        const int narrow = left->width();

        g.grid->setRowIndicatorVisible(true);
        QVERIFY(indicator->isVisible());
        QCOMPARE(indicator->width(), RowIndicator::kWidth);
        QTRY_COMPARE(left->width(), narrow + RowIndicator::kWidth);
        // Row positions in the left band must still line up with the middle band after it widens.
        QCOMPARE(left->rowViewportPosition(3), g.grid->bandView(Band::Middle)->rowViewportPosition(3));

        // Grabs the pixels of one row's strip, so the drawn marks can be compared without knowing
        // how they are drawn.
        const auto mark = [indicator](int row) {
            const QRect r(0, indicator->sectionViewportPosition(row), indicator->width(), indicator->sectionSize(row));
            return indicator->viewport()->grab(r).toImage();
        };
        const QImage current = mark(0);
        const QImage plain = mark(1);
        QVERIFY(current != plain);
        // edit() changes row 0's mark to a third look, and cancel() restores it; after moving to
        // row 2, row 2 shows the current mark and row 0 the plain one.
        g.dataset->edit();
        const QImage editing = mark(0);
        QVERIFY(editing != current && editing != plain);
        g.dataset->cancel();
        g.grid->setCurrentRow(2);
        QCOMPARE(mark(0), plain);
        QCOMPARE(mark(2), current);
    }

    // Field types without a column in the fixture: how typed text reads.
    void typedTextReadsAsTheFieldType_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("places");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("refused");
        // These types are read by valueFromText alone, without a grid, from a FieldType built by
        // hand.
        const int stamp = int(FieldKind::DateTime);
        QTest::newRow("time stamp") << stamp << 0 << "31.12.2025 23:59:30" << QVariant(QDateTime(QDate(2025, 12, 31), QTime(23, 59, 30))) << false;
        QTest::newRow("time stamp, minutes only") << stamp << 0 << "01.02.2025 08:05:" << QVariant(QDateTime(QDate(2025, 2, 1), QTime(8, 5))) << false;
        // Blank time parts of a filled date read as midnight, and a blank minute field-set reads
        // as zero seconds; a fully blank mask is NULL.
        QTest::newRow("time stamp, no time") << stamp << 0 << "01.02.2025 ::" << QVariant(QDateTime(QDate(2025, 2, 1), QTime(0, 0))) << false;
        QTest::newRow("time stamp, blank mask") << stamp << 0 << ".. ::" << QVariant() << false;
        QTest::newRow("time stamp, no such hour") << stamp << 0 << "01.02.2025 25:00:00" << QVariant() << true;
        // -2,5 becomes -3 because the half moves away from zero.
        QTest::newRow("integer rounds half away from zero") << int(FieldKind::Integer) << 0 << "-2,5" << QVariant(qint64(-3)) << false;
        QTest::newRow("integer with thousands") << int(FieldKind::Integer) << 0 << "1.234" << QVariant(qint64(1234)) << false;
        // A decimal takes the field's places, so "1,5" at four places is 15000 units at scale 4.
        QTest::newRow("decimal at the field's places") << int(FieldKind::Decimal) << 4 << "1,5" << dec(15000, 4) << false;
        QTest::newRow("decimal too large") << int(FieldKind::Decimal) << 4 << "99999999999999999" << QVariant() << true;
        QTest::newRow("real") << int(FieldKind::Real) << 0 << "0,1" << QVariant(0.1) << false;
        QTest::newRow("blank number is NULL") << int(FieldKind::Real) << 0 << "  " << QVariant() << false;
        QTest::newRow("empty text is NULL") << int(FieldKind::Text) << 0 << "" << QVariant() << false;
        // In a numeric field blanks are NULL, but in a text field a single blank is kept as text,
        // while empty text is NULL.
        QTest::newRow("blanks are text") << int(FieldKind::Text) << 0 << " " << QVariant(" ") << false;
    }
    void typedTextReadsAsTheFieldType()
    {
        QFETCH(int, kind);
        QFETCH(int, places);
        QFETCH(QString, text);
        QFETCH(QVariant, value);
        QFETCH(bool, refused);
        FieldType type;
        type.kind = FieldKind(kind);
        type.places = places;
        const TypedValue typed = valueFromText(text, type);
        // A refused text ends the row here without checking its value.
        QCOMPARE(!typed.ok(), refused);
        if (refused)
            return;
        // Besides comparing values, the check requires the same type id, so an integer result must
        // be a qint64 and not some other integer type.
        QVERIFY2(same(typed.value, value) && typed.value.typeId() == value.typeId(), qPrintable(describe(typed.value)));
    }
};

// Creates the application object and runs every private slot as a test, with init and cleanup
// around each.
QTEST_MAIN(TestGridEditing)
#include "tst_gridediting.moc"

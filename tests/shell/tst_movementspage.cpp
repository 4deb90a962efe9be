// The movements page of the main window on a real company database: the
// latest-N reloads, the account panel and note buttons, and the commands.
#include "CompanyFixture.h"
#include "ModalWindows.h"
#include "MovementsPage.h"

#include "AccountPanel.h"
#include "BandView.h"
#include "DataGrid.h"
#include "Db.h"
#include "MessageRecorder.h"
#include "MovementCommands.h"
#include "MovementEntry.h"
#include "TFrm_Cari_Islem.h"
#include "TFrm_DataModule.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace db;
using testsupport::whenModalShows;

// Each test gets a fresh page: `init` seeds the company database and shows a new MovementsPage,
// and `cleanup` destroys it, so no grid state or dataset position carries over from one test to
// the next.
class TestMovementsPage : public QObject
{
    Q_OBJECT
private:
    // Made once in `initTestCase` and reset at the start of every `init`; `dm()` and `movement()`
    // reach the data module through it.
    std::unique_ptr<testsupport::CompanyFixture> m_company;
    std::unique_ptr<MovementsPage> m_page;
    TFrm_DataModule *dm() const { return m_company->module(); }
    // The dataset behind the grid; `recordCount`, `recNo`, `state` and `value` are read from it to
    // see what the page loaded or is editing.
    Dataset *movement() const { return dm()->Tbl_Cari_Hareket; }

    // Looks the button up by object name among all of the page's children, so the tests press the
    // same buttons a user would without knowing the layout.
    void click(const char *button) { m_page->findChild<QPushButton *>(QString::fromLatin1(button))->click(); }

    // Reads the ID column's display text in model row order, so the result follows the grid's
    // current sorting and not the dataset's order.
    QStringList shownIds() const
    {
        grid::DataGrid *g = m_page->cxGrid1;
        const int column = g->columnIndex(QStringLiteral("ID"));
        QStringList ids;
        for (int row = 0; row < g->model()->rowCount(); ++row)
            ids << g->model()->displayText(row, column);
        return ids;
    }

    // The tests use the fixture's `committed` query to tell committed rows from work still
    // pending; `inPlaceEditsArePostedOnRowChangeAndKeptOnLeave` sees a value through
    // `IBTransaction` that this count does not yet see. `where` is pasted into the SQL as it
    // stands.
    int committedCount(const QString &where)
    {
        return m_company->committed(QStringLiteral("select count(*) from CARI_HAREKET where ") + where).toInt();
    }

private Q_SLOTS:
    void initTestCase() { m_company = std::make_unique<testsupport::CompanyFixture>(); }

    // Seed trace: movement n is dated 2026-11-30 plus (13 - n) days, so 1 is 12.12.2026, 2 is
    // 11.12.2026 and 12 is 01.12.2026. Movements 1-6 belong to account 1, and 7-12 to account 2.
    // TUTAR is 10·n, so account 1 owes 10+20+…+60 = 210. The sequence restarts at 100, and the
    // copy test's new row gets ID 101.
    void init()
    {
        m_company->reset();
        // Twelve movements: ID n dated December (13 - n), so the newest date has the smallest ID.
        // Account 2 has a note, movement 3 too; movement 12 is an invoice.
        m_company->exec(QStringLiteral(
            "execute block as declare i int = 1; begin "
            "insert into CARI_KART (ID, UNVANI, TEL_NO_1) values (1, 'Akın Ticaret', '0212 555 11 22'); "
            "insert into CARI_KART (ID, UNVANI, NOTLAR) values (2, 'Beta Yapı', 'aranacak'); "
            "while (i <= 12) do begin "
            "insert into CARI_HAREKET (ID, CARI_KART_ID, TARIH, ACIKLAMA, BORC_ALACAK, TUTAR, ISLEM_YERI, NOTLAR) "
            "values (:i, iif(:i <= 6, 1, 2), dateadd(13 - :i day to date '2026-11-30'), 'Hareket ' || :i, 'B', 10 * :i, "
            "trim(iif(:i = 12, 'F', 'CH')), iif(:i = 3, 'not', null)); "
            "i = i + 1; end "
            "update TANIMLAR set CARI_HAREKET_OZEL_ALAN_2 = 'Şantiye'; "
            "execute statement 'alter sequence GEN_CARI_HAREKET_ID restart with 100'; "
            "end"));
        // Opened after the seed has written 'Şantiye' into TANIMLAR, so the grid can caption
        // OZEL_KOD_2 from it.
        dm()->Tbl_Tanimlar->open();
        // The invoice hook is cleared before the page is built, so the page opens the real invoice
        // window unless a test replaces the hook.
        movements::MovementWindows::invoice = nullptr;
        m_page = std::make_unique<MovementsPage>();
        m_page->resize(1200, 700);
        m_page->show();
        // Does the first load that `showListsTheTenLatestInEntryOrder` checks: the ten latest
        // movements and the "Son 10" status.
        m_page->pageShow(false);
    }

    void cleanup()
    {
        // The hook set in `changeOpensTheEntryWindowOrTheInvoiceWindow` captures a local of that
        // test by reference. Clearing it here stops the next test from calling into a dead frame.
        m_page.reset();
        movements::MovementWindows::invoice = nullptr;
    }

    // Loading by latest date gives movements 1-10, because the smallest IDs have the newest dates.
    // Movements 11 and 12 hold the two oldest dates and are left out.
    void showListsTheTenLatestInEntryOrder()
    {
        QCOMPARE(m_page->Label4->text(), QStringLiteral("Son 10 Kayıt Listelendi."));
        // The ten latest dates are movements 1-10; the grid shows them by ID.
        QCOMPARE(shownIds(), (QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}));
        QCOMPARE(m_page->cxGrid1->column(QStringLiteral("OZEL_KOD_2")).caption, QStringLiteral("Şantiye"));
        QCOMPARE(m_page->cxGrid1->column(QStringLiteral("OZEL_KOD_1")).caption, QStringLiteral("Özel Alan 1"));
        // The TARIH footer counts the loaded rows: 10.
        QCOMPARE(m_page->cxGrid1->footerText(QStringLiteral("TARIH")), QStringLiteral("10"));
        // "Sıralama İptal": the statement's order, newest date first.
        click("btnSiralamaIptal");
        // Movement 1 carries the newest date (12.12.2026), so it comes first both in the
        // statement's order and sorted by ID.
        QCOMPARE(shownIds().first(), QStringLiteral("1"));
        m_page->cxGrid1->sortBy(QStringLiteral("ID"), Qt::DescendingOrder);
        // Sorting by ID descending shows 10 and not 12, because only ten rows were loaded.
        QCOMPARE(shownIds().first(), QStringLiteral("10"));
    }

    // Only twelve movements exist, so every count above 10 loads all 12. The status writes 1000
    // with a dot as the thousands separator: "1.000".
    void reloadsByCount_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("status");
        QTest::newRow("10") << "btnSon10" << 10 << "Son 10 Kayıt Listelendi.";
        QTest::newRow("20, fewer there") << "btnSon20" << 12 << "Son 20 Kayıt Listelendi.";
        QTest::newRow("50") << "btnSon50" << 12 << "Son 50 Kayıt Listelendi.";
        QTest::newRow("100") << "btnSon100" << 12 << "Son 100 Kayıt Listelendi.";
        QTest::newRow("1000") << "btnSon1000" << 12 << "Son 1.000 Kayıt Listelendi.";
        QTest::newRow("all") << "btnTumKayitlar" << 12 << "Tüm Kayıtlar Listelendi.";
    }

    void reloadsByCount()
    {
        QFETCH(QString, button);
        QFETCH(int, rows);
        QFETCH(QString, status);
        // Every row starts from the ten-row list before its button is pressed. For the "10" row
        // the same button is simply pressed twice.
        click("btnSon10");
        click(button.toLatin1().constData());
        QCOMPARE(movement()->recordCount(), rows);
        QCOMPARE(m_page->Label4->text(), status);
        // The account follows the list again.
        QVERIFY(dm()->Tbl_Cari_Hareket_Cari->isActive());
    }

    // Trace for account 1: movements 1-6 are all 'B', 10+20+30+40+50+60 = 210,00, so the panel
    // says BİZE BORÇLU. Rows map to movements by ID because the grid shows them in ID order.
    void accountPanelAndNoteButtonsFollowTheFocusedMovement()
    {
        grid::DataGrid *g = m_page->cxGrid1;
        g->setCurrentRow(0); // movement 1, account 1
        QCOMPARE(m_page->accountPanel->lblTel1->text(), QStringLiteral("0212 555 11 22"));
        QCOMPARE(m_page->accountPanel->lblBorc->text(), QStringLiteral("210,00 "));
        QCOMPARE(m_page->accountPanel->lblBakiyeDurum->text(), QStringLiteral("BİZE BORÇLU"));
        QVERIFY(!m_page->btnNotuVar->isVisible());
        QVERIFY(!m_page->btnHareketNotu->isVisible());
        g->setCurrentRow(2); // movement 3 has a note, same account
        QVERIFY(m_page->btnHareketNotu->isVisible());
        g->setCurrentRow(7); // movement 8, account 2 with a note
        QVERIFY(m_page->btnNotuVar->isVisible());
        QVERIFY(!m_page->btnHareketNotu->isVisible());
        // Account 2 was inserted without TEL_NO_1, so the phone label empties when the focus moves
        // to it.
        QCOMPARE(m_page->accountPanel->lblTel1->text(), QString());
    }

    // The movement-note button answers an empty list with its own text and caption ("Uyarı",
    // ending " !"). The other three use "Bilgi".
    void emptyListMessages_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("caption");
        QTest::newRow("change") << "btnIslemGuncelle" << "Kayıt bulunamadı." << "Bilgi";
        QTest::newRow("delete") << "btnIslemSil" << "Silinecek kayıt bulunamadı." << "Bilgi";
        QTest::newRow("copy") << "btnSatirKopyala" << "Kayıt bulunamadı." << "Bilgi";
        QTest::newRow("movement note") << "btnHareketNotu" << "Kayıt bulunamadı !" << "Uyarı";
    }

    void emptyListMessages()
    {
        QFETCH(QString, button);
        QFETCH(QString, text);
        QFETCH(QString, caption);
        // Every movement is deleted behind the page, and then all records are reloaded so the grid
        // is empty. The recorder starts after the reload, so only the message from the pressed
        // button is counted.
        m_company->exec(QStringLiteral("delete from CARI_HAREKET"));
        click("btnTumKayitlar");
        ui::MessageRecorder recorder;
        click(button.toLatin1().constData());
        QCOMPARE(recorder.messages().size(), 1);
        QCOMPARE(recorder.last().text, text);
        QCOMPARE(recorder.last().caption, caption);
    }

    // The queued No answers only the first question. The second press finds no queued answer, and
    // the count shows that the deletion then goes through.
    void deleteAsksAndCommits()
    {
        m_page->cxGrid1->setCurrentRow(1); // movement 2
        ui::MessageRecorder recorder;
        recorder.queueAnswer(ui::MsgAnswer::No);
        click("btnIslemSil");
        // Question layout: the date as dd.MM.yyyy, the description and the question, joined by
        // "\n\r".
        QCOMPARE(recorder.last().text, QStringLiteral("11.12.2026\n\rHareket 2\n\rbu kaydı silmek istiyor musunuz?"));
        QCOMPARE(committedCount(QStringLiteral("ID = 2")), 1);
        click("btnIslemSil");
        QCOMPARE(committedCount(QStringLiteral("ID = 2")), 0);
        // Account 1 drops from 210 to 190 once movement 2 (20) is gone, so the panel is refreshed
        // after the commit.
        QCOMPARE(m_page->accountPanel->lblBorc->text(), QStringLiteral("190,00 "));
        QVERIFY(!shownIds().contains(QStringLiteral("2")));
    }

    // All records are loaded first, so grid row 4 is movement 5 and row 11 is movement 12 (the 'F'
    // invoice).
    void changeOpensTheEntryWindowOrTheInvoiceWindow()
    {
        click("btnTumKayitlar");
        m_page->cxGrid1->setCurrentRow(4); // movement 5, plain
        movements::EntryContext context{};
        movements::EntryMode mode{};
        // The handler runs while the entry window is modal. It records the context and mode the
        // page set up, then closes the window through `cxButton5`.
        whenModalShows<TFrm_Cari_Islem>([&](TFrm_Cari_Islem *entry) {
            context = movements::entryContext;
            mode = movements::entryMode;
            entry->cxButton5->click();
        });
        QSignalSpy activated(m_page->cxGrid1, &grid::DataGrid::rowActivated);
        // Return on the middle band is handled as a row activation, which opens the change window.
        // `recNo` 5 shows the dataset was left on movement 5.
        QTest::keyClick(m_page->cxGrid1->bandView(grid::Band::Middle), Qt::Key_Return);
        QCOMPARE(activated.size(), 1);
        QCOMPARE(context, movements::EntryContext::MovementsPage);
        QCOMPARE(mode, movements::EntryMode::Change);
        QCOMPARE(movement()->recNo(), 5);

        int invoiceOpened = 0;
        // This replaces the real invoice window. It counts only calls that ask for Change mode.
        movements::MovementWindows::invoice = [&](movements::MovementWindows::InvoiceMode mode, QWidget *) {
            invoiceOpened += mode == movements::MovementWindows::InvoiceMode::Change;
        };
        m_page->cxGrid1->setCurrentRow(11); // movement 12, invoice
        click("btnIslemGuncelle");
        QCOMPARE(invoiceOpened, 1);
        // Invoices are not copied.
        ui::MessageRecorder recorder;
        click("btnSatirKopyala");
        // Copying an invoice row neither inserts a row nor shows a message: the count stays at 12
        // and the recorder stays empty.
        QCOMPARE(committedCount(QStringLiteral("1 = 1")), 12);
        QVERIFY(recorder.messages().isEmpty());
    }

    void copyOpensTheEntryWindowInAddMode()
    {
        m_page->cxGrid1->setCurrentRow(2); // movement 3
        QString copiedText;
        movements::EntryMode mode{};
        // Inside the modal window, the dataset already holds the new record: the description is
        // copied from movement 3, and the ID comes from the restarted sequence (101).
        whenModalShows<TFrm_Cari_Islem>([&](TFrm_Cari_Islem *entry) {
            copiedText = movement()->value(QStringLiteral("ACIKLAMA")).toString() + "/" +
                         movement()->value(QStringLiteral("ID")).toString();
            mode = movements::entryMode;
            entry->cxButton5->click();
        });
        click("btnSatirKopyala");
        QCOMPARE(copiedText, QStringLiteral("Hareket 3/101"));
        QCOMPARE(mode, movements::EntryMode::Add);
        // After the window is closed with `cxButton5`, the page's own transaction still sees 12
        // rows, so the copy left nothing behind, not even as pending work.
        QCOMPARE(Query::scalar(dm()->IBTransaction, QStringLiteral("select count(*) from CARI_HAREKET")).toInt(), 12);
    }

    // A cell changed in place is posted when its row is left (the account's totals follow),
    // stays in the movement transaction, and is committed when the page is left.
    void inPlaceEditsArePostedOnRowChangeAndKeptOnLeave()
    {
        // Key presses reach the band view and the cell editor only when the page is the active
        // window.
        m_page->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_page.get()));
        grid::DataGrid *g = m_page->cxGrid1;
        g->setCurrentRow(0); // movement 1, 10,00 for account 1
        grid::BandView *right = g->bandView(grid::Band::Right);
        right->setFocus();
        // TUTAR sits in the right band, so the current index is set on that band's view before F2
        // opens its editor.
        right->setCurrentIndex(g->model()->index(0, g->columnIndex(QStringLiteral("TUTAR"))));
        QTest::keyClick(right, Qt::Key_F2);
        auto *editor = qobject_cast<QLineEdit *>(g->cellEditor());
        QVERIFY(editor);
        editor->selectAll();
        // The text is in Turkish number format (dot for thousands, comma for decimals), so it is
        // read as 1010.
        QTest::keyClicks(editor, QStringLiteral("1.010,00"));
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_VERIFY(!g->cellEditor()); // the editor commits once the key has been handled
        // The edit is still in the Edit state after Return, and the panel still shows the old 210:
        // nothing is posted until the row changes.
        QCOMPARE(movement()->state(), DatasetState::Edit);
        QCOMPARE(m_page->accountPanel->lblBorc->text(), QStringLiteral("210,00 "));
        g->setCurrentRow(1);
        // Leaving the row posts the edit. The page's transaction now reads 1010, the panel shows
        // 210 − 10 + 1010 = 1.210,00, and nothing is committed yet.
        QCOMPARE(Query::scalar(dm()->IBTransaction, QStringLiteral("select TUTAR from CARI_HAREKET where ID = 1"))
                     .value<Decimal>(), Decimal::fromInt(1010));
        QCOMPARE(m_page->accountPanel->lblBorc->text(), QStringLiteral("1.210,00 "));
        QCOMPARE(committedCount(QStringLiteral("ID = 1 and TUTAR = 1010")), 0);

        // The place icon, the due texts and the account's title take no editor.
        for (const char *field : {"ISLEM_YERI", "VADE", "VADE_GECEN", "UNVANI", "BORC_TUTAR"}) {
            // Row 1 is used because the edit on row 0 was just posted; each listed column must
            // refuse editing.
            const QModelIndex cell = g->model()->index(1, g->columnIndex(QString::fromLatin1(field)));
            QVERIFY2(!(g->model()->flags(cell) & Qt::ItemIsEditable), field);
        }
        QVERIFY(g->model()->flags(g->model()->index(1, g->columnIndex(QStringLiteral("EVRAK_TIPI")))) & Qt::ItemIsEditable);

        // Leaving the page commits the pending edit and closes both the movement dataset and the
        // account dataset that follows it.
        m_page->pageLeave(false);
        QCOMPARE(committedCount(QStringLiteral("ID = 1 and TUTAR = 1010")), 1);
        QVERIFY(!movement()->isActive());
        QVERIFY(!dm()->Tbl_Cari_Hareket_Cari->isActive());
    }
};

QTEST_MAIN(TestMovementsPage)
#include "tst_movementspage.moc"

// The account movement window on a real company database: the running
// balance in every order, the commands and their messages, "Tümünü Sil"
// under a filter, the note buttons and the stored layout.
#include "CompanyFixture.h"
#include "ModalWindows.h"

#include "AccountPanel.h"
#include "DataGrid.h"
#include "Db.h"
#include "GridLayoutCycle.h"
#include "MessageRecorder.h"
#include "MovementCommands.h"
#include "MovementEntry.h"
#include "RunningBalance.h"
#include "TFrm_Cari_Hareket.h"
#include "TFrm_Cari_Islem.h"
#include "TFrm_DataModule.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QLabel>
#include <QPushButton>
#include <QMenu>
#include <QtTest>

using namespace db;
using testsupport::whenModalShows;

namespace {

// The movement list statement the window is opened on: each movement of the account bound to :id,
// with the account's title joined in, in date order and then entry order. "Sıralama İptal" returns
// the grid to this order.
const QString kAccountMovementsSql = QStringLiteral(
    " select cari_hareket.*,cari_kart.unvani  \n"
    " from  cari_hareket  \n"
    " left outer join cari_kart on (cari_hareket.cari_kart_id = cari_kart.id)\n"
    " where cari_hareket.cari_kart_id = :id \n"
    " order by cari_hareket.tarih,cari_hareket.id ");

} // namespace

// Each test starts from the rows seeded in init, so a test's numbers never depend on what an
// earlier test deleted or added.
class TestCariHareket : public QObject
{
    Q_OBJECT
private:
    // Created once for the whole run and reset before every test; it owns the company database and
    // the data module the windows read.
    std::unique_ptr<testsupport::CompanyFixture> m_company;
    // Read through the shiftHeld hook installed in initTestCase, so a test sets it to act as if
    // Shift were held while a window opens or closes.
    bool m_shift = false;
    TFrm_DataModule *dm() const { return m_company->module(); }

    QVariant committed(const QString &sql) const { return m_company->committed(sql); }

    std::unique_ptr<TFrm_Cari_Hareket> openWindow(int accountId)
    {
        // Points the module's movement dataset at the account before the window is built, so the
        // list and the account panel both belong to that account.
        dm()->pointMovementsToAccount(accountId, kAccountMovementsSql);
        auto w = std::make_unique<TFrm_Cari_Hareket>();
        w->show();
        // A null result means the window never appeared; every caller checks it with QVERIFY
        // before using it.
        if (!QTest::qWaitForWindowExposed(w.get()))
            return nullptr;
        return w;
    }

    // The grid column by column as shown: one field's texts, top to bottom.
    static QStringList shownColumn(TFrm_Cari_Hareket &w, const QString &field)
    {
        // Reads the model's display texts, so the result follows the grid's current sort and
        // filter. With batched fetching it holds only the rows fetched so far.
        grid::DataGrid *g = w.cxGrid1DBBandedTableView1;
        const int column = g->columnIndex(field);
        QStringList texts;
        for (int row = 0; row < g->model()->rowCount(); ++row)
            texts << g->model()->displayText(row, column);
        return texts;
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_company = std::make_unique<testsupport::CompanyFixture>();
        // Replaces the window's Shift test for the rest of the run. The lambda captures this,
        // which stays valid while the test object lives.
        TFrm_Cari_Hareket::shiftHeld = [this] { return m_shift; };
    }

    void init()
    {
        // Reset before every test, so a test that ends with Shift "held" cannot change the layout
        // handling of the next one.
        m_shift = false;
        m_company->reset();
        // Removing the stored layout makes every window open with the default column widths;
        // layoutIsStoredUnlessShiftIsHeld relies on the default of 200 for ACIKLAMA.
        QFile::remove(GridLayoutCycle(QStringLiteral("CariHareket")).filePath());
        // Account 1: 'B' 100, 'A' 30, '-' 50, 'B' 20 in the order of entry; the third is
        // dated before the second, and the last two are cheques. Account 2 has a note and
        // an invoice; account 3 nothing.
        m_company->exec(QStringLiteral(
            "execute block as begin "
            "insert into CARI_KART (ID, UNVANI) values (1, 'Akın Ticaret'); "
            "insert into CARI_KART (ID, UNVANI, NOTLAR) values (2, 'Beta Yapı', 'aranacak'); "
            "insert into CARI_KART (ID, UNVANI) values (3, 'Boş Cari'); "
            "insert into CARI_HAREKET (ID, CARI_KART_ID, TARIH, ACIKLAMA, EVRAK_TIPI, BORC_ALACAK, TUTAR, ISLEM_YERI) "
            "values (1, 1, '2026-12-01', 'Satış', 'SATIŞ', 'B', 100, 'CH'); "
            "insert into CARI_HAREKET (ID, CARI_KART_ID, TARIH, ACIKLAMA, EVRAK_TIPI, BORC_ALACAK, TUTAR, ISLEM_YERI) "
            "values (2, 1, '2026-12-03', 'Tahsilat', 'NAKİT', 'A', 30, 'CH'); "
            "insert into CARI_HAREKET (ID, CARI_KART_ID, TARIH, ACIKLAMA, EVRAK_TIPI, BORC_ALACAK, TUTAR, ISLEM_YERI, NOTLAR) "
            "values (3, 1, '2026-12-02', 'Çek girişi', 'ÇEK', '-', 50, 'CH', 'portföyde'); "
            "insert into CARI_HAREKET (ID, CARI_KART_ID, TARIH, ACIKLAMA, EVRAK_TIPI, BORC_ALACAK, TUTAR, ISLEM_YERI) "
            "values (4, 1, '2026-12-04', 'Çek', 'ÇEK', 'B', 20, 'CH'); "
            "insert into CARI_HAREKET (ID, CARI_KART_ID, TARIH, ACIKLAMA, EVRAK_TIPI, BORC_ALACAK, TUTAR, ISLEM_YERI) "
            "values (5, 2, '2026-12-05', 'Fatura', 'FATURA', 'B', 500, 'F'); "
            "execute statement 'alter sequence GEN_CARI_HAREKET_ID restart with 10'; "
            "update TANIMLAR set CARI_HAREKET_OZEL_ALAN_1 = 'Proje'; "
            "end"));
        // Opened after the seed, so the definitions row already carries the custom field caption
        // 'Proje' that the grid shows as the OZEL_KOD_1 caption.
        dm()->Tbl_Tanimlar->open();
        // With no invoice routine set, the invoice commands have nothing to open; the tests that
        // need one install it and cleanup removes it again.
        movements::MovementWindows::invoice = nullptr;
    }

    void cleanup() { movements::MovementWindows::invoice = nullptr; }

    void showsTheAccountAndItsMovementsInEntryOrder()
    {
        auto w = openWindow(1);
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("Cari Hareket - Akın Ticaret"));
        // The expected totals come from the seed: debits 100 + 20 = 120 and credit 30. Movement 3
        // has side '-', so its 50 counts on neither side.
        QCOMPARE(w->accountPanel->lblUnvani->text(), QStringLiteral("Akın Ticaret"));
        // The totals follow right after the first paint.
        QTRY_COMPARE(w->accountPanel->lblBorc->text(), QStringLiteral("120,00 "));
        QCOMPARE(w->accountPanel->lblAlacak->text(), QStringLiteral("30,00 "));
        // 120 of debit against 30 of credit leaves the balance on the debit side, which the panel
        // shows as "BİZE BORÇLU".
        QCOMPARE(w->accountPanel->lblBakiyeDurum->text(), QStringLiteral("BİZE BORÇLU"));
        grid::DataGrid *g = w->cxGrid1DBBandedTableView1;
        QCOMPARE(g->column(QStringLiteral("OZEL_KOD_1")).caption, QStringLiteral("Proje"));
        // The grid opens sorted by entry. Movement 3 is dated before movement 2 yet is shown
        // third, and the statement's own date order appears only after "Sıralama İptal".
        QCOMPARE(shownColumn(*w, QStringLiteral("ID")), (QStringList{"1", "2", "3", "4"}));
        QVERIFY(!g->isColumnVisible(QStringLiteral("BORC_TUTAR")));
        // The TARIH footer shows the number of rows, here the account's four movements.
        QCOMPARE(g->footerText(QStringLiteral("TARIH")), QStringLiteral("4"));
    }

    // The print and design menus group their entries with separators; an entry runs the
    // routine the program set, with its caption.
    void printMenusAreGrouped()
    {
        auto w = openWindow(1);
        QVERIFY(w);
        // Turns a menu into its captions, with "-" for each separator, so the whole grouping is
        // compared at once.
        const auto captions = [](QMenu *menu) {
            QStringList list;
            for (QAction *a : menu->actions())
                list << (a->isSeparator() ? QStringLiteral("-") : a->text());
            return list;
        };
        QCOMPARE(captions(w->yazdirMenu), (QStringList{"Cari Ekstre", "Cari Ekstre Stoklu", "Cari Ekstre Detaylı", "-",
                                                       "Detaylı Çek / Senet Raporu", "Mutabakat", "Makbuz", "Dekont"}));
        QCOMPARE(captions(w->ciktiTasarlaMenu),
                 (QStringList{"Cari Ekstre", "Cari Ekstre Stoklu", "Cari Ekstre Detaylı", "-", "Detaylı Çek / Senet Raporu",
                              "Mutabakat", "-", "Tahsilat Makbuzu", "Tediye Makbuzu", "-", "Borç Dekontu", "Alacak Dekontu"}));
        QString designed;
        movements::MovementWindows::designReport = [&designed](const QString &entry, QWidget *) { designed = entry; };
        // Index 8 counts separators too: 0–2 are the statements, 3 is "-", 4–5 are the cheque
        // report and reconciliation, 6 is "-", 7 is Tahsilat Makbuzu and 8 is Tediye Makbuzu.
        w->ciktiTasarlaMenu->actions().at(8)->trigger();
        // The hook is cleared before the comparison, so a failed check cannot leave it set for
        // later tests.
        movements::MovementWindows::designReport = nullptr;
        QCOMPARE(designed, QStringLiteral("Tediye Makbuzu"));
    }

    void runningBalanceFollowsTheOrderShown()
    {
        auto w = openWindow(1);
        QVERIFY(w);
        grid::DataGrid *g = w->cxGrid1DBBandedTableView1;
        const QString balance = QStringLiteral("BAKIYE");
        // Entry order traced: B 100 gives 100, A 30 gives 70, '-' 50 leaves 70, and B 20 gives 90.
        QCOMPARE(shownColumn(*w, balance), (QStringList{"100,00", "70,00", "70,00", "90,00"}));

        // Drawing the column again (scrolling, repainting) works nothing out anew.
        const int passes = w->runningBalance->passes();
        shownColumn(*w, balance);
        g->repaint();
        QCOMPARE(w->runningBalance->passes(), passes);

        // Sorted by amount ascending: 20 (B) gives 20, 30 (A) gives -10, 50 ('-') leaves -10, and
        // 100 (B) gives 90. The last balance matches entry order because the sum does not depend
        // on order.
        g->sortBy(QStringLiteral("TUTAR"));
        QCOMPARE(shownColumn(*w, QStringLiteral("TUTAR")), (QStringList{"20,00", "30,00", "50,00", "100,00"}));
        QCOMPARE(shownColumn(*w, balance), (QStringList{"20,00", "-10,00", "-10,00", "90,00"}));

        // "Sıralama İptal": the list's own order, date then entry.
        w->btnSiralamaIptal->click();
        // In statement order, movement 1 (Dec 1), then 3 (Dec 2), then 2 (Dec 3), then 4 (Dec 4),
        // the balances are 100, 100 (the '-' row), 70 and 90.
        QCOMPARE(shownColumn(*w, QStringLiteral("ID")), (QStringList{"1", "3", "2", "4"}));
        QCOMPARE(shownColumn(*w, balance), (QStringList{"100,00", "100,00", "70,00", "90,00"}));

        // A filter sums only the rows that pass it; the balance column itself does not sort.
        g->setFilterText(QStringLiteral("EVRAK_TIPI"), QStringLiteral("ÇEK"));
        // Only movements 3 and 4 are cheques. The sum restarts at zero over them: '-' 50 leaves 0
        // and B 20 gives 20.
        QCOMPARE(shownColumn(*w, balance), (QStringList{"0,00", "20,00"}));
        g->sortBy(balance);
        // The sort on BAKIYE is refused. The sorting list stays empty because "Sıralama İptal"
        // cleared it earlier and nothing new was added.
        QVERIFY(g->sorting().isEmpty());
    }

    // Rows fetched later are summed on from the last balance, in the statement's
    // order or in the order of entry the server sorts them in; either way the
    // window shows the first rows before the rest are read.
    void runningBalanceOverFetchedBatches_data()
    {
        QTest::addColumn<bool>("byEntry");
        QTest::newRow("statement order") << false;
        QTest::newRow("order of entry, sorted by the server") << true;
    }
    void runningBalanceOverFetchedBatches()
    {
        QFETCH(bool, byEntry);
        // 1200 movements for the empty account 3, all on one date. Rows where i is divisible by 3
        // are credits, so there are 400 credits and 800 debits of 1.5 each.
        m_company->exec(QStringLiteral(
            "execute block as declare i int = 0; begin "
            "while (i < 1200) do begin "
            "insert into CARI_HAREKET (CARI_KART_ID, TARIH, BORC_ALACAK, TUTAR, ISLEM_YERI) "
            "values (3, '2026-01-01', iif(mod(:i, 3) = 0, 'A', 'B'), 1.5, 'CH'); i = i + 1; end end"));
        // The window is built directly here rather than through openWindow, so its sorting can be
        // cleared before it is shown.
        dm()->pointMovementsToAccount(3, kAccountMovementsSql);
        TFrm_Cari_Hareket w;
        if (!byEntry)
            w.cxGrid1DBBandedTableView1->clearSorting();
        w.show();
        grid::DataGrid *g = w.cxGrid1DBBandedTableView1;
        // The window's default sort is by entry and is expected to be in place unless the
        // statement-order case cleared it.
        QCOMPARE(g->sorting().isEmpty(), !byEntry);
        // Checked before the window is exposed: opening must not fetch all 1200 rows.
        QVERIFY(g->model()->rowCount() < 1200);
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        g->model()->fetchAll();
        const QStringList balances = shownColumn(w, QStringLiteral("BAKIYE"));
        // All rows appear only after fetchAll, and the running balance covers every one of them.
        QCOMPARE(balances.size(), 1200);
        // 400 credits and 800 debits of 1,50.
        QCOMPARE(balances.last(), QStringLiteral("600,00"));
        // Rows i = 0, 1, 2 are A, B, B, giving −1.50, 0.00 and then 1.50 at index 2.
        QCOMPARE(balances[2], QStringLiteral("1,50"));
    }

    void emptyListCommandsSayWhy_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("icon");
        const int info = int(ui::MsgIcon::Information);
        QTest::newRow("İşlem Güncelle") << "btnIslemGuncelle" << "Kayıt bulunamadı." << "Bilgi" << info;
        QTest::newRow("İşlem Sil") << "btnIslemSil" << "Silinecek kayıt bulunamadı." << "Bilgi" << info;
        QTest::newRow("Tümünü Sil") << "btnTumunuSil" << "Silinecek kayıt bulunamadı." << "Bilgi" << info;
        QTest::newRow("Satır Kopyala") << "btnSatirKopyala" << "Kayıt bulunamadı." << "Bilgi" << info;
        QTest::newRow("Cari Hareket Notu") << "btnHareketNotu" << "Kayıt bulunamadı !" << "Uyarı"
                                           << int(ui::MsgIcon::Warning);
    }

    void emptyListCommandsSayWhy()
    {
        QFETCH(QString, button);
        QFETCH(QString, text);
        QFETCH(QString, caption);
        QFETCH(int, icon);
        // Account 3 has no movements, so each command meets an empty list.
        auto w = openWindow(3);
        QVERIFY(w);
        ui::MessageRecorder recorder;
        w->findChild<QPushButton *>(button)->click();
        // Exactly one message is expected: no prompt comes before the explanation.
        QCOMPARE(recorder.messages().size(), 1);
        QCOMPARE(recorder.last().text, text);
        QCOMPARE(recorder.last().caption, caption);
        // The note command uses a warning and "Uyarı"; the other four commands use information and
        // "Bilgi".
        QCOMPARE(int(recorder.last().icon), icon);
    }

    void deleteAsksThenCommitsAtOnce()
    {
        auto w = openWindow(1);
        QVERIFY(w);
        QVERIFY(dm()->Tbl_Cari_Hareket->locate(QStringLiteral("ID"), 3));
        ui::MessageRecorder recorder;
        recorder.queueAnswer(ui::MsgAnswer::No);
        w->btnIslemSil->click();
        // The question is built from the movement's date, its description and the question line,
        // joined by "\n\r".
        QCOMPARE(recorder.last().text, QStringLiteral("02.12.2026\n\rÇek girişi\n\rbu kaydı silmek istiyor musunuz?"));
        QCOMPARE(recorder.last().caption, QStringLiteral("Dikkat"));
        QCOMPARE(recorder.last().buttons, ui::MsgButtons::YesNo);
        // Answering No leaves movement 3 in the database.
        QCOMPARE(committed(QStringLiteral("select count(*) from CARI_HAREKET where ID = 3")).toInt(), 1);

        w->btnIslemSil->click(); // answered Yes
        // The second answer deletes the row in committed data at once, with no "Kaydet" needed.
        QCOMPARE(committed(QStringLiteral("select count(*) from CARI_HAREKET where ID = 3")).toInt(), 0);
        // A rollback afterwards (a "Vazgeç" elsewhere) does not bring it back.
        dm()->IBTransaction->rollbackRetaining();
        // After the rollback the account still has 3 committed movements and the dataset still
        // shows 3 rows, so the deletion stayed.
        QCOMPARE(committed(QStringLiteral("select count(*) from CARI_HAREKET where CARI_KART_ID = 1")).toInt(), 3);
        QCOMPARE(dm()->Tbl_Cari_Hareket->recordCount(), 3);
    }

    void deleteAllDeletesOnlyWhatTheFilterShows()
    {
        {
            auto w = openWindow(1);
            QVERIFY(w);
            // The filter leaves only the cheques, movements 3 and 4, on view.
            w->cxGrid1DBBandedTableView1->setFilterText(QStringLiteral("EVRAK_TIPI"), QStringLiteral("ÇEK"));
            ui::MessageRecorder recorder;
            recorder.queueAnswer(ui::MsgAnswer::No);
            w->btnTumunuSil->click();
            QCOMPARE(recorder.last().text, QStringLiteral("Tümünü silmek istiyor musunuz?"));
            // Answering No deletes nothing: all 5 movements of both accounts remain.
            QCOMPARE(committed(QStringLiteral("select count(*) from CARI_HAREKET")).toInt(), 5);
            w->btnTumunuSil->click();
            // Only the filtered rows went: account 1 keeps movements 1 and 2. The debit total
            // drops from 120 to 100 because movement 4 (B 20) is gone and movement 3 had side '-'.
            QCOMPARE(committed(QStringLiteral("select count(*) from CARI_HAREKET where CARI_KART_ID = 1")).toInt(), 2);
            QCOMPARE(committed(QStringLiteral("select count(*) from CARI_HAREKET where EVRAK_TIPI = 'ÇEK'")).toInt(), 0);
            // The account's totals followed.
            QCOMPARE(w->accountPanel->lblBorc->text(), QStringLiteral("100,00 "));
            // The inner block ends the first window before the second one opens.
            w->close();
        }
        // Reopened: the rest, and no filter kept.
        auto w = openWindow(1);
        QVERIFY(w);
        QCOMPARE(shownColumn(*w, QStringLiteral("ID")), (QStringList{"1", "2"}));
        // The closed window stored its layout (Shift is not held), but the column filter was not
        // kept with it.
        QVERIFY(w->cxGrid1DBBandedTableView1->filterText(QStringLiteral("EVRAK_TIPI")).isEmpty());
    }

    void addOpensTheEntryWindowAndCancelLeavesNothing()
    {
        auto w = openWindow(1);
        QVERIFY(w);
        movements::EntryContext context{};
        movements::EntryMode mode{};
        QVariant newAccount;
        // Runs when the entry window becomes modal. It records the globals and the new row's
        // account while the row still exists, then presses "Vazgeç".
        whenModalShows<TFrm_Cari_Islem>([&](TFrm_Cari_Islem *entry) {
            context = movements::entryContext;
            mode = movements::entryMode;
            newAccount = dm()->Tbl_Cari_Hareket->value(QStringLiteral("CARI_KART_ID"));
            entry->cxButton5->click(); // "Vazgeç"
        });
        w->btnIslemEkle->click();
        QCOMPARE(context, movements::EntryContext::AccountMovements);
        QCOMPARE(mode, movements::EntryMode::Add);
        // The new movement already belonged to the account shown.
        QCOMPARE(newAccount.toInt(), 1);
        // Counted through the window's own transaction, so uncommitted rows would count too. Five
        // means the blank movement is gone and not merely uncommitted.
        QCOMPARE(Query::scalar(dm()->IBTransaction, QStringLiteral("select count(*) from CARI_HAREKET")).toInt(), 5);
        QCOMPARE(dm()->Tbl_Cari_Hareket->recordCount(), 4);
    }

    // After "Kaydet" the list stands on the movement just saved: a new one (listed by
    // its date, not last) or one changed in the middle of the list.
    void kaydetLeavesTheListOnTheSavedMovement_data()
    {
        QTest::addColumn<bool>("adding");
        QTest::newRow("İşlem Ekle") << true;
        QTest::newRow("İşlem Güncelle") << false;
    }

    void kaydetLeavesTheListOnTheSavedMovement()
    {
        QFETCH(bool, adding);
        auto w = openWindow(1);
        QVERIFY(w);
        // The update case saves movement 3. The add case starts from the same current row, and its
        // new movement gets an ID from the restarted sequence.
        QVERIFY(dm()->Tbl_Cari_Hareket->locate(QStringLiteral("ID"), 3));
        QVariant saved;
        whenModalShows<TFrm_Cari_Islem>([&](TFrm_Cari_Islem *entry) {
            saved = dm()->Tbl_Cari_Hareket->value(QStringLiteral("ID"));
            if (adding) {
                entry->ed1->setText(QStringLiteral("02.12.2026"));
                entry->ed2->setCurrentIndex(entry->ed2->findData(QStringLiteral("B")));
                // setCurrentIndex does not emit activated, so the signal is raised by hand, as a
                // user's choice would raise it.
                Q_EMIT entry->ed2->activated(entry->ed2->currentIndex());
            }
            entry->ed5->setText(QStringLiteral("75"));
            entry->cxButton4->click(); // "Kaydet"
        });
        if (adding)
            w->btnIslemEkle->click();
        else
            w->btnIslemGuncelle->click();
        // New IDs start at 10 because init restarted the sequence, so only an added movement has
        // an ID of 10 or more.
        QCOMPARE(saved.toInt() >= 10, adding);
        QCOMPARE(dm()->Tbl_Cari_Hareket->value(QStringLiteral("ID")), saved);
        // The amount 75 typed in the entry window was committed for the saved movement.
        QCOMPARE(committed(QStringLiteral("select TUTAR from CARI_HAREKET where ID = %1").arg(saved.toInt())).value<Decimal>(),
                 Decimal::fromInt(75));
        // The grid's cursor is on it too.
        QCOMPARE(shownColumn(*w, QStringLiteral("ID")).value(w->cxGrid1DBBandedTableView1->currentRow()), saved.toString());
    }

    void copyOpensAPlainMovementOnlyAndInvoicesGoToTheirWindow()
    {
        // Account 2's only movement is invoice 5, entered with ISLEM_YERI 'F'.
        auto w = openWindow(2);
        QVERIFY(w);
        // The invoice row: no copy, no message; "İşlem Güncelle" goes to the invoice window.
        ui::MessageRecorder recorder;
        w->btnSatirKopyala->click();
        QVERIFY(recorder.messages().isEmpty());
        // Copying the invoice row added nothing, not even uncommitted.
        QCOMPARE(Query::scalar(dm()->IBTransaction, QStringLiteral("select count(*) from CARI_HAREKET")).toInt(), 5);
        QList<movements::MovementWindows::InvoiceMode> invoiceOpened;
        movements::MovementWindows::invoice = [&](movements::MovementWindows::InvoiceMode mode, QWidget *) {
            invoiceOpened << mode;
        };
        // (An entry window opened here would wait for a click that never comes.)
        w->btnIslemGuncelle->click();
        // "İşlem Güncelle" on an invoice opens the invoice window in change mode and does not open
        // the movement entry window.
        QCOMPARE(invoiceOpened, (QList<movements::MovementWindows::InvoiceMode>{movements::MovementWindows::InvoiceMode::Change}));
        w->close();

        // A plain movement is copied whole but for its key; "Vazgeç" removes the copy.
        auto w1 = openWindow(1);
        // Movement 3 has a note and side '-', so the copy can be checked field by field.
        QVERIFY(dm()->Tbl_Cari_Hareket->locate(QStringLiteral("ID"), 3));
        QVariantMap copy;
        movements::EntryMode mode{};
        whenModalShows<TFrm_Cari_Islem>([&](TFrm_Cari_Islem *entry) {
            Dataset *m = dm()->Tbl_Cari_Hareket;
            for (const char *f : {"ID", "TUTAR", "NOTLAR", "EVRAK_TIPI", "BORC_ALACAK"})
                copy.insert(QString::fromLatin1(f), m->value(QString::fromLatin1(f)));
            mode = movements::entryMode;
            entry->cxButton5->click();
        });
        w1->btnSatirKopyala->click();
        QCOMPARE(mode, movements::EntryMode::Add);
        // The copy got a new key from the restarted sequence; every other checked field matches
        // movement 3.
        QVERIFY(copy.value("ID").toInt() >= 10);
        QCOMPARE(copy.value("TUTAR").value<Decimal>(), Decimal::fromInt(50));
        QCOMPARE(copy.value("NOTLAR").toString(), QStringLiteral("portföyde"));
        QCOMPARE(copy.value("EVRAK_TIPI").toString(), QStringLiteral("ÇEK"));
        // After "Vazgeç" the copy is gone, and the count through the window's transaction is back
        // to 5.
        QCOMPARE(Query::scalar(dm()->IBTransaction, QStringLiteral("select count(*) from CARI_HAREKET")).toInt(), 5);
    }

    void invoiceAddInsertsNothingWithoutTheInvoiceWindow()
    {
        auto w = openWindow(1);
        QVERIFY(w);
        w->btnFaturaEkle->click();
        // Without an invoice routine, the command leaves no row behind, not even uncommitted.
        QCOMPARE(Query::scalar(dm()->IBTransaction, QStringLiteral("select count(*) from CARI_HAREKET")).toInt(), 5);
        QString place;
        movements::MovementWindows::invoice = [&](movements::MovementWindows::InvoiceMode, QWidget *) {
            // Runs while the invoice window would be open, so it sees the row the command
            // prepared: an invoice entry ('F') of type FATURA.
            place = dm()->Tbl_Cari_Hareket->value(QStringLiteral("ISLEM_YERI")).toString() + "/" +
                    dm()->Tbl_Cari_Hareket->value(QStringLiteral("EVRAK_TIPI")).toString();
        };
        w->btnFaturaEkle->click();
        QCOMPARE(place, QStringLiteral("F/FATURA"));
    }

    void noteButtonsFollowTheAccountAndTheFocusedMovement()
    {
        auto w = openWindow(1);
        QVERIFY(w);
        // Account 1 has no note, so its note button stays hidden.
        QVERIFY(!w->btnNotuVar->isVisible());
        grid::DataGrid *g = w->cxGrid1DBBandedTableView1;
        // Rows are counted from zero in entry order, so row 2 is movement 3.
        g->setCurrentRow(2); // movement 3, with a note
        QVERIFY(w->btnHareketNotu->isVisible());
        g->setCurrentRow(1);
        QVERIFY(!w->btnHareketNotu->isVisible());
        w->close();
        auto w2 = openWindow(2);
        // Account 2 has the note 'aranacak', so its note button shows.
        QVERIFY(w2->btnNotuVar->isVisible());
    }

    void layoutIsStoredUnlessShiftIsHeld()
    {
        {
            auto w = openWindow(1);
            w->cxGrid1DBBandedTableView1->setColumnWidth(QStringLiteral("ACIKLAMA"), 321);
            m_shift = true;
            // With Shift held at close, the width of 321 is not stored.
            w->close(); // not stored
        }
        m_shift = false;
        {
            auto w = openWindow(1);
            // 200 is the default width, so the previous close stored nothing.
            QCOMPARE(w->cxGrid1DBBandedTableView1->columnWidth(QStringLiteral("ACIKLAMA")), 200);
            w->cxGrid1DBBandedTableView1->setColumnWidth(QStringLiteral("ACIKLAMA"), 321);
            w->close();
        }
        {
            auto w = openWindow(1);
            // A close without Shift stored the width, and the next window read it back.
            QCOMPARE(w->cxGrid1DBBandedTableView1->columnWidth(QStringLiteral("ACIKLAMA")), 321);
            w->close();
        }
        m_shift = true;
        auto w = openWindow(1);
        // With Shift held at opening, the stored width is not applied and the default 200 shows.
        QCOMPARE(w->cxGrid1DBBandedTableView1->columnWidth(QStringLiteral("ACIKLAMA")), 200);
        // Closing closes both datasets.
        w->close();
        // Both the movement dataset and the account dataset it uses are closed when the window
        // closes.
        QVERIFY(!dm()->Tbl_Cari_Hareket->isActive());
        QVERIFY(!dm()->Tbl_Cari_Hareket_Cari->isActive());
    }

    // "Tümünü Sil" is one step: a movement another user holds, changed or deleted stops
    // it, nothing it deleted before stays pending for a later "Kaydet" to make
    // permanent, and the message names the movement that stopped it.
    void deleteAllIsAllOrNothing_data()
    {
        QTest::addColumn<QString>("otherSql");
        QTest::addColumn<bool>("otherCommits");
        QTest::addColumn<QStringList>("remaining");
        const QStringList all{"1", "2", "3", "4"};
        // The other connection's uncommitted update holds movement 3. The rows stay as they were
        // in every case except the deleted one, where movement 3 is gone.
        QTest::newRow("held by another user") << "update CARI_HAREKET set ACIKLAMA = 'öteki' where ID = 3" << false << all;
        QTest::newRow("changed by another user") << "update CARI_HAREKET set TUTAR = 55 where ID = 3" << true << all;
        QTest::newRow("deleted by another user") << "delete from CARI_HAREKET where ID = 3" << true << QStringList{"1", "2", "4"};
    }
    void deleteAllIsAllOrNothing()
    {
        QFETCH(QString, otherSql);
        QFETCH(bool, otherCommits);
        QFETCH(QStringList, remaining);
        auto w = openWindow(1);
        QVERIFY(w);
        // A second connection to the company database plays the other user.
        const auto other = m_company->otherComputer();
        other->exec(otherSql);
        if (otherCommits)
            other->commit();
        ui::MessageRecorder recorder;
        recorder.queueAnswer(ui::MsgAnswer::Yes);
        w->btnTumunuSil->click();
        // Two messages: the confirmation answered Yes, then the failure.
        QCOMPARE(recorder.messages().size(), 2);
        // The text names movement 3 by the date and amount the window holds. In the "changed" case
        // the stored amount is already 55, yet the message still says 50,00.
        QVERIFY2(recorder.last().text.startsWith(QStringLiteral("Hareketlerin hiçbiri silinmedi: 02.12.2026 tarihli 50,00 "
                                                                "tutarındaki \u201cÇek girişi\u201d hareketi silinemedi.")),
                 qPrintable(recorder.last().text));
        // Nothing pending: committing the window's transaction now deletes nothing.
        dm()->IBTransaction->commitRetaining();
        // The window's commit runs first, so any deletion left pending would become permanent
        // here. The other connection's commit then ends the hold in the first case.
        other->commit();
        QCOMPARE(committed(QStringLiteral("select list(ID) from (select ID from CARI_HAREKET where CARI_KART_ID = 1 order by ID)"))
                     .toString(),
                 remaining.join(u','));
        // The grid matches the database afterwards: in the "deleted" case it no longer lists
        // movement 3.
        QCOMPARE(shownColumn(*w, QStringLiteral("ID")), remaining);
    }
};

QTEST_MAIN(TestCariHareket)
#include "tst_tfrm_cari_hareket.moc"

// The accounts page of the main window on a real company database.
#include "AccountGroupTree.h"
#include "AccountsPage.h"
#include "CompanyFixture.h"
#include "ShellWindows.h"

#include "DataGrid.h"
#include "Db.h"
#include "FooterValues.h"
#include "MessageRecorder.h"
#include "ModalWindows.h"
#include "TFrm_Toplu_Belge.h"
#include "TFrm_Cari_Kart.h"
#include "TFrm_DataModule.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>

using namespace db;

// The company database is built once per run and reset before each test, then seeded with four
// accounts (three in group 1, one in group 2) and four movements. Each test gets a new page,
// destroyed in cleanup. The page opens on group 1, so the list starts with three accounts.
class TestAccountsPage : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<testsupport::CompanyFixture> m_company;
    std::unique_ptr<AccountsPage> m_page;
    TFrm_DataModule *dm() const { return m_company->module(); }
    // The accounts dataset that the page's grid shows and that the tests count and locate in.
    Dataset *list() const { return dm()->Tbl_Cari_Liste; }

    // Buttons are looked up by object name, so renaming one on the page breaks every test that
    // clicks it.
    void click(const char *button) { QTest::mouseClick(m_page->findChild<QPushButton *>(QString::fromLatin1(button)), Qt::LeftButton); }

private Q_SLOTS:
    void initTestCase() { m_company = std::make_unique<testsupport::CompanyFixture>(); }

    void init()
    {
        m_company->reset();
        // 'B' rows are debits and 'A' rows credits: account 1 has debit 100, account 2 debit 250
        // and credit 400, account 3 credit 75, and account 4 nothing. Movement ids rise while
        // their dates fall, so entry order and date order differ, which the movements test relies
        // on.
        m_company->exec(QStringLiteral(
            "execute block as begin "
            "insert into CARI_GRUP (PR_ID, PR_PARENT, PR_NAME) values (1, -1, 'Müşteriler'); "
            "insert into CARI_GRUP (PR_ID, PR_PARENT, PR_NAME) values (2, 1, 'İstanbul'); "
            "insert into CARI_GRUP (PR_ID, PR_PARENT, PR_NAME) values (3, null, 'Boş Grup'); "
            "insert into CARI_KART (ID, UNVANI, CARI_GRUP_ID) values (1, 'İpek Tekstil', 1); "
            "insert into CARI_KART (ID, UNVANI, CARI_GRUP_ID) values (2, 'Irmak Gıda', 1); "
            "insert into CARI_KART (ID, UNVANI, CARI_GRUP_ID) values (3, 'Şahin Oto', 1); "
            "insert into CARI_KART (ID, UNVANI, CARI_GRUP_ID) values (4, 'Çağlar İnşaat', 2); "
            "insert into CARI_HAREKET (ID, CARI_KART_ID, TARIH, BORC_ALACAK, TUTAR, ISLEM_YERI) values (1, 1, '2026-01-05', 'B', 100, 'CH'); "
            "insert into CARI_HAREKET (ID, CARI_KART_ID, TARIH, BORC_ALACAK, TUTAR, ISLEM_YERI) values (2, 2, '2026-01-04', 'B', 250, 'CH'); "
            "insert into CARI_HAREKET (ID, CARI_KART_ID, TARIH, BORC_ALACAK, TUTAR, ISLEM_YERI) values (3, 2, '2026-01-03', 'A', 400, 'CH'); "
            "insert into CARI_HAREKET (ID, CARI_KART_ID, TARIH, BORC_ALACAK, TUTAR, ISLEM_YERI) values (4, 3, '2026-01-02', 'A', 75, 'CH'); "
            "end"));
        // Restarting the sequence keeps the ids of new cards clear of the seeded ids 1 to 4.
        m_company->exec(QStringLiteral("alter sequence GEN_CARI_KART_ID restart with 10"));
        dm()->Tbl_Tanimlar->open();
        // Clears the movements hook that accountMovementsRepointsDatasets sets, so no test
        // inherits another's replacement window; cleanup clears it again.
        ShellWindows::accountMovements = nullptr;
        m_page = std::make_unique<AccountsPage>();
        m_page->resize(1200, 700);
        m_page->show();
        m_page->pageShow(false);
    }

    void cleanup()
    {
        m_page.reset();
        ShellWindows::accountMovements = nullptr;
    }

    // "Toplu Belge Oluştur" stands below the report entries, so no entry's number
    // moves, and opens the batch documents window on the group focused in the tree.
    void batchDocumentsFromTheReportsMenu()
    {
        // The batch window reads the group focused in the group list, so group 2 is located first
        // and the handler expects the group scope to be checked.
        QVERIFY(dm()->Tbl_Cari_Grup_Liste->locate(QStringLiteral("PR_ID"), 2));
        const QList<QAction *> actions = m_page->raporlarMenu->actions();
        // The new entry must be last, with a separator just before it, so the report entries above
        // keep their positions.
        QAction *batch = actions.last();
        QCOMPARE(batch->text(), QStringLiteral("Toplu Belge Oluştur"));
        QVERIFY(actions[actions.size() - 2]->isSeparator());
        bool opened = false;
        testsupport::whenModalShows<TFrm_Toplu_Belge>([&opened](TFrm_Toplu_Belge *w) {
            // The radio button is read before Vazgec closes the window, and the lambda writes
            // through a reference that lives past the modal call.
            opened = w->Kapsam_Grup->isChecked();
            w->Vazgec->click();
        });
        batch->trigger();
        QVERIFY(opened);
    }

    void groupTreeDrivesTheList()
    {
        // The top level holds groups 1 and 3; İstanbul (group 2) is the first child of group 1.
        QCOMPARE(m_page->cxDBTreeList1->topLevelItemCount(), 2);
        QCOMPARE(m_page->cxDBTreeList1->topLevelItem(0)->child(0)->text(0), QStringLiteral("İstanbul"));
        QCOMPARE(list()->recordCount(), 3);
        m_page->cxDBTreeList1->selectGroup(2);
        QCOMPARE(list()->recordCount(), 1);
        QCOMPARE(list()->field(QStringLiteral("UNVANI")).asString(), QStringLiteral("Çağlar İnşaat"));
    }

    // Commands that need an account say so in an empty group.
    void emptyGroupMessages_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("caption");
        // Each row pairs a button with the exact text and caption of the message it must show. The
        // texts are compared character for character.
        QTest::newRow("change") << "CariGuncelle" << "Değiştirilecek kayıt bulunumadı !" << "Bilgi";
        QTest::newRow("delete") << "CariSil" << "Silinecek kayıt bulunumadı !" << "Bilgi";
        QTest::newRow("notes") << "Notlar" << "Kayıt bulunamadı !" << "Uyarı";
        QTest::newRow("copy") << "SatirKopyala" << "Kayıt bulunamadı." << "Bilgi";
    }
    void emptyGroupMessages()
    {
        QFETCH(QString, button);
        QFETCH(QString, text);
        QFETCH(QString, caption);
        // Group 3 has no accounts, so every command in the table meets an empty list.
        m_page->cxDBTreeList1->selectGroup(3);
        QVERIFY(list()->isEmpty());
        ui::MessageRecorder recorder;
        click(button.toLatin1().constData());
        // Exactly one message: a second box or a follow-up question would fail here.
        QCOMPARE(recorder.messages().size(), 1);
        QCOMPARE(recorder.last().text, text);
        QCOMPARE(recorder.last().caption, caption);
        // Telling that a list is empty is information, whatever the caption says.
        QCOMPARE(recorder.last().icon, ui::MsgIcon::Information);
    }

    // "Cari Ekle" posts a new card in the selected group and opens the editor on it;
    // "Cari Güncelle" opens it on the focused account.
    void addAndChangeOpenTheCardEditor()
    {
        m_page->cxDBTreeList1->selectGroup(2);
        QString seen;
        // The timer is queued before the click and fires inside the card editor's modal loop. It
        // records the card's "UNVANI/CARI_GRUP_ID" and then closes with cxButton2 (save) or
        // cxButton3 (without save). seen is captured by reference and is read only after the click
        // returns.
        auto closeWith = [&](bool save) {
            QTimer::singleShot(0, this, [&, save] {
                auto *card = qobject_cast<TFrm_Cari_Kart *>(QApplication::activeModalWidget());
                QVERIFY(card);
                seen = QStringLiteral("%1/%2").arg(dm()->Tbl_Cari_Kart->field(QStringLiteral("UNVANI")).asString())
                           .arg(dm()->Tbl_Cari_Kart->field(QStringLiteral("CARI_GRUP_ID")).asInteger());
                (save ? card->cxButton2 : card->cxButton3)->click();
            });
        };
        closeWith(false);
        click("CariEkle");
        // "/2" is a blank name in group 2: the new card takes the group selected in the tree.
        QCOMPARE(seen, QStringLiteral("/2"));
        QVERIFY(TFrm_Cari_Kart::groupPreset);
        // Still the four seeded cards, so the card posted by Cari Ekle is not kept when the editor
        // is closed without saving.
        QCOMPARE(Query::scalar(dm()->IBTransaction1, QStringLiteral("select count(*) from CARI_KART")).toInt(), 4);

        closeWith(true);
        click("CariGuncelle");
        // Change opens on the focused account 4, and after saving the list still stands on it.
        QCOMPARE(seen, QStringLiteral("Çağlar İnşaat/2"));
        QCOMPARE(list()->field(QStringLiteral("ID")).asInteger(), 4);
    }

    void deleteChecksMovementsAndAsks()
    {
        ui::MessageRecorder recorder;
        // Account 1 has movement 1, so the delete is refused without a question.
        QVERIFY(list()->locate(QStringLiteral("ID"), 1));
        click("CariSil");
        QCOMPARE(recorder.last().text, QStringLiteral("Hareket gören kayıt silinemez !"));
        QCOMPARE(list()->recordCount(), 3);

        // With its movement gone, the delete asks first. A queued No leaves all three rows; a
        // queued Yes removes one.
        m_company->exec(QStringLiteral("delete from CARI_HAREKET where CARI_KART_ID = 1"));
        recorder.clear();
        recorder.queueAnswer(ui::MsgAnswer::No);
        click("CariSil");
        QCOMPARE(recorder.last().text, QStringLiteral("Bu kaydı silmek istiyor musunuz ?"));
        QCOMPARE(recorder.last().caption, QStringLiteral("Dikkat"));
        QCOMPARE(recorder.last().buttons, ui::MsgButtons::YesNo);
        QCOMPARE(list()->recordCount(), 3);
        recorder.queueAnswer(ui::MsgAnswer::Yes);
        click("CariSil");
        QCOMPARE(list()->recordCount(), 2);
        // Committed at once: another connection no longer sees it.
        Database reader;
        reader.setFileName(dm()->IBDatabase->fileName());
        reader.open();
        Transaction tr(&reader);
        QCOMPARE(Query::scalar(&tr, QStringLiteral("select count(*) from CARI_KART where ID = 1")).toInt(), 0);
    }

    // Debit 100 and 250 and credit 400 pass the filter: balance 50 on the credit side.
    void footerBalanceFollowsTheFilter()
    {
        grid::DataGrid *g = m_page->cxGrid1;
        g->setFilterText(QStringLiteral("UNVANI"), QStringLiteral("i"));
        QCOMPARE(list()->recordCount(), 2); // İpek and Şahin: the Turkish "i" matches "İ", not "I"
        g->setFilterText(QStringLiteral("UNVANI"), QString());
        // The "i" filter is cleared before "k" is set. Debits are 100 + 250 = 350 and the credit
        // is 400, so the balance is 400 − 350 = 50 on the credit side "A".
        g->setFilterText(QStringLiteral("UNVANI"), QStringLiteral("k"));
        QCOMPARE(list()->recordCount(), 2); // İpek Tekstil, Irmak Gıda
        QCOMPARE(g->footerText(QStringLiteral("TOPLAM_BORC")), QStringLiteral("350,00"));
        QCOMPARE(g->footerText(QStringLiteral("TOPLAM_ALACAK")), QStringLiteral("400,00"));
        QCOMPARE(g->footerText(QStringLiteral("TOPLAM_BAKIYE")), QStringLiteral("50,00"));
        QCOMPARE(g->footerText(QStringLiteral("BAKIYE_DURUM")), QStringLiteral("  A"));
        // Without the filter, group 1's three accounts give debits 350 and credits 400 + 75 = 475,
        // so the balance is 125, still "A".
        click("FiltrelemeIptal");
        QCOMPARE(list()->recordCount(), 3);
        QCOMPARE(g->footerText(QStringLiteral("TOPLAM_BAKIYE")), QStringLiteral("125,00"));
        QCOMPARE(g->footerText(QStringLiteral("BAKIYE_DURUM")), QStringLiteral("  A"));
        QCOMPARE(g->footerText(QStringLiteral("NOT_GOSTER")).trimmed(), QStringLiteral("3"));
    }

    void balanceFooterRule_data()
    {
        QTest::addColumn<QString>("debit");
        QTest::addColumn<QString>("credit");
        QTest::addColumn<bool>("rows");
        QTest::addColumn<QString>("balance");
        QTest::addColumn<QString>("state");
        // The balance is the absolute difference and the state follows the larger side. 300 − 100
        // gives 200 and "B". 100 against 400 gives 300 and "A". 50 against 50 gives 0 and "K".
        // Amounts print with a decimal comma, and the state carries two leading spaces.
        QTest::newRow("owes us") << "300.00" << "100.00" << true << "200,00" << "  B";
        QTest::newRow("we owe") << "100.00" << "400.00" << true << "300,00" << "  A";
        QTest::newRow("closed") << "50.00" << "50.00" << true << "0,00" << "  K";
        // With no rows, computeBalanceFooter leaves both fields as they were, here empty.
        QTest::newRow("empty list keeps the grid's values") << "0" << "0" << false << "" << "";
    }
    void balanceFooterRule()
    {
        QFETCH(QString, debit);
        QFETCH(QString, credit);
        QFETCH(bool, rows);
        QFETCH(QString, balance);
        QFETCH(QString, state);
        grid::FooterValues footer;
        footer.setNumber(QStringLiteral("TOPLAM_BORC"), *Decimal::parse(debit), QStringLiteral(",0.00"));
        footer.setNumber(QStringLiteral("TOPLAM_ALACAK"), *Decimal::parse(credit), QStringLiteral(",0.00"));
        AccountsPage::computeBalanceFooter(footer, rows);
        QCOMPARE(footer.text(QStringLiteral("TOPLAM_BAKIYE")), balance);
        QCOMPARE(footer.text(QStringLiteral("BAKIYE_DURUM")), state);
    }

    void showAllSurvivesLeavingThePage()
    {
        // "Tümünü Göster" switches the page to all four accounts and renames itself "Gruplandır".
        // The state must survive pageLeave and pageShow, and a second trigger returns to group 1's
        // three accounts.
        m_page->TumunuGosterAction->trigger();
        QVERIFY(!m_page->isGrouped());
        QCOMPARE(m_page->TumunuGosterAction->text(), QStringLiteral("Gruplandır"));
        QCOMPARE(list()->recordCount(), 4);
        m_page->pageLeave(false);
        m_page->pageShow(false);
        QVERIFY(!m_page->isGrouped());
        QCOMPARE(list()->recordCount(), 4);
        m_page->TumunuGosterAction->trigger();
        QVERIFY(m_page->isGrouped());
        QCOMPARE(m_page->TumunuGosterAction->text(), QStringLiteral("Tümünü Göster"));
        QCOMPARE(list()->recordCount(), 3);
    }

    // In the all-accounts view, after leaving and re-entering the page, changing or copying an
    // account keeps its group (no group is chosen there), and "Kaydet" shows the account in the list.
    void allAccountsViewKeepsGroupsAndShowsTheSavedAccount_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("savedId");
        QTest::newRow("change") << "CariGuncelle" << 4;
        QTest::newRow("copy") << "SatirKopyala" << 0; // the new account
    }
    void allAccountsViewKeepsGroupsAndShowsTheSavedAccount()
    {
        QFETCH(QString, button);
        QFETCH(int, savedId);
        // An earlier "Cari Ekle" left the preset on for the run.
        TFrm_Cari_Kart::groupPreset = true;
        m_page->TumunuGosterAction->trigger();
        m_page->pageLeave(false);
        m_page->pageShow(false);
        QVERIFY(list()->locate(QStringLiteral("ID"), 4));
        // The timer runs in the card editor's modal loop, renames the account and saves with
        // cxButton2.
        QTimer::singleShot(0, this, [] {
            auto *card = qobject_cast<TFrm_Cari_Kart *>(QApplication::activeModalWidget());
            QVERIFY(card);
            card->textEditor(QStringLiteral("UNVANI"))->setText(QStringLiteral("Çağlar Yapı"));
            card->cxButton2->click();
        });
        click(button.toLatin1().constData());
        // A copy's id is only known after it is saved, so it is read back as the largest committed
        // id.
        if (savedId == 0)
            savedId = m_company->committed(QStringLiteral("select max(ID) from CARI_KART")).toInt();
        // A copy must have a new id above the seeded ones; only a change may keep id 4.
        QVERIFY(savedId > 4 || button == QLatin1String("CariGuncelle"));
        // Both the change and the copy must keep group 2, even though the all-accounts view has no
        // group chosen and groupPreset is on.
        QCOMPARE(m_company->committed(QStringLiteral("select CARI_GRUP_ID from CARI_KART where ID = %1").arg(savedId)).toInt(), 2);
        QCOMPARE(m_company->committed(QStringLiteral("select UNVANI from CARI_KART where ID = %1").arg(savedId)).toString(),
                 QStringLiteral("Çağlar Yapı"));
        // The list must stand on the saved record and show its new name, so the saved account is
        // visible after the editor closes.
        QCOMPARE(list()->field(QStringLiteral("ID")).asInteger(), savedId);
        QCOMPARE(list()->field(QStringLiteral("UNVANI")).asString(), QStringLiteral("Çağlar Yapı"));
        // Reset here so the preset does not carry into later tests.
        TFrm_Cari_Kart::groupPreset = false;
    }

    void columnViews()
    {
        grid::DataGrid *g = m_page->cxGrid1;
        // The plain view hides phones. "Telefonlar" shows phone and fax and hides the balance
        // columns, and "Bakiyeler" does the reverse.
        QVERIFY(!g->isColumnVisible(QStringLiteral("TEL_NO_1")));
        m_page->TelefonlarAction->trigger();
        QVERIFY(g->isColumnVisible(QStringLiteral("TEL_NO_1")) && g->isColumnVisible(QStringLiteral("FAKS_NO")));
        QVERIFY(!g->isColumnVisible(QStringLiteral("BAKIYE_DURUM")) && !g->isColumnVisible(QStringLiteral("TOPLAM_BORC")));
        m_page->BakiyelerAction->trigger();
        QVERIFY(g->isColumnVisible(QStringLiteral("TOPLAM_BAKIYE")) && g->isColumnVisible(QStringLiteral("BAKIYE_DURUM")));
        QVERIFY(!g->isColumnVisible(QStringLiteral("TEL_NO_1")));
        m_page->BakiyelerAction->trigger(); // back to the plain view
        QVERIFY(g->isColumnVisible(QStringLiteral("BAKIYE_DURUM")));
        QVERIFY(!g->isColumnVisible(QStringLiteral("TOPLAM_BAKIYE")) && !g->isColumnVisible(QStringLiteral("TEL_NO_1")));
    }

    // "Cari İşlemler >>" points the movement datasets at the focused account, in order of
    // entry as the window shows them (its statement's date order stays for printing), and
    // re-reads the list at the same record number afterwards.
    void accountMovementsRepointsDatasets()
    {
        // Account 2 has movement 2 (dated 4 January) and movement 3 (dated 3 January).
        QVERIFY(list()->locate(QStringLiteral("ID"), 2));
        QString seen;
        // The hook replaces the movements window. It records the pointed card id, the movement
        // count and the first movement id, then changes movement 3 so that the list re-read
        // afterwards can be told apart from the old one.
        ShellWindows::accountMovements = [&](QWidget *) {
            seen = QStringLiteral("%1:%2:%3").arg(dm()->Tbl_Cari_Hareket_Cari->field(QStringLiteral("ID")).asInteger())
                       .arg(dm()->Tbl_Cari_Hareket->recordCount())
                       .arg(dm()->Tbl_Cari_Hareket->field(QStringLiteral("ID")).asInteger());
            Query::exec(dm()->IBTransaction, QStringLiteral("update CARI_HAREKET set TUTAR = 300 where ID = 3"));
        };
        click("CariIslemler");
        QCOMPARE(seen, QStringLiteral("2:2:2")); // movement 2 was entered first, though dated after 3
        // The window's dataset is ordered on the server by ID first, that is, by entry order.
        QCOMPARE(dm()->Tbl_Cari_Hareket->serverOrder().value(0).field, QStringLiteral("ID"));
        // Irmak Gıda is the second row; the re-read list comes back to the same record number.
        QCOMPARE(list()->recNo(), 2);
        // Account 2's credit now reads 300 from the update made inside the hook, which proves the
        // list was re-read.
        QCOMPARE(list()->field(QStringLiteral("TOPLAM_ALACAK")).asDecimal(), Decimal(300, 0));
    }

    void layoutIsStoredOnLeaveUnlessShift()
    {
        // The grid layout is stored in the file CariTanimlar in the settings folder.
        const QString file = m_company->settingsFolder() + QStringLiteral("/CariTanimlar");
        m_page->cxGrid1->setColumnWidth(QStringLiteral("UNVANI"), 321);
        // true skips the save: no file is written.
        m_page->pageLeave(true);
        QVERIFY(!QFile::exists(file));
        m_page->pageShow(false);
        // false writes the layout, so the width 321 returns on the next pageShow even after the
        // width is set to 100.
        m_page->pageLeave(false);
        QVERIFY(QFile::exists(file));
        m_page->cxGrid1->setColumnWidth(QStringLiteral("UNVANI"), 100);
        m_page->pageShow(false);
        QCOMPARE(m_page->cxGrid1->columnWidth(QStringLiteral("UNVANI")), 321);
    }

    // A layout file that cannot be written is a warning; the page is left all the same.
    void unwritableLayoutDoesNotTrapThePage()
    {
        const QString file = m_company->settingsFolder() + QStringLiteral("/CariTanimlar");
        QVERIFY(QDir().mkpath(file)); // a folder where the file should go: even root cannot write it
        ui::MessageRecorder recorder;
        m_page->pageLeave(false);
        // The list is closed even though the layout could not be written.
        QVERIFY(!list()->isActive());
        QCOMPARE(recorder.messages().size(), 1);
        QVERIFY2(recorder.last().text.startsWith(QStringLiteral("Tablo düzeni kaydedilemedi")), qPrintable(recorder.last().text));
        // The folder is removed and the page shown again so that cleanup meets an ordinary page.
        QDir(file).removeRecursively();
        m_page->pageShow(false);
    }

    void exportWritesTheFilteredRows()
    {
        QTemporaryDir dir;
        const QString path = dir.path() + QStringLiteral("/cariler.xls");
        // The chooser returns a fixed path instead of asking the user; it is reset right after the
        // click so later tests get the normal chooser.
        grid::DataGrid::exportFileChooser = [path] { return path; };
        // "şahin" matches only Şahin Oto, so the export holds one row.
        m_page->cxGrid1->setFilterText(QStringLiteral("UNVANI"), QStringLiteral("şahin"));
        ui::MessageRecorder recorder;
        click("ExceleAktar");
        grid::DataGrid::exportFileChooser = nullptr;
        QVERIFY(QFileInfo(path).size() > 0);
        // The file is proposed under the list's name and today's date; the user is told where it went.
        QCOMPARE(QFileInfo(m_page->cxGrid1->proposedExportFile()).fileName(),
                 QStringLiteral("Cari Hesaplar %1.xls").arg(QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"))));
        QCOMPARE(recorder.last().text, QStringLiteral("Dosya kaydedildi:\n") + QDir::toNativeSeparators(path));
        QCOMPARE(m_page->cxGrid1->exportTable().rows.size(), 1);
    }
};

QTEST_MAIN(TestAccountsPage)
#include "tst_accountspage.moc"

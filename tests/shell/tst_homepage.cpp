// The due list of the home page on a real company database: today's, all,
// a date range through the "Sorgulama" window, and the way to an account's
// movements and back.
#include "CompanyFixture.h"
#include "HomePage.h"
#include "ModalWindows.h"
#include "ShellWindows.h"

#include "BandView.h"
#include "CommandBar.h"
#include "DataGrid.h"
#include "Db.h"
#include "MessageRecorder.h"
#include "ReportFilter.h"
#include "TFrm_DataModule.h"
#include "TFrm_Rapor_Filtre.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QToolButton>
#include <QPushButton>
#include <QLabel>
#include <QtTest>

using namespace db;
using testsupport::whenModalShows;

// Runs the home page's due list against a real company database. Each test starts from the same
// five movements, with two of them due on the day of the run.
class TestHomePage : public QObject
{
    Q_OBJECT
private:
    // Created once for the whole run and reset before each test.
    std::unique_ptr<testsupport::CompanyFixture> m_company;
    // Built anew in each init and destroyed in cleanup, so no test sees another test's grid state.
    std::unique_ptr<HomePage> m_page;
    TFrm_DataModule *dm() const { return m_company->module(); }
    // This is the dataset the grid shows, so its rows reflect the page's query and the grid's
    // column filters.
    Dataset *dueList() const { return dm()->Tbl_Vade_Listesi; }

    // Buttons are found by object name, so the tests do not depend on captions, which may be
    // hidden in the overflow menu.
    void click(const char *button) { m_page->findChild<QPushButton *>(QString::fromLatin1(button))->click(); }

    // IDs are read in dataset row order, which is the order the list holds them after sorting and
    // filtering.
    QStringList listedIds() const
    {
        QStringList ids;
        for (int row = 0; row < dueList()->recordCount(); ++row)
            ids << dueList()->rowValue(row, QStringLiteral("ID")).toString();
        return ids;
    }

private Q_SLOTS:
    void initTestCase() { m_company = std::make_unique<testsupport::CompanyFixture>(); }

    void init()
    {
        // TODAY is bound from QDate::currentDate, so movements 1 and 2 are due today whatever day
        // the test runs, while the fixed 2026 dates give the range queries stable answers.
        m_company->reset();
        // 1: entered years ago, due today; 2: due today; 3: no due date; 4: due in March,
        // entered in January; 5: due in April, entered in March.
        m_company->exec(
            QStringLiteral("execute block (today date = :TODAY) as begin "
                           "insert into CARI_KART (ID, UNVANI, CARI_KODU, TEL_NO_1) values (1, 'Akın Ticaret', 'A1', '555'); "
                           "insert into CARI_KART (ID, UNVANI) values (2, 'Beta Yapı'); "
                           "insert into CARI_HAREKET (ID, CARI_KART_ID, TARIH, VADE_TARIHI, BORC_ALACAK, TUTAR, ISLEM_YERI) "
                           "values (1, 1, '2019-05-01', :today, 'B', 100, 'CH'); "
                           "insert into CARI_HAREKET (ID, CARI_KART_ID, TARIH, VADE_TARIHI, BORC_ALACAK, TUTAR, ISLEM_YERI) "
                           "values (2, 2, :today, :today, 'A', 40, 'CH'); "
                           "insert into CARI_HAREKET (ID, CARI_KART_ID, TARIH, BORC_ALACAK, TUTAR, ISLEM_YERI) "
                           "values (3, 1, '2026-02-01', 'B', 10, 'CH'); "
                           "insert into CARI_HAREKET (ID, CARI_KART_ID, TARIH, VADE_TARIHI, BORC_ALACAK, TUTAR, ISLEM_YERI) "
                           "values (4, 1, '2026-01-10', '2026-03-15', 'B', 20, 'CH'); "
                           "insert into CARI_HAREKET (ID, CARI_KART_ID, TARIH, VADE_TARIHI, BORC_ALACAK, TUTAR, ISLEM_YERI) "
                           "values (5, 2, '2026-03-05', '2026-04-20', 'A', 30, 'CH'); "
                           "end"),
            {{QStringLiteral("TODAY"), QDate::currentDate()}});
        // Both hooks are cleared before the page is built, so a handler left over from an earlier
        // test cannot catch this test's clicks.
        ShellWindows::accountMovements = nullptr;
        ShellWindows::dueListReport = nullptr;
        m_page = std::make_unique<HomePage>();
        m_page->resize(1200, 700);
        m_page->show();
        // This loads the page's first view, today's due movements.
        m_page->pageShow(false);
    }

    void cleanup()
    {
        // The page is destroyed before the hooks are cleared, so nothing it does while closing can
        // reach a stale handler.
        m_page.reset();
        ShellWindows::accountMovements = nullptr;
        ShellWindows::dueListReport = nullptr;
    }

    void showListsTodaysDueMovementsOnly()
    {
        QCOMPARE(listedIds(), (QStringList{"1", "2"}));
        // The footer of VADE_TARIHI counts rows (2); BORC_TUTAR adds only the debit 'B' movement
        // 1, which is 100, because movement 2 is a credit of 40.
        QCOMPARE(m_page->cxGrid1->footerText(QStringLiteral("VADE_TARIHI")), QStringLiteral("2"));
        QCOMPARE(m_page->cxGrid1->footerText(QStringLiteral("BORC_TUTAR")), QStringLiteral("100,00"));
        // The current record is the first row, movement 1, with the account code A1 taken from
        // CARI_KART.
        QCOMPARE(dueList()->value(QStringLiteral("CARI_KODU")).toString(), QStringLiteral("A1"));
        // "Tümünü Göster" lists every movement, the one without a due date too, and clears the filter.
        m_page->cxGrid1->setFilterText(QStringLiteral("UNVANI"), QStringLiteral("beta"));
        // "beta" matches Beta Yapı regardless of case, so only movement 2 remains.
        QCOMPARE(dueList()->recordCount(), 1);
        click("btnTumunuGoster");
        // All five movements are listed, including movement 3, which has no due date.
        QCOMPARE(dueList()->recordCount(), 5);
        QVERIFY(m_page->cxGrid1->filterText(QStringLiteral("UNVANI")).isEmpty());
        click("btnVadesiBuGun");
        QCOMPARE(listedIds(), (QStringList{"1", "2"}));
    }

    void dueQueryThroughTheFilterWindow_data()
    {
        QTest::addColumn<QStringList>("dates"); // movement from, to, due from, to
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<QString>("shown"); // what the page says it lists
        // With every field empty, the list is not narrowed at all.
        QTest::newRow("nothing: all") << QStringList{"", "", "", ""} << QStringList{"1", "2", "3", "4", "5"} << "Tümü";
        // March to April selects movements 4 (due 15 March) and 5 (due 20 April), whatever their
        // movement dates.
        QTest::newRow("due range only, whatever the movement date")
            << QStringList{"", "", "01.03.2026", "30.04.2026"} << QStringList{"4", "5"}
            << "Vade tarihi 01.03.2026 - 30.04.2026";
        // January to February selects movement 3 (1 February) and movement 4 (10 January);
        // movement 5 is dated 5 March and falls outside.
        QTest::newRow("movement range only") << QStringList{"01.01.2026", "28.02.2026", "", ""} << QStringList{"3", "4"}
                                             << "İşlem tarihi 01.01.2026 - 28.02.2026";
        // January to March selects movements 3, 4 and 5; the April due range then keeps only
        // movement 5, because movement 3 has no due date and movement 4 is due in March.
        QTest::newRow("both") << QStringList{"01.01.2026", "31.03.2026", "01.04.2026", "30.04.2026"} << QStringList{"5"}
                              << "İşlem tarihi 01.01.2026 - 31.03.2026, Vade tarihi 01.04.2026 - 30.04.2026";
        // A half-typed range is refused with a message before the list is read (see the report dispatch tests).
    }

    void dueQueryThroughTheFilterWindow()
    {
        QFETCH(QStringList, dates);
        QFETCH(QStringList, ids);
        QFETCH(QString, shown);
        // A filter set before stays: "Vade Sorgula" does not clear it.
        m_page->cxGrid1->setFilterText(QStringLiteral("ACIKLAMA"), QString());
        bool flagWhileOpen = false;
        // The handler runs while the window is modal; the date-range flag must be set only then
        // and is checked to be cleared after it closes.
        whenModalShows<TFrm_Rapor_Filtre>([&](TFrm_Rapor_Filtre *w) {
            flagWhileOpen = reporting::dateRangeActive();
            QCOMPARE(w->windowTitle(), QStringLiteral("Sorgulama"));
            QLineEdit *edits[] = {w->ftarih, w->etarih, w->fvtarih, w->evtarih};
            for (int i = 0; i < 4; ++i) {
                edits[i]->setFocus();
                // Only the digits are typed, so "01.03.2026" becomes "01032026" and the edit
                // supplies the separators.
                QTest::keyClicks(edits[i], QString(dates[i]).remove(QLatin1Char('.')));
            }
            w->btnRaporla->click();
        });
        click("btnVadeSorgula");
        QVERIFY(flagWhileOpen);
        QVERIFY(!reporting::dateRangeActive());
        // The report number is set to the due-list filter, which tells the shared filter window
        // which report it is serving.
        QCOMPARE(reporting::reportNumber, reporting::kDueListFilter);
        QCOMPARE(m_page->lblGosterilen->text(), shown);
        QStringList listed = listedIds();
        // The list is kept in due-date order, so it is sorted before it is compared as a set.
        listed.sort();
        QCOMPARE(listed, ids);
    }

    void filterWindowRefusesAHalfTypedDateAndCloseChangesNothing()
    {
        ui::MessageRecorder recorder;
        bool stayedOpen = false;
        whenModalShows<TFrm_Rapor_Filtre>([&](TFrm_Rapor_Filtre *w) {
            // "3102" reads as 31.02., which is not a valid date; the message quotes it as it was
            // shown.
            QTest::keyClicks(w->fvtarih, QStringLiteral("3102"));
            w->btnRaporla->click();
            stayedOpen = w->isVisible();
            w->btnKapat->click();
        });
        click("btnVadeSorgula");
        QVERIFY(stayedOpen);
        QCOMPARE(recorder.last().text, QStringLiteral("'31.02.' geçerli bir tarih değil."));
        // Closing the window leaves the list as it was: today's movements 1 and 2.
        QCOMPARE(listedIds(), (QStringList{"1", "2"}));
    }

    void everyCommandReachableOnANarrowWindow()
    {
        // After a date query the header's text is long; at the page's smallest width the
        // buttons that do not fit are run from the "»" menu.
        whenModalShows<TFrm_Rapor_Filtre>([](TFrm_Rapor_Filtre *w) {
            QTest::keyClicks(w->fvtarih, QStringLiteral("01032026"));
            QTest::keyClicks(w->evtarih, QStringLiteral("30042026"));
            w->btnRaporla->click();
        });
        click("btnVadeSorgula");
        // At the minimum width, the long header text left by the date query pushes buttons off the
        // bar.
        m_page->resize(m_page->minimumSizeHint().width(), 500);
        QCoreApplication::processEvents();
        auto *bar = m_page->findChild<ui::CommandBar *>();
        QVERIFY(bar);
        QVERIFY(bar->width() <= m_page->width());
        QVERIFY(bar->overflowButton()->isVisible());
        if (qEnvironmentVariableIsSet("SCREENSHOTS"))
            m_page->grab().save(QStringLiteral("/tmp/home_narrow.png"));
        const QStringList commands{"btnTumunuGoster", "btnVadesiBuGun", "btnCariIslemeGit", "btnKayitAra",
                                   "btnYazdir", "btnExceleAktar", "btnVadeSorgula"};
        QStringList inMenu;
        QPointer<QAction> vadeSorgula;
        // The menu is read and closed from a zero-delay timer, which runs once the click has put
        // the popup up.
        QTimer::singleShot(0, this, [&] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            QVERIFY(menu);
            for (QAction *action : menu->actions()) {
                inMenu << action->objectName();
                if (action->text() == QStringLiteral("Vade Sorgula"))
                    vadeSorgula = action;
            }
            menu->close();
        });
        QTest::mouseClick(bar->overflowButton(), Qt::LeftButton);
        for (const QString &name : commands) {
            auto *button = bar->findChild<QPushButton *>(name);
            // A button counts as on the bar only if it is visible and lies wholly inside the bar;
            // each command must be in exactly one of the bar and the menu.
            const bool onBar = button->isVisible() && bar->rect().contains(button->geometry());
            QVERIFY2(onBar != inMenu.contains(name), qPrintable(name));
        }
        // The command runs from the menu.
        QVERIFY(vadeSorgula);
        bool opened = false;
        whenModalShows<TFrm_Rapor_Filtre>([&](TFrm_Rapor_Filtre *w) {
            opened = true;
            w->btnKapat->click();
        });
        // Triggering the menu action must open the same filter window that the button opens.
        vadeSorgula->trigger();
        QVERIFY(opened);
        // Wide again: every button is back on the bar and "»" goes.
        m_page->resize(1800, 700);
        QCoreApplication::processEvents();
        QVERIFY(bar->overflowed().isEmpty());
        QVERIFY(!bar->overflowButton()->isVisible());
    }

    void goToAccountMovementsAndBack()
    {
        click("btnTumunuGoster");
        // By due date, the empty one first: 3, 4, 5, then today's 1 and 2.
        QCOMPARE(listedIds(), (QStringList{"3", "4", "5", "1", "2"}));
        // recNo counts from 1, so record 2 is the second row.
        dueList()->setRecNo(2); // movement 4, account 1
        QVariant accountShown;
        QString movementSql;
        // The hook replaces the account movement window: it records which account is shown and the
        // movement SQL, then deletes movement 3 to show that the list is read again on return.
        ShellWindows::accountMovements = [&](QWidget *) {
            accountShown = dm()->Tbl_Cari_Hareket_Cari->value(QStringLiteral("ID"));
            movementSql = dm()->Tbl_Cari_Hareket->selectSql();
            // Meanwhile the first movement of the list goes away.
            Query::exec(dm()->IBTransaction, QStringLiteral("delete from CARI_HAREKET where ID = 3"));
        };
        click("btnCariIslemeGit");
        QCOMPARE(accountShown.toInt(), 1);
        QVERIFY(movementSql.contains(QStringLiteral(" ORDER BY tarih ")));
        // Re-read, on the same record number.
        QCOMPARE(listedIds(), (QStringList{"4", "5", "1", "2"}));
        // With movement 3 gone, record number 2 now holds movement 5: the page restores the
        // position by number, not by ID.
        QCOMPARE(dueList()->recNo(), 2);
    }

    // A due date changed in place is posted when the row is left and kept when the page is left.
    void dueDateChangedInPlace()
    {
        // Key events reach the editor only when the window is active.
        m_page->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_page.get()));
        grid::DataGrid *g = m_page->cxGrid1;
        grid::BandView *left = g->bandView(grid::Band::Left);
        left->setFocus();
        left->setCurrentIndex(g->model()->index(0, g->columnIndex(QStringLiteral("VADE_TARIHI"))));
        // Setting the current index moved the dataset cursor, so this is the ID of the first row.
        const int id = dueList()->value(QStringLiteral("ID")).toInt();
        QTest::keyClick(left, Qt::Key_F2);
        auto *editor = qobject_cast<QLineEdit *>(g->cellEditor());
        QVERIFY(editor);
        editor->selectAll();
        // The digits "01022027" fill the masked editor as 01.02.2027.
        QTest::keyClicks(editor, QStringLiteral("01022027"));
        QTest::keyClick(editor, Qt::Key_Return);
        // The editor closes asynchronously after Return, hence the retrying check.
        QTRY_VERIFY(!g->cellEditor());
        // Return puts the value into the record but does not post it; the dataset stays in Edit
        // state.
        QCOMPARE(dueList()->state(), DatasetState::Edit);
        // Moving to another row posts the edit; the query runs in the same transaction, so it sees
        // the new value.
        g->setCurrentRow(1);
        QCOMPARE(Query::scalar(dm()->IBTransaction, QStringLiteral("select VADE_TARIHI from CARI_HAREKET where ID = %1").arg(id))
                     .toDate(), QDate(2027, 2, 1));
        // Leaving the page is what commits, and committed() then checks the value from outside the
        // page's transaction.
        m_page->pageLeave(false);
        QCOMPARE(m_company->committed(QStringLiteral("select VADE_TARIHI from CARI_HAREKET where ID = %1").arg(id)).toDate(),
                 QDate(2027, 2, 1));
    }

    void emptyListMessagesAndSearch()
    {
        m_company->exec(QStringLiteral("delete from CARI_HAREKET"));
        click("btnVadesiBuGun");
        // A new recorder for each button makes the count start at zero for each one.
        for (const char *button : {"btnCariIslemeGit", "btnYazdir"}) {
            ui::MessageRecorder recorder;
            click(button);
            QCOMPARE(recorder.messages().size(), 1);
            QCOMPARE(recorder.last().text, QStringLiteral("Kayıt bulunamadı !"));
            QCOMPARE(recorder.last().caption, QStringLiteral("Bilgi"));
        }
        // "Kayıt Ara": clears the filter and puts the cursor into the title's filter entry.
        m_page->cxGrid1->setFilterText(QStringLiteral("ACIKLAMA"), QStringLiteral("x"));
        // The window must be active before focus can land in the filter editor.
        m_page->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_page.get()));
        click("btnKayitAra");
        QVERIFY(m_page->cxGrid1->filterText(QStringLiteral("ACIKLAMA")).isEmpty());
        QCOMPARE(QApplication::focusWidget(), m_page->cxGrid1->filterEditor(QStringLiteral("UNVANI")));
    }
};

QTEST_MAIN(TestHomePage)
#include "tst_homepage.moc"

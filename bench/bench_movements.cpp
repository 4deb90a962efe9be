// The movement lists on a large book: one account with 100,000 movements in
// the account movement window (first paint, sorting by amount, scrolling to
// the last row with its running balance), and the movements page listing all
// of 1,000,000 movements ("Tüm Kayıtlar"). Prints the times and the peak
// memory of the process after each part, each measure against the raw
// database operation the screen needs (bench/run gathers those rows).
//   QT_QPA_PLATFORM=offscreen bench_movements [account movements=100000] [all movements=1000000] [accounts=100000]
#include "AccountPanel.h"
#include "AccountsPage.h"
#include "SessionStart.h"
#include "AppPaths.h"
#include "BandView.h"
#include "BenchSupport.h"
#include "DataGrid.h"
#include "DatasetModel.h"
#include "Db.h"
#include "MovementsPage.h"
#include "RunningBalance.h"
#include "SafeApplication.h"
#include "TFrm_Cari_Hareket.h"
#include "TFrm_DataModule.h"

#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QScrollBar>
#include <QTemporaryDir>

#include <cstdio>

using bench::peakMegabytes;

namespace {

// Accounts get IDs 1 to accounts. Then all the movements are inserted by one execute block, and
// both are committed together. The timer starts after the accounts, so the printed time covers
// only the movements and the commit.
void insertMovements(const QString &path, int accountMovements, int allMovements, int accounts)
{
    db::Database database;
    database.setFileName(path);
    database.open();
    db::Transaction tr(&database);
    db::Query::exec(&tr, QStringLiteral("execute block (n integer = :n) as declare i integer = 1; begin while (i <= n) do begin "
                                        "insert into CARI_KART (ID, UNVANI, TEL_NO_1) values (:i, 'Şahin Ticaret ' || :i, "
                                        "'0212 555 00 ' || mod(:i, 100)); i = i + 1; end end"),
                    {{QStringLiteral("n"), accounts}});
    // Account 1, a busy wholesaler's biggest customer, gets every `step`-th of the
    // movements; the rest are spread over the other accounts, a few each.
    QElapsedTimer timer;
    timer.start();
    // With the defaults, step is 1,000,000 / 100,000 = 10. So i = 10, 20, … go to account 1,
    // 100,000 in all. Every other movement goes to 2 + mod(i * 7919, accounts - 1), which lies
    // between 2 and accounts; with fewer than two accounts everything goes to account 1. The entry
    // date cycles over 3650 days from the block's start date, and even rows get a due date 30 days
    // later. Every fourth row is 'A'. For i = 10 the amount is 370 / 100.0 + 1 = 4.70.
    db::Query::exec(&tr, QStringLiteral(
                             "execute block (n integer = :n, step integer = :step, accounts integer = :accounts) as "
                             "declare i integer = 1; begin "
                             "while (i <= n) do begin "
                             "insert into CARI_HAREKET (CARI_KART_ID, TARIH, VADE_TARIHI, ACIKLAMA, EVRAK_TIPI, EVRAK_NO, "
                             "BORC_ALACAK, TUTAR, ISLEM_YERI, EKLEYEN) values ("
                             "iif(mod(:i, :step) = 0 or :accounts < 2, 1, 2 + mod(:i * 7919, :accounts - 1)), "
                             "dateadd(mod(:i, 3650) day to date '2017-01-01'), "
                             "iif(mod(:i, 2) = 0, dateadd(mod(:i, 3650) + 30 day to date '2017-01-01'), null), "
                             "'Hareket açıklaması ' || :i, iif(mod(:i, 3) = 0, 'ÇEK', 'NAKİT'), 'EV' || :i, "
                             "iif(mod(:i, 4) = 0, 'A', 'B'), mod(:i * 37, 100000) / 100.0 + 1, 'CH', 'YÖNETİCİ'); "
                             "i = i + 1; end end"),
                    {{QStringLiteral("n"), allMovements},
                     {QStringLiteral("step"), std::max(1, allMovements / std::max(1, accountMovements))},
                     {QStringLiteral("accounts"), accounts}});
    tr.commit();
    std::printf("inserted %d accounts, %d movements (%d on account 1): %lld ms\n", accounts, allMovements,
                accountMovements, timer.elapsed());
}

// Fetches every remaining batch from the middle band's model before moving to the last row and the
// scroll bar's end. The measured scroll therefore includes reading all rows, and the final event
// pass includes the repaint.
void scrollToEnd(grid::DataGrid *grid)
{
    QTableView *view = grid->bandView(grid::Band::Middle);
    while (view->model()->canFetchMore(QModelIndex()))
        view->model()->fetchMore(QModelIndex());
    grid->setCurrentRow(view->model()->rowCount() - 1);
    view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
    QApplication::processEvents();
}

} // namespace

int main(int argc, char **argv)
{
    ui::SafeApplication app(argc, argv);
    const int accountMovements = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 100000;
    // allMovements is raised to at least accountMovements, so step is never below 1. For example,
    // arguments 200000 and 50000 give 200,000 movements.
    const int allMovements = std::max(accountMovements, argc > 2 ? QString::fromLatin1(argv[2]).toInt() : 1000000);
    const int accounts = argc > 3 ? QString::fromLatin1(argv[3]).toInt() : 100000;
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("Ayarlar"));
    data::AppPaths::setProgramFolderForTests(dir.path());
    const QString path = dir.path() + QStringLiteral("/BENCH.FDB");
    bench::createCompanyDatabase(path);
    insertMovements(path, accountMovements, allMovements, accounts);

    // The raw operations each screen needs, measured in the same run.
    const QString accountSql = QStringLiteral("select cari_hareket.*, cari_kart.unvani from cari_hareket "
                                              "left outer join cari_kart on (cari_hareket.cari_kart_id = cari_kart.id) "
                                              "where cari_hareket.cari_kart_id = :id order by cari_hareket.id");
    const QString allSql = QStringLiteral("select cari_hareket.*, cari_kart.unvani from cari_hareket "
                                          "left outer join cari_kart on (cari_hareket.cari_kart_id = cari_kart.id) "
                                          "order by cari_hareket.id");
    const QVariantMap account1{{QStringLiteral("id"), 1}};
    // In the printout, a row limit of 0 stands for all rows and 1000 for the first thousand. Each
    // raw figure opens its own read of the same file before the module opens it.
    const double rawAccountAll = bench::rawFetchMs(path, accountSql, 0, account1);
    const double rawAccountFirst = bench::rawFetchMs(path, accountSql, 1000, account1);
    const double rawAllFirst = bench::rawFetchMs(path, allSql, 1000);
    const double rawAllAll = bench::rawFetchMs(path, allSql, 0);
    // The window shows the account's card above its movements: its four totals are
    // sums over the account's movements, worked out as the card is read.
    const double rawCard = bench::rawFetchMs(path, QStringLiteral("select * from CARI_KART where ID = :id"), 0, account1);
    // The same four totals from one pass over the account's movements, and the card without them.
    const double rawOnePass = bench::rawFetchMs(
        path,
        QStringLiteral("select sum(BORC_TUTAR), sum(ALACAK_TUTAR), sum(BORC_TUTAR - ALACAK_TUTAR) from CARI_HAREKET "
                       "where CARI_KART_ID = :id"),
        0, account1);
    // Only printed next to the one-pass totals; neither enters a reported ratio.
    const double rawBareCard = bench::rawFetchMs(path, QStringLiteral("select ID, UNVANI, CARI_KODU, NOTLAR from CARI_KART where ID = :id"),
                                                 0, account1);
    std::printf("raw: the account's totals in one pass %.1f ms; its card without totals %.1f ms\n", rawOnePass, rawBareCard);
    std::printf("raw: account's first 1000 rows %.1f ms, all %d rows %.1f ms, its card %.1f ms; all movements' first "
                "1000 rows %.1f ms, all %d rows %.1f ms\n",
                rawAccountFirst, accountMovements, rawAccountAll, rawCard, rawAllFirst, allMovements, rawAllAll);

    TFrm_DataModule module;
    module.openCompany(path);
    bench::startSessionAsAfterSignIn(module);
    // Replaced with a function that always answers true before the window is built.
    TFrm_Cari_Hareket::shiftHeld = [] { return true; };

    {
        std::printf("-- account movement window, %d movements\n", accountMovements);
        QElapsedTimer timer;
        timer.start();
        // As "Cari İşlemler >>" of the accounts page opens the account.
        module.pointMovementsToAccount(1, AccountsPage::kAccountMovementsSql);
        // The four stamps come from one running timer, and the printed steps are their
        // differences. For example, 12, 40, 45 and 90 ms print as opened 12, built 28, shown 5 and
        // painted 45.
        const double opened = timer.nsecsElapsed() / 1e6;
        TFrm_Cari_Hareket window;
        const double built = timer.nsecsElapsed() / 1e6;
        window.resize(1280, 800);
        window.show();
        const double shown = timer.nsecsElapsed() / 1e6;
        bench::paintNow(&window);
        const double firstPaint = timer.nsecsElapsed() / 1e6;
        std::printf("first paint steps: datasets opened %.1f ms, window built %.1f ms, shown %.1f ms, painted %.1f ms\n", opened,
                    built - opened, shown - built, firstPaint - shown);
        grid::DataGrid *grid = window.cxGrid1DBBandedTableView1;
        std::printf("first paint (sorted by entry): %.1f ms, %d rows read\n", firstPaint, grid->model()->rowCount());
        // Both ratios allow five times the raw figure. The second adds the card read because the
        // window shows the card above the rows.
        bench::reportRatio("Cari hareket penceresi, 100.000 hareket: ilk görüntü / ham ilk 1.000 satır", firstPaint,
                           rawAccountFirst, bench::Better::Lower, 5.0);
        bench::reportRatio("Cari hareket penceresi: ilk görüntü / ham kart okuma + ilk 1.000 satır", firstPaint,
                           rawCard + rawAccountFirst, bench::Better::Lower, 5.0);

        // The card's totals follow right after the first paint; the user scrolls after that.
        const double totalsFrom = timer.nsecsElapsed() / 1e6;
        QElapsedTimer wait;
        wait.start();
        // Waits until the debit label has text, processing events for at most 5 ms per call. If it
        // stays empty, the wait ends after 5 s and the empty text is printed.
        while (window.accountPanel->lblBorc->text().isEmpty() && wait.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        std::printf("totals on the card %.1f ms after the first paint (%s)\n", timer.nsecsElapsed() / 1e6 - totalsFrom,
                    qPrintable(window.accountPanel->lblBorc->text()));
        timer.restart();
        // Restarted after the totals, so the scroll time holds fetching the rest of the account's
        // rows and their running balance. passes() then shows how many passes that took.
        scrollToEnd(grid);
        const double scrolled = timer.nsecsElapsed() / 1e6;
        const QString last = grid->model()->displayText(grid->model()->rowCount() - 1, grid->columnIndex(QStringLiteral("BAKIYE")));
        std::printf("scroll to the last row: %.1f ms (balance there %s; %d passes over the rows so far)\n", scrolled,
                    qPrintable(last), window.runningBalance->passes());
        bench::reportRatio("Cari hareket penceresi: son satıra iniş, yürüyen bakiyeyle / ham tüm satırlar", scrolled,
                           rawAccountAll, bench::Better::Lower, 1.5);

        timer.restart();
        // Sorting happens in the grid after every row has been fetched by the scroll. It is
        // printed in whole milliseconds and not set against a raw figure.
        grid->sortBy(QStringLiteral("TUTAR"));
        bench::paintNow(&window);
        std::printf("sort by amount and paint: %lld ms\n", timer.elapsed());
        std::printf("peak memory: %.0f MB\n", peakMegabytes());
        window.close();
    }

    {
        std::printf("-- movements page, all of %d movements\n", allMovements);
        MovementsPage page;
        page.resize(1280, 800);
        page.show();
        // The page is shown, entered and given an event pass before the timer starts, so only the
        // list's own opening is measured.
        page.pageShow(true);
        QApplication::processEvents();
        QElapsedTimer timer;
        timer.start();
        // The printout calls this choice "Tüm Kayıtlar".
        page.SonKayitlarClick(5);
        bench::paintNow(&page);
        const double firstPaint = timer.nsecsElapsed() / 1e6;
        std::printf("\"Tüm Kayıtlar\" first paint (sorted by ID): %.1f ms, %d rows read\n", firstPaint,
                    page.cxGrid1->model()->rowCount());
        bench::reportRatio("Hareketler \"Tüm Kayıtlar\", 1.000.000 hareket: ilk görüntü / ham ilk 1.000 satır", firstPaint,
                           rawAllFirst, bench::Better::Lower, 5.0);
        timer.restart();
        scrollToEnd(page.cxGrid1);
        // This ratio is only printed; unlike the first paint, it is not passed to reportRatio.
        const double scrolled = timer.nsecsElapsed() / 1e6;
        std::printf("scroll to the last row: %.1f ms (raw fetch of all rows %.1f ms, ratio %.2f)\n", scrolled, rawAllAll,
                    scrolled / rawAllAll);
        timer.restart();
        // Timed with its paint; the printout describes the result as statement order with the
        // focus back on the last row.
        page.SiralamaIptalClick();
        bench::paintNow(&page);
        std::printf("\"Sıralama İptal\" (statement order, back to the focused last row): %lld ms\n", timer.elapsed());
        std::printf("peak memory: %.0f MB\n", peakMegabytes());
        page.pageLeave(true);
    }
    // Called once, after both screens have been closed and their peaks printed.
    bench::reportPeak("bench_movements");
    return 0;
}

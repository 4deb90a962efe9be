// The movement lists on a large book: one account with 100,000 movements in
// the account movement window (first paint, sorting by amount, scrolling to
// the last row with its running balance), and the movements page listing all
// of 1,000,000 movements ("Tüm Kayıtlar"). Prints the times and the peak
// memory of the process after each part.
//   QT_QPA_PLATFORM=offscreen bench_movements [account movements=100000] [all movements=1000000]
#include "AccountsPage.h"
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
#include <QScrollBar>
#include <QTemporaryDir>

#include <cstdio>

using bench::peakMegabytes;

namespace {

void insertMovements(const QString &path, int accountMovements, int allMovements)
{
    db::Database database;
    database.setFileName(path);
    database.open();
    db::Transaction tr(&database);
    db::Query::exec(&tr, QStringLiteral("execute block as declare i integer = 1; begin while (i <= 10) do begin "
                                        "insert into CARI_KART (ID, UNVANI, TEL_NO_1) values (:i, 'Şahin Ticaret ' || :i, "
                                        "'0212 555 00 ' || :i); i = i + 1; end end"));
    // Account 1 gets `accountMovements`; the rest are spread over accounts 2-10.
    QElapsedTimer timer;
    timer.start();
    db::Query::exec(&tr, QStringLiteral(
                             "execute block (n integer = :n, mine integer = :mine) as declare i integer = 1; begin "
                             "while (i <= n) do begin "
                             "insert into CARI_HAREKET (CARI_KART_ID, TARIH, VADE_TARIHI, ACIKLAMA, EVRAK_TIPI, EVRAK_NO, "
                             "BORC_ALACAK, TUTAR, ISLEM_YERI, EKLEYEN) values ("
                             "iif(:i <= :mine, 1, 2 + mod(:i, 9)), dateadd(mod(:i, 3650) day to date '2017-01-01'), "
                             "iif(mod(:i, 2) = 0, dateadd(mod(:i, 3650) + 30 day to date '2017-01-01'), null), "
                             "'Hareket açıklaması ' || :i, iif(mod(:i, 3) = 0, 'ÇEK', 'NAKİT'), 'EV' || :i, "
                             "iif(mod(:i, 4) = 0, 'A', 'B'), mod(:i * 37, 100000) / 100.0 + 1, 'CH', 'YÖNETİCİ'); "
                             "i = i + 1; end end"),
                    {{QStringLiteral("n"), allMovements}, {QStringLiteral("mine"), accountMovements}});
    tr.commit();
    std::printf("inserted %d movements: %lld ms\n", allMovements, timer.elapsed());
}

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
    const int allMovements = std::max(accountMovements, argc > 2 ? QString::fromLatin1(argv[2]).toInt() : 1000000);
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("Ayarlar"));
    data::AppPaths::setProgramFolderForTests(dir.path());
    const QString path = dir.path() + QStringLiteral("/BENCH.FDB");
    bench::createCompanyDatabase(path);
    insertMovements(path, accountMovements, allMovements);

    TFrm_DataModule module;
    module.openCompany(path);
    module.Tbl_Tanimlar->open();
    TFrm_Cari_Hareket::shiftHeld = [] { return true; };

    {
        std::printf("-- account movement window, %d movements\n", accountMovements);
        QElapsedTimer timer;
        timer.start();
        // As "Cari İşlemler >>" of the accounts page opens the account.
        module.pointMovementsToAccount(1, AccountsPage::kAccountMovementsSql);
        const qint64 opened = timer.elapsed();
        module.Tbl_Cari_Hareket->fetchAll();
        std::printf("datasets opened: %lld ms, every row fetched: %lld ms\n", opened, timer.elapsed());
        TFrm_Cari_Hareket window;
        window.resize(1280, 800);
        window.show();
        QApplication::processEvents();
        grid::DataGrid *grid = window.cxGrid1DBBandedTableView1;
        std::printf("first paint (sorted by entry, every row fetched): %lld ms, %d rows\n", timer.elapsed(),
                    grid->model()->rowCount());

        timer.restart();
        grid->sortBy(QStringLiteral("TUTAR"));
        QApplication::processEvents();
        std::printf("sort by amount and repaint: %lld ms\n", timer.elapsed());

        timer.restart();
        scrollToEnd(grid);
        const QString last = grid->model()->displayText(grid->model()->rowCount() - 1, grid->columnIndex(QStringLiteral("BAKIYE")));
        std::printf("scroll to the last row: %lld ms (balance there %s; %d passes over the rows so far)\n", timer.elapsed(),
                    qPrintable(last), window.runningBalance->passes());
        std::printf("peak memory: %.0f MB\n", peakMegabytes());
        window.close();
    }

    {
        std::printf("-- movements page, all of %d movements\n", allMovements);
        MovementsPage page;
        page.resize(1280, 800);
        page.show();
        page.pageShow(true);
        QApplication::processEvents();
        QElapsedTimer timer;
        timer.start();
        page.SonKayitlarClick(5);
        QApplication::processEvents();
        std::printf("\"Tüm Kayıtlar\" first paint (sorted by ID, every row fetched): %lld ms, %d rows\n", timer.elapsed(),
                    page.cxGrid1->model()->rowCount());
        timer.restart();
        scrollToEnd(page.cxGrid1);
        std::printf("scroll to the last row: %lld ms\n", timer.elapsed());
        timer.restart();
        page.SiralamaIptalClick();
        QApplication::processEvents();
        std::printf("\"Sıralama İptal\" (statement order): %lld ms\n", timer.elapsed());
        std::printf("peak memory: %.0f MB\n", peakMegabytes());
        page.pageLeave(true);
    }
    return 0;
}

// The accounts page on a long list: 100,000 accounts in one group. Prints how
// long the page takes to show its first rows, to scroll to the last row and
// to finish its footer sums, how long the account search takes to list what a
// lower-case text finds, and the peak memory of the process.
//   QT_QPA_PLATFORM=offscreen bench_accounts [accounts=100000]
#include "AccountsPage.h"
#include "SessionStart.h"

#include "AppPaths.h"
#include "DataGrid.h"
#include "BandView.h"
#include "DatasetModel.h"
#include "BenchSupport.h"
#include "Db.h"
#include "Schema.h"
#include "TFrm_Cari_Arama.h"
#include "TFrm_DataModule.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>

#include <cstdio>

using bench::peakMegabytes;

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int count = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 100000;
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("Ayarlar"));
    data::AppPaths::setProgramFolderForTests(dir.path());
    const QString path = dir.path() + QStringLiteral("/BENCH.FDB");
    bench::createCompanyDatabase(path);
    {
        db::Database database;
        database.setFileName(path);
        database.open();
        db::Transaction tr(&database);
        db::Query::exec(&tr, QStringLiteral("insert into CARI_GRUP (PR_ID, PR_PARENT, PR_NAME) values (1, -1, 'Müşteriler')"));
        db::Query::exec(&tr, QStringLiteral(
                                 "execute block (n integer = :n) as declare i integer = 1; begin while (i <= n) do begin "
                                 "insert into CARI_KART (ID, CARI_KODU, UNVANI, OZEL_KOD, YETKILI, ADRES_1, ILCE, IL, EMAIL, CARI_GRUP_ID) "
                                 "values (:i, '120.01.' || :i, 'Şahin Ticaret ' || :i, 'TOPTAN', 'İlker Özkan', 'Atatürk Cad. No: ' || :i, "
                                 "'Kadıköy', 'İstanbul', 'info' || :i || '@ornek.com.tr', 1); i = i + 1; end end"),
                        {{QStringLiteral("n"), count}});
        tr.commit();
    }

    // The raw operations the page needs, measured in the same run.
    const QString listSql = QStringLiteral("select CARI_KART.* from CARI_KART where CARI_KART.CARI_GRUP_ID = :id "
                                           "order by CARI_KART.ID");
    const QVariantMap group1{{QStringLiteral("id"), 1}};
    const double rawFirst = bench::rawFetchMs(path, listSql, 1000, group1);
    const double rawAll = bench::rawFetchMs(path, listSql, 0, group1);
    std::printf("raw: first 1000 rows %.1f ms, all %d rows %.1f ms\n", rawFirst, count, rawAll);

    TFrm_DataModule module;
    module.openCompany(path);
    bench::startSessionAsAfterSignIn(module);
    AccountsPage page;
    page.resize(1280, 800);
    page.show();
    QApplication::processEvents();
    QElapsedTimer timer;
    timer.start();
    page.pageShow(true);
    bench::paintNow(&page);
    const double firstRows = timer.nsecsElapsed() / 1e6;
    std::printf("first rows shown: %.1f ms (%d rows fetched)\n", firstRows, module.Tbl_Cari_Liste->fetchedCount());
    bench::reportRatio("Cari kartlar, 100.000 cari: ilk satırlar / ham ilk 1.000 satır", firstRows, rawFirst,
                       bench::Better::Lower, 3.0);

    timer.restart();
    QTableView *view = page.cxGrid1->bandView(grid::Band::Middle);
    while (view->model()->canFetchMore(QModelIndex()))
        view->model()->fetchMore(QModelIndex());
    page.cxGrid1->setCurrentRow(view->model()->rowCount() - 1);
    view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
    bench::paintNow(&page);
    const double scrolled = timer.nsecsElapsed() / 1e6;
    std::printf("scrolled to the last of %d rows: %.1f ms\n", view->model()->rowCount(), scrolled);
    bench::reportRatio("Cari kartlar: son satıra iniş / ham tüm satırlar", scrolled, rawAll, bench::Better::Lower, 1.5);

    timer.restart();
    const QString sum = page.cxGrid1->footerText(QStringLiteral("NOT_GOSTER"));
    std::printf("footer summaries ready: %lld ms (count%s)\n", timer.elapsed(), qPrintable(sum));

    // The search in lower case finds the titles written with capitals. Its statement,
    // read raw, walks the folded-title index: against the same fold worked out row by
    // row (what it costs without the index) and, for the record, the exact-case
    // look-up of the same rows; then the whole window, typed to listed and painted.
    const QString typed = QStringLiteral("şahin ticaret 5000");
    const double rawExact =
        bench::rawFetchMs(path, QStringLiteral("select * from CARI_KART where UNVANI starting with :p order by UNVANI"), 0,
                          {{QStringLiteral("p"), QStringLiteral("Şahin Ticaret 5000")}});
    const double rawUnindexed = bench::rawFetchMs(
        path,
        QStringLiteral("select * from CARI_KART where LOWER(REPLACE(REPLACE(UNVANI || '', 'I', 'ı'), 'İ', 'i')) "
                       "starting with :p order by UNVANI"),
        0, {{QStringLiteral("p"), typed}});
    {
        TFrm_Cari_Arama search;
        search.show();
        QApplication::processEvents();
        timer.restart();
        search.Edit1->setText(typed);
        bench::paintNow(&search);
        const double searched = timer.nsecsElapsed() / 1e6;
        const double statement = bench::rawFetchMs(path, module.Tbl_Cari_Arama->selectSql(), 0,
                                                   {{QStringLiteral("ARANAN"), typed},
                                                    {QStringLiteral("ONEK"), typed},
                                                    {QStringLiteral("KOD_ONEK"), typed}});
        bench::reportRatio("Cari arama, 100.000 cari, küçük harfle: sorgu / aynı arama indekssiz", statement, rawUnindexed,
                           bench::Better::Lower, 0.2);
        std::printf("search window \"%s\": %d accounts listed and painted in %.1f ms (statement %.1f ms, without "
                    "its index %.1f ms, exact-case look-up %.1f ms)\n",
                    qPrintable(typed), module.Tbl_Cari_Arama->recordCount(), searched, statement, rawUnindexed, rawExact);
    }
    std::printf("peak memory: %.0f MB\n", peakMegabytes());
    bench::reportPeak("bench_accounts");
    return 0;
}

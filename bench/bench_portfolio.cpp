// The cheque and note portfolio on a long list: 100,000 papers in every state.
// Prints how long the portfolio window takes to show its first rows with each
// state's sum and the sums by due month, against the raw read of the first
// 1,000 papers and the raw one-pass sum, and how long one action on a paper takes.
//   QT_QPA_PLATFORM=offscreen bench_portfolio [papers=100000]
#include "BenchSupport.h"
#include "SessionStart.h"

#include "AppPaths.h"
#include "Db.h"
#include "Portfolio.h"
#include "TFrm_Cek_Senet_Portfoy.h"
#include "TFrm_DataModule.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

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
        db::Query::exec(&tr, QStringLiteral("insert into CARI_KART (ID, CARI_KODU, UNVANI) values (1, 'M1', 'Çınar Gıda')"));
        db::Query::exec(&tr, QStringLiteral("insert into CARI_KART (ID, CARI_KODU, UNVANI) values (2, 'T1', 'Işık Toptan')"));
        // Received cheques and notes over three years of due dates; the movement trigger makes the papers.
        QElapsedTimer timer;
        timer.start();
        db::Query::exec(&tr, QStringLiteral(
                                 "execute block (n integer = :n) as declare i integer = 1; begin while (i <= n) do begin "
                                 "insert into CARI_HAREKET (CARI_KART_ID, TARIH, EVRAK_TIPI, EVRAK_NO, BORC_ALACAK, TUTAR, "
                                 "VADE_TARIHI, BANKA, ISLEM_YERI) values (1, dateadd(-mod(:i, 700) day to current_date), "
                                 "iif(mod(:i, 3) = 0, 'SENET', 'ÇEK'), 'N' || :i, 'A', 100 + mod(:i, 900), "
                                 "dateadd(mod(:i, 1100) - 500 day to current_date), 'Ziraat', 'CH'); i = i + 1; end end"),
                        {{QStringLiteral("n"), count}});
        std::printf("%d paper movements written in %.1f ms\n", count, timer.nsecsElapsed() / 1e6);
        // Spread over the states as a lived-in book has them.
        db::Query::exec(&tr, QStringLiteral(
                                 "update CEK_SENET set DURUM = decode(mod(ID, 8), 0, 'Tahsilde', 1, 'Teminatta', 2, 'Ciro Edildi', "
                                 "3, 'Tahsil Edildi', 4, 'Tahsil Edildi', 5, 'Karşılıksız', 6, 'İade Edildi', 'Portföyde')"));
        tr.commit();
    }

    const QString firstRowsSql = QStringLiteral("select C.* from CEK_SENET C order by C.DURUM, C.VADE_TARIHI");
    const double rawFirst = bench::rawFetchMs(path, firstRowsSql, 1000);
    const double rawSums = bench::rawFetchMs(path, QStringLiteral("select count(*), sum(TUTAR) from CEK_SENET"), 0);
    std::printf("raw: first 1000 papers %.1f ms, one pass count and sum %.1f ms\n", rawFirst, rawSums);

    TFrm_DataModule module;
    module.openCompany(path);
    bench::startSessionAsAfterSignIn(module);
    QElapsedTimer timer;
    timer.start();
    {
        db::Transaction tr(module.IBDatabase);
        portfolio::stateTotals(&tr);
        tr.commit();
    }
    const double sums = timer.nsecsElapsed() / 1e6;
    timer.restart();
    portfolio::TFrm_Cek_Senet_Portfoy window;
    window.resize(1280, 800);
    window.show();
    bench::paintNow(&window);
    const double firstPaint = timer.nsecsElapsed() / 1e6;
    std::printf("state sums %.1f ms; window with first rows, state and due-month sums painted %.1f ms (%d rows fetched)\n",
                sums, firstPaint, window.papers()->fetchedCount());
    bench::reportRatio("Çek/senet portföyü, 100.000 kağıt: durum toplamları / ham tek geçiş", sums, rawSums,
                       bench::Better::Lower, 5.0);
    bench::reportRatio("Çek/senet portföyü, 100.000 kağıt: pencere ilk boyama / ham ilk 1.000 kağıt + ham tek geçiş",
                       firstPaint, rawFirst + rawSums, bench::Better::Lower, 5.0);

    // One action: the paper's row, a movement and a history row, committed.
    const qint64 paper = db::Query::scalar(module.IBTransaction,
                                           QStringLiteral("select first 1 ID from CEK_SENET where DURUM = 'Portföyde'"))
                             .toLongLong();
    module.IBTransaction->commit();
    portfolio::ActionRequest r;
    r.action = portfolio::Action::Endorse;
    r.papers = {paper};
    r.date = QDate::currentDate();
    r.accountId = 2;
    timer.restart();
    portfolio::apply(*module.IBDatabase, r);
    std::printf("one endorsement %.1f ms\n", timer.nsecsElapsed() / 1e6);
    bench::reportPeak("bench_portfolio");
    return 0;
}

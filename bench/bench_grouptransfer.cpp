// "Tümünü Aktar" of the group transfer on a large group: 100,000 accounts
// move from one group to another and back. Prints how long the press takes
// (the move, its commit and both lists read again), the CPU time of that
// work and the peak memory.
//   QT_QPA_PLATFORM=offscreen bench_grouptransfer [accounts=100000]
#include "AppPaths.h"
#include "BenchSupport.h"
#include "Db.h"
#include "GroupTree.h"
#include "MessageRecorder.h"
#include "TFrm_Cari_Grup_Aktar.h"
#include "TFrm_DataModule.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTemporaryDir>

#include <cstdio>

using bench::peakMegabytes;

namespace {

// The process's CPU time: the embedded engine works inside it, so this is the
// work itself, apart from what other programs on a busy machine take.
double cpuMilliseconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0 +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
}

} // namespace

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
        db::Query::exec(&tr, QStringLiteral("insert into CARI_GRUP (PR_ID, PR_PARENT, PR_NAME) values (2, -1, 'Bayiler')"));
        db::Query::exec(&tr, QStringLiteral(
                                 "execute block (n integer = :n) as declare i integer = 1; begin while (i <= n) do begin "
                                 "insert into CARI_KART (ID, CARI_KODU, UNVANI, OZEL_KOD, ADRES_1, IL, CARI_GRUP_ID) "
                                 "values (:i, '120.01.' || :i, 'Şahin Ticaret ' || :i, 'TOPTAN', 'Atatürk Cad. No: ' || :i, "
                                 "'İstanbul', 1); i = i + 1; end end"),
                        {{QStringLiteral("n"), count}});
        tr.commit();
    }

    TFrm_DataModule module;
    module.openCompany(path);
    ui::MessageRecorder answers; // a refusal would be recorded, not shown
    TFrm_Cari_Grup_Aktar window;
    window.show();
    QApplication::processEvents();

    auto press = [&](qint64 from, qint64 to) {
        window.cxDBTreeList1->setCurrentItem(window.cxDBTreeList1->itemFor(from));
        window.cxDBTreeList2->setCurrentItem(window.cxDBTreeList2->itemFor(to));
        QApplication::processEvents();
        QElapsedTimer timer;
        timer.start();
        const double cpuBefore = cpuMilliseconds();
        window.btnTumunuAktar->click();
        QApplication::processEvents();
        const qint64 ms = timer.elapsed();
        const double cpu = cpuMilliseconds() - cpuBefore;
        const int moved = db::Query::scalar(module.IBTransaction1,
                                            QStringLiteral("select count(*) from CARI_KART where CARI_GRUP_ID = :G"),
                                            {{QStringLiteral("G"), to}})
                              .toInt();
        std::printf("Tümünü Aktar of %d accounts, group %lld -> %lld: %lld ms, %.0f ms of CPU (%d now in the target)\n",
                    count, from, to, ms, cpu, moved);
    };
    press(1, 2);
    press(2, 1);
    if (!answers.messages().isEmpty())
        std::printf("message: %s\n", qPrintable(answers.last().text));
    std::printf("peak memory: %.0f MB\n", peakMegabytes());
    window.reject();
    bench::reportPeak("bench_grouptransfer");
    return 0;
}

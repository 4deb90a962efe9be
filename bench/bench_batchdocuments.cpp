// Month-end statements for many accounts: "Cari Ekstre" of each of 1,000
// accounts with 100 movements each, one PDF per account in a folder, as the
// "Toplu Belge Oluştur" window writes them. Prints the total time, files per
// second and the memory of the process (now and at its peak) after 100, 500
// and 1,000 accounts: each account's pages are freed once its file is written,
// so the memory stays flat. What still grows slowly is the embedded database
// engine's page cache as it reads pages of accounts not read before (it stops
// at the cache's size; statements of one account over and over stay flat).
//   QT_QPA_PLATFORM=offscreen bench_batchdocuments [accounts=1000] [movements per account=100] [writer threads=0]
// (0 writer threads: one per processor, as the window runs.)
#include "AppPaths.h"
#include "BatchDocuments.h"
#include "BenchSupport.h"
#include "Db.h"
#include "PreparedReport.h"
#include "SafeApplication.h"
#include "Schema.h"
#include "TFrm_DataModule.h"
#include "TFrm_DataModule_Rapor.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <ctime>
#include <memory>
#include <unistd.h>

using bench::peakMegabytes;

namespace {

void fillCompany(const QString &path, int accounts, int perAccount)
{
    db::Database database;
    database.setFileName(path);
    database.open();
    db::Transaction tr(&database);
    QElapsedTimer timer;
    timer.start();
    db::Query::exec(&tr, QStringLiteral(
                             "execute block (n integer = :n) as declare i integer = 1; begin while (i <= n) do begin "
                             "insert into CARI_KART (ID, CARI_KODU, UNVANI, TEL_NO_1, GSM_NO, ADRES_1, ILCE, IL, VERGI_DAIRESI, "
                             "VERGI_NO, YETKILI, EMAIL) values (:i, '120.' || lpad(:i, 6, '0'), 'Şahin Ticaret ' || :i, "
                             "'0212 555 00 ' || mod(:i, 100), '0532 600 ' || mod(:i, 10000), 'Çarşı Cad. No: ' || mod(:i, 300), "
                             "'Kadıköy', 'İSTANBUL', 'Kadıköy', lpad(:i, 10, '0'), 'Ayşe Yılmaz', 'muhasebe' || :i || '@ornek.com.tr'); "
                             "i = i + 1; end end"),
                    {{QStringLiteral("n"), accounts}});
    // Movement i belongs to account 1 + i mod accounts: every account gets `perAccount`.
    db::Query::exec(&tr, QStringLiteral(
                             "execute block (n integer = :n, accounts integer = :accounts) as "
                             "declare i integer = 0; begin while (i < n) do begin "
                             "insert into CARI_HAREKET (CARI_KART_ID, TARIH, VADE_TARIHI, ACIKLAMA, EVRAK_TIPI, EVRAK_NO, "
                             "BORC_ALACAK, TUTAR, ISLEM_YERI, EKLEYEN) values ("
                             "1 + mod(:i, :accounts), dateadd(mod(:i, 3650) day to date '2017-01-01'), "
                             "iif(mod(:i, 2) = 0, dateadd(mod(:i, 3650) + 30 day to date '2017-01-01'), null), "
                             "'Hareket açıklaması ' || :i, iif(mod(:i, 3) = 0, 'ÇEK', 'NAKİT'), 'EV' || :i, "
                             "iif(mod(:i, 4) = 0, 'A', 'B'), mod(:i * 37, 100000) / 100.0 + 1, 'CH', 'YÖNETİCİ'); "
                             "i = i + 1; end end"),
                    {{QStringLiteral("n"), accounts * perAccount}, {QStringLiteral("accounts"), accounts}});
    tr.commit();
    std::printf("inserted %d accounts with %d movements each: %lld ms\n", accounts, perAccount, timer.elapsed());
}


// The processor time the process has used, in ms (all its threads): the
// machine's other work does not count in it.
double cpuMilliseconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

// The process's resident memory now.
double residentMegabytes()
{
    long pages = 0, resident = 0;
    if (FILE *f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return resident * double(sysconf(_SC_PAGESIZE)) / 1048576.0;
}

} // namespace

int main(int argc, char **argv)
{
    ui::SafeApplication app(argc, argv);
    const int accounts = std::max(1, argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 1000);
    const int perAccount = std::max(1, argc > 2 ? QString::fromLatin1(argv[2]).toInt() : 100);
    const int writers = argc > 3 ? QString::fromLatin1(argv[3]).toInt() : 0;
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("Ayarlar"));
    QDir(dir.path()).mkpath(QStringLiteral("Rapor"));
    for (const QString &file : QDir(QStringLiteral(RAPOR_DIR)).entryList({QStringLiteral("*.fr3")}, QDir::Files))
        QFile::copy(QStringLiteral(RAPOR_DIR "/") + file, dir.filePath(QStringLiteral("Rapor/") + file));
    data::AppPaths::setProgramFolderForTests(dir.path());
    const QString path = dir.filePath(QStringLiteral("BENCH.FDB"));
    bench::createCompanyDatabase(path);
    fillCompany(path, accounts, perAccount);
    bench::Registry registry(dir.filePath(QStringLiteral("FIRMA.FDB")));

    TFrm_DataModule module;
    module.openCompany(path);
    module.Tbl_Tanimlar->open();
    TFrm_DataModule_Rapor reports;
    std::printf("memory after opening the company: %.0f MB (peak %.0f MB)\n", residentMegabytes(), peakMegabytes());

    reporting::BatchRequest request;
    request.kind = reporting::BatchDocument::Statement;
    request.folder = dir.filePath(QStringLiteral("Ekstreler"));
    request.company = registry.firma.get();
    request.writerThreads = writers;
    QElapsedTimer timer;
    timer.start();
    request.accounts = reporting::selectAccounts(module.IBTransaction, {});
    std::printf("-- Cari Ekstre for %d accounts (selected in %lld ms), %d PDF writer threads\n", int(request.accounts.size()),
                timer.elapsed(), writers > 0 ? writers : std::max(1, QThread::idealThreadCount()));

    const double cpuStart = cpuMilliseconds();
    timer.restart();
    // Where the reading thread's time goes for an account: laying out its
    // pages (from the progress call to the prepared pages), and handing them
    // to the writers (waiting for a free one) with reading the next account
    // (from the prepared pages to the next call).
    qint64 told = 0, preparedAt = 0, preparing = 0, writing = 0;
    const reporting::BatchResult result = reporting::writeBatchDocuments(
        request, [&](int done, int total, const QString &) {
            const qint64 now = timer.elapsed();
            if (preparedAt > told)
                writing += now - preparedAt;
            told = now;
            if (done > 0 && (done == 100 || done == 500 || done == total || done % 1000 == 0))
                std::printf("%5d accounts: %7lld ms, %.1f files/s, memory %.0f MB (peak %.0f MB)\n", done,
                            timer.elapsed(), done * 1000.0 / std::max<qint64>(1, timer.elapsed()), residentMegabytes(),
                            peakMegabytes());
            std::fflush(stdout);
            return true;
        },
        [&](const reporting::BatchFile &, const report::PreparedReport &) {
            preparedAt = timer.elapsed();
            preparing += preparedAt - told;
        });
    const qint64 ms = timer.elapsed();
    const double cpu = cpuMilliseconds() - cpuStart;
    if (!result.error.isEmpty()) {
        std::printf("failed: %s %s\n", qPrintable(result.error), qPrintable(result.errorDetail));
        return 1;
    }
    qint64 bytes = 0;
    int pages = 0;
    for (const reporting::BatchFile &f : result.files) {
        bytes += QFileInfo(f.path).size();
        pages += f.pages;
    }
    std::printf("total: %lld ms for %d files (%d pages, %.1f MB), %.1f files/s; index %s\n", ms,
                int(result.files.size()), pages, bytes / 1048576.0, result.files.size() * 1000.0 / std::max<qint64>(1, ms),
                qPrintable(QFileInfo(result.indexPath).fileName()));
    std::printf("processor time: %.0f ms, %.1f ms a file\n", cpu, cpu / std::max(1, int(result.files.size())));
    std::printf("per file on the reading thread: %.1f ms laying out the pages, %.1f ms handing them to a writer "
                "and reading the next account\n",
                preparing / double(std::max(1, int(result.files.size()))),
                writing / double(std::max(1, int(result.files.size()))));
    bench::reportRatio("Toplu belge: 1.000 cari ekstresi (hedef 30 s)", double(ms), 30000, bench::Better::Lower, 1.0);
    bench::reportPeak("bench_batchdocuments");
    return 0;
}

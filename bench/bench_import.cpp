// Account import from a spreadsheet: 100,000 account rows written to an .xlsx
// (and to an .xls, which holds at most 65,535 rows below its caption row on one
// sheet), then read back and stored as the account import window stores them.
// Prints the read time and the store time separately, and the store rate next
// to a plain prepared INSERT into CARI_KART measured in the same run.
//   bench_import [rows=100000]
#include "BenchSupport.h"
#include "Db.h"
#include "NumberFormat.h"
#include "platform/sheet/Sheet.h"
#include "platform/sheet/SheetImport.h"
#include "platform/sheet/SheetReader.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Processor time of this process (the engine runs in it, embedded): on a machine other
// programs keep busy, the wall clock says more about them than about the import.
double cpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec * 1000.0 + usage.ru_utime.tv_usec / 1000.0 + usage.ru_stime.tv_sec * 1000.0
           + usage.ru_stime.tv_usec / 1000.0;
}

const char *const kColumns[] = {"UNVANI", "CARI_KODU", "YETKILI", "OZEL_KOD", "ADRES_1", "ADRES_2", "IL", "ILCE",
                                "TEL_NO_1", "TEL_NO_2", "FAKS_NO", "GSM_NO", "VERGI_DAIRESI", "VERGI_NO", "EMAIL", "WEB"};

QVector<QVariant> accountRow(int i)
{
    return {QStringLiteral("Şahin Ticaret Ltd. Şti. %1").arg(i), QStringLiteral("120.01.%1").arg(i),
            QStringLiteral("İlker Özkan"), QStringLiteral("TOPTAN"), QStringLiteral("Atatürk Cad. No: %1").arg(i % 300),
            QStringLiteral("Kat 2 Daire 4"), QStringLiteral("İstanbul"), QStringLiteral("Kadıköy"),
            qint64(2165550000) + i, qint64(2165560000) + i, qint64(2165570000) + i, qint64(5325550000) + i,
            QStringLiteral("Kadıköy V.D."), qint64(1000000000) + i, QStringLiteral("info%1@ornek.com.tr").arg(i),
            QStringLiteral("www.ornek%1.com.tr").arg(i)};
}

struct Company
{
    explicit Company(const QString &path)
    {
        bench::createCompanyDatabase(path);
        database.setFileName(path);
        database.open();
        db::Query::exec(&tr, QStringLiteral("insert into CARI_GRUP (PR_ID, PR_PARENT, PR_NAME) values (1, -1, 'Müşteriler')"));
        tr.commitRetaining();
    }
    db::Database database;
    db::Transaction tr{&database};
};

// The plain ceiling: one prepared INSERT of the same sixteen texts and the group, keys from the trigger.
double rawInsertRate(const sheet::Worksheet &ws, int rows, const QString &path)
{
    Company company(path);
    QStringList columns{QStringLiteral("CARI_GRUP_ID")};
    QStringList markers{QStringLiteral(":CARI_GRUP_ID")};
    for (const char *c : kColumns) {
        columns << QString::fromLatin1(c);
        markers << QLatin1Char(':') + QString::fromLatin1(c);
    }
    QElapsedTimer timer;
    timer.start();
    db::Statement insert(&company.tr, QStringLiteral("insert into CARI_KART (%1) values (%2)")
                                          .arg(columns.join(QLatin1Char(',')), markers.join(QLatin1Char(','))));
    for (int r = 2; r <= rows + 1; ++r) {
        insert.setParam(0, 1);
        for (int c = 1; c <= 16; ++c)
            insert.setParam(c, ws.cell(r, c));
        insert.execute();
    }
    company.tr.commitRetaining();
    return rows / (timer.elapsed() / 1000.0);
}

void run(const char *format, const QString &file, int rows, const QString &dbPath, const QString &rawPath)
{
    QElapsedTimer timer;
    timer.start();
    double cpu = cpuMs();
    const sheet::Worksheet ws = sheet::readWorksheet(file);
    const qint64 readMs = timer.elapsed();
    const double readCpu = cpuMs() - cpu;

    auto company = std::make_unique<Company>(dbPath);
    sheet::ImportPlan plan;
    plan.table = QStringLiteral("CARI_KART");
    for (int i = 0; i < 16; ++i) {
        sheet::ImportField field;
        field.column = QString::fromLatin1(kColumns[i]);
        field.label = field.column;
        field.sheetColumn = i + 1;
        plan.fields << field;
    }
    plan.firstRow = 2;
    plan.lastRow = rows + 1;
    plan.fixedColumn = QStringLiteral("CARI_GRUP_ID");
    plan.fixedValue = 1;
    plan.codeField = QStringLiteral("CARI_KODU");
    timer.restart();
    cpu = cpuMs();
    const sheet::ImportOutcome outcome = sheet::importRows(ws, plan, &company->tr, true, [](int, int) { return true; });
    const qint64 storeMs = timer.elapsed();
    const double storeCpu = cpuMs() - cpu;
    const double storeRate = outcome.added / (storeMs / 1000.0);
    // The peak so far is the import's (the sheet read, checked and stored); the company is
    // closed before the raw INSERT opens its own database.
    const double importPeak = bench::peakMegabytes();
    company.reset();
    cpu = cpuMs();
    const double rawRate = rawInsertRate(ws, rows, rawPath);
    const double rawCpuRate = rows / ((cpuMs() - cpu) / 1000.0);

    std::printf("%-5s %6d rows, file %.1f MB: read %lld ms, store %lld ms (%.0f rows/s), whole import %.2f s\n",
                format, outcome.added, QFileInfo(file).size() / 1048576.0, readMs, storeMs, storeRate,
                (readMs + storeMs) / 1000.0);
    std::printf("      raw prepared INSERT in the same run: %.0f rows/s; the import stores at %.0f %% of it\n", rawRate,
                100.0 * storeRate / rawRate);
    std::printf("      peak memory of the process by the end of the import: %.0f MB\n", importPeak);
    const QByteArray measure = QStringLiteral("Excel'den aktarım (%1), %2 satır: kayıt hızı / ham INSERT")
                                   .arg(QString::fromLatin1(format))
                                   .arg(ui::formatNumber(db::Decimal(outcome.added, 0), QStringLiteral(",0")))
                                   .toUtf8();
    bench::reportRatio(measure.constData(), storeRate, rawRate, bench::Better::Higher, 0.9);
    std::printf("      processor time: read %.0f ms, store %.0f ms (%.0f rows/s), raw INSERT %.0f rows/s (%.0f %%), "
                "whole import %.2f s\n",
                readCpu, storeCpu, outcome.added / (storeCpu / 1000.0), rawCpuRate,
                100.0 * (outcome.added / (storeCpu / 1000.0)) / rawCpuRate, (readCpu + storeCpu) / 1000.0);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rows = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 100000;
    QTemporaryDir dir;

    // The sample files are written by a child process, so that the list they are written
    // from never counts in this process's peak memory: the peak is the import's own.
    const QString xlsx = dir.filePath(QStringLiteral("cariler.xlsx"));
    const QString xls = dir.filePath(QStringLiteral("cariler.xls"));
    // One .xls sheet holds 65,536 rows: the caption and 65,535 accounts.
    const int xlsRows = std::min(rows, 65535);
    std::fflush(stdout);
    const pid_t writer = ::fork();
    if (writer == 0) {
        sheet::Table table;
        for (const char *c : kColumns)
            table.headers << QString::fromLatin1(c);
        for (int i = 1; i <= rows; ++i)
            table.rows << accountRow(i);
        QElapsedTimer timer;
        timer.start();
        sheet::writeXlsx(xlsx, table);
        const qint64 writeXlsxMs = timer.restart();
        table.rows.resize(xlsRows);
        sheet::writeXls(xls, table);
        std::printf("sample files written: xlsx %lld ms, xls %lld ms\n", writeXlsxMs, qint64(timer.elapsed()));
        std::fflush(stdout);
        ::_exit(0);
    }
    int status = 0;
    if (writer < 0 || ::waitpid(writer, &status, 0) != writer || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "the sample files could not be written\n");
        return 1;
    }

    run("xlsx", xlsx, rows, dir.filePath(QStringLiteral("A.FDB")), dir.filePath(QStringLiteral("RA.FDB")));
    run("xls", xls, xlsRows, dir.filePath(QStringLiteral("B.FDB")), dir.filePath(QStringLiteral("RB.FDB")));
    std::printf("peak memory: %.0f MB\n", bench::peakMegabytes());
    bench::reportPeak("bench_import");
    return 0;
}

// Figures for the data layer on a real embedded company database: how fast
// movements go in (with the database keeping the account totals), how fast a
// dataset shows its first rows and fetches a long list, the memory its row buffer
// takes, and how fast a grid can read its cells.
//   bench_db [movements=200000]
#include "BenchSupport.h"
#include "Db.h"
#include "Schema.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <ctime>
#include <unistd.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

using bench::peakMegabytes;

namespace {

// The memory the process holds now. Free heap is handed back first, so that a
// later difference shows what was really taken in between.
qint64 residentBytes()
{
#ifdef __GLIBC__
    malloc_trim(0);
#endif
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() * sysconf(_SC_PAGESIZE) : 0;
}

// Processor time of the whole process (the embedded server's threads too): steadier
// than the clock on a machine that is busy with other work.
double cpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec + ts.tv_nsec / 1e9;
}

// What the movement entry window stores: the document number, a due date on
// every other movement, who added it and when. Rows first..last (inclusive).
void insertMovements(db::Query &insert, int first, int last)
{
    const QDate start(2025, 1, 1);
    for (int i = first; i <= last; ++i) {
        const QDate date = start.addDays(i % 700);
        insert.setParam(QStringLiteral("id"), i);
        insert.setParam(QStringLiteral("cari"), 1 + i % 100);
        insert.setParam(QStringLiteral("tarih"), date);
        insert.setParam(QStringLiteral("evrak"), QStringLiteral("A-%1").arg(i));
        insert.setParam(QStringLiteral("vade"), i % 2 ? QVariant(date.addDays(30)) : QVariant());
        insert.setParam(QStringLiteral("eklendi"), QDateTime(date, QTime(9, 0).addMSecs(i * 7919 % 28800000)));
        insert.setParam(QStringLiteral("side"), i % 3 ? QStringLiteral("B") : QStringLiteral("A"));
        insert.setParam(QStringLiteral("tutar"), QVariant::fromValue(db::Decimal(1000 + i % 99999, 2)));
        insert.setParam(QStringLiteral("aciklama"), QStringLiteral("Satış faturası %1").arg(i));
        insert.execute();
    }
}

const QString insertSql = QStringLiteral("insert into CARI_HAREKET (ID, CARI_KART_ID, TARIH, EVRAK_TIPI, EVRAK_NO, BORC_ALACAK, TUTAR, "
                                         "ISLEM_YERI, ACIKLAMA, VADE_TARIHI, EKLEYEN, EKLEME_TARIH) "
                                         "values (:id, :cari, :tarih, 'NAKİT', :evrak, :side, :tutar, 'CH', :aciklama, :vade, 'AYŞE', :eklendi)");

void addAccounts(db::Transaction *tr)
{
    db::Query::exec(tr, QStringLiteral("execute block as declare i integer = 1; begin while (i <= 100) do begin "
                                       "insert into CARI_KART (ID, UNVANI, CARI_GRUP_ID) values (:i, 'Cari ' || :i, 1); i = i + 1; end end"));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 200000;
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/BENCH.FDB");
    bench::createCompanyDatabase(path);
    db::Database database;
    database.setFileName(path);
    database.open();
    db::Transaction tr(&database);
    addAccounts(&tr);

    // The anchor: a second company database built by the same script, the same
    // table with the same indexes, but with every movement trigger inactive. The
    // same rows go in through the same prepared INSERT; the two databases take
    // their rows in turns, a slice at a time, each slice committed, so that a
    // busy moment of the machine falls on both alike.
    const QString rawPath = dir.path() + QStringLiteral("/RAW.FDB");
    bench::createCompanyDatabase(rawPath);
    db::Database rawDatabase;
    rawDatabase.setFileName(rawPath);
    rawDatabase.open();
    db::Transaction rawTr(&rawDatabase);
    addAccounts(&rawTr);
    {
        db::Query triggers(&rawTr, QStringLiteral("select trim(RDB$TRIGGER_NAME) from RDB$TRIGGERS "
                                                  "where RDB$RELATION_NAME = 'CARI_HAREKET'"));
        QStringList names;
        for (bool row = triggers.open(); row; row = triggers.next())
            names << triggers.value(0).toString();
        triggers.close();
        rawTr.commitRetaining();
        for (const QString &name : names)
            db::Query::exec(&rawTr, QStringLiteral("alter trigger %1 inactive").arg(name));
        rawTr.commit();
    }

    // A design weighed for the account totals: every movement also writes a row of
    // its amounts to a narrow table (indexed by account) that readers would add to a
    // consolidated base. Measured here on a third copy, in the same turns.
    const QString deltaPath = dir.path() + QStringLiteral("/DELTA.FDB");
    bench::createCompanyDatabase(deltaPath);
    db::Database deltaDatabase;
    deltaDatabase.setFileName(deltaPath);
    deltaDatabase.open();
    db::Transaction deltaTr(&deltaDatabase);
    addAccounts(&deltaTr);
    deltaTr.commitRetaining();
    db::Query::exec(&deltaTr, QStringLiteral("create table CARI_TOPLAM_FARK (CARI_KART_ID integer not null, "
                                             "BORC numeric(18,2) not null, ALACAK numeric(18,2) not null)"));
    deltaTr.commitRetaining();
    db::Query::exec(&deltaTr, QStringLiteral("create index IX_CARI_TOPLAM_FARK on CARI_TOPLAM_FARK (CARI_KART_ID)"));
    db::Query::exec(&deltaTr, QStringLiteral("create trigger CARI_HAREKET_AI_FARK for CARI_HAREKET after insert position 30 as "
                                             "begin insert into CARI_TOPLAM_FARK values (new.CARI_KART_ID, new.BORC_TUTAR, "
                                             "new.ALACAK_TUTAR); end"));
    deltaTr.commitRetaining();

    db::Query insert(&tr, insertSql);
    db::Query rawInsert(&rawTr, insertSql);
    db::Query deltaInsert(&deltaTr, insertSql);
    qint64 deltaNs = 0;
    const int slices = 40;
    qint64 oursNs = 0, rawNs = 0;
    double oursCpu = 0, rawCpu = 0;
    QElapsedTimer timer;
    for (int s = 0; s < slices; ++s) {
        const int first = 1 + qint64(count) * s / slices, last = qint64(count) * (s + 1) / slices;
        // Who goes first alternates too: a page cache warmed by the other pass helps neither.
        for (int turn = 0; turn < 2; ++turn) {
            const bool ours = (turn + s) % 2 == 0;
            timer.start();
            const double cpu = cpuSeconds();
            insertMovements(ours ? insert : rawInsert, first, last);
            (ours ? tr : rawTr).commitRetaining();
            (ours ? oursNs : rawNs) += timer.nsecsElapsed();
            (ours ? oursCpu : rawCpu) += cpuSeconds() - cpu;
        }
        timer.start();
        insertMovements(deltaInsert, first, last);
        deltaTr.commitRetaining();
        deltaNs += timer.nsecsElapsed();
    }
    const double oursRate = count / (oursNs / 1e9), rawRate = count / (rawNs / 1e9);
    std::printf("insert with triggers: %d movements in %.2f s = %.0f rows/s (%.2f s processor time)\n", count, oursNs / 1e9,
                oursRate, oursCpu);
    std::printf("insert, movement triggers inactive: %d movements in %.2f s = %.0f rows/s (%.2f s processor time)\n", count,
                rawNs / 1e9, rawRate, rawCpu);
    std::printf("insert with a totals row per movement as well (a design weighed, not the program's): %.0f rows/s, "
                "%.2f of the inactive-trigger rate\n",
                count / (deltaNs / 1e9), (count / (deltaNs / 1e9)) / rawRate);
    rawTr.commit();
    rawDatabase.close();
    deltaTr.commit();
    deltaDatabase.close();

    db::Dataset ds(&tr);
    ds.setSelectSql(QStringLiteral("select cari_hareket.*, cari_kart.unvani from cari_hareket "
                                   "left outer join cari_kart on (cari_hareket.cari_kart_id = cari_kart.id) order by cari_hareket.id desc"));
    const qint64 residentBefore = residentBytes();
    timer.restart();
    ds.open();
    std::printf("open, first %d rows: %lld ms\n", ds.fetchedCount(), timer.elapsed());
    timer.restart();
    const double cpuBefore = cpuSeconds();
    ds.fetchAll();
    const double fetchSeconds = timer.elapsed() / 1000.0;
    std::printf("fetch all: %d rows in %.2f s = %.0f rows/s (%.2f s processor time)\n", ds.fetchedCount(), fetchSeconds,
                ds.fetchedCount() / fetchSeconds, cpuSeconds() - cpuBefore);
    const int rows = ds.fetchedCount();
    std::printf("buffered rows (%d columns): %.0f bytes/row by resident memory, %.0f bytes/row by the dataset's count\n",
                ds.fieldCount(), double(residentBytes() - residentBefore) / rows, double(ds.bufferedBytes()) / rows);

    // What a grid does for every painted cell, over the whole buffer.
    timer.restart();
    qint64 nonNull = 0;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < ds.fieldCount(); ++c)
            nonNull += ds.rowValue(r, c).isValid();
    const double readNs = timer.nsecsElapsed() / double(qint64(rows) * ds.fieldCount());
    std::printf("read every cell: %.0f ns/cell (%lld not NULL)\n", readNs, nonNull);
    // A screenful of rows painted again and again (hover, selection, scrolling back).
    timer.restart();
    const int screens = 500, screenRows = 40;
    for (int pass = 0; pass < screens; ++pass)
        for (int r = 1000; r < 1000 + screenRows; ++r)
            for (int c = 0; c < ds.fieldCount(); ++c)
                nonNull += ds.rowValue(r, c).isValid();
    std::printf("repaint %d rows: %.0f ns/cell\n", screenRows, timer.nsecsElapsed() / double(screens * screenRows * ds.fieldCount()));
    for (const char *name : {"ACIKLAMA", "TUTAR", "EKLEME_TARIH"}) {
        const int column = ds.fieldIndex(QString::fromLatin1(name));
        timer.restart();
        qint64 length = 0;
        for (int r = 0; r < rows; ++r)
            length += db::values::toText(ds.rowValue(r, column)).size();
        std::printf("read %s as text: %.0f ns/cell (%lld characters)\n", name, timer.nsecsElapsed() / double(rows), length);
    }
    timer.restart();
    ds.setFilter([](const db::RowView &row) { return row.value(6).toString() == QLatin1String("A"); });
    std::printf("filter on side: %d rows in %lld ms\n", ds.fetchedCount(), timer.elapsed());
    std::printf("peak memory: %.0f MB\n", peakMegabytes());
    bench::reportRatio("Hareket ekleme (tetikleyicilerle) / ham INSERT", oursRate, rawRate, bench::Better::Higher, 0.9);
    bench::reportPeak("bench_db");
    return 0;
}

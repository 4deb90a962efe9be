// Figures for the data layer on a real embedded company database: how fast
// movements go in (with the database keeping the account totals), how fast a
// dataset shows its first rows and fetches a long list, and the memory it takes.
//   bench_db [movements=200000]
#include "BenchSupport.h"
#include "Db.h"
#include "Schema.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

using bench::peakMegabytes;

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
    db::Query::exec(&tr, QStringLiteral("execute block as declare i integer = 1; begin while (i <= 100) do begin "
                                        "insert into CARI_KART (ID, UNVANI, CARI_GRUP_ID) values (:i, 'Cari ' || :i, 1); i = i + 1; end end"));

    QElapsedTimer timer;
    timer.start();
    db::Query insert(&tr, QStringLiteral("insert into CARI_HAREKET (ID, CARI_KART_ID, TARIH, EVRAK_TIPI, BORC_ALACAK, TUTAR, ISLEM_YERI, ACIKLAMA) "
                                         "values (:id, :cari, :tarih, 'NAKİT', :side, :tutar, 'CH', :aciklama)"));
    const QDate start(2025, 1, 1);
    for (int i = 1; i <= count; ++i) {
        insert.setParam(QStringLiteral("id"), i);
        insert.setParam(QStringLiteral("cari"), 1 + i % 100);
        insert.setParam(QStringLiteral("tarih"), start.addDays(i % 700));
        insert.setParam(QStringLiteral("side"), i % 3 ? QStringLiteral("B") : QStringLiteral("A"));
        insert.setParam(QStringLiteral("tutar"), QVariant::fromValue(db::Decimal(1000 + i % 99999, 2)));
        insert.setParam(QStringLiteral("aciklama"), QStringLiteral("Satış faturası %1").arg(i));
        insert.execute();
    }
    tr.commitRetaining();
    const double insertSeconds = timer.elapsed() / 1000.0;
    std::printf("insert with triggers: %d movements in %.2f s = %.0f rows/s\n", count, insertSeconds, count / insertSeconds);

    db::Dataset ds(&tr);
    ds.setSelectSql(QStringLiteral("select cari_hareket.*, cari_kart.unvani from cari_hareket "
                                   "left outer join cari_kart on (cari_hareket.cari_kart_id = cari_kart.id) order by cari_hareket.id desc"));
    timer.restart();
    ds.open();
    std::printf("open, first %d rows: %lld ms\n", ds.fetchedCount(), timer.elapsed());
    timer.restart();
    ds.fetchAll();
    const double fetchSeconds = timer.elapsed() / 1000.0;
    std::printf("fetch all: %d rows in %.2f s = %.0f rows/s\n", ds.fetchedCount(), fetchSeconds, ds.fetchedCount() / fetchSeconds);
    timer.restart();
    ds.setFilter([](const db::RowView &row) { return row.value(6).toString() == QLatin1String("A"); });
    std::printf("filter on side: %d rows in %lld ms\n", ds.fetchedCount(), timer.elapsed());
    std::printf("peak memory: %.0f MB\n", peakMegabytes());
    return 0;
}

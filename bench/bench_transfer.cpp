// The year-end transfer of a large company: 100,000 accounts with 1,000,000
// movements carried into a new company database, against a raw prepared
// INSERT of the same accounts and their opening movements into another copy
// of the template, measured in the same run. Prints both, their ratio and the
// peak memory of the process.
//   bench_transfer [accounts=100000] [movements per account=10]
#include "BenchSupport.h"

#include "CompanyFiles.h"
#include "Db.h"
#include "Schema.h"
#include "Statement.h"
#include "TFrm_DataModule.h"
#include "YearEndTransfer.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Makes an empty database at `path` as SYSDBA with the given creation options, then opens it and
// runs `sql` on it to build its schema; the registry and the template are both made this way, and
// every company database below is a file copy of the template.
void createFromSchema(const QString &path, const QString &sql)
{
    db::Database::create(path, QStringLiteral("SYSDBA"), QString(), {16384, false});
    db::Database database;
    database.setFileName(path);
    database.open();
    db::runScript(database, sql);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int accounts = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 100000;
    const int perAccount = argc > 2 ? QString::fromLatin1(argv[2]).toInt() : 10;
    QTemporaryDir dir;
    const QString folder = dir.path() + QStringLiteral("/veri");
    // Creates the data folder with its Bos_Data subfolder first, so the registry and template
    // files can be created inside it.
    QDir().mkpath(folder + QStringLiteral("/Bos_Data"));
    createFromSchema(data::CompanyFiles::registryPath(folder), data::registrySchemaSql());
    createFromSchema(data::CompanyFiles::templatePath(folder), data::companySchemaSql());

    // The source company: groups, accounts with their usual columns, and movements
    // on both sides so that most accounts carry a debit or a credit balance and
    // every seventh one is closed.
    QElapsedTimer timer;
    timer.start();
    // The same name is stored as DATA_YOL in the registry below, which is how the transfer finds
    // this source file from the company code 'ESKI'.
    const QString sourceName = QStringLiteral("2025_09_00_00");
    const QString sourcePath = data::CompanyFiles::pathForNew(folder, sourceName);
    // The source starts as a copy of the template, so it has the same schema the transfer's target
    // will get.
    QFile::copy(data::CompanyFiles::templatePath(folder), sourcePath);
    {
        db::Database source;
        source.setFileName(sourcePath);
        source.open();
        db::Transaction tr(&source);
        // Fifty groups: 1 to 10 have parent -1, and each of 11 to 50 hangs under mod(i, 10) + 1;
        // group 23, for example, goes under group 4.
        db::Query::exec(&tr, QStringLiteral("execute block as declare i int = 1; begin while (i <= 50) do begin "
                                            "insert into CARI_GRUP (PR_ID, PR_PARENT, PR_NAME) values (:i, iif(:i > 10, mod(:i, 10) + 1, -1), "
                                            "'Grup ' || :i); i = i + 1; end end"));
        // Each account i gets group mod(i, 50) + 1 and `m` movements that alternate between 'B'
        // for even j and 'A' for odd j. Every seventh account moves 100 on each one, so with an
        // even `m` the sides cancel; with m = 10 that is five of each, leaving a zero balance. The
        // other accounts' amounts vary with i and j, so most end with a nonzero balance on one
        // side.
        db::Query::exec(&tr, QStringLiteral(
                                 "execute block (n int = :n, m int = :m) as declare i int = 1; declare j int; begin "
                                 "while (i <= n) do begin "
                                 "insert into CARI_KART (ID, CARI_GRUP_ID, CARI_KODU, UNVANI, OZEL_KOD, YETKILI, ADRES_1, IL, ILCE, "
                                 "VERGI_DAIRESI, VERGI_NO, TEL_NO_1, EMAIL) values (:i, mod(:i, 50) + 1, '120.01.' || :i, "
                                 "'Şahin Ticaret ' || :i, 'TOPTAN', 'İlker Özkan', 'Atatürk Cad. No: ' || :i, 'İstanbul', 'Kadıköy', "
                                 "'Kadıköy', '12345' || :i, '0216 555 12 34', 'info' || :i || '@ornek.com.tr'); "
                                 "j = 0; while (j < m) do begin "
                                 "insert into CARI_HAREKET (CARI_KART_ID, TARIH, EVRAK_TIPI, BORC_ALACAK, TUTAR, ISLEM_YERI) values "
                                 "(:i, dateadd(:j day to date '2025-01-01'), 'NAKİT', iif(mod(:j, 2) = 0, 'B', 'A'), "
                                 "iif(mod(:i, 7) = 0, 100, mod(:i * 37 + :j * 11, 9973) / 7.0), 'CH'); j = j + 1; end "
                                 "i = i + 1; end end"),
                        {{QStringLiteral("n"), accounts}, {QStringLiteral("m"), perAccount}});
        tr.commit();
    }
    {
        db::Database registry;
        registry.setFileName(data::CompanyFiles::registryPath(folder));
        registry.open();
        db::Transaction tr(&registry);
        db::Query::exec(&tr, QStringLiteral("insert into FIRMA_TANIM (ID, FIRMA_KODU, UNVANI, DATA_YOL) values (gen_id(GEN_FIRMA_TANIM_ID, 1), 'ESKI', 'Örnek', :yol)"),
                        {{QStringLiteral("yol"), sourceName}});
        tr.commit();
    }
    // The time printed here covers copying the template, filling the source and registering it.
    std::printf("source: %d accounts, %d movements, made in %lld ms\n", accounts, accounts * perAccount, timer.elapsed());

    // The transfer, as the program runs it.
    transfer::TFrm_DataModule module;
    module.openRegistry(folder, QString());
    // Only the lookup and the transfer itself fall inside `transferMs`; building the source is
    // excluded.
    timer.restart();
    const int sourceId = transfer::companyIdByCode(module, QStringLiteral("ESKI"));
    // The transfer is given the source's registry ID, the string "2026" and the current time, and
    // reports counts and debit and credit totals.
    const transfer::TransferResult r = transfer::runTransfer(module, {sourceId, QStringLiteral("2026"), QDateTime::currentDateTime()});
    const qint64 transferMs = timer.elapsed();
    std::printf("transfer: %lld ms (%d groups, %d accounts, %d opening movements; debit %s, credit %s)\n", transferMs, r.groups,
                r.accounts, r.movements, qPrintable(r.debitTotal.toString()), qPrintable(r.creditTotal.toString()));

    // The floor: the same accounts and opening movements, already in memory,
    // through two prepared INSERTs into a fresh copy of the template, one commit.
    QVector<db::Row> rows;
    rows.reserve(accounts);
    timer.restart();
    {
        db::Database source;
        source.setFileName(sourcePath);
        source.open();
        db::Transaction tr(&source);
        // Reads the 18 card columns the INSERT below writes, plus TOPLAM_BAKIYE as column 18, so
        // the floor takes each balance from the card instead of summing movements.
        db::Statement read(&tr, QStringLiteral("select CARI_GRUP_ID, CARI_KODU, UNVANI, OZEL_KOD, YETKILI, ADRES_1, ADRES_2, IL, ILCE, "
                                               "VERGI_DAIRESI, VERGI_NO, TEL_NO_1, TEL_NO_2, FAKS_NO, GSM_NO, EMAIL, WEB, NOTLAR, "
                                               "TOPLAM_BAKIYE from CARI_KART order by ID"));
        read.openCursor();
        db::Row row;
        while (read.fetch(row))
            rows.append(row);
    }
    // This read is timed on its own and is not part of `rawMs`, so the floor measures only the
    // writes.
    std::printf("reading the source accounts with their card balances alone: %lld ms\n", timer.elapsed());
    const QString rawPath = data::CompanyFiles::pathForNew(folder, QStringLiteral("RAW"));
    QFile::copy(data::CompanyFiles::templatePath(folder), rawPath);
    db::Database raw;
    raw.setFileName(rawPath);
    raw.open();
    // The statements live in the inner block, so they are destroyed before this transaction
    // commits.
    db::Transaction tr(&raw);
    timer.restart();
    {
        // `returning ID` yields the new card's ID, which becomes CARI_KART_ID of that account's
        // opening movement.
        db::Statement account(&tr, QStringLiteral("insert into CARI_KART (CARI_GRUP_ID, CARI_KODU, UNVANI, OZEL_KOD, YETKILI, ADRES_1, "
                                                  "ADRES_2, IL, ILCE, VERGI_DAIRESI, VERGI_NO, TEL_NO_1, TEL_NO_2, FAKS_NO, GSM_NO, EMAIL, "
                                                  "WEB, NOTLAR) values (:a0, :a1, :a2, :a3, :a4, :a5, :a6, :a7, :a8, :a9, :a10, :a11, "
                                                  ":a12, :a13, :a14, :a15, :a16, :a17) returning ID"));
        db::Statement movement(&tr, QStringLiteral("insert into CARI_HAREKET (CARI_KART_ID, TARIH, EVRAK_TIPI, ISLEM_YERI, BORC_ALACAK, "
                                                   "TUTAR, ACIKLAMA) values (:id, current_date, 'DEVİR', 'CH', :side, :tutar, 'DEVİR')"));
        // Parameters are set by position: 0 to 17 from the row's first 18 values for the card; for
        // the movement 0 is :id, 1 is :side and 2 is :tutar.
        for (const db::Row &row : rows) {
            for (int i = 0; i < 18; ++i)
                account.setParam(i, row.value(i));
            account.execute();
            const db::Decimal balance = row.value(18).value<db::Decimal>();
            // Accounts with a zero card balance get no opening movement. A negative balance goes
            // in as 'A' with its absolute value, so -250 becomes 'A' 250; a positive one goes in
            // as 'B' unchanged.
            if (!balance.isZero()) {
                movement.setParam(0, account.result().value(0));
                movement.setParam(1, balance.isNegative() ? QStringLiteral("A") : QStringLiteral("B"));
                movement.setParam(2, QVariant::fromValue(balance.isNegative() ? -balance : balance));
                movement.execute();
            }
        }
    }
    tr.commit();
    const qint64 rawMs = timer.elapsed();
    std::printf("raw prepared INSERT of the same accounts and opening movements: %lld ms\n", rawMs);
    // Reports the transfer's time against this floor, with lower counting as better.
    bench::reportRatio("Devir, 100.000 cari: devir / ham INSERT", double(transferMs), double(rawMs), bench::Better::Lower, 1.5);
    // The check on `transferMs` keeps a transfer that finished within the same millisecond from
    // dividing by zero.
    std::printf("transfer: %.0f accounts/s\n", transferMs > 0 ? accounts * 1000.0 / transferMs : 0.0);
    std::printf("peak memory: %.0f MB\n", bench::peakMegabytes());
    bench::reportPeak("bench_transfer");
    return 0;
}

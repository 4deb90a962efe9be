// The year-end transfer: what reaches the new company database and the
// registry, what is refused before anything is made, that a failure anywhere
// leaves neither a company nor a file, what a run stopped half way leaves for
// the next one to remove, and the command line.
#include "TransferFixture.h"

#include "TFrm_DataModule.h"
#include "SchemaUpgrade.h"
#include "UnfinishedDatabases.h"
#include "YearEndTransfer.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>
#include <QtTest>

using testsupport::TransferFolder;

namespace {

// A fixed run moment: the expected data names "2026_10_20_30" and the opening movement date
// 2026-03-15 below follow from it.
const QDateTime kMoment(QDate(2026, 3, 15), QTime(10, 20, 30));

void sql(db::Transaction &tr, const QString &text)
{
    // Used inside fill callbacks, so every statement runs in the transaction the fixture passes
    // in.
    db::Query::exec(&tr, text);
}

// Groups 3 (top, PR_PARENT -1), 7 (top, NULL parent), 12 under 3; five accounts:
//  C1 owes 150.01, C2 is owed 75.50, C3 has equal totals, C4 no movements, C5 owes 0.01.
void fillBook(db::Transaction &tr)
{
    sql(tr, QStringLiteral("insert into CARI_GRUP (PR_ID, PR_PARENT, PR_NAME) values (3, -1, 'Müşteriler')"));
    sql(tr, QStringLiteral("insert into CARI_GRUP (PR_ID, PR_PARENT, PR_NAME) values (7, null, 'Tedarikçiler')"));
    sql(tr, QStringLiteral("insert into CARI_GRUP (PR_ID, PR_PARENT, PR_NAME) values (12, 3, 'İstanbul Şubesi')"));
    sql(tr, QStringLiteral("insert into CARI_KART (ID, CARI_GRUP_ID, CARI_KODU, UNVANI, OZEL_KOD, YETKILI, ADRES_1, ADRES_2, IL, "
                           "ILCE, VERGI_DAIRESI, VERGI_NO, TEL_NO_1, TEL_NO_2, FAKS_NO, GSM_NO, EMAIL, WEB, NOTLAR, OZEL_ALAN_1) "
                           "values (101, 12, 'C1', 'Çınar Gıda', 'ÖK', 'Ayşe Işık', 'Adres 1', 'Adres 2', 'İzmir', 'Konak', "
                           "'Konak VD', '111', 'T1', 'T2', 'F', 'G', 'a@b.c', 'w.c', 'Not satırı', 'özel')"));
    sql(tr, QStringLiteral("insert into CARI_KART (ID, CARI_GRUP_ID, CARI_KODU, UNVANI) values (102, 7, 'C2', 'Şahin Ltd.')"));
    sql(tr, QStringLiteral("insert into CARI_KART (ID, CARI_GRUP_ID, CARI_KODU, UNVANI) values (103, 3, 'C3', 'Kapalı Hesap')"));
    sql(tr, QStringLiteral("insert into CARI_KART (ID, CARI_GRUP_ID, CARI_KODU, UNVANI) values (104, 3, 'C4', 'Hareketsiz')"));
    sql(tr, QStringLiteral("insert into CARI_KART (ID, CARI_GRUP_ID, CARI_KODU, UNVANI) values (105, 7, 'C5', 'Bir Kuruş')"));
    // The "-" row of C1 is neither debit nor credit, and the expected totals leave it out. C1 ends
    // at 200.00 − 49.99 = 150.01, C2 at 100.00 − 24.50 = 75.50 owed to it, C3 at 0 and C5 at 0.01.
    const char *movements[][3] = {{"101", "B", "200.00"}, {"101", "A", "49.99"}, {"101", "-", "1000.00"},
                                  {"102", "A", "100.00"}, {"102", "B", "24.50"}, {"103", "B", "100.00"},
                                  {"103", "A", "100.00"}, {"105", "B", "0.01"}};
    for (const auto &m : movements)
        sql(tr, QStringLiteral("insert into CARI_HAREKET (CARI_KART_ID, TARIH, EVRAK_TIPI, BORC_ALACAK, TUTAR, ISLEM_YERI) "
                               "values (%1, '2025-06-01', 'NAKİT', '%2', %3, 'CH')")
                    .arg(QLatin1String(m[0]), QLatin1String(m[1]), QLatin1String(m[2])));
}

// Each account gets one debit movement of 10, so a run over 600 accounts carries 6000.00 of debit.
void fillAccounts(db::Transaction &tr, int count)
{
    sql(tr, QStringLiteral("insert into CARI_GRUP (PR_ID, PR_PARENT, PR_NAME) values (1, -1, 'Hepsi')"));
    sql(tr, QStringLiteral("execute block as declare i int = 0; begin while (i < %1) do begin "
                           "insert into CARI_KART (ID, CARI_GRUP_ID, CARI_KODU, UNVANI) values (:i + 1, 1, 'K' || :i, 'Cari ' || :i); "
                           "insert into CARI_HAREKET (CARI_KART_ID, TARIH, BORC_ALACAK, TUTAR) values (:i + 1, current_date, 'B', 10); "
                           "i = i + 1; end end").arg(count));
}

// What the source database holds, to see that the transfer left it as it was.
QString bookPrint(const TransferFolder &f, const QString &path)
{
    // Joins the counts, the amount sum and the two generators' current values into one string.
    // gen_id(…, 0) reads a generator without advancing it, so taking the print does not change the
    // source.
    return f.scalar(path, QStringLiteral("select (select count(*) from CARI_GRUP) || '/' || (select count(*) from CARI_KART) || '/' || "
                                         "(select count(*) from CARI_HAREKET) || '/' || (select coalesce(sum(TUTAR), 0) from CARI_HAREKET) "
                                         "|| '/' || gen_id(GEN_CARI_GRUP_ID, 0) || '/' || gen_id(GEN_CARI_KART_ID, 0) from RDB$DATABASE"))
        .toString();
}

// Opens only the registry; the transfer opens the source and target databases itself.
std::unique_ptr<transfer::TFrm_DataModule> openModule(const TransferFolder &f)
{
    auto m = std::make_unique<transfer::TFrm_DataModule>();
    m->openRegistry(f.folder(), QString());
    return m;
}

// Runs the command-line transfer program and waits up to 300000 ms (five minutes). A timeout or a
// crash both return −1, which no real exit code matches.
int runSorvel(const QStringList &args, QString *out, QString *err)
{
    QProcess p;
    p.start(QStringLiteral(SORVEL_EXE), args);
    if (!p.waitForFinished(300000))
        return -1;
    *out = QString::fromUtf8(p.readAllStandardOutput());
    *err = QString::fromUtf8(p.readAllStandardError());
    // A crashed process may still report an exit code, so the exit status is checked first.
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// The database files in the folder that no company row names (case aside), FIRMA.FDB apart.
QStringList unregisteredFiles(const TransferFolder &f)
{
    // Registered names are trimmed, given the .fdb suffix and case-folded, so a name stored as " X
    // " matches a file X.FDB.
    QSet<QString> registered;
    db::Database registry;
    registry.setFileName(f.registryPath());
    registry.open();
    db::Transaction tr(&registry);
    db::Query q(&tr, QStringLiteral("select DATA_YOL from FIRMA_TANIM"));
    for (bool row = q.open(); row; row = q.next())
        registered.insert((q.value(0).toString().trimmed() + QStringLiteral(".fdb")).toCaseFolded());
    QStringList stray;
    for (const QString &file : f.files())
        if (file.endsWith(QLatin1String(".fdb"), Qt::CaseInsensitive) && file.compare(QLatin1String("FIRMA.FDB"), Qt::CaseInsensitive) != 0
            && !registered.contains(file.toCaseFolded()))
            stray << file;
    return stray;
}

// Records `dataName` as being made by a connection that then goes, as a program killed half way leaves it.
void recordOfAStoppedProgram(const TransferFolder &f, const QString &dataName)
{
    // The registry is opened through a separate connection so that closing it afterwards leaves a
    // record whose connection has gone.
    db::Database gone;
    gone.setFileName(f.registryPath());
    gone.open();
    data::UnfinishedDatabase record(&gone, dataName);
    // The connection is closed while the record object still exists, so the record outlives the
    // connection that made it.
    gone.close();
}

// ID and DATA_YOL of every record of a database being made.
QStringList records(const TransferFolder &f)
{
    db::Database registry;
    registry.setFileName(f.registryPath());
    registry.open();
    db::Transaction tr(&registry);
    // Returns only DATA_YOL, ordered by ID; callers check only whether the list is empty.
    db::Query q(&tr, QStringLiteral("select DATA_YOL from YARIM_VERI_TABANI order by ID"));
    QStringList names;
    for (bool row = q.open(); row; row = q.next())
        names << q.value(0).toString();
    return names;
}

} // namespace

class TestYearEndTransfer : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void openingBalance_data()
    {
        QTest::addColumn<QString>("debit");
        QTest::addColumn<QString>("credit");
        QTest::addColumn<QString>("expected");
        // The result is debit minus credit, rounded to two places with ties to even. For example,
        // 0.015 rounds to 0.02, 2.125 of credit rounds to −2.12, and 0.005 of credit rounds to
        // 0.00.
        QTest::newRow("equal totals") << "100.00" << "100.00" << "0.00";
        QTest::newRow("debit surplus 150.004") << "150.004" << "0" << "150.00";
        QTest::newRow("credit surplus 0.005 rounds to even 0") << "0" << "0.005" << "0.00";
        QTest::newRow("0.015 rounds to even 0.02") << "0.015" << "0" << "0.02";
        QTest::newRow("credit 150.006") << "0.000" << "150.006" << "-150.01";
        QTest::newRow("credit 2.125 to even") << "0" << "2.125" << "-2.12";
        QTest::newRow("cents kept") << "200.00" << "49.99" << "150.01";
        // 123456789012.34 − 0.01 needs 14 significant digits, which is more than a double carries
        // to the cent reliably.
        QTest::newRow("large") << "123456789012.34" << "0.01" << "123456789012.33";
    }

    void openingBalance()
    {
        QFETCH(QString, debit);
        QFETCH(QString, credit);
        QFETCH(QString, expected);
        // The inputs are parsed as decimals, so no binary floating point takes part in the
        // rounding.
        const db::Decimal d = transfer::openingBalance(*db::Decimal::parse(debit), *db::Decimal::parse(credit));
        // Every result has scale 2, even when an input has three decimals or none.
        QCOMPARE(d.scale(), 2);
        QCOMPARE(d.toString(), expected);
    }

    void carriesGroupsAccountsAndBalances()
    {
        TransferFolder f;
        const int source = f.addCompany(QStringLiteral("ESKI"), QStringLiteral("2025_09_00_00"), fillBook);
        const QString sourcePath = data::CompanyFiles::resolve(f.folder(), QStringLiteral("2025_09_00_00"));
        // The source print is taken before the transfer so the end of the test can show the source
        // was not written to.
        const QString before = bookPrint(f, sourcePath);
        auto m = openModule(f);
        QList<QPair<int, int>> progress;
        // The blanks around " 2026 " are trimmed: the result and the registry hold "2026".
        const transfer::TransferResult r = transfer::runTransfer(*m, {source, QStringLiteral(" 2026 "), kMoment},
                                                                 [&](int done, int total) { progress.append({done, total}); });
        QCOMPARE(r.companyCode, QStringLiteral("2026"));
        QCOMPARE(r.dataName, QStringLiteral("2026_10_20_30"));
        QCOMPARE(r.groups, 3);
        QCOMPARE(r.accounts, 5);
        // Three movements: C1, C2 and C5 have a non-zero balance; C3 is zero and C4 has no
        // movements.
        QCOMPARE(r.movements, 3);
        // The debit total is C1's 150.01 plus C5's 0.01 = 150.02. The balance total is 150.02 −
        // 75.50 = 74.52.
        QCOMPARE(r.debitTotal.toString(), QStringLiteral("150.02"));
        QCOMPARE(r.creditTotal.toString(), QStringLiteral("75.50"));
        QCOMPARE(r.balanceTotal().toString(), QStringLiteral("74.52"));
        // Progress starts at 0 of 5 and ends at 5 of 5, with the five accounts as the total.
        QCOMPARE(progress.first(), qMakePair(0, 5));
        QCOMPARE(progress.last(), qMakePair(5, 5));

        // The registry row: code, database, the source's columns, web and mail empty.
        db::Database registry;
        registry.setFileName(f.registryPath());
        registry.open();
        {
            db::Transaction tr(&registry);
            // The subquery counts the source rows whose listed columns all equal the new row's; 1
            // means every one was copied. With n.ID <> source, only the new company's row is read.
            db::Query q(&tr, QStringLiteral("select n.ID, n.FIRMA_KODU, n.DATA_YOL, n.WEB_ADRESI, n.EMAIL_ADRESI, "
                                            "(select count(*) from FIRMA_TANIM o where o.ID = %1 and o.UNVANI = n.UNVANI and "
                                            "o.ADRES_1 = n.ADRES_1 and o.ADRES_2 = n.ADRES_2 and o.POSTA_KODU = n.POSTA_KODU and "
                                            "o.ILCE = n.ILCE and o.IL = n.IL and o.TELEFON_1 = n.TELEFON_1 and "
                                            "o.TELEFON_2 = n.TELEFON_2 and o.FAKS = n.FAKS and o.GSM = n.GSM and "
                                            "o.VERGI_DAIRESI = n.VERGI_DAIRESI and o.VERGI_NO = n.VERGI_NO and "
                                            "o.OZEL_ALAN_1 = n.OZEL_ALAN_1 and o.OZEL_ALAN_2 = n.OZEL_ALAN_2 and "
                                            "o.OZEL_ALAN_3 = n.OZEL_ALAN_3 and o.OZEL_ALAN_4 = n.OZEL_ALAN_4), n.NOTLAR "
                                            "from FIRMA_TANIM n where n.ID <> %1")
                                 .arg(source));
            QVERIFY(q.open());
            QCOMPARE(q.value(0).toInt(), r.companyId);
            QCOMPARE(q.value(1).toString(), QStringLiteral("2026"));
            QCOMPARE(q.value(2).toString(), QStringLiteral("2026_10_20_30"));
            QVERIFY(q.value(3).isNull());
            QVERIFY(q.value(4).isNull());
            QCOMPARE(q.value(5).toInt(), 1);
            QCOMPARE(q.value(6).toString(), QStringLiteral("Şirket notu"));
            // Exactly one company row other than the source was added.
            QVERIFY(!q.next());
        }
        QCOMPARE(r.databasePath, data::CompanyFiles::resolve(f.folder(), r.dataName));

        db::Database target;
        target.setFileName(r.databasePath);
        target.open();
        db::Transaction tr(&target);
        // Groups keep keys, parents and names; the next group takes max + 2.
        db::Query groups(&tr, QStringLiteral("select PR_ID, coalesce(PR_PARENT, -99), PR_NAME from CARI_GRUP order by PR_ID"));
        QStringList g;
        for (bool row = groups.open(); row; row = groups.next())
            g << QStringLiteral("%1:%2:%3").arg(groups.value(0).toInt()).arg(groups.value(1).toInt()).arg(groups.value(2).toString());
        QCOMPARE(g, (QStringList{QStringLiteral("3:-1:Müşteriler"), QStringLiteral("7:-99:Tedarikçiler"), QStringLiteral("12:3:İstanbul Şubesi")}));
        // The highest copied group key is 12, so the first new group key is 12 + 2 = 14.
        QCOMPARE(db::Query::scalar(&tr, QStringLiteral("select next value for GEN_CARI_GRUP_ID from RDB$DATABASE")).toInt(), 14);

        // Accounts with their copied columns, totals from the opening movement.
        db::Query acc(&tr, QStringLiteral("select CARI_KODU, CARI_GRUP_ID, TOPLAM_BORC, TOPLAM_ALACAK, BAKIYE_DURUM, "
                                          "(select count(*) from CARI_HAREKET h where h.CARI_KART_ID = k.ID) "
                                          "from CARI_KART k order by CARI_KODU"));
        QStringList a;
        for (bool row = acc.open(); row; row = acc.next())
            a << QStringLiteral("%1 g%2 %3/%4 %5 %6").arg(acc.value(0).toString()).arg(acc.value(1).toInt())
                     .arg(acc.value(2).value<db::Decimal>().toString(), acc.value(3).value<db::Decimal>().toString(),
                          acc.value(4).toString()).arg(acc.value(5).toInt());
        // C3 and C4 both end with zero totals, marked K, and get no opening movement. C1 and C5
        // are in debit (B), and C2 is in credit (A).
        QCOMPARE(a, (QStringList{QStringLiteral("C1 g12 150.01/0.00 B 1"), QStringLiteral("C2 g7 0.00/75.50 A 1"),
                                 QStringLiteral("C3 g3 0.00/0.00 K 0"), QStringLiteral("C4 g3 0.00/0.00 K 0"),
                                 QStringLiteral("C5 g7 0.01/0.00 B 1")}));
        db::Query c1(&tr, QStringLiteral("select UNVANI, OZEL_KOD, YETKILI, ADRES_1, ADRES_2, IL, ILCE, VERGI_DAIRESI, VERGI_NO, "
                                         "TEL_NO_1, TEL_NO_2, FAKS_NO, GSM_NO, EMAIL, WEB, NOTLAR, OZEL_ALAN_1, NOT_GOSTER "
                                         "from CARI_KART where CARI_KODU = 'C1'"));
        QVERIFY(c1.open());
        QStringList copied;
        // The first 16 columns are compared as text; OZEL_ALAN_1 and NOT_GOSTER are checked
        // separately below.
        for (int i = 0; i < 16; ++i)
            copied << c1.value(i).toString();
        QCOMPARE(copied.join(u'|'), QStringLiteral("Çınar Gıda|ÖK|Ayşe Işık|Adres 1|Adres 2|İzmir|Konak|Konak VD|111|T1|T2|F|G|a@b.c|w.c|Not satırı"));
        QVERIFY(c1.value(16).isNull()); // custom fields stay behind
        QCOMPARE(c1.value(17).toInt(), 1);

        // The opening movements: dated the day of the run, "DEVİR", plain movements.
        db::Query mv(&tr, QStringLiteral("select TARIH, EVRAK_TIPI, ACIKLAMA, ISLEM_YERI, BORC_ALACAK, TUTAR, YIL, AY "
                                         "from CARI_HAREKET order by ID"));
        QStringList mvs;
        for (bool row = mv.open(); row; row = mv.next())
            mvs << QStringLiteral("%1 %2 %3 %4 %5 %6 %7/%8").arg(mv.value(0).toDate().toString(Qt::ISODate), mv.value(1).toString(),
                                                                  mv.value(2).toString(), mv.value(3).toString(), mv.value(4).toString(),
                                                                  mv.value(5).value<db::Decimal>().toString())
                       .arg(mv.value(6).toInt()).arg(mv.value(7).toInt());
        // One opening movement for each non-zero account, in the order C1, C2, C5, all dated the
        // run day, with year 2026 and month 3 taken from kMoment.
        QCOMPARE(mvs, (QStringList{QStringLiteral("2026-03-15 DEVİR DEVİR CH B 150.01 2026/3"),
                                   QStringLiteral("2026-03-15 DEVİR DEVİR CH A 75.50 2026/3"),
                                   QStringLiteral("2026-03-15 DEVİR DEVİR CH B 0.01 2026/3")}));
        // The template's definitions row came with the copy.
        QCOMPARE(db::Query::scalar(&tr, QStringLiteral("select count(*) from TANIMLAR")).toInt(), 1);
        // The transaction only read data, so it is rolled back and the target is closed before the
        // source is printed again.
        tr.rollback();
        target.close();

        // The source is as it was, and free again.
        QCOMPARE(bookPrint(f, sourcePath), before);
        // After the transfer the module holds neither the source nor the target open.
        QVERIFY(!m->kayak_Database->isOpen());
        QVERIFY(!m->IBDatabase->isOpen());
    }

    // Nothing is created and nothing registered when the transfer is refused.
    void carriesOpenPapersWithoutBalanceEffect()
    {
        TransferFolder f;
        const int source = f.addCompany(QStringLiteral("ESKI"), QStringLiteral("2025_09_00_00"), [](db::Transaction &tr) {
            sql(tr, QStringLiteral("insert into CARI_KART (ID, CARI_KODU, UNVANI) values (201, 'M1', 'Müşteri')"));
            sql(tr, QStringLiteral("insert into CARI_KART (ID, CARI_KODU, UNVANI) values (202, 'T1', 'Tedarikçi')"));
            // Received: in hand, at the bank, collected, endorsed on; our own: given, paid.
            const char *papers[][6] = {{"201", "ÇEK", "A", "", "500", "Portföyde"},  {"201", "SENET", "A", "", "300", "Tahsilde"},
                                       {"201", "ÇEK", "A", "", "200", "Tahsil Edildi"}, {"201", "ÇEK", "A", "", "100", "Ciro Edildi"},
                                       {"202", "SENET", "B", "KENDİ", "400", "Verildi"}, {"202", "SENET", "B", "KENDİ", "50", "Ödendi"}};
            int n = 0;
            for (const auto &p : papers) {
                ++n;
                sql(tr, QStringLiteral("insert into CARI_HAREKET (CARI_KART_ID, TARIH, EVRAK_TIPI, EVRAK_NO, BORC_ALACAK, TUTAR, "
                                       "KENDI_CIRO, VADE_TARIHI, BANKA, ISLEM_YERI) values (%1, '2025-11-01', '%2', 'N%3', '%4', %5, "
                                       "nullif('%6', ''), '2026-0%3-10', 'Ziraat', 'CH')")
                            .arg(QLatin1String(p[0]), QString::fromUtf8(p[1])).arg(n).arg(QLatin1String(p[2]), QLatin1String(p[4]),
                                                                                        QString::fromUtf8(p[3])));
                // The paper row is never inserted here; the update finds it by the serial number
                // the movement insert gave it.
                sql(tr, QStringLiteral("update CEK_SENET set DURUM = '%1' where SERI_NO = 'N%2'").arg(QString::fromUtf8(p[5])).arg(n));
            }
        });
        auto m = openModule(f);
        const transfer::TransferResult r = transfer::runTransfer(*m, {source, QStringLiteral("2026"), kMoment});
        // Three papers are still open: in hand, at the bank and given. T1 has two papers but one
        // opening movement.
        QCOMPARE(r.papers, 3);
        QCOMPARE(r.movements, 2);

        db::Database target;
        target.setFileName(r.databasePath);
        target.open();
        db::Transaction tr(&target);
        const auto text = [&](const QString &q) { return db::Query::scalar(&tr, q).toString(); };
        // The open papers with their state, due date and account; their movements count nothing.
        QCOMPARE(text(QStringLiteral("select list(C.SERI_NO || ':' || C.TURU || ':' || C.DURUM || ':' || C.TUTAR || ':' || "
                                     "C.VADE_TARIHI || ':' || K.CARI_KODU || ':' || H.BORC_ALACAK || ':' || H.VADE_TARIHI, ' ') "
                                     "from (select * from CEK_SENET order by VADE_TARIHI) C join CARI_KART K on K.ID = C.CARI_KART_ID "
                                     "join CARI_HAREKET H on H.ID = C.CARI_HAREKET_ID")),
                 QStringLiteral("N1:ÇEK:Portföyde:500.00:2026-01-10:M1:-:2026-01-10 N2:SENET:Tahsilde:300.00:2026-02-10:M1:-:2026-02-10 "
                                "N5:SENET:Verildi:400.00:2026-05-10:T1:-:2026-05-10"));
        // The balances include every movement, closed papers too: M1 = −(500 + 300 + 200 + 100) =
        // −1100.00 and T1 = 400 + 50 = 450.00.
        QCOMPARE(text(QStringLiteral("select list(CARI_KODU || ':' || TOPLAM_BAKIYE, ' ') from (select * from CARI_KART order by ID)")),
                 QStringLiteral("M1:-1100.00 T1:450.00"));
        // Each carried paper gets one history row marked "Devir", keeping its state.
        QCOMPARE(text(QStringLiteral("select list(ISLEM || ':' || DURUM, ' ') from (select * from CEK_SENET_HAREKET order by ID)")),
                 QStringLiteral("Devir:Portföyde Devir:Tahsilde Devir:Verildi"));
    }

    void refusedBeforeAnythingIsCreated_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("problem");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty code") << "   " << "" << "Firma kodu boş bırakılamaz";
        QTest::newRow("code in use") << "ESKI" << "" << "\"ESKI\" firma kodu başka bir firmada kullanılıyor";
        QTest::newRow("code in use, blanks around") << " ESKI " << "" << "başka bir firmada kullanılıyor";
        // 31 characters, one more than the registry's code column holds.
        QTest::newRow("code of 31 characters") << QString(31, u'Ş') << "" << "Firma Kodu en fazla 30 karakter olabilir; girilen kod 31 karakter.";
        QTest::newRow("source database missing") << "2026" << "missing" << "veri tabanı bulunamadı";
        QTest::newRow("source in use") << "2026" << "in use" << "şu anda kullanılıyor";
        QTest::newRow("no template") << "2026" << "no template" << "Şablon veri tabanı bulunamadı";
    }

    void refusedBeforeAnythingIsCreated()
    {
        QFETCH(QString, code);
        QFETCH(QString, problem);
        QFETCH(QString, message);
        TransferFolder f;
        const int source = f.addCompany(QStringLiteral("ESKI"), QStringLiteral("2025_09_00_00"), fillBook);
        const QString sourcePath = data::CompanyFiles::resolve(f.folder(), QStringLiteral("2025_09_00_00"));
        // Stays closed except in the "in use" row, where it keeps the source open for the whole
        // transfer.
        db::Database other;
        if (problem == QLatin1String("missing"))
            QVERIFY(QFile::remove(sourcePath));
        else if (problem == QLatin1String("no template"))
            QVERIFY(QFile::remove(data::CompanyFiles::templatePath(f.folder())));
        else if (problem == QLatin1String("in use")) {
            other.setFileName(sourcePath);
            other.open();
        }
        // The file list is taken after the problem is set up, so only what the transfer itself
        // does is compared.
        const QStringList files = f.files();
        auto m = openModule(f);
        try {
            transfer::runTransfer(*m, {source, code, kMoment});
            QFAIL("the transfer went through");
        } catch (const transfer::TransferError &e) {
            QVERIFY2(e.sentence().contains(message), qPrintable(e.sentence()));
            // Refusals carry only the sentence and no technical detail.
            QVERIFY2(e.detail().isEmpty(), qPrintable(e.detail()));
            if (problem == QLatin1String("in use")) {
                // The other connection is named as the database can tell it: this test program.
                QVERIFY2(e.sentence().contains(QStringLiteral("program tst_yearendtransfer, süreç %1").arg(QCoreApplication::applicationPid())), qPrintable(e.sentence()));
                QVERIFY2(e.sentence().contains(QStringLiteral("Tilvara")), qPrintable(e.sentence()));
            }
        }
        // No file, no registry row and no open source connection remain after a refusal.
        QCOMPARE(f.files(), files);
        QCOMPARE(f.scalar(f.registryPath(), QStringLiteral("select count(*) from FIRMA_TANIM")).toInt(), 1);
        QVERIFY(!m->kayak_Database->isOpen());
    }

    // A failure after some accounts leaves neither a company nor a file; the
    // module then runs a whole transfer.
    void failureInTheMiddleLeavesNothing()
    {
        TransferFolder f;
        // 600 accounts give the progress callback room to fail part way through, at the 500th.
        const int source = f.addCompany(QStringLiteral("ESKI"), QStringLiteral("2025_09_00_00"), [](db::Transaction &tr) { fillAccounts(tr, 600); });
        const QStringList files = f.files();
        auto m = openModule(f);
        try {
            // The callback throws once 500 accounts are done. The error is reported as an account
            // failure, with the exception text as its detail.
            transfer::runTransfer(*m, {source, QStringLiteral("2026"), kMoment}, [](int done, int) {
                if (done >= 500)
                    throw std::runtime_error("disk dolu");
            });
            QFAIL("the transfer went through");
        } catch (const transfer::TransferError &e) {
            QVERIFY2(e.sentence().contains(QStringLiteral("Cari kartlar aktarılamadı")), qPrintable(e.sentence()));
            QCOMPARE(e.detail(), QStringLiteral("disk dolu"));
        }
        QCOMPARE(f.files(), files);
        QCOMPARE(f.scalar(f.registryPath(), QStringLiteral("select count(*) from FIRMA_TANIM")).toInt(), 1);

        // The same module is used again, so the failed run must not have left it in a broken
        // state. 600 accounts at 10 each give 6000.00.
        const transfer::TransferResult r = transfer::runTransfer(*m, {source, QStringLiteral("2026"), kMoment});
        QCOMPARE(r.accounts, 600);
        QCOMPARE(r.movements, 600);
        QCOMPARE(r.debitTotal.toString(), QStringLiteral("6000.00"));
        QCOMPARE(f.scalar(f.registryPath(), QStringLiteral("select count(*) from FIRMA_TANIM")).toInt(), 2);
    }

    // A group key already in the target (a template that is not empty) fails the
    // copy: the file goes again, nothing is registered.
    void databaseErrorLeavesNothing()
    {
        TransferFolder f;
        const int source = f.addCompany(QStringLiteral("ESKI"), QStringLiteral("2025_09_00_00"), fillBook);
        {
            db::Database templ;
            templ.setFileName(data::CompanyFiles::templatePath(f.folder()));
            templ.open();
            // Group 7 also comes from the source, so copying the groups fails on the duplicate
            // key.
            templ.executeImmediate(QStringLiteral("insert into CARI_GRUP (PR_ID, PR_PARENT, PR_NAME) values (7, -1, 'Şablonda')"));
        }
        const QStringList files = f.files();
        auto m = openModule(f);
        try {
            transfer::runTransfer(*m, {source, QStringLiteral("2026"), kMoment});
            QFAIL("the transfer went through");
        } catch (const transfer::TransferError &e) {
            QVERIFY2(e.sentence().startsWith(QStringLiteral("Cari gruplar aktarılamadı.")), qPrintable(e.sentence()));
            QVERIFY(!e.detail().isEmpty());
        }
        QCOMPARE(f.files(), files);
        QCOMPARE(f.scalar(f.registryPath(), QStringLiteral("select count(*) from FIRMA_TANIM")).toInt(), 1);
    }

    // The new database never takes the name of one that is there, on disk or in the registry.
    void nameClashTakesTheNextFreeName()
    {
        TransferFolder f;
        const int source = f.addCompany(QStringLiteral("ESKI"), QStringLiteral("2025_09_00_00"), fillBook);
        // The registry holds the name ending in _2. Its file is deleted next, so that name is
        // taken only through the registry.
        f.addCompany(QStringLiteral("BASKA"), QStringLiteral("2026_10_20_30_2"));
        QVERIFY(QFile::remove(data::CompanyFiles::resolve(f.folder(), QStringLiteral("2026_10_20_30_2"))));
        // The file in the folder differs from the base name only in letter case, so the base name
        // counts as taken on disk.
        QFile clash(f.folder() + QStringLiteral("/2026_10_20_30.FDB")); // another letter case
        QVERIFY(clash.open(QIODevice::WriteOnly));
        clash.write("başka bir dosya");
        clash.close();
        auto m = openModule(f);
        const transfer::TransferResult r = transfer::runTransfer(*m, {source, QStringLiteral("2026"), kMoment});
        // The base name is taken on disk and _2 in the registry, so the transfer moves on to _3.
        QCOMPARE(r.dataName, QStringLiteral("2026_10_20_30_3"));
        QVERIFY(clash.open(QIODevice::ReadOnly));
        // The clashing file still holds its own bytes, so it was not overwritten.
        QCOMPARE(QString::fromUtf8(clash.readAll()), QStringLiteral("başka bir dosya"));
    }

    // What a program stopped between making a new company database and
    // registering it left: the next cleanup drops the file through the engine,
    // unless a company is registered under the name, the program that recorded
    // it still runs, or another connection holds the file.
    void leftoversOfAStoppedRun_data()
    {
        QTest::addColumn<QString>("situation");
        QTest::addColumn<bool>("fileGoes");
        QTest::addColumn<bool>("recordGoes");
        // A row keeps its record when the file's owner is still running or the file is held open.
        // It drops the file only when the file exists, no company is registered under the name,
        // and nothing holds the file.
        QTest::newRow("whole database") << "whole" << true << true;
        QTest::newRow("copy of the template cut short") << "cut short" << true << true;
        QTest::newRow("stopped before the file was made") << "no file" << false << true;
        QTest::newRow("registered under the name") << "registered" << false << true;
        QTest::newRow("its program still runs") << "live" << false << false;
        QTest::newRow("held open by another connection") << "open" << false << false;
    }

    void leftoversOfAStoppedRun()
    {
        QFETCH(QString, situation);
        QFETCH(bool, fileGoes);
        QFETCH(bool, recordGoes);
        TransferFolder f;
        const int source = f.addCompany(QStringLiteral("ESKI"), QStringLiteral("2025_09_00_00"));
        const QString name = QStringLiteral("2026_10_20_30");
        // The path the name would get, whether or not a file is made for it.
        const QString path = data::CompanyFiles::pathForNew(f.folder(), name);
        // No file yet: a program stopped right after recording the name, or one about to make it.
        if (situation != QLatin1String("no file") && situation != QLatin1String("live"))
            data::createCompanyDatabase(f.folder(), name, QString());
        if (situation == QLatin1String("cut short")) {
            QFile file(path);
            // Truncating the copy to 40000 bytes leaves a file that is not a complete database, as
            // a copy cut short would.
            QVERIFY(file.resize(40000));
        }
        if (situation == QLatin1String("registered")) {
            db::Database registry;
            registry.setFileName(f.registryPath());
            registry.open();
            // The name is stored with blanks around it, so the match has to trim DATA_YOL.
            registry.executeImmediate(QStringLiteral("insert into FIRMA_TANIM (FIRMA_KODU, DATA_YOL) values ('2026', ' 2026_10_20_30 ')"));
        }
        db::Database live;
        std::unique_ptr<data::UnfinishedDatabase> liveRecord;
        if (situation == QLatin1String("live")) {
            live.setFileName(f.registryPath());
            live.open();
            // The record is tied to the live connection, which stays open as if its program were
            // still running.
            liveRecord = std::make_unique<data::UnfinishedDatabase>(&live, name);
        } else {
            recordOfAStoppedProgram(f, name);
        }
        db::Database holder;
        if (situation == QLatin1String("open")) {
            holder.setFileName(path);
            holder.open();
        }
        // In the "no file" row nothing existed, so the file check below expects false whatever
        // fileGoes says.
        const bool existed = QFile::exists(path);

        auto m = openModule(f);
        const transfer::LeftoverCleanup done = transfer::removeLeftoverDatabases(*m);
        QVERIFY2(done.warning.isEmpty(), qPrintable(done.warning + u'\n' + done.detail));
        QCOMPARE(QFile::exists(path), existed && !fileGoes);
        // The removed list names the path only when the file was dropped.
        QCOMPARE(done.removed, fileGoes ? QStringList{path} : QStringList());
        QCOMPARE(records(f).isEmpty(), recordGoes);
        if (situation == QLatin1String("live")) {
            // A name being made is not given to another database meanwhile.
            const transfer::TransferResult r = transfer::runTransfer(*m, {source, QStringLiteral("2026"), kMoment});
            // The base name is still recorded as being made, so the transfer takes the _2 name.
            QCOMPARE(r.dataName, name + QStringLiteral("_2"));
            // Its file, made now, stays as long as its program runs.
            data::createCompanyDatabase(f.folder(), name, QString());
            const transfer::LeftoverCleanup again = transfer::removeLeftoverDatabases(*m);
            QVERIFY(again.removed.isEmpty());
            // The file is reported as left, not removed, while its recording connection lives.
            QCOMPARE(again.left, QStringList{path});
            QVERIFY(QFile::exists(path));
        }
        if (!recordGoes) {
            // Once its program has gone or the file is let go of, the next run removes it.
            liveRecord.reset();
            live.close();
            holder.close();
            QCOMPARE(transfer::removeLeftoverDatabases(*m).removed, QStringList{path});
            QVERIFY(!QFile::exists(path));
            QVERIFY(records(f).isEmpty());
        }
        // Whatever happened above, no database file outside the registry remains.
        QVERIFY(unregisteredFiles(f).isEmpty());
    }

    // A registry made before databases being made were recorded gets the table on
    // first use, with the same definition a new registry has.
    void registryWithoutTheTableGetsIt()
    {
        // Describes the table as a list: one line per column (name, type, length, not-null,
        // default, collation), then its constraints, then whether its generator exists.
        const auto definition = [](const QString &registryPath) {
            db::Database registry;
            registry.setFileName(registryPath);
            registry.open();
            db::Transaction tr(&registry);
            db::Query q(&tr, QStringLiteral(
                                 "select trim(rf.RDB$FIELD_NAME) || ' ' || f.RDB$FIELD_TYPE || ' ' || coalesce(f.RDB$CHARACTER_LENGTH, 0) "
                                 "|| ' ' || coalesce(rf.RDB$NULL_FLAG, 0) || ' ' || coalesce(rf.RDB$DEFAULT_SOURCE, '') || ' ' || "
                                 "coalesce(rf.RDB$COLLATION_ID, f.RDB$COLLATION_ID, 0) "
                                 "from RDB$RELATION_FIELDS rf join RDB$FIELDS f on f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE "
                                 "where rf.RDB$RELATION_NAME = 'YARIM_VERI_TABANI' order by rf.RDB$FIELD_POSITION"));
            QStringList lines;
            for (bool row = q.open(); row; row = q.next())
                lines << q.value(0).toString();
            q.close();
            lines << db::Query::scalar(&tr, QStringLiteral("select list(trim(c.RDB$CONSTRAINT_TYPE) || ' ' || trim(s.RDB$FIELD_NAME)) "
                                                           "from RDB$RELATION_CONSTRAINTS c join RDB$INDEX_SEGMENTS s on s.RDB$INDEX_NAME = c.RDB$INDEX_NAME "
                                                           "where c.RDB$RELATION_NAME = 'YARIM_VERI_TABANI'"))
                         .toString();
            lines << db::Query::scalar(&tr, QStringLiteral("select count(*) from RDB$GENERATORS where RDB$GENERATOR_NAME = 'GEN_YARIM_VERI_TABANI_ID'"))
                         .toString();
            return lines;
        };
        TransferFolder fresh;
        const QStringList expected = definition(fresh.registryPath());
        // Seven lines: five columns, the constraint list and the generator count.
        QCOMPARE(expected.size(), 7);

        TransferFolder f;
        const int source = f.addCompany(QStringLiteral("ESKI"), QStringLiteral("2025_09_00_00"), fillBook);
        {
            db::Database registry;
            registry.setFileName(f.registryPath());
            registry.open();
            registry.executeImmediate(QStringLiteral("DROP TABLE YARIM_VERI_TABANI"));
            registry.executeImmediate(QStringLiteral("DROP SEQUENCE GEN_YARIM_VERI_TABANI_ID"));
            // The version table is dropped too, so the registry looks like one made before
            // versions were recorded.
            registry.executeImmediate(QStringLiteral("DROP TABLE SEMA_SURUMU")); // made before versions
        }
        // With the table gone, there are no column lines, an empty constraint list and a generator
        // count of 0.
        QCOMPARE(definition(f.registryPath()), (QStringList{QString(), QStringLiteral("0")}));
        auto m = openModule(f);
        // Only cleanup runs here, and it has to create the table before it can read it.
        QVERIFY(transfer::removeLeftoverDatabases(*m).warning.isEmpty());
        QCOMPARE(definition(f.registryPath()), expected);
        // Running the upgrade again must leave the definition exactly as expected, as checked
        // below.
        data::upgradeRegistry(*m->Firma_Database); // a second time changes nothing
        // A transfer through the recreated table works and leaves no record behind.
        QCOMPARE(transfer::runTransfer(*m, {source, QStringLiteral("2026"), kMoment}).accounts, 5);
        QCOMPARE(definition(f.registryPath()), expected);
        QVERIFY(records(f).isEmpty());
    }

    // The transfer program killed at random moments of a transfer: whatever it
    // left, the next run removes every unregistered database and transfers.
    void killedTransferLeavesNothingForTheNextRun()
    {
        TransferFolder f;
        // 20000 accounts make a run long enough for the kills to land at different stages.
        f.addCompany(QStringLiteral("ESKI"), QStringLiteral("2025_09_00_00"), [](db::Transaction &tr) { fillAccounts(tr, 20000); });
        const auto args = [&](const QString &target) {
            return QStringList{QStringLiteral("--source"), QStringLiteral("ESKI"), QStringLiteral("--target"), target,
                               QStringLiteral("--settings-folder"), f.settingsFolder()};
        };
        QString out, err;
        QElapsedTimer whole;
        whole.start();
        // The first run is timed; its length sets when the kills land.
        QCOMPARE(runSorvel(args(QStringLiteral("ILK")), &out, &err), 0);
        const qint64 runTime = whole.elapsed();

        // One kill in each of a few equal stretches of a run, at a random point of it.
        const quint32 seed = QRandomGenerator::global()->generate();
        QRandomGenerator random(seed);
        constexpr int kKills = 3;
        for (int i = 0; i < kKills; ++i) {
            // Kill i lands somewhere in stretch i of the run. For example, with a 3000 ms run and
            // i = 1, the delay is 1000 plus 0 to 1000 ms.
            const qint64 delay = runTime * i / kKills + random.bounded(int(runTime / kKills) + 1);
            QProcess killed;
            killed.start(QStringLiteral(SORVEL_EXE), args(QStringLiteral("K%1").arg(i)));
            QVERIFY(killed.waitForStarted());
            QThread::msleep(static_cast<unsigned long>(delay));
            killed.kill();
            QVERIFY(killed.waitForFinished());
            // The unregistered files are listed while they are still there, so the next run's
            // output can be checked against them.
            const QStringList left = unregisteredFiles(f);
            qInfo("seed %u, run of %lld ms killed after %lld ms: %lld unregistered file(s) left", seed, runTime, delay,
                  static_cast<long long>(left.size()));

            // Each run uses a new target code, so no run is refused because the code is already in
            // use.
            QCOMPARE(runSorvel(args(QStringLiteral("S%1").arg(i)), &out, &err), 0);
            QVERIFY2(out.contains(QStringLiteral("Cari kart: 20000")), qPrintable(out + err));
            for (const QString &file : left)
                QVERIFY2(out.contains(QStringLiteral("kalan veri tabanı silindi: ") + f.folder() + u'/' + file), qPrintable(out));
            QVERIFY2(unregisteredFiles(f).isEmpty(), qPrintable(unregisteredFiles(f).join(u' ')));
            QVERIFY(records(f).isEmpty());
        }
    }

    void commandLine()
    {
        TransferFolder f;
        f.addCompany(QStringLiteral("ESKI"), QStringLiteral("2025_09_00_00"), fillBook);
        // Every case below runs the separate program, not the transfer functions in this process.
        const auto run = runSorvel;
        const QStringList settings{QStringLiteral("--settings-folder"), f.settingsFolder()};
        QString out, err;
        QCOMPARE(run(QStringList{QStringLiteral("--source"), QStringLiteral("ESKI"), QStringLiteral("--target"), QStringLiteral("YENİ")} + settings,
                     &out, &err),
                 0);
        // The program prints amounts with a decimal comma: 150.02 appears as "150,02".
        for (const QString &line : {QStringLiteral("Yeni firma: YENİ"), QStringLiteral("Cari grup: 3"), QStringLiteral("Cari kart: 5"),
                                    QStringLiteral("Devir hareketi: 3"), QStringLiteral("Devredilen borç bakiyeleri: 150,02"),
                                    QStringLiteral("Devredilen alacak bakiyeleri: 75,50"), QStringLiteral("Bakiye toplamı (borç - alacak): 74,52"),
                                    QStringLiteral("Veri tabanı: ") + f.folder()})
            QVERIFY2(out.contains(line), qPrintable(out));
        QVERIFY(err.isEmpty());
        QCOMPARE(f.scalar(f.registryPath(), QStringLiteral("select count(*) from FIRMA_TANIM where FIRMA_KODU = 'YENİ'")).toInt(), 1);

        struct Case
        {
            QStringList args;
            int exitCode;
            QString inError;
        };
        // YENİ is refused because the first run just registered it. A missing --target gives exit
        // code 2, not 1. A settings folder with no settings leaves the database folder unset.
        const QList<Case> refused{
            {QStringList{QStringLiteral("--source"), QStringLiteral("ESKI"), QStringLiteral("--target"), QStringLiteral("YENİ")} + settings,
             1, QStringLiteral("\"YENİ\" firma kodu başka bir firmada kullanılıyor")},
            {QStringList{QStringLiteral("--source"), QStringLiteral("YOK"), QStringLiteral("--target"), QStringLiteral("X")} + settings,
             1, QStringLiteral("\"YOK\" kodlu bir firma yok")},
            {QStringList{QStringLiteral("--source"), QStringLiteral("ESKI"), QStringLiteral("--target"), QString()} + settings,
             1, QStringLiteral("Firma kodu boş bırakılamaz")},
            {QStringList{QStringLiteral("--source"), QStringLiteral("ESKI"), QStringLiteral("--target"), QString(31, u'K')} + settings,
             1, QStringLiteral("Firma Kodu en fazla 30 karakter olabilir")},
            {QStringList{QStringLiteral("--source"), QStringLiteral("ESKI")} + settings, 2, QStringLiteral("--target")},
            {QStringList{QStringLiteral("--source"), QStringLiteral("ESKI"), QStringLiteral("--target"), QStringLiteral("X"),
                         QStringLiteral("--settings-folder"), f.folder()},
             1, QStringLiteral("veri tabanı klasörü ayarlanmamış")},
        };
        const QStringList files = f.files();
        for (const Case &c : refused) {
            QCOMPARE(run(c.args, &out, &err), c.exitCode);
            QVERIFY2(err.contains(c.inError), qPrintable(err));
            QVERIFY2(!err.contains(QLatin1String("KOD")), qPrintable(err)); // a field's caption, never a statement's parameter
            QVERIFY(out.isEmpty());
        }
        // None of the refused runs created a file or a company.
        QCOMPARE(f.files(), files);
        QCOMPARE(f.scalar(f.registryPath(), QStringLiteral("select count(*) from FIRMA_TANIM")).toInt(), 2);

        // Help exits with 0 and names all three options.
        QCOMPARE(run({QStringLiteral("--help")}, &out, &err), 0);
        for (const char *option : {"--source", "--target", "--settings-folder"})
            QVERIFY2(out.contains(QLatin1String(option)), qPrintable(out));
    }
};

QTEST_GUILESS_MAIN(TestYearEndTransfer)
#include "tst_yearendtransfer.moc"

/*
 * Builds company databases from a schema template, fills each with setup::fillDemoData and checks
 * the result only through SQL queries on the filled tables. The template is made once in
 * initTestCase; every test then calls newCompany, which copies it into a fresh folder, opens it
 * and starts a transaction, and only then runs the fill. fillsEveryListConsistently checks, for
 * three different days, that the returned summary matches the row counts, the references and the
 * value ranges. repeatsForTheSameSeed compares hashes of whole tables to check that the output
 * depends only on the seed and the day.
 */
#include "setup/DemoData.h"

#include "Db.h"
#include "TempDatabase.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QSet>
#include <QtTest>

#include <memory>

using namespace db;

namespace {

// A company database copied from the template, open, in a folder of its own.
struct Company
{
    // Members are destroyed in reverse order, so the transaction ends first, then the database
    // closes, and only then is the folder holding its file removed.
    QTemporaryDir dir;
    Database database;
    std::unique_ptr<Transaction> tr;
};

} // namespace

class TestDemoData : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<testsupport::TemplateDatabase> m_template;

    // The Company is returned through unique_ptr because QTemporaryDir cannot be moved. The struct
    // therefore stays at one address while the database and transaction refer to it.
    std::unique_ptr<Company> newCompany()
    {
        auto c = std::make_unique<Company>();
        c->database.setFileName(m_template->copyTo(c->dir.path()));
        c->database.open();
        c->tr = std::make_unique<Transaction>(&c->database);
        return c;
    }

    // Returns the first column of the first row as a 64-bit number. Callers cast summary ints to
    // qint64 so that QCOMPARE compares equal types.
    static qint64 number(Transaction *tr, const QString &sql, const QVariantMap &params = {})
    {
        return Query::scalar(tr, sql, params).toLongLong();
    }

    // Collects the first column into a set, so row order and repeated values do not affect
    // comparisons. open() reports whether a first row exists and next() whether another follows.
    static QSet<QString> texts(Transaction *tr, const QString &sql)
    {
        QSet<QString> result;
        Query q(tr, sql);
        for (bool row = q.open(); row; row = q.next())
            result.insert(q.value(0).toString());
        return result;
    }

    // Every stored value of the tables the sample data fills, in key order.
    static QByteArray fingerprint(Transaction *tr)
    {
        // Each table is read in key order, so identical rows give the same hash whatever order
        // they were inserted in. The '|' after every value keeps "ab","c" apart from "a","bc", and
        // the newline ends each row.
        QCryptographicHash hash(QCryptographicHash::Sha256);
        const char *const tables[] = {"CARI_GRUP order by PR_ID", "CARI_KART order by ID", "STOK_KART order by ID",
                                      "CARI_HAREKET order by ID", "HAREKET_DETAY order by ID"};
        for (const char *table : tables) {
            Query q(tr, QStringLiteral("select * from ") + QLatin1String(table));
            for (bool row = q.open(); row; row = q.next()) {
                for (int c = 0; c < q.columnCount(); ++c)
                    hash.addData((values::toText(q.value(c)) + u'|').toUtf8());
                hash.addData(QByteArrayView("\n"));
            }
        }
        // The hex form makes a failing QCOMPARE print readable text.
        return hash.result().toHex();
    }

private Q_SLOTS:
    void initTestCase()
    {
        // A single template serves every test; each company gets a copy of its file.
        m_template = std::make_unique<testsupport::TemplateDatabase>(
            testsupport::readTextFile(QStringLiteral(COMPANY_SCHEMA)));
    }

    // The new year's day row puts the two-year window's start on 1 January. On the leap day,
    // today.addYears(-2) cannot be 2026-02-29, so Qt gives 2026-02-28.
    void fillsEveryListConsistently_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::newRow("mid-year") << QDate(2026, 6, 15);
        QTest::newRow("new year's day") << QDate(2026, 1, 1);
        QTest::newRow("leap day") << QDate(2028, 2, 29);
    }

    void fillsEveryListConsistently()
    {
        QFETCH(QDate, today);
        auto c = newCompany();
        QElapsedTimer timer;
        timer.start();
        // No seed is passed here, so the fill's default seed is used. Only the time is logged,
        // nothing is asserted about it.
        const setup::DemoSummary s = setup::fillDemoData(c->database, today);
        qInfo("filled in %lld ms: %d groups, %d accounts, %d movements, %d invoices, %d stock cards",
              timer.elapsed(), s.groups, s.accounts, s.movements, s.invoices, s.stockCards);
        Transaction *tr = c->tr.get(); // a transaction of its own: it sees only what was committed

        // The summary tells what is in the database, in the sizes the lists are meant to have.
        QCOMPARE(number(tr, QStringLiteral("select count(*) from CARI_GRUP")), qint64(s.groups));
        QCOMPARE(number(tr, QStringLiteral("select count(*) from CARI_KART")), qint64(s.accounts));
        QCOMPARE(number(tr, QStringLiteral("select count(*) from CARI_HAREKET")), qint64(s.movements));
        QCOMPARE(number(tr, QStringLiteral("select count(*) from CARI_HAREKET where ISLEM_YERI = 'F'")), qint64(s.invoices));
        QCOMPARE(number(tr, QStringLiteral("select count(*) from STOK_KART")), qint64(s.stockCards));
        // The sizes are checked as ranges, because only the lower and upper bounds are fixed.
        QVERIFY(s.groups >= 8);
        QVERIFY2(s.accounts >= 50 && s.accounts <= 70, qPrintable(QString::number(s.accounts)));
        QVERIFY2(s.movements >= 500 && s.movements <= 750, qPrintable(QString::number(s.movements)));
        QVERIFY2(s.invoices >= 6 && s.invoices <= 10, qPrintable(QString::number(s.invoices)));
        QVERIFY2(s.stockCards >= 12 && s.stockCards <= 20, qPrintable(QString::number(s.stockCards)));
        // The cheques and notes stand in every part of the portfolio: in hand, at the bank, endorsed, collected, ...
        QVERIFY(s.papersMoved > 0);
        // At least seven distinct cheque and note states are required. On failure, the states
        // actually found are printed.
        const qint64 states = number(tr, QStringLiteral("select count(distinct DURUM) from CEK_SENET"));
        QVERIFY2(states >= 7, qPrintable(QStringList(texts(tr, QStringLiteral("select distinct DURUM from CEK_SENET")).values()).join(u',')));

        // A tree with sub-groups; accounts sit in leaf groups; movements on existing accounts.
        QVERIFY(number(tr, QStringLiteral("select count(*) from CARI_GRUP g where exists"
                                          " (select 1 from CARI_GRUP p where p.PR_ID = g.PR_PARENT)")) >= 5);
        // Counts accounts whose group is missing or has children of its own. Zero means every
        // account is in an existing leaf group.
        QCOMPARE(number(tr, QStringLiteral(
                     "select count(*) from CARI_KART k"
                     " where not exists (select 1 from CARI_GRUP g where g.PR_ID = k.CARI_GRUP_ID)"
                     " or exists (select 1 from CARI_GRUP g where g.PR_PARENT = k.CARI_GRUP_ID)")),
                 qint64(0));
        QCOMPARE(number(tr, QStringLiteral("select count(*) from CARI_HAREKET h where not exists"
                                           " (select 1 from CARI_KART k where k.ID = h.CARI_KART_ID)")),
                 qint64(0));

        // Turkish letters arrive intact and the names begin with the letters Turkish order sorts apart.
        QSet<QChar> initials;
        // Keeps the first letter of each account title. Each of Ç, Ş, İ, I, Ö and Ü must start at
        // least one title.
        for (const QString &name : texts(tr, QStringLiteral("select UNVANI from CARI_KART")))
            initials.insert(name.at(0));
        for (QChar letter : QStringLiteral("ÇŞİIÖÜ"))
            QVERIFY2(initials.contains(letter), qPrintable(QString(letter)));

        // Every document kind, both sides and the dash, all dated in the two years up to today.
        const QSet<QString> kinds = {
            QStringLiteral("ALIŞ"), QStringLiteral("AÇIK HESAP"), QStringLiteral("DEKONT"), QStringLiteral("DEVİR"),
            QStringLiteral("FATURA"), QStringLiteral("HAVALE"), QStringLiteral("KREDİ KARTI"), QStringLiteral("MASRAF"),
            QStringLiteral("MUTABAKAT"), QStringLiteral("NAKİT"), QStringLiteral("PEŞİNAT"), QStringLiteral("POLİÇE"),
            QStringLiteral("SATIŞ"), QStringLiteral("SENET"), QStringLiteral("TAKSİT"), QStringLiteral("VADE FARKI"),
            QStringLiteral("ÇEK"), QStringLiteral("İADE"), QStringLiteral("İŞÇİLİK"), QStringLiteral("MAKBUZ")};
        QCOMPARE(texts(tr, QStringLiteral("select distinct EVRAK_TIPI from CARI_HAREKET")), kinds);
        QCOMPARE(texts(tr, QStringLiteral("select distinct BORC_ALACAK from CARI_HAREKET")),
                 QSet<QString>({QStringLiteral("B"), QStringLiteral("A"), QStringLiteral("-")}));
        // The dates must lie in [today − 2 years, today]. For 2026-06-15 that is 2024-06-15 to
        // 2026-06-15, with both ends allowed.
        const QVariantMap days = {{QStringLiteral("TODAY"), today}, {QStringLiteral("FIRST"), today.addYears(-2)}};
        QCOMPARE(number(tr, QStringLiteral("select count(*) from CARI_HAREKET where TARIH > :TODAY or TARIH < :FIRST"),
                        days),
                 qint64(0));
        // Due dates must fall on both sides of today, and at least five must fall on today itself.
        QVERIFY(number(tr, QStringLiteral("select count(*) from CARI_HAREKET where VADE_TARIHI = :TODAY"), days) >= 5);
        QVERIFY(number(tr, QStringLiteral("select count(*) from CARI_HAREKET where VADE_TARIHI < :TODAY"), days) > 0);
        QVERIFY(number(tr, QStringLiteral("select count(*) from CARI_HAREKET where VADE_TARIHI > :TODAY"), days) > 0);

        // Account totals agree with their movements; every balance state shows, and an account without movements.
        QCOMPARE(number(tr, QStringLiteral(
                     "select count(*) from CARI_KART k"
                     " where k.TOPLAM_BORC <> (select coalesce(sum(h.BORC_TUTAR), 0) from CARI_HAREKET h"
                     "                          where h.CARI_KART_ID = k.ID)"
                     " or k.TOPLAM_ALACAK <> (select coalesce(sum(h.ALACAK_TUTAR), 0) from CARI_HAREKET h"
                     "                         where h.CARI_KART_ID = k.ID)")),
                 qint64(0));
        // Each balance state K, B and A must belong to at least one account that has movements.
        // The failure message names the state that is missing.
        for (const char *state : {"K", "B", "A"}) {
            QVERIFY2(number(tr, QStringLiteral("select count(*) from CARI_KART k where k.BAKIYE_DURUM = :S and exists"
                                               " (select 1 from CARI_HAREKET h where h.CARI_KART_ID = k.ID)"),
                            {{QStringLiteral("S"), QString::fromLatin1(state)}}) > 0,
                     state);
        }
        // At least one account has no movements at all, which is the case the K state with
        // movements above does not cover.
        QVERIFY(number(tr, QStringLiteral("select count(*) from CARI_KART k where not exists"
                                          " (select 1 from CARI_HAREKET h where h.CARI_KART_ID = k.ID)")) >= 1);

        // Invoices: 2 to 5 lines each, total equal to the lines' total with VAT, one with two VAT rates,
        // lines from stock cards filled in from the card, and typed lines.
        QCOMPARE(number(tr, QStringLiteral(
                     "select count(*) from CARI_HAREKET h where h.ISLEM_YERI = 'F'"
                     " and (h.EVRAK_TIPI <> 'FATURA' or h.TUTAR <= 0"
                     "      or h.TUTAR is distinct from (select sum(d.KDVLI_MATRAH) from HAREKET_DETAY d"
                     "                                   where d.CARI_HAREKET_ID = h.ID)"
                     "      or (select count(*) from HAREKET_DETAY d where d.CARI_HAREKET_ID = h.ID) not between 2 and 5)")),
                 qint64(0));
        // Every detail line must belong to an invoice movement (ISLEM_YERI 'F'); no detail hangs
        // off another kind of movement.
        QCOMPARE(number(tr, QStringLiteral("select count(*) from HAREKET_DETAY d where not exists (select 1 from"
                                           " CARI_HAREKET h where h.ID = d.CARI_HAREKET_ID and h.ISLEM_YERI = 'F')")),
                 qint64(0));
        // At least one invoice mixes two or more VAT rates across its lines.
        QVERIFY(number(tr, QStringLiteral("select count(*) from CARI_HAREKET h where h.ISLEM_YERI = 'F' and (select"
                                          " count(distinct d.KDV_ORANI) from HAREKET_DETAY d"
                                          " where d.CARI_HAREKET_ID = h.ID) >= 2")) >= 1);
        // A line linked to a stock card must carry that card's name and unit price unchanged.
        QVERIFY(number(tr, QStringLiteral("select count(*) from HAREKET_DETAY d join STOK_KART s on s.ID = d.STOK_KART_ID"
                                          " where d.STOK_ADI = s.STOK_ADI and d.BIRIM_FIYAT = s.BIRIM_FIYAT")) >= 1);
        // A typed line has STOK_KART_ID 0 yet still has a name and a positive price.
        QVERIFY(number(tr, QStringLiteral("select count(*) from HAREKET_DETAY"
                                          " where STOK_KART_ID = 0 and STOK_ADI is not null and BIRIM_FIYAT > 0")) >= 1);
    }

    // The same seed and day give the same rows, another seed other rows; a filled database is refused.
    void repeatsForTheSameSeed()
    {
        // Three separate companies: two filled with seed 7 and one with seed 8, all on the same
        // day.
        const QDate today(2026, 3, 10);
        auto first = newCompany();
        auto second = newCompany();
        auto other = newCompany();
        setup::fillDemoData(first->database, today, 7);
        setup::fillDemoData(second->database, today, 7);
        setup::fillDemoData(other->database, today, 8);
        const QByteArray expected = fingerprint(first->tr.get());
        QCOMPARE(fingerprint(second->tr.get()), expected);
        QVERIFY(fingerprint(other->tr.get()) != expected);

        // Filling an already filled database must throw DbError. The unchanged fingerprint shows
        // that nothing was added before the failure.
        QVERIFY_THROWS_EXCEPTION(DbError, setup::fillDemoData(first->database, today, 7));
        QCOMPARE(fingerprint(first->tr.get()), expected);
    }
};

// QTEST_GUILESS_MAIN creates a QCoreApplication, since only the database is exercised.
QTEST_GUILESS_MAIN(TestDemoData)
#include "tst_demodata.moc"

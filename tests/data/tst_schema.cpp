// The rules the company database keeps by itself, checked through the data layer.
#include "Db.h"
#include "Schema.h"
#include "TempDatabase.h"

#include <QtTest>

using namespace db;

namespace {
// Dereferences the parse result unchecked, so only valid decimal text may be passed.
QVariant dec(const char *text)
{
    return QVariant::fromValue(*Decimal::parse(QString::fromLatin1(text)));
}
} // namespace

class TestSchema : public QObject
{
    Q_OBJECT
private:
    // The template is built once for the whole test case. Each test function works on its own copy
    // in `m_copy`.
    std::unique_ptr<testsupport::TemplateDatabase> m_template;
    std::unique_ptr<testsupport::DatabaseCopy> m_copy;
    // Points into the current copy's transaction, so it is only valid between init and cleanup.
    Transaction *m_tr = nullptr;

    QVariant scalar(const QString &sql, const QVariantMap &params = {}) { return Query::scalar(m_tr, sql, params); }
    void exec(const QString &sql, const QVariantMap &params = {}) { Query::exec(m_tr, sql, params); }

    // "borc/alacak/durum" of an account, e.g. "100.00/30.00/B".
    QString totals(int account)
    {
        // The string is "yok" when no such account exists. TOPLAM_BAKIYE is selected but not part
        // of the result.
        Query q(m_tr, QStringLiteral("select TOPLAM_BORC, TOPLAM_ALACAK, BAKIYE_DURUM, TOPLAM_BAKIYE from CARI_KART where ID = :id"));
        q.setParam(QStringLiteral("id"), account);
        if (!q.open())
            return QStringLiteral("yok");
        return QStringLiteral("%1/%2/%3").arg(values::toText(q.value(0)), values::toText(q.value(1)), q.value(2).toString());
    }

    int addMovement(int account, const char *side, const char *amount, const QString &place = QStringLiteral("CH"))
    {
        // The ID is drawn from the GEN_CARI_HAREKET_ID generator before the insert, so successive
        // movements get rising IDs within one copy.
        const int id = scalar(QStringLiteral("select gen_id(GEN_CARI_HAREKET_ID, 1) from rdb$database")).toInt();
        exec(QStringLiteral("insert into CARI_HAREKET (ID, CARI_KART_ID, TARIH, BORC_ALACAK, TUTAR, ISLEM_YERI, EVRAK_TIPI) "
                            "values (:id, :acc, :t, :side, :amount, :place, 'NAKİT')"),
             {{QStringLiteral("id"), id},
              {QStringLiteral("acc"), account},
              {QStringLiteral("t"), QDate(2026, 3, 15)},
              {QStringLiteral("side"), side ? QVariant(QString::fromLatin1(side)) : QVariant()},
              {QStringLiteral("amount"), dec(amount)},
              {QStringLiteral("place"), place}});
        return id;
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_template = std::make_unique<testsupport::TemplateDatabase>(data::companySchemaSql());
    }

    void init()
    {
        // Every test starts from a fresh copy holding accounts 1 and 2 in group 1, so no changes
        // leak between tests.
        m_copy = std::make_unique<testsupport::DatabaseCopy>(*m_template);
        m_tr = m_copy->transaction.get();
        for (int id : {1, 2})
            exec(QStringLiteral("insert into CARI_KART (ID, UNVANI, CARI_GRUP_ID) values (:id, :t, 1)"),
                 {{QStringLiteral("id"), id}, {QStringLiteral("t"), QStringLiteral("Hesap %1").arg(id)}});
    }

    // Dropping the copy discards everything the test did, and it leaves `m_tr` dangling until the
    // next init.
    void cleanup() { m_copy.reset(); }

    void columnOrderAndStoredColumns()
    {
        Dataset accounts(m_tr);
        accounts.setSelectSql(QStringLiteral("select * from CARI_KART"));
        accounts.setModifyTable(QStringLiteral("CARI_KART"));
        accounts.open();
        const QStringList names = accounts.fieldNames();
        QCOMPARE(names.first(), QStringLiteral("ID"));
        // The four computed total columns sit at indices 14 to 17 of the select list.
        QCOMPARE(names.mid(14, 4), (QStringList{"TOPLAM_BORC", "TOPLAM_ALACAK", "TOPLAM_BAKIYE", "BAKIYE_DURUM"}));
        // Insert and update carry the 24 stored columns (the e-Fatura flag and label the last two);
        // the totals, the balance, its state and the notes flag are worked out by the database.
        const QString insert = accounts.insertSql();
        // Counts the comma-separated column names inside the first pair of parentheses of the
        // generated insert.
        QCOMPARE(insert.section(u'(', 1, 1).section(u')', 0, 0).split(u',').size(), 24);
        for (const char *computed : {"TOPLAM_BORC", "TOPLAM_ALACAK", "TOPLAM_BAKIYE", "BAKIYE_DURUM", "NOT_GOSTER"})
            QVERIFY2(!insert.contains(QString::fromLatin1(computed)), computed);

        Dataset movements(m_tr);
        movements.setModifyTable(QStringLiteral("CARI_HAREKET"));
        const QString movementInsert = movements.insertSql();
        // 40 with the e-invoice number, ETTN and the returned invoice's number and date.
        QCOMPARE(movementInsert.section(u'(', 1, 1).section(u')', 0, 0).split(u',').size(), 40);
        // "VADE," is matched with its comma so that the stored VADE_TARIHI column does not count
        // as a hit.
        QVERIFY(!movementInsert.contains(QStringLiteral("VADE,")) && !movementInsert.contains(QStringLiteral("VADE_GECEN")));
        // A fresh schema holds exactly one row in TANIMLAR.
        QCOMPARE(scalar(QStringLiteral("select count(*) from TANIMLAR")).toInt(), 1);
    }

    void titlesSortInTurkishOrder()
    {
        const QStringList titles{"Zeytin", "Şeker", "Sabun", "İlk", "Irmak", "Çay", "Cem"};
        int id = 10;
        for (const QString &t : titles)
            exec(QStringLiteral("insert into CARI_KART (ID, UNVANI) values (:id, :t)"), {{QStringLiteral("id"), id++}, {QStringLiteral("t"), t}});
        Query q(m_tr, QStringLiteral("select UNVANI from CARI_KART where ID >= 10 order by UNVANI"));
        QStringList sorted;
        // open() reports whether a first row exists, and next() moves on until the rows run out.
        for (bool ok = q.open(); ok; ok = q.next())
            sorted << q.value(0).toString();
        QCOMPARE(sorted, (QStringList{"Cem", "Çay", "Irmak", "İlk", "Sabun", "Şeker", "Zeytin"}));
    }

    void sideAmountsAndPeriod()
    {
        const int b = addMovement(1, "B", "100.00");
        // A "-" side and a null side both leave BORC_TUTAR and ALACAK_TUTAR at zero. Only the "B"
        // movement reaches the account totals.
        const int dash = addMovement(1, "-", "50.00");
        const int none = addMovement(1, nullptr, "20.00");
        auto sides = [&](int id) {
            Query q(m_tr, QStringLiteral("select BORC_TUTAR, ALACAK_TUTAR, YIL, AY from CARI_HAREKET where ID = :id"));
            q.setParam(QStringLiteral("id"), id);
            q.open();
            return QStringLiteral("%1/%2/%3/%4").arg(values::toText(q.value(0)), values::toText(q.value(1)),
                                                      values::toText(q.value(2)), values::toText(q.value(3)));
        };
        QCOMPARE(sides(b), QStringLiteral("100.00/0.00/2026/3"));
        QCOMPARE(sides(dash), QStringLiteral("0.00/0.00/2026/3"));
        QCOMPARE(sides(none), QStringLiteral("0.00/0.00/2026/3"));
        QCOMPARE(totals(1), QStringLiteral("100.00/0.00/B"));
    }

    // Account totals after a sequence of changes, kept incrementally by the database.
    void accountTotals_data()
    {
        // Steps are "add <account> <side> <amount>", or "amount", "side", "account" or "delete"
        // applied to the most recently added movement. The expected values use the totals()
        // format.
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("account1");
        QTest::addColumn<QString>("account2");
        QTest::newRow("debit and credit") << QStringList{"add 1 B 100.00", "add 1 A 30.00"} << "100.00/30.00/B" << "0.00/0.00/K";
        QTest::newRow("side dash changes nothing") << QStringList{"add 1 - 50.00", "amount 75.00"} << "0.00/0.00/K" << "0.00/0.00/K";
        // Switching the side moves the whole 130.00 from debit to credit, so the state becomes A.
        QTest::newRow("side B to A") << QStringList{"add 1 B 130.00", "side A"} << "0.00/130.00/A" << "0.00/0.00/K";
        QTest::newRow("change of account") << QStringList{"add 1 B 40.00", "account 2"} << "0.00/0.00/K" << "40.00/0.00/B";
        QTest::newRow("delete last movement") << QStringList{"add 1 B 40.00", "delete"} << "0.00/0.00/K" << "0.00/0.00/K";
        QTest::newRow("equal sides close") << QStringList{"add 1 B 12.34", "add 1 A 12.34"} << "12.34/12.34/K" << "0.00/0.00/K";
    }
    void accountTotals()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, account1);
        QFETCH(QString, account2);
        // Holds the ID of the last added movement, which every later step changes. A step given
        // before any add targets ID 0.
        int last = 0;
        for (const QString &step : steps) {
            const QStringList w = step.split(u' ');
            if (w[0] == QLatin1String("add"))
                last = addMovement(w[1].toInt(), w[2].toLatin1().constData(), w[3].toLatin1().constData());
            else if (w[0] == QLatin1String("amount"))
                exec(QStringLiteral("update CARI_HAREKET set TUTAR = :v where ID = :id"), {{"v", dec(w[1].toLatin1().constData())}, {"id", last}});
            else if (w[0] == QLatin1String("side"))
                exec(QStringLiteral("update CARI_HAREKET set BORC_ALACAK = :v where ID = :id"), {{"v", w[1]}, {"id", last}});
            else if (w[0] == QLatin1String("account"))
                exec(QStringLiteral("update CARI_HAREKET set CARI_KART_ID = :v where ID = :id"), {{"v", w[1].toInt()}, {"id", last}});
            else if (w[0] == QLatin1String("delete"))
                exec(QStringLiteral("delete from CARI_HAREKET where ID = :id"), {{"id", last}});
        }
        QCOMPARE(totals(1), account1);
        QCOMPARE(totals(2), account2);
    }

    // An account card saved with the totals it read earlier must not undo later movements.
    void staleTotalsAreNotWrittenBack()
    {
        // The card is read and put into edit before the movement exists. The TOPLAM columns it
        // holds are therefore 0, and 250.00 is posted afterwards.
        Dataset card(m_tr);
        card.setSelectSql(QStringLiteral("select * from CARI_KART where ID = 1"));
        card.setModifyTable(QStringLiteral("CARI_KART"));
        card.open();
        card.edit();
        addMovement(1, "B", "250.00");
        card.setValue(QStringLiteral("UNVANI"), QStringLiteral("Yeni Ünvan"));
        // The post writes only the changed title. The dataset then shows the database's 250.00
        // balance, Decimal(25000, 2), so the record is read back after the post.
        card.post();
        QCOMPARE(totals(1), QStringLiteral("250.00/0.00/B"));
        QCOMPARE(card.field(QStringLiteral("TOPLAM_BAKIYE")).asDecimal(), Decimal(25000, 2));
        QCOMPARE(card.field(QStringLiteral("UNVANI")).asString(), QStringLiteral("Yeni Ünvan"));
        // A new card starts closed; the totals cannot be written at all.
        exec(QStringLiteral("insert into CARI_KART (ID) values (3)"));
        QCOMPARE(totals(3), QStringLiteral("0.00/0.00/K"));
        // Writing a computed total directly is rejected with DbError.
        QVERIFY_THROWS_EXCEPTION(DbError, exec(QStringLiteral("update CARI_KART set TOPLAM_BORC = 500 where ID = 3")));
    }

    void notesFlagAndTermTexts()
    {
        exec(QStringLiteral("update CARI_KART set NOTLAR = :n where ID = 1"), {{"n", QStringLiteral("Önemli müşteri")}});
        exec(QStringLiteral("update CARI_KART set NOTLAR = :n where ID = 2"), {{"n", QStringLiteral("  ")}});
        // NOT_GOSTER is 1 for notes with text and 0 for notes that are only blanks.
        QCOMPARE(scalar(QStringLiteral("select NOT_GOSTER from CARI_KART where ID = 1")).toInt(), 1);
        QCOMPARE(scalar(QStringLiteral("select NOT_GOSTER from CARI_KART where ID = 2")).toInt(), 0);
        const int id = addMovement(1, "B", "10.00");
        // The date is 42 days back and the due date 12 days back. VADE is the 30-day gap between
        // them, and VADE_GECEN counts the 12 days past due. A due date in the future leaves
        // VADE_GECEN empty.
        exec(QStringLiteral("update CARI_HAREKET set TARIH = :t, VADE_TARIHI = :v where ID = :id"),
             {{"t", QDate::currentDate().addDays(-42)}, {"v", QDate::currentDate().addDays(-12)}, {"id", id}});
        QCOMPARE(scalar(QStringLiteral("select VADE from CARI_HAREKET where ID = :id"), {{"id", id}}).toString(), QStringLiteral("30 gün"));
        QCOMPARE(scalar(QStringLiteral("select VADE_GECEN from CARI_HAREKET where ID = :id"), {{"id", id}}).toString(), QStringLiteral("12 gün"));
        exec(QStringLiteral("update CARI_HAREKET set VADE_TARIHI = :v where ID = :id"), {{"v", QDate::currentDate().addDays(5)}, {"id", id}});
        QCOMPARE(scalar(QStringLiteral("select VADE_GECEN from CARI_HAREKET where ID = :id"), {{"id", id}}).toString(), QString());
    }

    // Invoice lines: "qty price discount% vatMode vat%" each; expected movement totals
    // TOPLAM / ISKONTO_TOPLAM / MATRAH / KDV_TOPLAM / TUTAR.
    void invoiceTotals_data()
    {
        // Mode 1 adds VAT on top of the price, while mode 2 takes it out of the price. For
        // example, 120 with 20% VAT included gives a base of 100.00 and 20.00 VAT.
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("expected");
        QTest::newRow("no lines") << QStringList{} << "0.00/0.00/0.00/0.00/0.00";
        QTest::newRow("VAT excluded") << QStringList{"10 12.50 0 1 20"} << "125.00/0.00/125.00/25.00/150.00";
        QTest::newRow("VAT included") << QStringList{"1 120 0 2 20"} << "100.00/0.00/100.00/20.00/120.00";
        // The 10% discount comes off the 100.00 base, giving 90.00, and 20% of that gives 18.00
        // VAT, so the total is 108.00.
        QTest::newRow("discounted line") << QStringList{"1 120 10 2 20"} << "100.00/10.00/90.00/18.00/108.00";
        // 125.00 excluded at 20% plus 119.98 included at 10% gives bases of 125.00 and 109.07, and
        // VAT of 25.00 and 10.91.
        QTest::newRow("two VAT rates") << QStringList{"10 12.50 0 1 20", "2 59.99 0 2 10"} << "234.07/0.00/234.07/35.91/269.98";
        // The line total of 3000000000.00 is beyond the 32-bit integer range, so the arithmetic
        // must not overflow.
        QTest::newRow("large line") << QStringList{"1500 2000000 0 1 20"} << "3000000000.00/0.00/3000000000.00/600000000.00/3600000000.00";
    }
    void invoiceTotals()
    {
        QFETCH(QStringList, lines);
        QFETCH(QString, expected);
        // The header is posted with 999.00, but its totals come from its lines. Even with no
        // lines, every total must read 0.00.
        const int invoice = addMovement(1, "B", "999.00", QStringLiteral("F"));
        for (const QString &line : lines) {
            const QStringList w = line.split(u' ');
            // Lines refer to stock card 0, which has no row here, so price and VAT come only from
            // the values given on the line.
            exec(QStringLiteral("insert into HAREKET_DETAY (ID, CARI_HAREKET_ID, STOK_KART_ID, MIKTAR, BIRIM_FIYAT, ISKONTO_ORANI, KDV_DURUM, KDV_ORANI) "
                                "values (gen_id(GEN_HAREKET_DETAY_ID, 1), :m, 0, :q, :p, :d, :mode, :vat)"),
                 {{"m", invoice}, {"q", dec(w[0].toLatin1())}, {"p", dec(w[1].toLatin1())}, {"d", dec(w[2].toLatin1())},
                  {"mode", w[3].toInt()}, {"vat", w[4].toInt()}});
        }
        Query q(m_tr, QStringLiteral("select TOPLAM, ISKONTO_TOPLAM, MATRAH, KDV_TOPLAM, TUTAR, BORC_TUTAR from CARI_HAREKET where ID = :id"));
        q.setParam(QStringLiteral("id"), invoice);
        QVERIFY(q.open());
        QStringList got;
        for (int i = 0; i < 5; ++i)
            got << values::toText(q.value(i));
        QCOMPARE(got.join(u'/'), expected);
        // The invoice's grand total is what its account owes.
        QCOMPARE(values::toText(q.value(5)), got[4]);
        // The account's debit total must equal the invoice's grand total.
        QCOMPARE(totals(1).section(u'/', 0, 0), got[4]);
    }

    void invoiceLinesFollowCardAndDeletion()
    {
        // Card 7 carries 10% VAT, a price of 150 and VAT mode 1. The line below gives no price or
        // VAT, so both must come from the card.
        exec(QStringLiteral("insert into STOK_KART (ID, STOK_KODU, STOK_ADI, KDV, BIRIM, BIRIM_FIYAT, KDV_DURUM) "
                            "values (7, 'STK-7', 'Çelik Vida', 10, 'Adet', 150, 1)"));
        const int invoice = addMovement(1, "B", "0", QStringLiteral("F"));
        // Quantity 2 times 150 gives 300.00. The 10% discount leaves 270.00, and adding 10% VAT
        // gives the expected KDVLI_MATRAH of 297.00.
        exec(QStringLiteral("insert into HAREKET_DETAY (ID, CARI_HAREKET_ID, STOK_KART_ID, MIKTAR, ISKONTO_ORANI) values (1, :m, 7, 2, 10)"),
             {{"m", invoice}});
        Query line(m_tr, QStringLiteral("select STOK_KODU, STOK_ADI, BIRIM, KDV_ORANI, TUTAR, MATRAH, KDV_TUTARI, KDVLI_MATRAH from HAREKET_DETAY where ID = 1"));
        QVERIFY(line.open());
        QCOMPARE(line.value(0).toString(), QStringLiteral("STK-7"));
        QCOMPARE(line.value(1).toString(), QStringLiteral("Çelik Vida"));
        QCOMPARE(values::toText(line.value(4)), QStringLiteral("300.00"));
        QCOMPARE(values::toText(line.value(7)), QStringLiteral("297.00"));
        // A header posted with stale totals keeps the totals of its lines.
        exec(QStringLiteral("update CARI_HAREKET set TUTAR = 1, TOPLAM = 1 where ID = :m"), {{"m", invoice}});
        QCOMPARE(values::toText(scalar(QStringLiteral("select TUTAR from CARI_HAREKET where ID = :m"), {{"m", invoice}})), QStringLiteral("297.00"));
        // Deleting the header removes its lines too and takes its debit back off account 1.
        exec(QStringLiteral("delete from CARI_HAREKET where ID = :m"), {{"m", invoice}});
        QCOMPARE(scalar(QStringLiteral("select count(*) from HAREKET_DETAY")).toInt(), 0);
        QCOMPARE(totals(1), QStringLiteral("0.00/0.00/K"));
    }
};

QTEST_GUILESS_MAIN(TestSchema)
#include "tst_schema.moc"

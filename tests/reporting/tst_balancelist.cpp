// The balance lists read from the account cards' own totals give the very rows
// the lists summed from the movements give: on the sample company, and with
// the cases the sums must not lose (duplicate cards that make one row, an
// account whose movements sum to zero, one without movements, a movement of an
// account that does not exist).
#include "ReportCatalogue.h"
#include "Schema.h"
#include "setup/DemoData.h"

#include "Db.h"
#include "TempDatabase.h"

#include <QtTest>

#include <algorithm>
#include <memory>

using namespace reporting;

namespace {

// One printed row as the template shows it: code, title, telephone, GSM,
// debit, credit, balance and B/A.
QStringList printedRows(db::Transaction *tr, const ReportQuery &query)
{
    db::Query q(tr, query.sql);
    for (auto it = query.params.begin(); it != query.params.end(); ++it)
        q.setParam(it.key(), it.value());
    QStringList rows;
    for (bool row = q.open(); row; row = q.next()) {
        const db::Decimal debit = q.value(QStringLiteral("BORC_TUTAR")).value<db::Decimal>();
        const db::Decimal credit = q.value(QStringLiteral("ALACAK_TUTAR")).value<db::Decimal>();
        const db::Decimal balance = debit - credit;
        const QString side = balance.isZero() ? QString() : balance.isNegative() ? QStringLiteral("A") : QStringLiteral("B");
        rows << QStringList{q.value(QStringLiteral("CARI_KODU")).toString(), q.value(QStringLiteral("UNVANI")).toString(),
                            q.value(QStringLiteral("TEL_NO_1")).toString(), q.value(QStringLiteral("GSM_NO")).toString(),
                            debit.toString(), credit.toString(), (balance.isNegative() ? -balance : balance).toString(), side}
                    .join(u'|');
    }
    return rows;
}

QStringList titles(const QStringList &rows)
{
    QStringList t;
    for (const QString &row : rows)
        t << row.section(u'|', 1, 1);
    return t;
}

} // namespace

class TestBalanceList : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<testsupport::TemplateDatabase> m_template;
    QTemporaryDir m_dir;
    db::Database m_database;
    std::unique_ptr<db::Transaction> m_tr;
    int m_group = 0;

private Q_SLOTS:
    void initTestCase()
    {
        m_template = std::make_unique<testsupport::TemplateDatabase>(data::companySchemaSql());
        m_database.setFileName(m_template->copyTo(m_dir.path()));
        m_database.open();
        setup::fillDemoData(m_database, QDate(2026, 3, 15));
        m_tr = std::make_unique<db::Transaction>(&m_database);
        m_group = db::Query::scalar(m_tr.get(), QStringLiteral("select first 1 CARI_GRUP_ID from CARI_KART where CARI_GRUP_ID "
                                                               "is not null group by CARI_GRUP_ID order by count(*) desc"))
                      .toInt();
        QVERIFY(m_group > 0);
    }

    void sameRowsAsTheMovementSums_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<bool>("edgeCases");
        for (bool edge : {false, true})
            for (int number = 6; number <= 11; ++number)
                QTest::addRow("%d%s", number, edge ? " with edge cases" : " sample company") << number << edge;
    }

    void sameRowsAsTheMovementSums()
    {
        QFETCH(int, number);
        QFETCH(bool, edgeCases);
        if (edgeCases) {
            // Two cards alike in code, title and telephones print as one row
            // with both accounts' sums; a card whose movements have no effect
            // (the dash) or cancel out is listed at zero; a card without
            // movements is not listed, nor a movement of no existing card.
            const QString sql = QStringLiteral(
                "execute block as begin "
                "insert into CARI_KART (ID, CARI_KODU, UNVANI, TEL_NO_1, GSM_NO, CARI_GRUP_ID) values "
                "(90001, 'Ç-1', 'Aynı Ticaret', '0212', NULL, %1); "
                "insert into CARI_KART (ID, CARI_KODU, UNVANI, TEL_NO_1, GSM_NO, CARI_GRUP_ID) values "
                "(90002, 'Ç-1', 'Aynı Ticaret', '0212', NULL, %1); "
                "insert into CARI_KART (ID, CARI_KODU, UNVANI, CARI_GRUP_ID) values (90003, 'S-1', 'Sıfır Ltd.', %1); "
                "insert into CARI_KART (ID, CARI_KODU, UNVANI, CARI_GRUP_ID) values (90004, 'B-1', 'Boş Ltd.', %1); "
                "insert into CARI_HAREKET (CARI_KART_ID, TARIH, BORC_ALACAK, TUTAR) values (90001, '2026-01-05', 'B', 100.10); "
                "insert into CARI_HAREKET (CARI_KART_ID, TARIH, BORC_ALACAK, TUTAR) values (90002, '2026-01-06', 'A', 250.00); "
                "insert into CARI_HAREKET (CARI_KART_ID, TARIH, BORC_ALACAK, TUTAR) values (90003, '2026-01-07', '-', 75.00); "
                "insert into CARI_HAREKET (CARI_KART_ID, TARIH, BORC_ALACAK, TUTAR) values (90003, '2026-01-08', 'B', 10.00); "
                "insert into CARI_HAREKET (CARI_KART_ID, TARIH, BORC_ALACAK, TUTAR) values (90003, '2026-01-09', 'A', 10.00); "
                "insert into CARI_HAREKET (CARI_KART_ID, TARIH, BORC_ALACAK, TUTAR) values (99999, '2026-01-09', 'A', 10.00); "
                "end").arg(m_group);
            db::Query::exec(m_tr.get(), sql);
        }
        ReportInputs in;
        in.account = 1;
        in.accountGroup = m_group;
        const ReportQuery cards = mainReportPlan(number, in).rapor;
        QCOMPARE(cards.sql, balanceListFromCardTotals(number, in).sql);
        const QStringList fromCards = printedRows(m_tr.get(), cards);
        const QStringList fromMovements = printedRows(m_tr.get(), balanceListFromMovements(number, in));
        if (edgeCases) {
            m_tr->rollbackRetaining();
            if (number == 7) {
                QVERIFY(fromCards.contains(QStringLiteral("Ç-1|Aynı Ticaret|0212||100.10|250.00|149.90|A")));
                QVERIFY(fromCards.contains(QStringLiteral("S-1|Sıfır Ltd.|||10.00|10.00|0.00|")));
                QVERIFY(!titles(fromCards).contains(QStringLiteral("Boş Ltd.")));
            }
        }
        QVERIFY(!fromCards.isEmpty() || number == 9 || number == 11);
        // The same titles in the same order; rows of one title (the movement
        // sums order by the title alone) the same in any order.
        QCOMPARE(titles(fromCards), titles(fromMovements));
        QStringList a = fromCards, b = fromMovements;
        std::sort(a.begin(), a.end());
        std::sort(b.begin(), b.end());
        QCOMPARE(a, b);
    }
};

QTEST_GUILESS_MAIN(TestBalanceList)
#include "tst_balancelist.moc"

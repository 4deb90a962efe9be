/*
 * Tests db::Decimal, a fixed-point number held as a qint64 count of units and a scale (the number
 * of digits after the point). The cases check parsing of plain and Turkish-style text, rounding
 * when the scale changes, arithmetic across scales, and the qint64 limits. Each data function
 * feeds rows to the test function of the same name.
 */
#include "Decimal.h"

#include <QtTest>

using db::Decimal;

class TestDecimal : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Each row gives the input text, whether parsing should succeed, and the expected canonical
    // text.
    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("plain");
        QTest::newRow("plain") << "1234.56" << true << "1234.56";
        // A dot before a comma is read as grouping and the comma as the decimal point, so
        // "1.234,56" reads as 1234.56.
        QTest::newRow("turkish") << "1.234,56" << true << "1234.56";
        QTest::newRow("comma decimal") << "-0,5" << true << "-0.5";
        QTest::newRow("grouped integer") << "1.234.567" << true << "1234567";
        // 9223372036854775807 units at scale 2 is the largest value that fits, so one more
        // hundredth must be refused.
        QTest::newRow("largest int64") << "92233720368547758.07" << true << "92233720368547758.07";
        QTest::newRow("overflow") << "92233720368547758.08" << false << "";
        QTest::newRow("letters") << "12a" << false << "";
        QTest::newRow("empty") << "" << false << "";
    }
    void parse()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(QString, plain);
        const auto d = Decimal::parse(text);
        // parse returns something that tests false on failure, so the text is only compared when
        // parsing succeeded.
        QCOMPARE(bool(d), ok);
        if (ok)
            QCOMPARE(d->toString(), plain);
    }

    void rescale_data()
    {
        QTest::addColumn<qint64>("units");
        QTest::addColumn<int>("scale");
        QTest::addColumn<int>("to");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("halfEven"); // rescaledHalfEven
        // 1005 at scale 3 is 1.005: half-up rounds away from zero to 1.01, while half-even keeps
        // the even digit 0 and gives 1.00.
        QTest::newRow("half up") << qint64(1005) << 3 << 2 << "1.01" << "1.00";
        QTest::newRow("half away from zero") << qint64(-1005) << 3 << 2 << "-1.01" << "-1.00";
        // At 1.015 the kept digit 1 is odd, so both roundings go up to 1.02.
        QTest::newRow("half to even up") << qint64(1015) << 3 << 2 << "1.02" << "1.02";
        QTest::newRow("negative half to even up") << qint64(-1015) << 3 << 2 << "-1.02" << "-1.02";
        QTest::newRow("above half") << qint64(10051) << 4 << 2 << "1.01" << "1.01";
        QTest::newRow("below half") << qint64(10049) << 4 << 2 << "1.00" << "1.00";
        QTest::newRow("half of a cent to zero") << qint64(5) << 3 << 2 << "0.01" << "0.00";
        QTest::newRow("widen") << qint64(15) << 1 << 4 << "1.5000" << "1.5000";
        // -0.004 rounds to zero and the expected text is "0.00", with no minus sign.
        QTest::newRow("small negative") << qint64(-4) << 3 << 2 << "0.00" << "0.00";
    }
    void rescale()
    {
        QFETCH(qint64, units);
        QFETCH(int, scale);
        QFETCH(int, to);
        QFETCH(QString, expected);
        QFETCH(QString, halfEven);
        QCOMPARE(Decimal(units, scale).rescaled(to).toString(), expected);
        QCOMPARE(Decimal(units, scale).rescaledHalfEven(to).toString(), halfEven);
    }

    void arithmeticAndCompare()
    {
        // The sum takes the larger of the two scales: 1.50 + 0.5 is 2.00.
        QCOMPARE((Decimal(150, 2) + Decimal(5, 1)).toString(), QStringLiteral("2.00"));
        QCOMPARE((Decimal(1, 0) - Decimal(1, 6)).toString(), QStringLiteral("0.999999"));
        QVERIFY(Decimal(100, 2) == Decimal(1, 0));
        QVERIFY(Decimal(-1, 2) < Decimal(0, 0));
        // qint64 max at scale 0 must compare greater than the same units at scale 2, even though
        // one side cannot be rescaled to the other without overflow.
        QVERIFY(Decimal(std::numeric_limits<qint64>::max(), 0) > Decimal(std::numeric_limits<qint64>::max(), 2));
        QVERIFY_THROWS_EXCEPTION(std::overflow_error, Decimal(std::numeric_limits<qint64>::max(), 0) + Decimal(1, 0));
        // The double nearest 1.005 lies just below it, yet 1.01 is expected.
        QCOMPARE(Decimal::fromDouble(1.005, 2).toString(), QStringLiteral("1.01"));
        // The magnitude of qint64 min has no positive qint64, yet the full text is still expected.
        QCOMPARE(Decimal(std::numeric_limits<qint64>::min(), 2).toString(), QStringLiteral("-92233720368547758.08"));
    }
};

// The tests need no application object.
QTEST_APPLESS_MAIN(TestDecimal)
#include "tst_decimal.moc"

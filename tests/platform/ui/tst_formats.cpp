/*
 * Tests the program-wide display conventions. A dot groups thousands and a comma marks decimals,
 * dates and times read day.month.year and hh:mm:ss, and parsing refuses text that breaks these
 * rules. initTestCase first sets a US English default and then applies the conventions, so the
 * locale check proves they replace whatever default was there. Date and number parsing are
 * table-driven; an empty optional, or ok false, in the expected column means the text must be
 * refused.
 */
#include "Formats.h"

#include <QDoubleSpinBox>
#include <QtTest>

using namespace ui;

// Lets std::optional<QDate> be used as a QTest data column and read back with QFETCH.
Q_DECLARE_METATYPE(std::optional<QDate>)

class TestFormats : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // A system locale with the opposite separators must not leak through.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        // This call must come after setDefault; in the other order the US locale would replace the
        // conventions.
        applyProgramConventions();
    }

    void defaultLocaleFollowsConventions()
    {
        const QLocale locale;
        QCOMPARE(locale.groupSeparator(), QString("."));
        QCOMPARE(locale.decimalPoint(), QString(","));
        QDoubleSpinBox spin;
        spin.setMaximum(1e7);
        spin.setGroupSeparatorShown(true);
        spin.setValue(1234.5);
        // 1234.5 is shown with the spin box's default two decimals and a dot between the thousands
        // groups, which gives 1.234,50.
        QCOMPARE(spin.text(), QString("1.234,50"));
    }

    void formatsDatesAndTimes()
    {
        const QDateTime at(QDate(2026, 12, 3), QTime(9, 5, 7));
        QCOMPARE(formatDate(at.date()), QString("03.12.2026"));
        QCOMPARE(formatTime(at.time()), QString("09:05:07"));
        QCOMPARE(formatDateTime(at), QString("03.12.2026 09:05:07"));
        // Day 13 and hour 23 rule out month-first order and a 12-hour clock, and the seconds are
        // printed even when they are zero.
        QCOMPARE(formatDateTime(QDateTime(QDate(2026, 12, 13), QTime(23, 0))), QString("13.12.2026 23:00:00"));
        QVERIFY(formatDate(QDate()).isEmpty());
    }

    void parsesDates_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<QDate>>("expected");
        const std::optional<QDate> none;
        // Dots, slashes or dashes are accepted, but one separator must be used throughout, and
        // blanks around the text are trimmed.
        QTest::newRow("dots") << "13.12.2026" << std::optional(QDate(2026, 12, 13));
        QTest::newRow("slashes") << "13/12/2026" << std::optional(QDate(2026, 12, 13));
        QTest::newRow("dashes, blanks") << " 13-12-2026 " << std::optional(QDate(2026, 12, 13));
        QTest::newRow("single digits") << "1.2.2026" << std::optional(QDate(2026, 2, 1));
        // A two-digit year is read in the 2000s here: 26 becomes 2026.
        QTest::newRow("two-digit year") << "01.02.26" << std::optional(QDate(2026, 2, 1));
        QTest::newRow("leap day") << "29.02.2024" << std::optional(QDate(2024, 2, 29));
        QTest::newRow("no leap day") << "29.02.2026" << none;
        QTest::newRow("month 13") << "01.13.2026" << none;
        QTest::newRow("year first") << "2026.12.13" << none;
        QTest::newRow("mixed separators") << "13.12/2026" << none;
        QTest::newRow("letters") << "13.Ara.2026" << none;
        QTest::newRow("two parts") << "13.12" << none;
        QTest::newRow("empty") << "" << none;
        // Bare digits split as day, month, then year; six digits give a two-digit year, so 031026
        // reads as 03, 10, 26, which is 3 October 2026.
        QTest::newRow("six digits") << "031026" << std::optional(QDate(2026, 10, 3));
        QTest::newRow("eight digits") << "03102026" << std::optional(QDate(2026, 10, 3));
        // With seven digits, either the day or the month has one digit. 3102026 can only be
        // 3.10.2026, because the other split gives month 0. 1112026 fits both 1.11 and 11.1 and is
        // refused.
        QTest::newRow("seven digits, short day") << "3102026" << std::optional(QDate(2026, 10, 3));
        QTest::newRow("seven digits, short month") << "2512026" << std::optional(QDate(2026, 1, 25));
        QTest::newRow("seven digits, two readings") << "1112026" << none;
        QTest::newRow("seven digits, year short") << "3112202" << none;
        QTest::newRow("eight digits, no such day") << "31022026" << none;
        QTest::newRow("five digits") << "31026" << none;
        // 31.02.026 is not a valid dotted date, yet it gives the same date as its bare digits
        // 3102026. The next row, 1203202, yields no valid month under either split and is refused.
        QTest::newRow("typed on through a mask") << "31.02.026" << std::optional(QDate(2026, 10, 3));
        QTest::newRow("mask, year typed short") << "12.03.202" << none;
        QTest::newRow("mask, half a date") << "12.05." << none;
    }

    void parsesDates()
    {
        QFETCH(QString, text);
        QFETCH(std::optional<QDate>, expected);
        // Two empty optionals compare equal, so a refused row passes only when parseDate also
        // refuses the text.
        QCOMPARE(parseDate(text), expected);
    }

    void parsesNumbers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("value"); // Decimal::toString() of the result
        // Grouping dots are optional, but when present they must split the digits left of the
        // comma into threes. A dot never acts as a decimal point, so 1.234 is 1234 while 1.5 and
        // 12.34,5 are refused.
        QTest::newRow("grouped") << "1.234,56" << true << "1234.56";
        QTest::newRow("plain") << "1234,56" << true << "1234.56";
        QTest::newRow("negative int") << "-5" << true << "-5";
        QTest::newRow("millions") << "-1.234.567,8" << true << "-1234567.8";
        QTest::newRow("group only") << "1.234" << true << "1234";
        // A trailing blank is accepted and trailing zeros after the comma are kept: 1.234,50 gives
        // 1234.50.
        QTest::newRow("display text with blank") << "1.234,50 " << true << "1234.50";
        QTest::newRow("leading comma") << ",5" << true << "0.5";
        QTest::newRow("plus") << "+7" << true << "7";
        QTest::newRow("dot as point refused") << "1.5" << false << "";
        QTest::newRow("bad group") << "12.34,5" << false << "";
        QTest::newRow("two commas") << "1,2,3" << false << "";
        QTest::newRow("dot after comma") << "1,234.5" << false << "";
        QTest::newRow("trailing comma") << "5," << false << "";
        QTest::newRow("letters") << "12a" << false << "";
        QTest::newRow("sign only") << "-" << false << "";
        QTest::newRow("empty") << "" << false << "";
        QTest::newRow("too big") << "99999999999999999999" << false << "";
    }

    void parsesNumbers()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(QString, value);
        const auto parsed = parseNumber(text);
        QCOMPARE(parsed.has_value(), ok);
        // The value is compared only for accepted rows; the empty value column of refused rows is
        // never read.
        if (ok)
            QCOMPARE(parsed->toString(), value);
    }
};

QTEST_MAIN(TestFormats)
#include "tst_formats.moc"

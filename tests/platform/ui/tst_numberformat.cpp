/*
 * Table-driven checks of formatNumber over double, qint64 and db::Decimal values. The format
 * strings use ';'-separated positive, negative and zero sections, ',' for grouping, '0' and '#' as
 * digit placeholders, and quoted literals, and the output uses '.' for grouping and ',' as the
 * decimal mark. decimalFormat builds the standard format for a given number of places.
 * displayTextParsesBack ties that format to parseNumber, so that what the grids show reads back as
 * the same Decimal.
 */
#include "Formats.h"
#include "NumberFormat.h"

#include <QtTest>
#include <limits>

using namespace ui;
using db::Decimal;

class TestNumberFormat : public QObject
{
    Q_OBJECT

private:
    static QString formatVariant(const QVariant &value, const QString &format)
    {
        if (value.metaType() == QMetaType::fromType<Decimal>())
            return formatNumber(value.value<Decimal>(), format);
        if (value.metaType() == QMetaType::fromType<qint64>())
            return formatNumber(value.value<qint64>(), format);
        return formatNumber(value.toDouble(), format);
    }

private Q_SLOTS:
    void formats_data()
    {
        QTest::addColumn<QVariant>("value"); // double, qint64 or Decimal
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("expected");
        const auto dec = [](qint64 units, int scale) { return QVariant::fromValue(Decimal(units, scale)); };
        const auto i64 = [](qint64 v) { return QVariant::fromValue(v); };
        // The positive section ends in a space and the negative section starts with '-' and ends
        // in a space, so both signs keep the same trailing blank.
        const QString amount = ",0.00 ;-,0.00 ";

        // The program's own formats.
        QTest::newRow("amount") << QVariant(1234.5) << amount << "1.234,50 ";
        QTest::newRow("amount negative") << QVariant(-1234.5) << amount << "-1.234,50 ";
        QTest::newRow("zero") << QVariant(0.0) << ",0.00" << "0,00";
        QTest::newRow("six places") << QVariant(1234567.891234) << ",0.000000 ;-,0.000000 " << "1.234.567,891234 ";
        // Halves round away from zero in both directions: 2.5 gives 3 and -2.5 gives -3, rather
        // than rounding to the even 2.
        QTest::newRow("half up") << QVariant(2.5) << ",0 ;-,0 " << "3 ";
        QTest::newRow("half away from zero") << QVariant(-2.5) << ",0 ;-,0 " << "-3 ";
        QTest::newRow("row count") << i64(12) << "Toplam Satır: ,0" << "Toplam Satır: 12";
        QTest::newRow("row count grouped") << i64(1234567) << "Toplam Satır: ,0" << "Toplam Satır: 1.234.567";
        QTest::newRow("grouping pattern") << QVariant(1234.5) << "#,##0.00" << "1.234,50";
        QTest::newRow("no grouping") << QVariant(1234.0) << "0" << "1234";

        // Sign and sections.
        QTest::newRow("minus without negative section") << QVariant(-1234.5) << ",0.00" << "-1.234,50";
        // With no negative section, the minus goes right before the digits, after the literal
        // text, not at the front of the result.
        QTest::newRow("minus after text") << i64(-12) << "Toplam Satır: ,0" << "Toplam Satır: -12";
        QTest::newRow("own negative section") << QVariant(-5.0) << "0.00;(0.00)" << "(5,00)";
        // An empty negative section falls back to the positive one with a leading minus; an empty
        // zero section likewise falls back to the positive section.
        QTest::newRow("empty negative section") << QVariant(-5.0) << "0.00;" << "-5,00";
        QTest::newRow("zero section") << QVariant(0.0) << "0.00;-0.00;Sıfır" << "Sıfır";
        QTest::newRow("empty zero section") << i64(0) << ",0 ;-,0 ;" << "0 ";
        // The sign is decided after rounding: -0.004 rounds to 0,00, so it takes the positive
        // section with no minus, or the zero section when one exists.
        QTest::newRow("rounds to zero: no minus") << QVariant(-0.004) << amount << "0,00 ";
        QTest::newRow("rounds to zero: zero section") << QVariant(-0.004) << "0.00;-0.00;Yok" << "Yok";
        QTest::newRow("negative zero") << QVariant(-0.0) << "0.00" << "0,00";

        // Placeholders and literals.
        QTest::newRow("optional decimals used") << QVariant(1.23456) << "0.####" << "1,2346";
        QTest::newRow("optional decimals partly") << QVariant(1.5) << "0.####" << "1,5";
        QTest::newRow("optional decimals none") << QVariant(2.0) << "0.####" << "2";
        QTest::newRow("some decimals required") << QVariant(1.5) << "0.00##" << "1,50";
        QTest::newRow("no integer digit") << QVariant(0.5) << "#.##" << ",5";
        // With only '#' placeholders, zero prints nothing at all, and 0.5 prints no integer digit.
        QTest::newRow("nothing for zero") << QVariant(0.0) << "#.##" << "";
        QTest::newRow("leading zeros") << i64(7) << "000" << "007";
        QTest::newRow("quoted text") << QVariant(5.0) << "'Tutar: '0.00' TL'" << "Tutar: 5,00 TL";
        QTest::newRow("quoted section mark") << QVariant(5.0) << "\"No;\"0" << "No;5";
        // 999.995 rounds up to 1000.00, and the carry opens a new group, giving "1.000,00".
        QTest::newRow("carry into a new group") << QVariant(999.995) << ",0.00" << "1.000,00";

        // Doubles are rounded on the decimal text they stand for.
        QTest::newRow("double 2.675") << QVariant(2.675) << "0.00" << "2,68";
        QTest::newRow("double 1.005") << QVariant(1.005) << "0.00" << "1,01";
        QTest::newRow("double sum") << QVariant(0.1 + 0.2) << "0.00" << "0,30";
        QTest::newRow("double beyond int64") << QVariant(1e20) << ",0" << "100.000.000.000.000.000.000";

        // Decimals are exact however large.
        QTest::newRow("decimal half") << dec(5, 3) << "0.00" << "0,01";
        QTest::newRow("decimal negative half") << dec(-5, 3) << "0.00" << "-0,01";
        QTest::newRow("decimal below half") << dec(-149, 2) << ",0 ;-,0 " << "-1 ";
        QTest::newRow("decimal at half") << dec(-150, 2) << ",0 ;-,0 " << "-2 ";
        QTest::newRow("decimal huge") << dec(99999999999999999, 2) << amount << "999.999.999.999.999,99 ";
        QTest::newRow("decimal huge, more places") << dec(99999999999999999, 2) << ",0.000000"
                                                  << "999.999.999.999.999,990000";
        // 999999999999999.99 rounded to whole units carries into a new leading digit and a new
        // group of three.
        QTest::newRow("decimal huge rounded up") << dec(99999999999999999, 2) << ",0" << "1.000.000.000.000.000";
        // Negating qint64's minimum overflows qint64, so these rows check that the smallest values
        // still print their full magnitude.
        QTest::newRow("decimal smallest") << dec(std::numeric_limits<qint64>::min(), 2) << ",0.00"
                                          << "-92.233.720.368.547.758,08";
        QTest::newRow("int64 smallest") << i64(std::numeric_limits<qint64>::min()) << ",0"
                                        << "-9.223.372.036.854.775.808";

        // No format: the value's own decimals.
        QTest::newRow("plain decimal") << dec(12345, 2) << "" << "123,45";
        QTest::newRow("plain small negative") << dec(-5, 3) << "" << "-0,005";
        QTest::newRow("plain double") << QVariant(-1234.5) << "" << "-1234,5";
        QTest::newRow("plain integer") << i64(-12) << "" << "-12";
    }

    void formats()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, format);
        QFETCH(QString, expected);
        QCOMPARE(formatVariant(value, format), expected);
    }

    void intArgumentsPickTheIntegerOverload()
    {
        // int and long arguments must resolve to the integer overload, not the double one.
        QCOMPARE(formatNumber(12, ",0"), QString("12"));
        QCOMPARE(formatNumber(1234567L, ",0"), QString("1.234.567"));
    }

    void decimalFormats_data()
    {
        QTest::addColumn<int>("places");
        QTest::addColumn<bool>("forEdit");
        QTest::addColumn<QString>("expected");
        QTest::newRow("2 display") << 2 << false << ",0.00 ;-,0.00 ";
        QTest::newRow("2 edit") << 2 << true << ",0.00 ;-,0.00 ";
        QTest::newRow("6 display") << 6 << false << ",0.000000 ;-,0.000000 ";
        QTest::newRow("0 display") << 0 << false << ",0 ;-,0 ";
        // For editing with zero places the trailing blanks are dropped, while with 2 places the
        // display and edit formats are the same.
        QTest::newRow("0 edit") << 0 << true << ",0;-,0";
        // A negative place count is treated as 0.
        QTest::newRow("negative as 0") << -1 << false << ",0 ;-,0 ";
    }

    void decimalFormats()
    {
        QFETCH(int, places);
        QFETCH(bool, forEdit);
        QFETCH(QString, expected);
        QCOMPARE(decimalFormat(places, forEdit), expected);
    }

    // What the grids show must read back as the same amount.
    void displayTextParsesBack_data()
    {
        QTest::addColumn<qint64>("units");
        QTest::addColumn<int>("scale");
        QTest::newRow("amount") << qint64(-123456789) << 2;
        QTest::newRow("small") << qint64(7) << 3;
        QTest::newRow("whole") << qint64(1000000) << 0;
        QTest::newRow("huge") << qint64(99999999999999999) << 2;
    }

    void displayTextParsesBack()
    {
        QFETCH(qint64, units);
        QFETCH(int, scale);
        const Decimal value(units, scale);
        // Both the display and the edit format are parsed back, so parseNumber must accept the
        // trailing blank and the '.' grouping.
        for (bool forEdit : {false, true}) {
            const QString text = formatNumber(value, decimalFormat(scale, forEdit));
            const auto back = parseNumber(text);
            QVERIFY2(back.has_value(), qPrintable(text));
            QCOMPARE(*back, value);
        }
    }
};

QTEST_MAIN(TestNumberFormat)
#include "tst_numberformat.moc"

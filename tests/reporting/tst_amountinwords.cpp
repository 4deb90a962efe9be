/*
 * Checks the reporting functions that write an amount in words: Yazi_TL and Yazi_Dolar in Turkish,
 * Yazi_Ingilizce in English with cents, and Ingilizce_Tam for whole 32-bit numbers. The tests are
 * data driven. One table serves both Turkish forms, with the dollar text derived from the lira
 * text by swapping the unit markers. The Turkish forms cut kuruş after two digits, while English
 * rounds to the cent. Amounts outside each function's range must give a text starting "HATA: ".
 * The default locale is set to Turkish for the run and put back to C at the end.
 */
#include "AmountInWords.h"

#include <QLocale>
#include <QtTest>

#include <limits>

using namespace reporting;

// QTEST_GUILESS_MAIN is enough, since only strings are compared.
class TestAmountInWords : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Users run under Turkish settings, where the decimal separator is a comma;
    // the words must not depend on it.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey)); }
    void cleanupTestCase() { QLocale::setDefault(QLocale::c()); }

    // Both Turkish forms share one algorithm; the dollar form only swaps the units.
    void turkishForms_data()
    {
        // The expected form is lira words, ".TL / ", kuruş words, then ".Kr " with a trailing
        // space. An empty part leaves its unit marker bare.
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("lira");

        QTest::newRow("zero keeps both units") << 0.0 << QStringLiteral(".TL / .Kr ");
        // Negative zero gets no "EKSİ".
        QTest::newRow("negative zero") << -0.0 << QStringLiteral(".TL / .Kr ");
        QTest::newRow("kuruş units only") << 0.07 << QStringLiteral(".TL / YEDİ.Kr ");
        // One fraction digit counts as tens of kuruş: 0.5 is 50 kuruş, ELLİ.
        QTest::newRow("one fraction digit padded") << 0.5 << QStringLiteral(".TL / ELLİ.Kr ");
        QTest::newRow("eleven") << 11.0 << QStringLiteral("ONBİR.TL / .Kr ");
        // A leading one is dropped before YÜZ and BİN, so 100 is YÜZ and 1000 is BİN.
        QTest::newRow("hundred alone") << 100.0 << QStringLiteral("YÜZ.TL / .Kr ");
        QTest::newRow("hundred and one") << 101.0 << QStringLiteral("YÜZBİR.TL / .Kr ");
        QTest::newRow("hundreds 1 with tens") << 123.0 << QStringLiteral("YÜZYİRMİÜÇ.TL / .Kr ");
        QTest::newRow("999") << 999.0 << QStringLiteral("DOKUZYÜZDOKSANDOKUZ.TL / .Kr ");
        QTest::newRow("thousand alone") << 1000.0 << QStringLiteral("BİN.TL / .Kr ");
        QTest::newRow("1001") << 1001.0 << QStringLiteral("BİNBİR.TL / .Kr ");
        QTest::newRow("1250.75") << 1250.75 << QStringLiteral("BİNİKİYÜZELLİ.TL / YETMİŞBEŞ.Kr ");
        QTest::newRow("2000") << 2000.0 << QStringLiteral("İKİBİN.TL / .Kr ");
        QTest::newRow("21000") << 21000.0 << QStringLiteral("YİRMİBİRBİN.TL / .Kr ");
        // BİR stays when it belongs to a larger group, as in YÜZBİR before BİN. MİLYON always
        // keeps it.
        QTest::newRow("101000 keeps BİR") << 101000.0 << QStringLiteral("YÜZBİRBİN.TL / .Kr ");
        QTest::newRow("million keeps BİR") << 1000000.0 << QStringLiteral("BİRMİLYON.TL / .Kr ");
        QTest::newRow("1001000") << 1001000.0 << QStringLiteral("BİRMİLYONBİN.TL / .Kr ");
        QTest::newRow("1001001") << 1001001.0 << QStringLiteral("BİRMİLYONBİNBİR.TL / .Kr ");
        QTest::newRow("2500000.05") << 2500000.05 << QStringLiteral("İKİMİLYONBEŞYÜZBİN.TL / BEŞ.Kr ");
        QTest::newRow("all groups below katrilyon") << 123456789.12
            << QStringLiteral("YÜZYİRMİÜÇMİLYONDÖRTYÜZELLİALTIBİNYEDİYÜZSEKSENDOKUZ.TL / ONİKİ.Kr ");
        QTest::newRow("milyar") << 1e9 << QStringLiteral("BİRMİLYAR.TL / .Kr ");
        QTest::newRow("trilyon") << 1e12 << QStringLiteral("BİRTRİLYON.TL / .Kr ");

        // Kuruş are cut after two digits, never rounded up.
        QTest::newRow("12.999 cut") << 12.999 << QStringLiteral("ONİKİ.TL / DOKSANDOKUZ.Kr ");
        QTest::newRow("below a kuruş") << 0.009 << QStringLiteral(".TL / .Kr ");
        // Binary fractions read as the decimal amount they stand for.
        QTest::newRow("0.1 + 0.2") << 0.1 + 0.2 << QStringLiteral(".TL / OTUZ.Kr ");
        QTest::newRow("0.29") << 0.29 << QStringLiteral(".TL / YİRMİDOKUZ.Kr ");
        QTest::newRow("3 x 1.15") << 3 * 1.15 << QStringLiteral("ÜÇ.TL / KIRKBEŞ.Kr ");
        QTest::newRow("below 0.0001") << 0.00005 << QStringLiteral(".TL / .Kr ");
        QTest::newRow("denormal") << std::numeric_limits<double>::denorm_min() << QStringLiteral(".TL / .Kr ");

        // The minus is written as "EKSİ " before the words, even when the lira part is empty.
        // Amounts that write as zero, such as −0.001 and −1e−12, get no sign.
        QTest::newRow("negative") << -45.5 << QStringLiteral("EKSİ KIRKBEŞ.TL / ELLİ.Kr ");
        QTest::newRow("negative thousand") << -1000.0 << QStringLiteral("EKSİ BİN.TL / .Kr ");
        QTest::newRow("negative below one") << -0.5 << QStringLiteral("EKSİ .TL / ELLİ.Kr ");
        QTest::newRow("negative that writes as zero") << -0.001 << QStringLiteral(".TL / .Kr ");
        QTest::newRow("negative noise") << -1e-12 << QStringLiteral(".TL / .Kr ");

        // Above 10^13 the kuruş still come out right.
        QTest::newRow("10^13 with kuruş") << 10000000000000.07 << QStringLiteral("ONTRİLYON.TL / YEDİ.Kr ");
        // 10^15 − 1 is the largest whole amount written. 10^15 itself is an error.
        QTest::newRow("largest whole") << 999999999999999.0
            << QStringLiteral("DOKUZYÜZDOKSANDOKUZTRİLYONDOKUZYÜZDOKSANDOKUZMİLYARDOKUZYÜZDOKSANDOKUZMİLYON"
                              "DOKUZYÜZDOKSANDOKUZBİNDOKUZYÜZDOKSANDOKUZ.TL / .Kr ");
        // The .9 comes out as DOKSAN, cut rather than rounded up into the lira.
        QTest::newRow("just below 10^15") << -999999999999999.9
            << QStringLiteral("EKSİ DOKUZYÜZDOKSANDOKUZTRİLYONDOKUZYÜZDOKSANDOKUZMİLYARDOKUZYÜZDOKSANDOKUZMİLYON"
                              "DOKUZYÜZDOKSANDOKUZBİNDOKUZYÜZDOKSANDOKUZ.TL / DOKSAN.Kr ");
    }

    void turkishForms()
    {
        QFETCH(double, amount);
        QFETCH(QString, lira);
        QCOMPARE(Yazi_TL(amount), lira);

        // The dollar form is the lira form with ".TL / " swapped for ".DOLAR / " and ".Kr " for
        // ".CENT ".
        QString dollar = lira;
        dollar.replace(QStringLiteral(".TL / "), QStringLiteral(".DOLAR / "));
        dollar.replace(QStringLiteral(".Kr "), QStringLiteral(".CENT "));
        QCOMPARE(Yazi_Dolar(amount), dollar);
    }

    void english_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("words");

        // English writes the whole part, then " %" and exactly two digits of cents; zero is
        // written as "zero".
        QTest::newRow("zero") << 0.0 << QStringLiteral("zero %00");
        QTest::newRow("cents only") << 0.07 << QStringLiteral("zero %07");
        QTest::newRow("half") << 0.5 << QStringLiteral("zero %50");
        QTest::newRow("eleven") << 11.0 << QStringLiteral("eleven %00");
        QTest::newRow("100") << 100.0 << QStringLiteral("one hundred %00");
        QTest::newRow("101") << 101.0 << QStringLiteral("one hundred one %00");
        QTest::newRow("999") << 999.0 << QStringLiteral("nine hundred ninety nine %00");
        QTest::newRow("1000") << 1000.0 << QStringLiteral("one thousand %00");
        QTest::newRow("1001") << 1001.0 << QStringLiteral("one thousand one %00");
        QTest::newRow("1250.75") << 1250.75 << QStringLiteral("one thousand two hundred fifty %75");
        QTest::newRow("2000") << 2000.0 << QStringLiteral("two thousand %00");
        QTest::newRow("21000") << 21000.0 << QStringLiteral("twenty one thousand %00");
        QTest::newRow("101000") << 101000.0 << QStringLiteral("one hundred one thousand %00");
        QTest::newRow("1001000") << 1001000.0 << QStringLiteral("one million one thousand %00");
        QTest::newRow("2500000.05") << 2500000.05 << QStringLiteral("two million five hundred thousand %05");
        QTest::newRow("negative") << -45.5 << QStringLiteral("minus forty five %50");
        QTest::newRow("negative thousand") << -1000.0 << QStringLiteral("minus one thousand %00");

        // Rounded to the cent, with the carry kept and the sign kept.
        QTest::newRow("12.999 carries") << 12.999 << QStringLiteral("thirteen %00");
        QTest::newRow("0.995 carries") << 0.995 << QStringLiteral("one %00");
        QTest::newRow("half cent up") << 1.005 << QStringLiteral("one %01");
        QTest::newRow("0.285 up") << 0.285 << QStringLiteral("zero %29");
        QTest::newRow("below half cent") << 2.004 << QStringLiteral("two %00");
        QTest::newRow("0.1 + 0.2") << 0.1 + 0.2 << QStringLiteral("zero %30");
        // The sign stays on when the rounded amount is non-zero, even with a zero whole part.
        // −0.001 rounds to nothing and loses it.
        QTest::newRow("negative below one") << -0.5 << QStringLiteral("minus zero %50");
        QTest::newRow("negative rounding to zero") << -0.001 << QStringLiteral("zero %00");
        QTest::newRow("negative rounding to a cent") << -0.005 << QStringLiteral("minus zero %01");

        QTest::newRow("lowest 32-bit value") << -2147483648.0
            << QStringLiteral("minus two billion one hundred forty seven million four hundred eighty three "
                              "thousand six hundred forty eight %00");
        // The largest amount English writes. 999999999999.995 rounds up to 10^12 and is refused
        // (see the unwritable table).
        QTest::newRow("largest") << 999999999999.99
            << QStringLiteral("nine hundred ninety nine billion nine hundred ninety nine million nine hundred "
                              "ninety nine thousand nine hundred ninety nine %99");
    }

    void english()
    {
        QFETCH(double, amount);
        QFETCH(QString, words);
        QCOMPARE(Yazi_Ingilizce(amount), words);
    }

    void englishWhole_data()
    {
        QTest::addColumn<qint32>("number");
        QTest::addColumn<QString>("words");

        QTest::newRow("zero") << 0 << QStringLiteral("zero");
        QTest::newRow("ten") << 10 << QStringLiteral("ten");
        QTest::newRow("teen uses the units") << 19 << QStringLiteral("nineteen");
        QTest::newRow("tens alone") << 40 << QStringLiteral("forty");
        QTest::newRow("no hyphen") << 45 << QStringLiteral("forty five");
        QTest::newRow("negative") << -45 << QStringLiteral("minus forty five");
        QTest::newRow("teen after hundred") << 115 << QStringLiteral("one hundred fifteen");
        // An empty thousands group is skipped, not written as "zero thousand".
        QTest::newRow("empty thousands group") << 1000010 << QStringLiteral("one million ten");
        QTest::newRow("only billions") << 2000000000 << QStringLiteral("two billion");
        QTest::newRow("largest") << std::numeric_limits<qint32>::max()
            << QStringLiteral("two billion one hundred forty seven million four hundred eighty three "
                              "thousand six hundred forty seven");
        // The negation of qint32's lowest value does not fit in qint32, yet the words must still
        // come out in full.
        QTest::newRow("lowest") << std::numeric_limits<qint32>::min()
            << QStringLiteral("minus two billion one hundred forty seven million four hundred eighty three "
                              "thousand six hundred forty eight");
    }

    void englishWhole()
    {
        QFETCH(qint32, number);
        QFETCH(QString, words);
        QCOMPARE(Ingilizce_Tam(number), words);
    }

    // Amounts that cannot be written give an error text rather than words.
    void unwritableAmounts_data()
    {
        // The two flags say whether each language can write the amount. Turkish goes up to 10^15,
        // English only below 10^12.
        QTest::addColumn<double>("amount");
        QTest::addColumn<bool>("turkish");
        QTest::addColumn<bool>("english");

        const double inf = std::numeric_limits<double>::infinity();
        QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << false << false;
        QTest::newRow("infinity") << inf << false << false;
        QTest::newRow("minus infinity") << -inf << false << false;
        QTest::newRow("10^15") << 1e15 << false << false;
        QTest::newRow("-10^15") << -1e15 << false << false;
        QTest::newRow("10^12") << 1e12 << true << false;
        QTest::newRow("rounds up to 10^12") << 999999999999.995 << true << false;
        QTest::newRow("-10^12") << -1e12 << true << false;
    }

    void unwritableAmounts()
    {
        QFETCH(double, amount);
        QFETCH(bool, turkish);
        QFETCH(bool, english);
        // Error texts are recognised only by the "HATA: " prefix.
        const auto isError = [](const QString &text) { return text.startsWith(QStringLiteral("HATA: ")); };

        QCOMPARE(isError(Yazi_TL(amount)), !turkish);
        QCOMPARE(isError(Yazi_Dolar(amount)), !turkish);
        QCOMPARE(isError(Yazi_Ingilizce(amount)), !english);
        // The English error text must not contain the "%" that the cents part uses.
        if (!english)
            QVERIFY(!Yazi_Ingilizce(amount).contains(QLatin1Char('%')));
    }
};

QTEST_GUILESS_MAIN(TestAmountInWords)
#include "tst_amountinwords.moc"

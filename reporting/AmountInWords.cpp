#include "AmountInWords.h"

#include <QLocale>
#include <QStringList>

#include <cmath>

namespace reporting {

namespace {

// Index 0 writes nothing, so a zero digit falls out of plain concatenation.
const QString kTurkishUnits[10] = {
    QString(),
    QStringLiteral("BİR"), QStringLiteral("İKİ"), QStringLiteral("ÜÇ"),
    QStringLiteral("DÖRT"), QStringLiteral("BEŞ"), QStringLiteral("ALTI"),
    QStringLiteral("YEDİ"), QStringLiteral("SEKİZ"), QStringLiteral("DOKUZ"),
};
const QString kTurkishTens[10] = {
    QString(),
    QStringLiteral("ON"), QStringLiteral("YİRMİ"), QStringLiteral("OTUZ"),
    QStringLiteral("KIRK"), QStringLiteral("ELLİ"), QStringLiteral("ALTMIŞ"),
    QStringLiteral("YETMİŞ"), QStringLiteral("SEKSEN"), QStringLiteral("DOKSAN"),
};
// The six three-digit groups of an 18-digit whole part, from the left.
const QString kTurkishGroups[6] = {
    QStringLiteral("KATRİLYON"), QStringLiteral("TRİLYON"), QStringLiteral("MİLYAR"),
    QStringLiteral("MİLYON"), QStringLiteral("BİN"), QString(),
};
constexpr int kThousandsGroup = 4;

const char *const kEnglishSmall[20] = {
    "zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine",
    "ten", "eleven", "twelve", "thirteen", "fourteen", "fifteen", "sixteen",
    "seventeen", "eighteen", "nineteen",
};
const char *const kEnglishTens[10] = {
    nullptr, nullptr, "twenty", "thirty", "forty", "fifty", "sixty", "seventy", "eighty", "ninety",
};
// Position 0 is the last group; "billion" is the largest word, so English
// whole parts stay below 10^12.
const char *const kEnglishGroups[4] = {nullptr, "thousand", "million", "billion"};
constexpr quint64 kGroupScale[4] = {1ULL, 1000ULL, 1000000ULL, 1000000000ULL};

// Limits: the Turkish forms have 15 significant digits to spend, the English
// form its "billion" group.
constexpr double kTurkishLimit = 1e15;
constexpr double kEnglishLimit = 1e12;
constexpr quint64 kEnglishWholeLimit = 1000000000000ULL;
// From here on 15 significant digits leave fewer than two decimals.
constexpr double kShortestFormFrom = 1e13;

QString notANumberText()
{
    return QStringLiteral("HATA: Tutar geçerli bir sayı değil; yazıya çevrilemedi.");
}

QString turkishRangeText()
{
    return QStringLiteral("HATA: Tutar yazıya çevrilemedi; en çok 999.999.999.999.999,99 yazılabilir.");
}

QString englishRangeText()
{
    return QStringLiteral("HATA: Tutar İngilizce yazıya çevrilemedi; en çok 999.999.999.999,99 yazılabilir.");
}

// Decimal digits of a finite, non-negative amount below 10^15: the whole part
// without leading zeros ("0" for none) and the fraction without trailing zeros.
struct DecimalText
{
    QString whole;
    QString fraction;
};

DecimalText decimalText(double magnitude)
{
    if (magnitude == 0)
        return {QStringLiteral("0"), QString()};

    if (magnitude >= kShortestFormFrom) {
        // Rounding to 15 significant digits would cut into the kuruş here
        // (10000000000000.07 would read as .1); take the shortest decimal form
        // that reads back as the same double instead.
        const QString text = QString::number(magnitude, 'f', QLocale::FloatingPointShortest);
        const qsizetype point = text.indexOf(QLatin1Char('.'));
        if (point < 0)
            return {text, QString()};
        QString fraction = text.mid(point + 1);
        while (fraction.endsWith(QLatin1Char('0')))
            fraction.chop(1);
        return {text.left(point), fraction};
    }

    // 15 significant digits, which also clears binary noise such as
    // 0.1 + 0.2 = 0.30000000000000004. The scientific form is used so that no
    // exponent ever reaches the digits, however small the amount: amounts
    // below 0.0001 simply come out as "0" with a long fraction.
    const QString scientific = QString::number(magnitude, 'e', 14); // d.ddddddddddddddde±x
    const qsizetype e = scientific.indexOf(QLatin1Char('e'));
    QString digits = scientific.left(e);
    digits.remove(1, 1); // the decimal point
    const int exponent = scientific.mid(e + 1).toInt();

    DecimalText result;
    if (exponent >= 0) {
        result.whole = digits.left(exponent + 1);
        result.fraction = digits.mid(exponent + 1);
    } else {
        result.whole = QStringLiteral("0");
        result.fraction = QString(-exponent - 1, QLatin1Char('0')) + digits;
    }
    while (result.fraction.endsWith(QLatin1Char('0')))
        result.fraction.chop(1);
    return result;
}

int digitAt(const QString &digits, int index)
{
    return digits.at(index).digitValue();
}

// One three-digit group, without its group word: "İKİYÜZELLİ", "YÜZBİR", "".
QString turkishGroup(const QString &threeDigits)
{
    const int hundreds = digitAt(threeDigits, 0);
    QString words;
    if (hundreds == 1)
        words += QStringLiteral("YÜZ");
    else if (hundreds > 1)
        words += kTurkishUnits[hundreds] + QStringLiteral("YÜZ");
    words += kTurkishTens[digitAt(threeDigits, 1)];
    words += kTurkishUnits[digitAt(threeDigits, 2)];
    return words;
}

QString turkishWords(double amount, const QString &wholeUnit, const QString &fractionUnit)
{
    if (!std::isfinite(amount))
        return notANumberText();
    const double magnitude = std::fabs(amount);
    if (magnitude >= kTurkishLimit)
        return turkishRangeText();

    const DecimalText text = decimalText(magnitude);

    const QString whole = text.whole.rightJustified(18, QLatin1Char('0'));
    QString lira;
    for (int group = 0; group < 6; ++group) {
        QString words = turkishGroup(whole.mid(group * 3, 3));
        if (words.isEmpty())
            continue;
        words += kTurkishGroups[group];
        // "BİN" alone, never "BİRBİN"; 101 thousand stays "YÜZBİRBİN".
        if (group == kThousandsGroup && words == QStringLiteral("BİRBİN"))
            words = QStringLiteral("BİN");
        lira += words;
    }

    // The kuruş are cut after two digits, not rounded: 12.999 has 99 kuruş.
    const QString kurus = text.fraction.left(2).leftJustified(2, QLatin1Char('0'));
    const QString kurusWords = kTurkishTens[digitAt(kurus, 0)] + kTurkishUnits[digitAt(kurus, 1)];

    // A negative amount that writes as zero (-0.001, or noise left over from
    // a sum) carries no "EKSİ": it would read as "minus nothing".
    if (amount < 0 && !(lira.isEmpty() && kurusWords.isEmpty()))
        lira.prepend(QStringLiteral("EKSİ "));

    return lira + wholeUnit + kurusWords + fractionUnit;
}

// English words of |number|, preceded by "minus" when negative is set.
QString englishWords(quint64 magnitude, bool negative)
{
    QStringList words;
    if (negative)
        words << QStringLiteral("minus");
    if (magnitude == 0)
        words << QLatin1String(kEnglishSmall[0]);

    for (int position = 3; position >= 0; --position) {
        const int group = int(magnitude / kGroupScale[position] % 1000);
        if (group == 0)
            continue;
        const int hundreds = group / 100;
        const int tens = group / 10 % 10;
        const int units = group % 10;
        if (hundreds != 0)
            words << QLatin1String(kEnglishSmall[hundreds]) << QStringLiteral("hundred");
        if (tens == 1) {
            words << QLatin1String(kEnglishSmall[10 + units]);
        } else {
            if (tens != 0)
                words << QLatin1String(kEnglishTens[tens]);
            if (units != 0)
                words << QLatin1String(kEnglishSmall[units]);
        }
        if (position != 0)
            words << QLatin1String(kEnglishGroups[position]);
    }
    return words.join(QLatin1Char(' '));
}

} // namespace

QString Yazi_TL(double amount)
{
    return turkishWords(amount, QStringLiteral(".TL / "), QStringLiteral(".Kr "));
}

QString Yazi_Dolar(double amount)
{
    return turkishWords(amount, QStringLiteral(".DOLAR / "), QStringLiteral(".CENT "));
}

QString Ingilizce_Tam(qint32 number)
{
    // Widened first, so that the lowest 32-bit value has a magnitude too.
    const qint64 wide = number;
    return englishWords(quint64(wide < 0 ? -wide : wide), wide < 0);
}

QString Yazi_Ingilizce(double amount)
{
    if (!std::isfinite(amount))
        return notANumberText();
    const double magnitude = std::fabs(amount);
    if (magnitude >= kEnglishLimit)
        return englishRangeText();

    // Rounded to the cent on the 15-digit decimal reading, half away from
    // zero, with the carry going into the whole part: 12.999 is thirteen,
    // and 1.005 has one cent even though its double lies just below.
    const DecimalText text = decimalText(magnitude);
    const QString fraction = text.fraction.left(3).leftJustified(3, QLatin1Char('0'));
    quint64 whole = text.whole.toULongLong();
    int cents = fraction.left(2).toInt();
    if (digitAt(fraction, 2) >= 5 && ++cents == 100) {
        cents = 0;
        ++whole;
    }
    if (whole >= kEnglishWholeLimit)
        return englishRangeText();

    // The sign belongs to the whole amount, so -0.5 keeps it ("minus zero %50");
    // an amount that is zero at the cent has none.
    const bool negative = amount < 0 && (whole != 0 || cents != 0);
    return englishWords(whole, negative) + QStringLiteral(" %")
        + QString::number(cents).rightJustified(2, QLatin1Char('0'));
}

} // namespace reporting

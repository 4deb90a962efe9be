/*
 * Checks the credential scrambler, which turns text of codes 0 to 255 into characters from a
 * 64-character alphabet and back. The first check pins which characters the alphabet may hold. A
 * hand-worked table fixes the exact output for sample inputs in both directions. Round-trip checks
 * run scramble then unscramble over every code and over seeded random texts. Stored text that
 * holds a character outside the alphabet must decode only the whole bytes before it, and text with
 * any code above 255 must be refused by both canScramble and scramble.
 */
#include "CredentialScrambler.h"

#include <QRandomGenerator>
#include <QSet>
#include <QtTest>
#include <stdexcept>

class TestCredentialScrambler : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void alphabetFitsIniValue();
    void knownAnswers_data();
    void knownAnswers();
    void roundTripEveryCode();
    void roundTripRandomTexts();
    void stopsAtForeignCharacter_data();
    void stopsAtForeignCharacter();
    void refusesTextAboveLatin1_data();
    void refusesTextAboveLatin1();
};

void TestCredentialScrambler::alphabetFitsIniValue()
{
    const QString alphabet = shell::scrambleAlphabet();
    QCOMPARE(alphabet.size(), 64);
    QSet<QChar> seen;
    for (const QChar c : alphabet) {
        QVERIFY2(c.unicode() > 0x20 && c.unicode() < 0x7F, "printable ASCII");
        // These characters separate keys, start sections or comments, or quote and escape in an
        // INI line, so a scrambled value can be written there as it is.
        QVERIFY2(!QStringLiteral("=;[]#\"'\\").contains(c), qPrintable(QString(c)));
        seen.insert(c);
    }
    // Sixty-four distinct characters give each 6-bit value its own character, which is what lets
    // unscramble map every character back without ambiguity.
    QCOMPARE(seen.size(), 64);
}

void TestCredentialScrambler::knownAnswers_data()
{
    // Worked out by hand from the bit layout, e.g. "abc" = 011000 010110 001001 100011
    // = positions 24, 22, 9, 35; a lone 'a' = 011000 01(0000) = 24, 16.
    QTest::addColumn<QString>("plain");
    QTest::addColumn<QString>("stored");
    // The stored length is ceil(8n/6), with no padding character: 1 code gives 2 characters, 2
    // give 3, 3 give 4, 4 give 6 and 6 give 8.
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("1 character") << QStringLiteral("a") << QStringLiteral("ba");
    QTest::newRow("3 characters") << QStringLiteral("abc") << QStringLiteral("btHd");
    QTest::newRow("4 characters") << QStringLiteral("abcd") << QStringLiteral("btHd9T");
    QTest::newRow("6 characters") << QStringLiteral("Gizli1") << QStringLiteral("QYpM3w-P");
    const QChar highAndZero[] = {QChar(0xFF), QChar(0)};
    // The highest and lowest codes together: 16 bits, so three stored characters, with the last
    // one carrying zero fill bits.
    QTest::newRow("code 255 and 0") << QString(highAndZero, 2) << QStringLiteral("IxT");
}

void TestCredentialScrambler::knownAnswers()
{
    QFETCH(QString, plain);
    QFETCH(QString, stored);
    QCOMPARE(shell::scramble(plain), stored);
    // Checking both directions against the table fixes the encoding itself, not only that the two
    // functions undo each other.
    QCOMPARE(shell::unscramble(stored), plain);
}

void TestCredentialScrambler::roundTripEveryCode()
{
    // Each code alone and in every position of a 3-character group, so every
    // bit split between neighbouring output characters is exercised.
    for (int code = 0; code <= 0xFF; ++code) {
        // Only codes up to 0xFF are used because anything higher is refused by the scrambler.
        const QString c{QChar(char16_t(code))};
        for (const QString &plain : {c, c + QLatin1String("xy"), QLatin1String("x") + c + QLatin1String("y"),
                                     QLatin1String("xy") + c}) {
            QCOMPARE(shell::unscramble(shell::scramble(plain)), plain);
        }
    }
}

void TestCredentialScrambler::roundTripRandomTexts()
{
    QRandomGenerator random(20240613); // fixed seed: a failure can be replayed
    for (int i = 0; i < 500; ++i) {
        // Lengths run from 0 to 39, the upper bound being exclusive, so empty text and every
        // remainder modulo 3 occur.
        QString plain(random.bounded(0, 40), Qt::Uninitialized);
        for (QChar &c : plain)
            c = QChar(char16_t(random.bounded(0, 256)));
        QCOMPARE(shell::unscramble(shell::scramble(plain)), plain);
    }
}

void TestCredentialScrambler::stopsAtForeignCharacter_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("expected");
    // Six characters give eight stored characters, so there is room for a foreign character at
    // indexes 4 to 6.
    const QString full = shell::scramble(QStringLiteral("abcdef"));
    // Four alphabet characters before '*' give 24 bits, which are exactly three bytes: "abc".
    QTest::newRow("'*' after 4th") << QString(full).insert(4, QLatin1Char('*')) << QStringLiteral("abc");
    QTest::newRow("'=' after 4th") << QString(full).insert(4, QLatin1Char('=')) << QStringLiteral("abc");
    // Five characters give 30 bits, which is three bytes and 6 leftover bits; the leftover bits
    // cannot form a byte and are dropped.
    QTest::newRow("blank after 5th") << QString(full).insert(5, QLatin1Char(' ')) << QStringLiteral("abc");
    // Six characters give 36 bits, which is four bytes ("abcd") and 4 bits that are dropped.
    QTest::newRow("non-Latin-1 after 6th") << QString(full).insert(6, QChar(0x015F)) << QStringLiteral("abcd");
    QTest::newRow("foreign first") << QLatin1Char('*') + full << QString();
    // One character carries 6 bits, which is less than one byte, so the result is empty.
    QTest::newRow("single alphabet character") << QString(full.left(1)) << QString();
}

void TestCredentialScrambler::stopsAtForeignCharacter()
{
    QFETCH(QString, stored);
    QFETCH(QString, expected);
    QCOMPARE(shell::unscramble(stored), expected);
}

void TestCredentialScrambler::refusesTextAboveLatin1_data()
{
    QTest::addColumn<QString>("plain");
    QTest::newRow("Turkish s-cedilla") << QStringLiteral("şifre");
    // U+0100 is the first code above 255 and it stands at the end, so the check must scan the
    // whole text.
    QTest::newRow("last character") << QStringLiteral("abc\u0100");
    // The emoji is stored as two UTF-16 units, both above 0xFF.
    QTest::newRow("surrogate pair") << QStringLiteral("a\U0001F600");
}

void TestCredentialScrambler::refusesTextAboveLatin1()
{
    QFETCH(QString, plain);
    QVERIFY(!shell::canScramble(plain));
    // The query and the conversion must agree: anything canScramble rejects makes scramble throw
    // instead of returning text.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, shell::scramble(plain));
}

QTEST_GUILESS_MAIN(TestCredentialScrambler)
#include "tst_credentialscrambler.moc"

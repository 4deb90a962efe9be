/*
 * Checks the password helpers and SecretBox from Crypto.h. The password side covers Argon2id
 * hashes and stored plain text; the SecretBox side covers base64url ciphertext under a 32-byte key
 * kept in a file. initTestCase runs once, before any test. It makes one hash, a temporary
 * directory, a key path and a sample ciphertext, and the hash, recognition, damaged-text and
 * other-key tests reuse them. Each `_data` slot feeds its rows to the slot of the same name, which
 * QtTest runs once per row.
 */
#include "Crypto.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>
#include <stdexcept>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

using crypto::SecretBox;

namespace {

// The non-ASCII letters make the rows below show that comparison is exact, with no case folding
// and no ASCII look-alike matching.
const QString TurkishPassword = QStringLiteral("şifreĞİ");

// A failing QVERIFY or QCOMPARE here only returns from this helper; the failure is logged, but the
// calling test keeps running.
void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(content), content.size());
}

// Returns an empty array when the file cannot be opened, so the caller's comparison is what
// reports the problem.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Sets the process umask for one scope, so key-file permissions are shown not
// to depend on it.
class ScopedUmask
{
public:
#ifdef Q_OS_UNIX
    // umask returns the previous mask, which is kept here and put back by the destructor when the
    // scope ends.
    explicit ScopedUmask(mode_t mask) : m_old(::umask(mask)) {}
    ~ScopedUmask() { ::umask(m_old); }

private:
    mode_t m_old;
#else
    // Off Unix there is no umask, so the guard does nothing and the permission checks rest on
    // QFile::permissions alone.
    explicit ScopedUmask(int) {}
#endif
};

} // namespace

// Holds the QtTest slots for the crypto helpers and the state set up once and shared by them.
class TestCrypto : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void verifyAgainstHash_data();
    void verifyAgainstHash();
    void hashesOfSamePasswordDiffer();
    void recognisesHashes_data();
    void recognisesHashes();
    void verifyPlainTextRow_data();
    void verifyPlainTextRow();

    void secretRoundTrip_data();
    void secretRoundTrip();
    void keyFileCreatedOwnerOnly();
    void damagedTextRejected_data();
    void damagedTextRejected();
    void otherKeyRejected();
    void missingKeyNotCreatedOnDecrypt();
    void wrongSizeKeyFile_data();
    void wrongSizeKeyFile();

private:
    QString m_hash; // one Argon2 hash shared by the tests: each one costs real time
    QTemporaryDir m_dir;
    // The key lies in a subdirectory that does not exist yet, so the first encrypt must create the
    // directory as well as the key.
    QString m_keyPath;
    QString m_sample; // "Gizli1" encrypted under m_keyPath
};

void TestCrypto::initTestCase()
{
    m_hash = crypto::hashPassword(TurkishPassword);
    QVERIFY(m_dir.isValid());
    m_keyPath = m_dir.filePath(QStringLiteral("ayarlar/anahtar.key"));
    // This encrypt creates the key file, so every later SecretBox on m_keyPath reads this same
    // key.
    m_sample = SecretBox(m_keyPath).encrypt(QStringLiteral("Gizli1"));
}

void TestCrypto::verifyAgainstHash_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("ok");
    QTest::newRow("same") << TurkishPassword << true;
    QTest::newRow("Turkish lower case") << QStringLiteral("şifreği") << false;
    QTest::newRow("ASCII look-alike") << QStringLiteral("sifreGI") << false;
    QTest::newRow("trailing blank") << TurkishPassword + QLatin1Char(' ') << false;
    // A null QString, which must never match a real hash.
    QTest::newRow("empty") << QString() << false;
}

void TestCrypto::verifyAgainstHash()
{
    QFETCH(QString, password);
    QFETCH(bool, ok);
    QCOMPARE(crypto::verifyPassword(m_hash, password), ok);
}

void TestCrypto::hashesOfSamePasswordDiffer()
{
    const QString second = crypto::hashPassword(TurkishPassword);
    QVERIFY(second.startsWith(QLatin1String("$argon2id$")));
    // Two hashes of one password differ, yet both verify, which shows each hash carries its own
    // random salt.
    QVERIFY(second != m_hash);
    QVERIFY(crypto::verifyPassword(second, TurkishPassword));
}

void TestCrypto::recognisesHashes_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("isHash");
    QTest::newRow("fresh hash") << m_hash << true;
    QTest::newRow("plain password") << TurkishPassword << false;
    QTest::newRow("prefix only") << QStringLiteral("$argon2id$") << false;
    // Cutting at the last '$' removes the final field, leaving a string that only looks like a
    // hash.
    QTest::newRow("hash part missing") << m_hash.left(m_hash.lastIndexOf(QLatin1Char('$'))) << false;
    QTest::newRow("trailing newline") << m_hash + QLatin1Char('\n') << false;
    // The copy is needed because replace works in place and m_hash must stay intact for the other
    // rows and tests.
    QTest::newRow("other algorithm") << QString(m_hash).replace(QLatin1String("$argon2id$"), QLatin1String("$argon2i$")) << false;
    // 128 extra letters push the string past any length a real hash can have.
    QTest::newRow("too long") << m_hash + QString(128, QLatin1Char('A')) << false;
}

void TestCrypto::recognisesHashes()
{
    QFETCH(QString, stored);
    QFETCH(bool, isHash);
    QCOMPARE(crypto::isPasswordHash(stored), isHash);
}

void TestCrypto::verifyPlainTextRow_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("ok");
    QTest::newRow("same") << QStringLiteral("Gizli123") << QStringLiteral("Gizli123") << true;
    QTest::newRow("case differs") << QStringLiteral("Gizli123") << QStringLiteral("gizli123") << false;
    QTest::newRow("shorter") << QStringLiteral("Gizli123") << QStringLiteral("Gizli12") << false;
    QTest::newRow("longer") << QStringLiteral("Gizli123") << QStringLiteral("Gizli1234") << false;
    QTest::newRow("Turkish same") << TurkishPassword << TurkishPassword << true;
    // Capital dotted İ against plain I: the text looks alike, but the characters differ.
    QTest::newRow("Turkish dotted I") << QStringLiteral("İSTANBUL") << QStringLiteral("ISTANBUL") << false;
    // A row that starts like a hash but is broken must not accept its own text.
    QTest::newRow("damaged hash") << QStringLiteral("$argon2id$bozuk") << QStringLiteral("$argon2id$bozuk") << false;
}

void TestCrypto::verifyPlainTextRow()
{
    QFETCH(QString, stored);
    QFETCH(QString, password);
    QFETCH(bool, ok);
    QCOMPARE(crypto::verifyPassword(stored, password), ok);
}

void TestCrypto::secretRoundTrip_data()
{
    QTest::addColumn<QString>("plain");
    QTest::newRow("empty") << QString();
    QTest::newRow("ASCII") << QStringLiteral("Gizli123");
    QTest::newRow("Turkish") << QStringLiteral("şifreĞİ ıüöç Şç €");
    // 1000 copies of ğ give a long non-ASCII input.
    QTest::newRow("long") << QString(1000, QChar(0x011F));
}

void TestCrypto::secretRoundTrip()
{
    QFETCH(QString, plain);
    const QString text = SecretBox(m_keyPath).encrypt(plain);

    // The \A and \z anchors make the whole text match, so '=', '+', '/' or a newline anywhere
    // fail.
    static const QRegularExpression base64Url(QStringLiteral("\\A[A-Za-z0-9_-]+\\z"));
    QVERIFY2(base64Url.match(text).hasMatch(), qPrintable(text));
    // A fresh nonce each time: the same secret never gives the same text.
    QVERIFY(SecretBox(m_keyPath).encrypt(plain) != text);
    // A new instance reads the stored key rather than making another.
    QCOMPARE(SecretBox(m_keyPath).decrypt(text), std::optional<QString>(plain));
}

void TestCrypto::keyFileCreatedOwnerOnly()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("yeni/anahtar.key"));
    {
        // With umask 0 nothing is masked off, so owner-only bits must come from the code that
        // writes the key.
        const ScopedUmask permissive(0);
        SecretBox(path).encrypt(QStringLiteral("x"));
    }
    QCOMPARE(QFileInfo(path).size(), 32);
    // ExeOwner is listed too, so the owner may read and write but not execute.
    const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
        | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther
        | QFileDevice::ExeOwner;
    const QFileDevice::Permissions permissions = QFile::permissions(path);
    QVERIFY(permissions.testFlags(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    QVERIFY(!(permissions & others));
#ifdef Q_OS_UNIX
    struct stat info {};
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &info), 0);
    // 07777 keeps the setuid, setgid, sticky and permission bits and drops the file-type bits.
    QCOMPARE(info.st_mode & 07777, mode_t(0600));
#endif
    // No temporary file is left beside the key.
    QCOMPARE(QDir(dir.filePath(QStringLiteral("yeni"))).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("anahtar.key")});
}

void TestCrypto::damagedTextRejected_data()
{
    QTest::addColumn<QString>("text");

    QString flipped = m_sample;
    const int middle = int(flipped.size() / 2);
    // The character becomes a different letter in every case: 'A' turns into 'B', and anything
    // else turns into 'A'.
    flipped[middle] = flipped[middle] == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');

    // "Gizli1" gives 46 bytes, so the last character carries 4 unused bits;
    // setting one changes the text but not the decoded bytes.
    static const QString alphabet =
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_");
    QString unusedBits = m_sample;
    // 46 bytes are 368 bits; 61 characters hold 366 of them, so the 62nd holds 2 bits and 4
    // padding bits. XOR 1 flips the lowest bit of its 6-bit index, which is a padding bit.
    unusedBits.back() = alphabet.at(alphabet.indexOf(unusedBits.back()) ^ 1);

    QTest::newRow("one character changed") << flipped;
    QTest::newRow("unused bits set") << unusedBits;
    QTest::newRow("last character dropped") << m_sample.chopped(1);
    // 40 characters decode to 30 bytes.
    QTest::newRow("shorter than nonce and tag") << m_sample.left(40);
    QTest::newRow("padding added") << m_sample + QStringLiteral("==");
    QTest::newRow("not base64url") << QStringLiteral("şifre*?");
    // '+' is in the standard base64 alphabet but not in base64url.
    QTest::newRow("standard base64 letter") << QString(m_sample).replace(middle, 1, QLatin1Char('+'));
    QTest::newRow("empty") << QString();
}

void TestCrypto::damagedTextRejected()
{
    QFETCH(QString, text);
    // Makes sure each row really differs from the sample, so a damaged row cannot pass by matching
    // it.
    QVERIFY(text != m_sample);
    QCOMPARE(SecretBox(m_keyPath).decrypt(text), std::nullopt);
}

void TestCrypto::otherKeyRejected()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const SecretBox other(dir.filePath(QStringLiteral("anahtar.key")));
    // A fresh directory gets its own key on the first encrypt; its own text round-trips, while the
    // sample made under m_keyPath fails.
    QCOMPARE(other.decrypt(other.encrypt(QStringLiteral("Gizli1"))), QStringLiteral("Gizli1"));
    QCOMPARE(other.decrypt(m_sample), std::nullopt);
}

void TestCrypto::missingKeyNotCreatedOnDecrypt()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("yok/anahtar.key"));
    // Decrypting with no key file fails and creates neither the key nor its directory.
    QCOMPARE(SecretBox(path).decrypt(m_sample), std::nullopt);
    QVERIFY(!QFileInfo::exists(path));
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("yok"))));
}

void TestCrypto::wrongSizeKeyFile_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("one byte short") << QByteArray(31, 'k');
    // 33 bytes of 'k' begin with exactly the 32-byte key used to encrypt below.
    QTest::newRow("one byte over") << QByteArray(33, 'k');
}

void TestCrypto::wrongSizeKeyFile()
{
    QFETCH(QByteArray, content);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("anahtar.key"));
    // The first 32 bytes of the damaged file are the key that made the text, so
    // only the size check can refuse it.
    writeFile(path, QByteArray(32, 'k'));
    const QString text = SecretBox(path).encrypt(QStringLiteral("Gizli1"));
    writeFile(path, content);

    const SecretBox box(path);
    QCOMPARE(box.decrypt(text), std::nullopt);
    // The two calls fail in different ways: decrypt returns nullopt, while encrypt throws
    // std::runtime_error.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, box.encrypt(QStringLiteral("Gizli1")));
    // The damaged key is left for the user to deal with, not silently replaced.
    QCOMPARE(readFile(path), content);
}

// The GUI-less main sets up a QCoreApplication. The moc include is needed because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestCrypto)
#include "tst_crypto.moc"

/*
 * Tests IniFile, the settings-file reader and writer, against files whose exact bytes each test
 * writes and reads back. Lookups ignore the case of section and key names but keep dotted and
 * dotless i apart, trim blanks around names and values, and use the first of two same-named
 * sections. A write puts the file back with CRLF line ends in the encoding it was read in, keeping
 * comments, stray lines and other sections, and nothing is held between calls. Damaged text, a
 * missing file and a missing folder are covered too. utf16 writes raw UTF-16 so that lone
 * surrogates can be placed in a file exactly as they are.
 */
#include "IniFile.h"
#include "TextEncoding.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include "../../support/TextFiles.h"

#include <QtTest>
#include <stdexcept>

using namespace ui;

using namespace testsupport;

namespace {

// The text's UTF-16 code units as they stand, unpaired surrogates included,
// after a byte order mark.
QByteArray utf16(const QString &text, bool bigEndian)
{
    // Iterating QChar walks UTF-16 code units, so lone surrogates pass through unchanged. Each
    // unit is written high byte first for big endian and low byte first otherwise; QChar(0xD800)
    // becomes D8 00 big endian and 00 D8 little endian.
    QByteArray bytes = bigEndian ? QByteArray("\xFE\xFF") : QByteArray("\xFF\xFE");
    for (const QChar c : text) {
        const char high = char(c.unicode() >> 8);
        const char low = char(c.unicode() & 0xFF);
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
    }
    return bytes;
}

} // namespace

class TestIniFile : public QObject
{
    Q_OBJECT

private:
    // Shared by all tests and not emptied between them; tests are kept apart by file name.
    QTemporaryDir m_dir;
    QString path(const QString &name) const { return m_dir.filePath(name); }

private Q_SLOTS:
    void lookups_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");
        // "<yok>" is the default passed to readString, so a row expecting it shows the key was not
        // found. The Boş row expects empty text instead: a key with nothing after = is present.
        QTest::newRow("key with spaces, blanks trimmed") << "Genel" << "Veri Tabanı Yol" << "C:\\Veri\\MIRDANE.FDB";
        QTest::newRow("case of key and section ignored") << "GENEL" << "Animsa" << "1";
        // A plain i in the key does not match the dotless ı in the file, even though case is
        // otherwise ignored.
        QTest::newRow("dotless i is its own letter") << "Genel" << "Veri Tabani Yol" << "<yok>";
        QTest::newRow("empty value is not missing") << "Genel" << "Boş" << "";
        QTest::newRow("value kept verbatim") << "Genel" << "Şifre" << "\"a=b\" ;c";
        QTest::newRow("section name trimmed") << "Yazıcı" << "Yazıcı Adı" << "HP LaserJet";
        // genel matches the first [Genel] section, so ANIMSA reads 1 rather than the 2 under the
        // later [genel].
        QTest::newRow("first of twin sections") << "genel" << "ANIMSA" << "1";
        // A line that starts with ; is a comment, and Kayıp sits above every section header, so
        // neither is found.
        QTest::newRow("comment is no key") << "Genel" << "; ANIMSA" << "<yok>";
        QTest::newRow("missing section") << "Yok" << "ANIMSA" << "<yok>";
        QTest::newRow("key outside sections") << "" << "Kayıp" << "<yok>";
    }

    void lookups()
    {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        writeBytes(path("lookups.ini"),
                   QStringLiteral("Kayıp=1\n"
                                  "; ANIMSA=9\n"
                                  "[Genel]\n"
                                  "  Veri Tabanı Yol  =  C:\\Veri\\MIRDANE.FDB  \n"
                                  "ANIMSA=1\n"
                                  "Boş=\n"
                                  "Şifre=\"a=b\" ;c\n"
                                  " [ Yazıcı ] \n"
                                  "Yazıcı Adı=HP LaserJet\n"
                                  "[genel]\n"
                                  "ANIMSA=2\n")
                       .toUtf8());
        QCOMPARE(IniFile(path("lookups.ini")).readString(section, key, "<yok>"), expected);
    }

    void dottedAndDotlessKeysStayApart()
    {
        IniFile ini(path("keys.ini"));
        ini.writeString("Genel", "Veri Tabani Yol", "A");
        ini.writeString("Genel", "Veri Tabanı Yol", "B");
        // This key matches the first one without regard to case, so C replaces A in place. The key
        // keeps its first spelling, as keys() and the file bytes both show.
        ini.writeString("GENEL", "veri tabani yol", "C");
        QCOMPARE(ini.keys("Genel"), (QStringList{"Veri Tabani Yol", "Veri Tabanı Yol"}));
        QCOMPARE(ini.readString("Genel", "Veri Tabani Yol", {}), QString("C"));
        QCOMPARE(ini.readString("Genel", "Veri Tabanı Yol", {}), QString("B"));
        QCOMPARE(readBytes(ini.path()),
                 QStringLiteral("[Genel]\r\nVeri Tabani Yol=C\r\nVeri Tabanı Yol=B\r\n").toUtf8());
    }

    void rewriteKeepsEverythingElse()
    {
        const QString file = path("rewrite.ini");
        writeBytes(file, QStringLiteral("; yorum satırı\n"
                                        "[Genel]\n"
                                        "ANIMSA = 0\n"
                                        "garip satır\n"
                                        "\n"
                                        "[Yazıcı]\r\n"
                                        "Ad=HP")
                             .toUtf8());
        IniFile ini(file);
        // Rewriting ANIMSA keeps the file's spelling of the key, drops the blanks around = and
        // trims the value to 1. The new key goes after the section's last non-blank line, the new
        // section goes at the end, and every line end becomes CRLF, including one added after the
        // unterminated last line.
        ini.writeString("genel", "animsa", " 1 ");
        ini.writeString("Genel", "Yeni Anahtar", "x");
        ini.writeString("Yeni Bölüm", "K", "v");
        QCOMPARE(readBytes(file), QStringLiteral("; yorum satırı\r\n"
                                                 "[Genel]\r\n"
                                                 "ANIMSA=1\r\n"
                                                 "garip satır\r\n"
                                                 "Yeni Anahtar=x\r\n"
                                                 "\r\n"
                                                 "[Yazıcı]\r\n"
                                                 "Ad=HP\r\n"
                                                 "[Yeni Bölüm]\r\n"
                                                 "K=v\r\n")
                                      .toUtf8());
        QVERIFY(ini.sectionExists("yeni bölüm"));

        // Nothing is cached: a change made by someone else shows at once.
        writeBytes(file, "[Genel]\r\nANIMSA=5\r\n");
        QCOMPARE(ini.readString("Genel", "ANIMSA", {}), QString("5"));
    }

    void keepsTheEncodingItCameIn_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after");
        // Each row holds one file before and after Yetkili is added. The after bytes carry the new
        // line in the same encoding, with any byte order mark kept.
        const QString text = "[Genel]\r\nFirma=" + kTurkish + "\r\n";
        const QString written = text + "Yetkili=Şükrü Işık\r\n";
        QTest::newRow("Windows-1254") << QByteArray("[Genel]\r\nFirma=" + kTurkishCp1254 + "\r\n")
                                      << QByteArray("[Genel]\r\nFirma=" + kTurkishCp1254
                                                    + "\r\nYetkili=\xDE\xFCkr\xFC I\xFE\xFDk\r\n");
        QTest::newRow("UTF-16 LE") << withBom(QStringConverter::Utf16LE, text)
                                   << withBom(QStringConverter::Utf16LE, written);
        QTest::newRow("UTF-16 BE") << withBom(QStringConverter::Utf16BE, text)
                                   << withBom(QStringConverter::Utf16BE, written);
        QTest::newRow("UTF-8 with BOM") << QByteArray("\xEF\xBB\xBF" + text.toUtf8())
                                        << QByteArray("\xEF\xBB\xBF" + written.toUtf8());
        QTest::newRow("UTF-8") << text.toUtf8() << written.toUtf8();
    }

    void keepsTheEncodingItCameIn()
    {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        const QString file = path("encoding.ini");
        writeBytes(file, before);
        IniFile ini(file);
        QCOMPARE(ini.readString("Genel", "Firma", {}), kTurkish);
        ini.writeString("Genel", "Yetkili", "Şükrü Işık");
        QCOMPARE(readBytes(file), after);
        QCOMPARE(ini.readString("Genel", "Yetkili", {}), QString("Şükrü Işık"));
    }

    // A damaged character costs its own line at most: the other keys still
    // read, a write replaces the key's line, and everything else is written
    // back unchanged, the damaged character and a U+FEFF after the byte order
    // mark included.
    void damagedFileReadLineByLine_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after");
        // Only the first line and the user value vary, so a row's before and after bytes differ
        // only in the KULLANICI value.
        const auto file = [](const QString &firstLine, const QString &user) {
            return firstLine + "\r\n[ACILIS]\r\nANIMSA=True\r\nKULLANICI=" + user + "\r\n";
        };
        // highAlone has a lone high surrogate followed by B; lowAlone ends its line with a lone
        // low surrogate just before CRLF.
        const QString highAlone = QStringLiteral("FIRMA=A") + QChar(0xD800) + u'B';
        const QString lowAlone = QStringLiteral("FIRMA=A") + QChar(0xDC00);
        QTest::newRow("UTF-16 LE, unpaired high surrogate")
            << utf16(file(highAlone, "ali"), false) << utf16(file(highAlone, "veli"), false);
        QTest::newRow("UTF-16 BE, unpaired low surrogate")
            << utf16(file(lowAlone, "ali"), true) << utf16(file(lowAlone, "veli"), true);
        // This U+FEFF comes straight after the byte order mark. Only the mark may be taken as the
        // encoding sign, so this character must be written back.
        const QString feff = QStringLiteral("\uFEFF; Mirdane");
        QTest::newRow("UTF-16 LE, mark then U+FEFF")
            << utf16(file(feff, "ali"), false) << utf16(file(feff, "veli"), false);
        QTest::newRow("UTF-8, mark then U+FEFF") << QByteArray("\xEF\xBB\xBF" + file(feff, "ali").toUtf8())
                                                 << QByteArray("\xEF\xBB\xBF" + file(feff, "veli").toUtf8());
    }

    void damagedFileReadLineByLine()
    {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        const QString file = path("Acilis.ini");
        writeBytes(file, before);
        IniFile ini(file);
        QCOMPARE(ini.readString("ACILIS", "ANIMSA"), QString("True"));
        QCOMPARE(ini.readString("ACILIS", "KULLANICI"), QString("ali"));
        ini.writeString("ACILIS", "KULLANICI", "veli");
        QCOMPARE(readBytes(file), after);
        QCOMPARE(ini.readString("ACILIS", "KULLANICI"), QString("veli"));
    }

    void cp1254TableIsABijection()
    {
        QByteArray all;
        // Every byte value in order, so one round trip covers the whole table.
        for (int b = 0; b < 256; ++b)
            all += char(b);
        const QString decoded = decodeCp1254(all);
        // One character per byte: 256 bytes decode to 256 UTF-16 units.
        QCOMPARE(decoded.size(), 256);
        QCOMPARE(decoded.at(0x80), QChar(0x20AC));
        QCOMPARE(encodeCp1254(decoded), all);
        // A character outside the code page encodes as ?, while the euro sign maps back to 0x80.
        QCOMPARE(encodeCp1254("€ ✓"), QByteArray("\x80 ?"));
    }

    void missingFileGivesDefaultsAndCreatesNothing()
    {
        const QString folder = path("Ayarlar");
        IniFile ini(folder + "/Mirdane.ini");
        QCOMPARE(ini.readString("Genel", "ANIMSA", "0"), QString("0"));
        QVERIFY(!ini.sectionExists("Genel"));
        QVERIFY(ini.keys("Genel").isEmpty());
        // Reading a file in a missing folder creates neither the folder nor the file.
        QVERIFY(!QFileInfo::exists(folder));
    }

    void writeIntoMissingFolderThrows()
    {
        const QString folder = path("YokKlasor");
        IniFile ini(folder + "/Mirdane.ini");
        // QFAIL runs only if writeString returns normally. The message must start with the fixed
        // text and name the path, and the folder must still be missing afterwards, so a failed
        // write creates no folders.
        try {
            ini.writeString("Genel", "ANIMSA", "1");
            QFAIL("no exception");
        } catch (const std::runtime_error &e) {
            const QString message = QString::fromUtf8(e.what());
            QVERIFY2(message.startsWith("Ayar dosyası yazılamadı: "), qPrintable(message));
            QVERIFY(message.contains(folder));
        }
        QVERIFY(!QFileInfo::exists(folder));
    }

    void newFileIsPlainUtf8()
    {
        IniFile ini(path("yeni.ini"));
        ini.writeString("Bağlantı", "Sunucu Adı", "localhost");
        // A file that did not exist is written as UTF-8 without a byte order mark, with CRLF line
        // ends.
        QCOMPARE(readBytes(ini.path()), QStringLiteral("[Bağlantı]\r\nSunucu Adı=localhost\r\n").toUtf8());
    }
};

QTEST_MAIN(TestIniFile)
#include "tst_inifile.moc"

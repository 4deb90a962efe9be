/*
 * Checks RecentList, a list of text entries kept in a file with one entry per CR LF line. load
 * detects the encoding from a byte order mark and treats unmarked files as Windows-1254. save
 * writes the entries back in that encoding, replacing the whole file, and switches to UTF-8 with a
 * mark when an entry cannot be written in Windows-1254. accept moves a matching entry to the top,
 * or inserts a new one there, matching case-insensitively under Turkish rules. loadOrCreate reads
 * an existing file or creates an empty one.
 */
#include "RecentList.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include "../../support/TextFiles.h"

#include <QtTest>
#include <stdexcept>

using namespace ui;

// Registering the enum lets it serve as a QTest data column and be read with QFETCH.
Q_DECLARE_METATYPE(ui::TextEncoding)

using namespace testsupport;

class TestRecentList : public QObject
{
    Q_OBJECT

private:
    // One temporary folder serves the whole test object; rows of the same test reuse one file
    // name, which writeBytes overwrites.
    QTemporaryDir m_dir;
    QString path(const QString &name) const { return m_dir.filePath(name); }

private Q_SLOTS:
    // A file is read into entries and an encoding, and written back as the
    // `written` bytes.
    void fileFormat_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<TextEncoding>("encoding");
        QTest::addColumn<QByteArray>("written");

        const QStringList banks{"Akbank", "Ziraat"};
        QTest::newRow("CR LF lines") << QByteArray("Akbank\r\nZiraat\r\n") << banks << TextEncoding::Cp1254
                                     << QByteArray("Akbank\r\nZiraat\r\n");
        QTest::newRow("blank line is an entry")
            << QByteArray("Akbank\r\n\r\nZiraat\r\n") << QStringList{"Akbank", "", "Ziraat"}
            << TextEncoding::Cp1254 << QByteArray("Akbank\r\n\r\nZiraat\r\n");
        QTest::newRow("lone blank line") << QByteArray("\r\n") << QStringList{""} << TextEncoding::Cp1254
                                         << QByteArray("\r\n");
        // An empty file gives no entries, while a file holding only CR LF gives one empty entry,
        // and the two write back differently.
        QTest::newRow("empty file") << QByteArray() << QStringList() << TextEncoding::Cp1254 << QByteArray();
        // An unterminated last line is still an entry, and save ends it with CR LF, so the written
        // bytes differ from the input.
        QTest::newRow("last line without CR LF") << QByteArray("Akbank\r\nZiraat") << banks
                                                 << TextEncoding::Cp1254 << QByteArray("Akbank\r\nZiraat\r\n");
        QTest::newRow("LF only") << QByteArray("Akbank\nZiraat\n") << banks << TextEncoding::Cp1254
                                 << QByteArray("Akbank\r\nZiraat\r\n");
        QTest::newRow("Windows-1254 byte for byte")
            << QByteArray(kTurkishCp1254 + "\r\n\xDE?\r\n") << QStringList{kTurkish, "Ş?"}
            << TextEncoding::Cp1254 << QByteArray(kTurkishCp1254 + "\r\n\xDE?\r\n");
        // Without a mark the bytes are Windows-1254 even where they would
        // also be valid UTF-8.
        QTest::newRow("UTF-8 without mark is 1254")
            << QByteArray("\xC5\x9F\r\n") << QStringList{QStringLiteral("Å\u0178")} << TextEncoding::Cp1254
            << QByteArray("\xC5\x9F\r\n");

        const QString text = kTurkish + "\r\n\r\nZiraat\r\n";
        const QStringList entries{kTurkish, "", "Ziraat"};
        QTest::newRow("UTF-8 mark") << withBom(QStringConverter::Utf8, text) << entries << TextEncoding::Utf8Bom
                                    << withBom(QStringConverter::Utf8, text);
        QTest::newRow("UTF-16 LE mark") << withBom(QStringConverter::Utf16LE, text) << entries
                                        << TextEncoding::Utf16LE << withBom(QStringConverter::Utf16LE, text);
        QTest::newRow("UTF-16 BE mark") << withBom(QStringConverter::Utf16BE, text) << entries
                                        << TextEncoding::Utf16BE << withBom(QStringConverter::Utf16BE, text);
        // Only the first mark is the mark; a second one is the first entry's.
        const QString marked = QStringLiteral("\uFEFFAkbank\r\nZiraat\r\n");
        // The U+FEFF inside the text is kept as part of the first entry and written back, so the
        // output holds two marks.
        QTest::newRow("UTF-16 LE mark then U+FEFF")
            << withBom(QStringConverter::Utf16LE, marked) << QStringList{QStringLiteral("\uFEFFAkbank"), "Ziraat"}
            << TextEncoding::Utf16LE << withBom(QStringConverter::Utf16LE, marked);
        // A file holding only a UTF-8 mark has no entries but keeps its encoding, so saving writes
        // the mark again.
        QTest::newRow("UTF-8 mark only") << QByteArray("\xEF\xBB\xBF") << QStringList() << TextEncoding::Utf8Bom
                                         << QByteArray("\xEF\xBB\xBF");
    }

    void fileFormat()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, entries);
        QFETCH(TextEncoding, encoding);
        QFETCH(QByteArray, written);

        const QString file = path("format.ini");
        writeBytes(file, bytes);
        RecentList list;
        QVERIFY(list.load(file));
        QCOMPARE(list.entries(), entries);
        QCOMPARE(list.encoding(), encoding);

        list.save(file);
        QCOMPARE(readBytes(file), written);
    }

    // A list that was never read is written in Windows-1254, unless that
    // would lose a character.
    void newListWritten_data()
    {
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QByteArray>("written");

        // An empty new list writes an empty file with no mark.
        QTest::newRow("empty") << QStringList() << QByteArray();
        QTest::newRow("Turkish letters in 1254") << QStringList{kTurkish, ""} << QByteArray(kTurkishCp1254 + "\r\n\r\n");
        // '?' is a Windows-1254 character, so an entry containing it keeps the file in
        // Windows-1254 without a mark.
        QTest::newRow("question mark is no lost character") << QStringList{"Ne?"} << QByteArray("Ne?\r\n");
        // One entry outside Windows-1254 turns the whole file into UTF-8 with a mark, the other
        // entries included.
        QTest::newRow("Greek letter turns the file to UTF-8")
            << QStringList{"Şube", "Ω"} << QByteArray("\xEF\xBB\xBF" "\xC5\x9E" "ube\r\n\xCE\xA9\r\n");
        // A character outside the BMP is written as four UTF-8 bytes after the mark and reads back
        // as the same string.
        QTest::newRow("outside the BMP") << QStringList{QStringLiteral("\U0001F600")}
                                         << QByteArray("\xEF\xBB\xBF\xF0\x9F\x98\x80\r\n");
    }

    void newListWritten()
    {
        QFETCH(QStringList, entries);
        QFETCH(QByteArray, written);

        const QString file = path("new.ini");
        RecentList(entries).save(file);
        QCOMPARE(readBytes(file), written);

        // Reading the written file back must give the same entries, so the chosen encoding
        // round-trips.
        RecentList back;
        QVERIFY(back.load(file));
        QCOMPARE(back.entries(), entries);
    }

    void characterOutside1254AddedToA1254File()
    {
        const QString file = path("mixed.ini");
        writeBytes(file, kTurkishCp1254 + "\r\n");
        RecentList list;
        QVERIFY(list.load(file));
        // The new entry goes on top; because it cannot be written in Windows-1254, the save turns
        // the loaded 1254 file into UTF-8 with a mark, and the reloaded list reports Utf8Bom.
        list.accept(QStringLiteral("Łódź"));
        list.save(file);

        QVERIFY(readBytes(file).startsWith("\xEF\xBB\xBF"));
        RecentList back;
        QVERIFY(back.load(file));
        QCOMPARE(back.entries(), (QStringList{QStringLiteral("Łódź"), kTurkish}));
        QCOMPARE(back.encoding(), TextEncoding::Utf8Bom);
    }

    void failedLoadLeavesTheList()
    {
        RecentList list(QStringList{"Akbank"});
        QVERIFY(!list.load(path("missing.ini")));
        // Loading a folder path fails just as a missing file does, and neither failure clears the
        // entries already held.
        QVERIFY(!list.load(m_dir.path())); // a folder
        QCOMPARE(list.entries(), QStringList{"Akbank"});
    }

    void saveFailureThrowsWithTheFileName()
    {
        const QString file = path("no-such-folder/Mru.ini");
        try {
            RecentList(QStringList{"Akbank"}).save(file);
            QFAIL("no exception");
        } catch (const std::runtime_error &e) {
            const QString message = QString::fromUtf8(e.what());
            // The error text must include the file name and the Turkish failure word checked here.
            QVERIFY2(message.contains("Mru.ini") && message.contains("oluşturulamadı"), qPrintable(message));
        }
    }

    void saveReplacesTheWholeFile()
    {
        const QString file = path("whole.ini");
        writeBytes(file, "Akbank\r\nZiraat\r\nVakıf\r\n");
        RecentList(QStringList{"Ziraat"}).save(file);
        // save writes only the current entries, so the three lines written earlier are replaced,
        // not merged.
        QCOMPARE(readBytes(file), QByteArray("Ziraat\r\n"));
    }

    void loadOrCreate()
    {
        // An existing file is read, not emptied.
        const QString existing = path("existing.ini");
        writeBytes(existing, "Akbank\r\n");
        QCOMPARE(RecentList::loadOrCreate(existing).entries(), QStringList{"Akbank"});
        QCOMPARE(readBytes(existing), QByteArray("Akbank\r\n"));

        // A missing file, folder included, is created empty.
        const QString missing = path("Ayarlar/Ozel_Alan2.ini");
        // The missing "Ayarlar" folder is created along with the empty file.
        QVERIFY(RecentList::loadOrCreate(missing).isEmpty());
        QVERIFY(QFile::exists(missing));
        QCOMPARE(QFileInfo(missing).size(), 0);

        // A name that cannot even be created gives an empty list, no throw.
        QDir(m_dir.path()).mkdir("folder.ini");
        // A path that is an existing folder, and an empty path, both give an empty list without
        // throwing.
        QVERIFY(RecentList::loadOrCreate(path("folder.ini")).isEmpty());
        QVERIFY(RecentList::loadOrCreate(QString()).isEmpty());
    }

    void acceptRules_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("after");

        const QStringList banks{"Akbank", "Ziraat"};
        // Rows where after equals before expect accept to return false, and any change expects
        // true.
        QTest::newRow("empty value") << banks << "" << banks;
        // Matching the first entry in another case leaves the list as it is, keeping the stored
        // spelling.
        QTest::newRow("first entry in other case") << banks << "AKBANK" << banks;
        // Under Turkish case rules "İ" is the capital of "i"; the matched entry moves to the top
        // with its stored spelling, not the typed one.
        QTest::newRow("second entry moves up as stored") << banks << "ZİRAAT" << QStringList{"Ziraat", "Akbank"};
        QTest::newRow("dotted capital matches i") << QStringList{"Akbank", "ZİRAAT"} << "ziraat"
                                                  << QStringList{"ZİRAAT", "Akbank"};
        QTest::newRow("dotless pair matches") << QStringList{"Akbank", "ışık"} << "IŞIK"
                                              << QStringList{"ışık", "Akbank"};
        // Under Turkish rules "I" pairs with dotless "ı", so "ISIK" does not match "isik" and is
        // added as a new entry.
        QTest::newRow("I is not the capital of i") << QStringList{"Akbank", "isik"} << "ISIK"
                                                   << QStringList{"ISIK", "Akbank", "isik"};
        QTest::newRow("new value on top") << banks << "Vakıf" << QStringList{"Vakıf", "Akbank", "Ziraat"};
        // A trailing blank is not trimmed, so the value with one becomes a separate entry.
        QTest::newRow("trailing blank is another value") << banks << "Ziraat " << QStringList{"Ziraat ", "Akbank", "Ziraat"};
        QTest::newRow("into an empty list") << QStringList() << "Akbank" << QStringList{"Akbank"};
        // When two entries match case-insensitively, only the first one found moves to the top and
        // the second twin stays in place.
        QTest::newRow("first of twins moves") << QStringList{"A", "b", "B"} << "B" << QStringList{"b", "A", "B"};

        QStringList many;
        for (int i = 0; i < 500; ++i)
            many << QString::number(i);
        // 500 entries plus one new entry all stay: accept drops nothing from the end.
        QTest::newRow("no maximum count") << many << "yeni" << (QStringList{"yeni"} + many);
    }

    void acceptRules()
    {
        QFETCH(QStringList, before);
        QFETCH(QString, value);
        QFETCH(QStringList, after);

        RecentList list(before);
        // accept's return value reports whether the list changed, so it is compared with after !=
        // before.
        QCOMPARE(list.accept(value), after != before);
        QCOMPARE(list.entries(), after);
    }
};

QTEST_GUILESS_MAIN(TestRecentList)
#include "tst_recentlist.moc"

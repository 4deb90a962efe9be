/*
 * Tests the helpers that hand things to the desktop. These cover building mailto links and their
 * percent-encoding, and opening web, mail and folder links. They also cover the folder remembered
 * per file kind for dialogs, the work area, and Caps Lock. A ShellRecorder collects the URLs that
 * openUrl, openMail and openFolder produce, in call order, so the test can compare them. The
 * folder memory lives in a file set with setFolderMemoryFile. Setting the same file again reads it
 * back, and an empty path is set at the end.
 */
#include "CapsLock.h"
#include "ExportFile.h"
#include "Shell.h"
#include "ShellRecorder.h"
#include "WorkArea.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace ui;

class TestShell : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void buildsMailto_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QByteArray>("encoded");
        // Turkish letters go out as UTF-8 bytes, each one percent-encoded. Spaces become %20, not
        // +.
        QTest::newRow("turkish letters and spaces")
            << "destek@ornek.com.tr" << "Şifre değişikliği" << "İyi günler"
            << QByteArray("mailto:destek@ornek.com.tr?subject=%C5%9Eifre%20de%C4%9Fi%C5%9Fikli%C4%9Fi"
                          "&body=%C4%B0yi%20g%C3%BCnler");
        // Characters that would end or split a query part (& ? = % + #) are escaped inside the
        // part, so the link keeps exactly one subject and one body.
        QTest::newRow("delimiters inside parts")
            << "a@b.com" << "Kar & zarar? =%" << "x+y#z"
            << QByteArray("mailto:a@b.com?subject=Kar%20%26%20zarar%3F%20%3D%25&body=x%2By%23z");
        // An empty subject is left out entirely. Each line break, bare LF or CR LF, is written as
        // %0D%0A.
        QTest::newRow("line breaks become CR LF")
            << "a@b.com" << "" << "1. satır\n2. satır\r\nson"
            << QByteArray("mailto:a@b.com?body=1.%20sat%C4%B1r%0D%0A2.%20sat%C4%B1r%0D%0Ason");
        // Blanks around the address are trimmed. With no subject and no body the link has no ? at
        // all.
        QTest::newRow("address only") << " a@b.com " << "" << "" << QByteArray("mailto:a@b.com");
    }

    void buildsMailto()
    {
        QFETCH(QString, address);
        QFETCH(QString, subject);
        QFETCH(QString, body);
        QFETCH(QByteArray, encoded);
        const QUrl url = mailtoUrl(address, subject, body);
        QVERIFY(url.isValid());
        // Encoded bytes are compared, so the exact escaping counts, not just an equal decoded
        // text.
        QCOMPARE(url.toEncoded(), encoded);
    }

    void encodesMailLinkParts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("encoded");
        QTest::newRow("rating") << "Puanlama: 4" << QByteArray("Puanlama:%204");
        QTest::newRow("percent and ampersand") << "50% & more" << QByteArray("50%25%20%26%20more");
        // Text that already holds %25 is escaped again to %2525, so nothing in the input is taken
        // as an escape.
        QTest::newRow("a placeholder-looking text stays itself") << "$prc$ %25" << QByteArray("$prc$%20%2525");
        QTest::newRow("link delimiters") << "a#b?c=d+e/f" << QByteArray("a%23b%3Fc%3Dd%2Be%2Ff");
        // CR LF, LF and a bare CR each become a single %0D%0A. A CR LF is not doubled.
        QTest::newRow("every line break as CR LF") << "a\r\nb\nc\rd" << QByteArray("a%0D%0Ab%0D%0Ac%0D%0Ad");
        QTest::newRow("turkish letters as UTF-8") << "Işık ğüşöç" << QByteArray("I%C5%9F%C4%B1k%20%C4%9F%C3%BC%C5%9F%C3%B6%C3%A7");
        // These characters stay literal inside a part.
        QTest::newRow("delimiters a value may hold") << "a@b.c!(x);y,z*'~_-" << QByteArray("a@b.c!(x);y,z*'~_-");
        QTest::newRow("empty") << "" << QByteArray("");
    }

    void encodesMailLinkParts()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, encoded);
        QCOMPARE(mailLinkEncode(text), encoded);
        // What a mail program reads back is the text, line breaks as CR LF.
        QString crlf = text;
        // Builds the expected decoded text with every break as CR LF. \r\n is listed first so a CR
        // LF pair matches as one break, not two.
        crlf.replace(QRegularExpression("\\r\\n|\\r|\\n"), "\r\n");
        QCOMPARE(QUrl::fromPercentEncoding(encoded), crlf);
        // Inside a link nothing of it is changed or cut.
        const QUrl url = mailtoUrl("a@b.com", "", text);
        // Skipped for empty text, because an empty body is left out and the link then has no
        // ?body= part.
        if (!text.isEmpty())
            QCOMPARE(url.toEncoded(), QByteArray("mailto:a@b.com?body=") + encoded);
    }

    void recorderCatchesWhatWouldOpen()
    {
        QTemporaryDir dir;
        ShellRecorder recorder;
        // An address without a scheme gets http, as the checks below expect.
        openUrl("www.ornek.com.tr");
        openMail("a@b.com", "Konu", "");
        // The path goes through .. so the check can show it is cleaned before it becomes a file
        // URL. The folder need not exist.
        openFolder(dir.path() + "/Rapor/../Rapor");

        const QList<QUrl> urls = recorder.urls();
        QCOMPARE(urls.size(), 3);
        QCOMPARE(urls[0].scheme(), QString("http"));
        QCOMPARE(urls[0].host(), QString("www.ornek.com.tr"));
        // The mail link must equal what mailtoUrl builds from the same parts.
        QCOMPARE(urls[1], mailtoUrl("a@b.com", "Konu", ""));
        QVERIFY(urls[2].isLocalFile());
        QCOMPARE(urls[2].toLocalFile(), QDir::cleanPath(dir.path() + "/Rapor"));
        recorder.clear();
        QVERIFY(recorder.urls().isEmpty());
    }

    // Save and open dialogs start in the documents folder, then in the folder last used
    // for the same kind of file, in this run and the next; a folder since removed is passed over.
    void dialogsStartInTheLastFolderOfTheirKind()
    {
        QTemporaryDir dir;
        const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        const QString memory = dir.filePath(QStringLiteral("Klasorler.ini"));
        // A file in a new temporary folder, so the test starts with no remembered folders.
        ui::setFolderMemoryFile(memory);
        // With nothing remembered, dialogs start in the documents folder, or in the home folder
        // when the platform names no documents folder.
        QCOMPARE(ui::startFolder(QStringLiteral("pdf")), documents.isEmpty() ? QDir::homePath() : documents);
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("Raporlar")));
        const QString reports = dir.filePath(QStringLiteral("Raporlar"));
        // The kind is given in upper case with a file path, yet startFolder for "pdf" returns the
        // file's folder. Kinds match regardless of case, and the file name is dropped.
        ui::rememberFolder(QStringLiteral("PDF"), reports + QStringLiteral("/ekstre.pdf"));
        QCOMPARE(ui::startFolder(QStringLiteral("pdf")), reports);
        // The proposed export file lies in the folder remembered for its extension.
        QCOMPARE(QFileInfo(ui::proposedExportFile(QStringLiteral("Cari Ekstre"), QStringLiteral("pdf"))).absolutePath(), reports);
        QVERIFY(ui::startFolder(QStringLiteral("xls")) != reports);
        // The next run reads the folders back.
        ui::setFolderMemoryFile(memory);
        QCOMPARE(ui::startFolder(QStringLiteral("pdf")), reports);
        QVERIFY(QDir(reports).removeRecursively());
        // Once the remembered folder is gone, the start falls back to the default.
        QCOMPARE(ui::startFolder(QStringLiteral("pdf")), documents.isEmpty() ? QDir::homePath() : documents);
        // Leaves the memory with no file after the test.
        ui::setFolderMemoryFile(QString());
    }

    void workAreaIsThere()
    {
        QVERIFY(!workArea().isEmpty());
    }

    void capsLockIsLeftAloneWithoutX11()
    {
        // On xcb the call would act on a real display, so it is tested only elsewhere, where it
        // must report that it did nothing.
        if (QGuiApplication::platformName() == "xcb")
            QSKIP("would press Caps Lock on a real display");
        QVERIFY(!switchCapsLockOn());
    }
};

QTEST_MAIN(TestShell)
#include "tst_shell.moc"

#include "ReportFixture.h"
#include "ReportExport.h"

#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

using namespace report;
using reporttest::band;
using reporttest::text;

namespace {

const QString kTurkish = QStringLiteral("ÇĞİÖŞÜ çğıöşü İPEK ŞEKER Irmak ılık");

// Two A4 pages: a grey box with Turkish text on each and a page number; a
// summary too tall to follow the title takes the second page.
PreparedReport twoPages()
{
    PageTemplate page;
    ReportObject box = text(20, 100, kTurkish);
    box.rect = QRectF(20, 20, 100, 10);
    box.fill = QColor(128, 128, 128);
    box.fontSize = 12;
    page.pageHeader = band(BandKind::PageHeader, 40, {box});
    page.reportTitle = band(BandKind::ReportTitle, 10, {text(0, 50, QStringLiteral("Başlık"))});
    page.pageFooter = band(BandKind::PageFooter, 5, {text(0, 50, QStringLiteral("Sayfa [Page#]"))});
    page.reportSummary = band(BandKind::ReportSummary, 240, {text(0, 50, QStringLiteral("ikinci sayfaya düşer"))});
    ReportTemplate t;
    t.pages.push_back(page);
    Report r;
    r.setTemplate(t);
    return r.prepare();
}

} // namespace

class TestReportOutput : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void pdfEmbedsFontsAndKeepsTurkishLetters()
    {
        const PreparedReport prepared = twoPages();
        QCOMPARE(prepared.pages.size(), 2);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("rapor.pdf"));
        QString error;
        QVERIFY2(exportPdf(prepared, path, &error), qPrintable(error));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray pdf = f.readAll();
        QVERIFY(pdf.startsWith("%PDF-"));
        QCOMPARE(pdf.count("/Type /Page\n") + pdf.count("/Type /Page\r") + pdf.count("/Type /Page "), 2);
        QVERIFY(pdf.contains("/FontFile2")); // the font travels with the file
        QVERIFY(pdf.contains("/ToUnicode")); // and its letters can be read back

        const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        if (pdftotext.isEmpty())
            QSKIP("pdftotext is not installed; the text of the PDF is not read back");
        QProcess p;
        p.start(pdftotext, {QStringLiteral("-enc"), QStringLiteral("UTF-8"), path, QStringLiteral("-")});
        QVERIFY(p.waitForFinished(30000));
        const QString extracted = QString::fromUtf8(p.readAllStandardOutput());
        QVERIFY2(extracted.contains(kTurkish), qPrintable(extracted));
        QVERIFY(extracted.contains(QStringLiteral("ikinci sayfaya düşer")));
    }

    // On a PDF a text stays inside its box: one too wide or of more lines
    // than the box holds is cut at the box's edge, one that fits is whole.
    void pdfKeepsTextsInsideTheirBoxes()
    {
        const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
        if (pdftoppm.isEmpty())
            QSKIP("pdftoppm is not installed; the PDF is not drawn back");
        ReportObject wide = text(0, 20, QString(40, u'W'));
        ReportObject lines = text(0, 60, QStringLiteral("Bir\nİki\nÜç"));
        lines.rect.moveTop(20);
        ReportObject fits = text(0, 60, QStringLiteral("Kısa yazı"));
        fits.rect.moveTop(40);
        PageTemplate page;
        page.reportTitle = band(BandKind::ReportTitle, 60, {wide, lines, fits});
        ReportTemplate t;
        t.pages.push_back(page);
        Report r;
        r.setTemplate(t);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("rapor.pdf"));
        QString error;
        QVERIFY2(exportPdf(r.prepare(), path, &error), qPrintable(error));
        QProcess p;
        p.start(pdftoppm, {QStringLiteral("-r"), QStringLiteral("100"), QStringLiteral("-png"), QStringLiteral("-singlefile"),
                           path, dir.filePath(QStringLiteral("sayfa"))});
        QVERIFY(p.waitForFinished(30000));
        const QImage image(dir.filePath(QStringLiteral("sayfa.png")));
        QVERIFY(!image.isNull());
        // Dark pixels in a rectangle given in mm from the sheet's top left (10 mm margins).
        const auto dark = [&image](double x1, double y1, double x2, double y2) {
            int n = 0;
            for (int x = qRound(x1 * 100 / 25.4); x < qRound(x2 * 100 / 25.4); ++x)
                for (int y = qRound(y1 * 100 / 25.4); y < qRound(y2 * 100 / 25.4); ++y)
                    n += qGray(image.pixel(x, y)) < 128;
            return n;
        };
        QVERIFY(dark(10, 10, 30, 15) > 20);
        QCOMPARE(dark(30.5, 9, 120, 16), 0); // the wide text ends at its box
        QVERIFY(dark(10, 30, 70, 35) > 20);
        QCOMPARE(dark(9, 35.5, 120, 48), 0); // the lines below the box's one are cut
        QVERIFY(dark(10, 50, 70, 55) > 20);
    }

    // Page-by-page outputs hear of every page; stopped after the first they
    // leave no file behind and no error to show.
    void stoppedOutputsLeaveNothing_data()
    {
        QTest::addColumn<QString>("format");
        QTest::newRow("pdf") << "pdf";
        QTest::newRow("png") << "png";
        QTest::newRow("html") << "html";
    }

    void stoppedOutputsLeaveNothing()
    {
        QFETCH(QString, format);
        const PreparedReport prepared = twoPages();
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("rapor"));
        QList<QPair<int, int>> heard;
        const auto stopAfterFirst = [&heard](int done, int total) {
            heard.append({done, total});
            return done < 1;
        };
        QString error = QStringLiteral("önceki");
        bool written = true;
        if (format == QLatin1String("pdf"))
            written = exportPdf(prepared, path, &error, stopAfterFirst);
        else if (format == QLatin1String("png"))
            written = !exportPng(prepared, path, 100, &error, stopAfterFirst).isEmpty();
        else
            written = exportHtml(prepared, path, &error, stopAfterFirst);
        QVERIFY(!written);
        QVERIFY(error.isEmpty());
        QCOMPARE(heard, (QList<QPair<int, int>>{{0, 2}, {1, 2}}));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList());
    }

    void pngPerPageAtTheAskedResolution()
    {
        const PreparedReport prepared = twoPages();
        QTemporaryDir dir;
        const QString base = dir.filePath(QStringLiteral("rapor"));
        QString error;
        const QStringList files = exportPng(prepared, base, 100, &error);
        QCOMPARE(files, (QStringList{base + QStringLiteral("_1.png"), base + QStringLiteral("_2.png")}));
        const QImage image(files[1]); // the second page has no title above its page header
        QCOMPARE(image.size(), QSize(827, 1169)); // A4 at 100 dpi
        // The grey box spans x 30..130 mm, y 30..40 mm (margins included); outside it is white.
        const auto at = [&](double xMm, double yMm) { return QColor(image.pixel(qRound(xMm * 100 / 25.4), qRound(yMm * 100 / 25.4))); };
        QCOMPARE(at(128, 39), QColor(128, 128, 128));
        QCOMPARE(at(132, 39), QColor(Qt::white));
        QCOMPARE(at(128, 41), QColor(Qt::white));
        // Some of the box holds dark text.
        int dark = 0;
        for (int x = qRound(31 * 100 / 25.4); x < qRound(129 * 100 / 25.4); ++x)
            for (int y = qRound(31 * 100 / 25.4); y < qRound(39 * 100 / 25.4); ++y)
                dark += qGray(image.pixel(x, y)) < 60;
        QVERIFY2(dark > 100, qPrintable(QString::number(dark)));
    }

    // A picture names its file directly (relative to the template's folder)
    // or through an expression; a missing file leaves the place empty.
    void picturesFromFilesAndExpressions()
    {
        QTemporaryDir dir;
        QImage red(10, 10, QImage::Format_RGB32);
        red.fill(Qt::red);
        QVERIFY(red.save(dir.filePath(QStringLiteral("logo.png"))));
        QImage blue(10, 10, QImage::Format_RGB32);
        blue.fill(Qt::blue);
        const QString bluePath = dir.filePath(QStringLiteral("mavi.png"));
        QVERIFY(blue.save(bluePath));
        const QString path = dir.filePath(QStringLiteral("Resimli.xml"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(R"(<report><page paper="A4" marginLeft="0" marginTop="0"><reportTitle height="30">
            <picture x="0" y="0" width="20" height="20" file="logo.png" keepAspect="false"/>
            <picture x="30" y="0" width="20" height="20" expression="[Resim]"/>
            <picture x="60" y="0" width="20" height="20" file="yok.png"/>
            </reportTitle></page></report>)");
        f.close();
        Report r;
        QVERIFY2(r.loadFromFile(path), qPrintable(r.errorText()));
        r.setVariableHook([&](const QString &name) -> std::optional<QVariant> {
            if (name == u"Resim")
                return bluePath;
            return std::nullopt;
        });
        const PreparedReport prepared = r.prepare();
        const QImage image = renderImage(prepared.pages[0], 100);
        const auto at = [&](double xMm, double yMm) { return QColor(image.pixel(qRound(xMm * 100 / 25.4), qRound(yMm * 100 / 25.4))); };
        QCOMPARE(at(10, 10), QColor(Qt::red));
        QCOMPARE(at(40, 10), QColor(Qt::blue));
        QCOMPARE(at(70, 10), QColor(Qt::white));
        QVERIFY(prepared.pages[0].items[2].image.isNull());
    }

    void textDumpFile()
    {
        const PreparedReport prepared = twoPages();
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("rapor.txt"));
        QVERIFY(exportText(prepared, path));
        const QString expected = QStringLiteral("--- Sayfa 1 ---\nBaşlık\n%1\nSayfa 1\n--- Sayfa 2 ---\n%1\nikinci sayfaya düşer\nSayfa 2\n").arg(kTurkish);
        QCOMPARE(testsupport::readTextFile(path), expected);
    }
};

QTEST_MAIN(TestReportOutput)
#include "tst_reportoutput.moc"

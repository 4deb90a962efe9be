#include "ReportExport.h"
#include "ReportFixture.h"
#include "ReportProgress.h"
#include "SheetReader.h"
#include "TextEncoding.h"
#include "XlsVerifier.h"
#include "platform/db/Decimal.h"

#include <QImageReader>
#include <QProcess>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QtTest>

#include <freexl.h>

using namespace report;
using reporttest::band;
using reporttest::text;

namespace {

// Two A4 pages. The title's cells are laid out right to left so that the
// rows have to be put in order; the summary, too tall to follow the title,
// takes the second page and holds the characters a CSV cell must quote.
PreparedReport twoPages()
{
    PageTemplate page;
    page.reportTitle = band(BandKind::ReportTitle, 10,
                            {text(120, 40, QStringLiteral("Tutar")), text(60, 50, QStringLiteral("İl")),
                             text(0, 50, QStringLiteral("Ünvan"))});
    page.reportSummary = band(BandKind::ReportSummary, 270,
                              {text(0, 50, QStringLiteral("Şahin; \"Öztürk\"")), text(60, 50, QStringLiteral("ığdır ÇAĞLAR"))});
    page.pageFooter = band(BandKind::PageFooter, 5, {text(0, 50, QStringLiteral("Sayfa [Page#]"))});
    ReportTemplate t;
    t.pages.push_back(page);
    Report r;
    r.setTemplate(t);
    return r.prepare();
}

const QList<QStringList> kRows = {
    {QStringLiteral("Ünvan"), QStringLiteral("İl"), QStringLiteral("Tutar")},
    {QStringLiteral("Sayfa 1")},
    {QStringLiteral("Şahin; \"Öztürk\""), QStringLiteral("ığdır ÇAĞLAR")},
    {QStringLiteral("Sayfa 2")},
};

ReportObject at(double x, double y, double width, const QString &content)
{
    ReportObject o = text(x, width, content);
    o.rect.moveTop(y);
    return o;
}

// A balance list as the reports print it: codes, dates, amounts with
// thousands separators, a trailing blank or " TL", and a total.
PreparedReport balanceList()
{
    const QList<QStringList> rows = {
        {QStringLiteral("Kod"), QStringLiteral("Ünvan"), QStringLiteral("Tarih"), QStringLiteral("Bakiye"), QStringLiteral("Limit")},
        {QStringLiteral("0532"), QStringLiteral("Şahin Ltd."), QStringLiteral("12.05.2024"), QStringLiteral("1.234,56 "), QStringLiteral("2.500,00 TL")},
        {QStringLiteral("C2"), QStringLiteral("Öztürk; Çağlar"), QStringLiteral("01.03.2024"), QStringLiteral("-5,00"), QStringLiteral("750,00 TL")},
        {QStringLiteral("C3"), QStringLiteral("İğdır"), QStringLiteral("31.02.2024"), QStringLiteral("1.000.000,00"), QString()},
        {QString(), QStringLiteral("Toplam"), QString(), QStringLiteral("1.001.229,56"), QStringLiteral("3.250,00 TL")},
    };
    std::vector<ReportObject> objects;
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            if (!rows[r][c].isEmpty())
                objects.push_back(at(c * 38, r * 6, 36, rows[r][c]));
    PageTemplate page;
    page.reportTitle = band(BandKind::ReportTitle, 40, objects);
    ReportTemplate t;
    t.pages.push_back(page);
    Report r;
    r.setTemplate(t);
    return r.prepare();
}

// Two pages of different sheets for the word processor: an A4 page with 15 /
// 20 mm margins, a bold centred title, a red italic text, a right-aligned
// amount, a text on a grey framed box; a landscape A5 page with one text.
PreparedReport styledPages()
{
    ReportObject title = at(0, 0, 180, QStringLiteral("Cari Hesap Özeti"));
    title.bold = true;
    title.fontSize = 14;
    title.align = HAlign::Center;
    ReportObject branch = at(0, 12, 60, QStringLiteral("Şube: İzmir"));
    branch.italic = true;
    branch.textColor = QColor(220, 0, 0);
    ReportObject amount = at(140, 12, 40, QStringLiteral("1.234,56"));
    amount.align = HAlign::Right;
    ReportObject box;
    box.kind = ObjectKind::Rect;
    box.rect = QRectF(0, 24, 180, 12);
    box.fill = QColor(200, 200, 200);
    box.frame = Frame::all(0.5);
    ReportObject total = at(2, 27, 60, QStringLiteral("Toplam borç"));
    PageTemplate first;
    first.marginLeft = first.marginRight = 15;
    first.marginTop = first.marginBottom = 20;
    first.reportTitle = band(BandKind::ReportTitle, 40, {box, title, branch, amount, total});
    PageTemplate second;
    second.paper = QStringLiteral("A5");
    second.orientation = Orientation::Landscape;
    second.reportTitle = band(BandKind::ReportTitle, 10, {at(0, 0, 100, QStringLiteral("İkinci sayfa: ğüşıöç"))});
    ReportTemplate t;
    t.pages = {first, second};
    Report r;
    r.setTemplate(t);
    return r.prepare();
}

// Runs a program to its end; its standard output, or `problem` set.
QByteArray run(const QString &program, const QStringList &arguments, QString *problem, int timeoutMs = 30000)
{
    QProcess p;
    p.start(program, arguments);
    if (!p.waitForFinished(timeoutMs) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        *problem = QStringLiteral("%1 %2 failed: %3 %4")
                       .arg(program, arguments.join(u' '), p.errorString(), QString::fromLocal8Bit(p.readAllStandardError()));
        p.kill();
        p.waitForFinished();
    }
    return p.readAllStandardOutput();
}

// LibreOffice without a screen, on a profile of its own (so that it runs as
// root and beside an office the user has open), converting files into a folder.
class Office
{
public:
    // The files written, `problem` set when the conversion failed.
    QStringList convert(const QStringList &files, const QString &filter, const QString &outDir, QString *problem)
    {
        const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
        if (soffice.isEmpty()) {
            *problem = QStringLiteral("soffice is not installed (scripts/install-deps installs it)");
            return {};
        }
        QStringList arguments{QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(m_profile.path()).toString(),
                              QStringLiteral("--headless"), QStringLiteral("--norestore"),
                              QStringLiteral("--convert-to"), filter, QStringLiteral("--outdir"), outDir};
        // A first start on a new profile takes a while on a loaded machine.
        run(soffice, arguments + files, problem, 180000);
        QStringList written;
        const QString suffix = filter.section(u':', 0, 0);
        for (const QString &file : files) {
            const QString out = QDir(outDir).filePath(QFileInfo(file).completeBaseName() + u'.' + suffix);
            if (QFile::exists(out))
                written << out;
            else if (problem->isEmpty())
                *problem = QStringLiteral("LibreOffice did not write %1").arg(out);
        }
        return written;
    }

private:
    QTemporaryDir m_profile;
};

// A word of a PDF page as pdftotext -bbox gives it, in mm from the top left.
struct Word
{
    QString text;
    QRectF box;
};

QList<QList<Word>> pdfWords(const QString &path, QString *problem)
{
    const QString xml = QString::fromUtf8(run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")}, problem));
    QList<QList<Word>> pages;
    const QRegularExpression tag(QStringLiteral("<page |<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>"));
    constexpr double mmPerPoint = 25.4 / 72;
    for (auto it = tag.globalMatch(xml); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.captured(0).startsWith(QStringLiteral("<page")))
            pages.append(QList<Word>());
        else if (!pages.isEmpty())
            pages.back().append({m.captured(5), QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()) * mmPerPoint,
                                                       QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()) * mmPerPoint)});
    }
    return pages;
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The text cells of the first sheet of an .xls, read back with freexl; empty on failure.
QList<QStringList> xlsRows(const QString &path)
{
    const void *handle = nullptr;
    if (freexl_open(QFile::encodeName(path).constData(), &handle) != FREEXL_OK)
        return {};
    QList<QStringList> rows;
    unsigned int rowCount = 0;
    unsigned short columns = 0;
    if (freexl_select_active_worksheet(handle, 0) == FREEXL_OK
        && freexl_worksheet_dimensions(handle, &rowCount, &columns) == FREEXL_OK) {
        for (unsigned int r = 0; r < rowCount; ++r) {
            QStringList row;
            for (unsigned short c = 0; c < columns; ++c) {
                FreeXL_CellValue v;
                if (freexl_get_cell_value(handle, r, c, &v) == FREEXL_OK
                    && (v.type == FREEXL_CELL_TEXT || v.type == FREEXL_CELL_SST_TEXT))
                    row << QString::fromUtf8(v.value.text_value);
                else if (v.type != FREEXL_CELL_NULL)
                    row << QStringLiteral("<not text>");
            }
            rows << row;
        }
    }
    freexl_close(handle);
    return rows;
}

} // namespace

class TestReportExport : public QObject
{
    Q_OBJECT
    std::unique_ptr<reporttest::Database> m_db;
    Office m_office; // one profile for the test run: LibreOffice starts slowly on a new one

    // A list of `rows` rows from the test database; every row asks the hook for [Say].
    Report listReport(std::unique_ptr<db::Dataset> &list, int rows, Report::VariableHook hook)
    {
        if (!m_db)
            m_db = std::make_unique<reporttest::Database>();
        list = m_db->dataset(QStringLiteral("select * from SATIR where ID <= :n order by ID"));
        list->setParam(QStringLiteral("n"), rows);
        list->open();
        PageTemplate page;
        DataBand data;
        data.dataset = QStringLiteral("Liste");
        data.band = band(BandKind::MasterData, 5, {text(0, 40, QStringLiteral("[Liste.AD] [Say]"))});
        page.data.push_back(data);
        ReportTemplate t;
        t.pages.push_back(page);
        Report r;
        r.setTemplate(t);
        r.bindDataset(QStringLiteral("Liste"), list.get());
        r.setVariableHook(std::move(hook));
        return r;
    }

private Q_SLOTS:
    void rowsFollowTheLinesOfEachPage()
    {
        const PreparedReport prepared = twoPages();
        QCOMPARE(prepared.pages.size(), 2);
        QCOMPARE(reportRows(prepared), kRows);
    }

    // Windows-1254, so that a Turkish spreadsheet program reads the letters right
    // without being told; what the code page lacks comes out as '?'.
    void csvIsWindows1254AndQuotesWhatItMust()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("rapor.csv"));
        QString error;
        QVERIFY2(exportCsv(twoPages(), path, &error), qPrintable(error));
        const QByteArray bytes = readAll(path);
        QVERIFY(bytes.startsWith("\xDCnvan;\xDDl;Tutar\r\n")); // Ü and İ as 1254 has them, no byte order mark
        const QStringList lines = ui::decodeCp1254(bytes).split(QStringLiteral("\r\n"));
        QCOMPARE(lines, QStringList({QStringLiteral("Ünvan;İl;Tutar"), QStringLiteral("Sayfa 1"),
                                     QStringLiteral("\"Şahin; \"\"Öztürk\"\"\";ığdır ÇAĞLAR"), QStringLiteral("Sayfa 2"),
                                     QString()}));

        PageTemplate page;
        page.reportTitle = band(BandKind::ReportTitle, 10, {text(0, 80, QStringLiteral("Ωmega 5 € → Ankara"))});
        ReportTemplate t;
        t.pages.push_back(page);
        Report r;
        r.setTemplate(t);
        QVERIFY2(exportCsv(r.prepare(), path, &error), qPrintable(error));
        QCOMPARE(readAll(path), QByteArray("?mega 5 \x80 ? Ankara\r\n"));
    }

    void sheetValueReadsWhatTheReportPrints_data()
    {
        QTest::addColumn<QString>("printed");
        QTest::addColumn<QVariant>("value");
        const auto amount = [](qint64 units, int scale) { return QVariant::fromValue(db::Decimal(units, scale)); };
        QTest::newRow("grouped") << QStringLiteral("1.234,56") << amount(123456, 2);
        QTest::newRow("negative") << QStringLiteral("-5,00") << amount(-500, 2);
        QTest::newRow("trailing blank of ',0.00 '") << QStringLiteral("1.000,00 ") << amount(100000, 2);
        QTest::newRow("lira") << QStringLiteral("12,50 TL") << amount(1250, 2);
        QTest::newRow("millions") << QStringLiteral("-1.000.000,125") << amount(-1000000125, 3);
        QTest::newRow("below one") << QStringLiteral("0,05") << amount(5, 2);
        QTest::newRow("whole") << QStringLiteral("42") << amount(42, 0);
        QTest::newRow("15 digits") << QStringLiteral("1234567890123,45") << amount(123456789012345, 2);
        QTest::newRow("date") << QStringLiteral("29.02.2024") << QVariant(QDate(2024, 2, 29));
        const QStringList texts = {QStringLiteral("0532"),     QStringLiteral("16 digits 1234567890123456"),
                                   QStringLiteral("1.2.3"),    QStringLiteral("1.23,4"),
                                   QStringLiteral("1,234.56"), QStringLiteral("31.02.2024"),
                                   QStringLiteral("12,5TL"),   QStringLiteral("- 5"),
                                   QStringLiteral("Sayfa 1"),  QString()};
        for (const QString &t : texts)
            QTest::newRow(qPrintable(QStringLiteral("text: ") + t)) << t << QVariant(t);
        QTest::newRow("16 digits") << QStringLiteral("1234567890123456") << QVariant(QStringLiteral("1234567890123456"));
    }

    void sheetValueReadsWhatTheReportPrints()
    {
        QFETCH(QString, printed);
        QFETCH(QVariant, value);
        const QVariant read = sheetValue(printed);
        QCOMPARE(read.metaType(), value.metaType());
        if (value.metaType() == QMetaType::fromType<db::Decimal>())
            QCOMPARE(read.value<db::Decimal>().toString(), value.value<db::Decimal>().toString());
        else
            QCOMPARE(read, value);
    }

    // The workbooks as an office program reads them: amounts and dates are
    // numbers it can sum (unquoted in its CSV), codes and names stay text;
    // and as a sheet shows them: amounts in the report's own spelling.
    void sheetsHoldNumbersAnOfficeSums()
    {
        QTemporaryDir dir;
        const PreparedReport list = balanceList();
        const QString xls = dir.filePath(QStringLiteral("liste97.xls"));
        const QString xlsx = dir.filePath(QStringLiteral("liste.xlsx"));
        QString error;
        QVERIFY2(exportXls(list, xls, &error), qPrintable(error));
        QVERIFY2(exportXlsx(list, xlsx, &error), qPrintable(error));

        for (const QString &path : {xls, xlsx}) {
            const sheet::Worksheet sheet = sheet::readWorksheet(path);
            QCOMPARE(sheet.cell(1, 2), QStringLiteral("Ünvan"));
            QCOMPARE(sheet.cell(2, 1), QStringLiteral("0532"));
            QCOMPARE(sheet.cell(2, 4), QStringLiteral("1234,56")); // a number ...
            QCOMPARE(sheet.shown(2, 4), QStringLiteral("1.234,56")); // ... shown as printed
            QCOMPARE(sheet.shown(3, 4), QStringLiteral("-5,00"));
            QCOMPARE(sheet.shown(2, 5), QStringLiteral("2.500,00 TL"));
            QCOMPARE(sheet.shown(2, 3), QStringLiteral("12.05.2024"));
            QCOMPARE(sheet.shown(4, 3), QStringLiteral("31.02.2024")); // no such day: text
        }

        // Comma-separated, texts quoted, the cells' values rather than their
        // shown texts, in the en-US way: a number bare, a date month first.
        QString problem;
        const QStringList csv = m_office.convert({xls, xlsx}, QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1,,1033,true,true,false"),
                                                 dir.filePath(QStringLiteral("csv")), &problem);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        QCOMPARE(csv.size(), 2);
        for (const QString &path : csv) {
            const QStringList lines = QString::fromUtf8(readAll(path)).split(u'\n', Qt::SkipEmptyParts);
            QCOMPARE(lines, QStringList({
                QStringLiteral("\"Kod\",\"Ünvan\",\"Tarih\",\"Bakiye\",\"Limit\""),
                QStringLiteral("\"0532\",\"Şahin Ltd.\",05/12/2024,1234.56,2500"),
                QStringLiteral("\"C2\",\"Öztürk; Çağlar\",03/01/2024,-5,750"),
                QStringLiteral("\"C3\",\"İğdır\",\"31.02.2024\",1000000,"),
                QStringLiteral(",\"Toplam\",,1001229.56,3250"),
            }));
        }
    }

    void xlsHoldsTheSameRows()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("rapor.xls"));
        QString error;
        QVERIFY2(exportXls(twoPages(), path, &error), qPrintable(error));
        const sheettest::XlsVerifier file(path);
        QVERIFY2(file.error.isEmpty(), qPrintable(file.error));
        QString problem;
        QVERIFY(file.sharedStrings(&problem).contains(QStringLiteral("ığdır ÇAĞLAR")));
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        QCOMPARE(xlsRows(path), kRows);
    }

    void htmlKeepsTextsOverPageImages()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("rapor.html"));
        QString error;
        QVERIFY2(exportHtml(twoPages(), path, &error), qPrintable(error));
        const QString html = QString::fromUtf8(readAll(path));
        QVERIFY(html.contains(QStringLiteral("charset=\"utf-8\"")));
        for (const QString &t : {QStringLiteral("Ünvan"), QStringLiteral("ığdır ÇAĞLAR"), QStringLiteral("Şahin; &quot;Öztürk&quot;"),
                                 QStringLiteral("Sayfa 2")})
            QVERIFY2(html.contains(t), qPrintable(t));
        // One A4 box per page, each with its page drawn into an embedded PNG.
        QCOMPARE(html.count(QStringLiteral("<section class=\"page\"")), 2);
        QCOMPARE(html.count(QStringLiteral("width:210.00mm;height:297.00mm")), 2);
        const QRegularExpression uri(QStringLiteral("data:image/png;base64,([A-Za-z0-9+/=]+)"));
        int images = 0;
        for (auto it = uri.globalMatch(html); it.hasNext(); ++images) {
            const QImage image = QImage::fromData(QByteArray::fromBase64(it.next().captured(1).toLatin1()), "PNG");
            QVERIFY(!image.isNull());
            QCOMPARE(qRound(image.height() * 210.0 / image.width()), 297);
        }
        QCOMPARE(images, 2);
    }

    // Every export that cannot write says so in a sentence naming the file,
    // the system's reason on the line under it, and leaves no file.
    void writeFailuresSayWhichFile_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("sentence");
        QTest::addColumn<QString>("file");
        QTest::newRow("pdf") << "pdf" << QStringLiteral("PDF dosyası yazılamadı") << QStringLiteral("rapor.dosya");
        QTest::newRow("html") << "html" << QStringLiteral("HTML dosyası yazılamadı") << QStringLiteral("rapor.dosya");
        QTest::newRow("rtf") << "rtf" << QStringLiteral("RTF dosyası yazılamadı") << QStringLiteral("rapor.dosya");
        QTest::newRow("csv") << "csv" << QStringLiteral("CSV dosyası yazılamadı") << QStringLiteral("rapor.dosya");
        QTest::newRow("xls") << "xls" << QStringLiteral("Excel dosyası yazılamadı") << QStringLiteral("rapor.dosya");
        QTest::newRow("xlsx") << "xlsx" << QStringLiteral("Excel dosyası yazılamadı") << QStringLiteral("rapor.dosya");
        QTest::newRow("text") << "text" << QStringLiteral("Metin dosyası yazılamadı") << QStringLiteral("rapor.dosya");
        QTest::newRow("tiff") << "tif" << QStringLiteral("Resim dosyası yazılamadı") << QStringLiteral("rapor.dosya_1.tif");
        QTest::newRow("jpeg") << "jpg" << QStringLiteral("Resim dosyası yazılamadı") << QStringLiteral("rapor.dosya_1.jpg");
    }

    void writeFailuresSayWhichFile()
    {
        QFETCH(QString, format);
        QFETCH(QString, sentence);
        QFETCH(QString, file);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("olmayan/rapor.dosya"));
        const PreparedReport pages = twoPages();
        QString error;
        bool written = true;
        if (format == u"pdf")
            written = exportPdf(pages, path, &error);
        else if (format == u"html")
            written = exportHtml(pages, path, &error);
        else if (format == u"rtf")
            written = exportRtf(pages, path, &error);
        else if (format == u"csv")
            written = exportCsv(pages, path, &error);
        else if (format == u"xls")
            written = exportXls(pages, path, &error);
        else if (format == u"xlsx")
            written = exportXlsx(pages, path, &error);
        else if (format == u"text")
            written = exportText(pages, path, &error);
        else
            written = !exportImages(pages, path, format, 50, &error).isEmpty();
        QVERIFY(!written);
        const QStringList lines = error.split(u'\n');
        QCOMPARE(lines.front(), QStringLiteral("%1: %2").arg(sentence, QDir::toNativeSeparators(dir.filePath(QStringLiteral("olmayan/")) + file)));
        QVERIFY2(lines.size() > 1 && !lines[1].isEmpty(), qPrintable(error));
        QVERIFY(!QFile::exists(path));
    }

    // Each page a picture in the format its suffix names, as an image reader
    // sees it: of that format, at the asked size, the page drawn on it.
    void picturesPerPageInEachFormat_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QByteArray>("readAs");
        QTest::newRow("png") << "png" << QByteArray("png");
        QTest::newRow("bmp") << "bmp" << QByteArray("bmp");
        QTest::newRow("jpeg") << "jpeg" << QByteArray("jpeg");
        QTest::newRow("jpg") << "jpg" << QByteArray("jpeg");
        QTest::newRow("tiff") << "tif" << QByteArray("tiff");
    }

    void picturesPerPageInEachFormat()
    {
        QFETCH(QString, suffix);
        QFETCH(QByteArray, readAs);
        QTemporaryDir dir;
        const QString base = dir.filePath(QStringLiteral("sayfa"));
        QString error;
        const QStringList files = exportImages(styledPages(), base, suffix, 100, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(files, (QStringList{base + QStringLiteral("_1.") + suffix, base + QStringLiteral("_2.") + suffix}));
        const QList<QSize> sizes = {QSize(827, 1169), QSize(827, 583)}; // A4 and landscape A5 at 100 dpi
        for (int i = 0; i < files.size(); ++i) {
            QCOMPARE(QImageReader::imageFormat(files[i]), readAs); // by the file's content
            QImageReader reader(files[i]);
            const QImage image = reader.read();
            QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
            QCOMPARE(image.size(), sizes[i]);
        }
        // The grey box of the first page, 15 mm from the left, 20 + 24 mm from the top.
        const QColor grey = QImage(files[0]).pixelColor(qRound(150 * 100 / 25.4), qRound(46 * 100 / 25.4));
        QVERIFY2(qAbs(grey.red() - 200) < 8 && qAbs(grey.blue() - 200) < 8, qPrintable(grey.name()));
    }

    // The RTF as Writer lays it out (turned into a PDF and read back with
    // poppler) against the report's own PDF: each report page a page of its
    // size, each text as text where it prints, in its font, colour and
    // alignment, the fills and frames behind them.
    void rtfOpensInWriterAsPrinted()
    {
        QTemporaryDir dir;
        const PreparedReport pages = styledPages();
        const QString path = dir.filePath(QStringLiteral("rapor.rtf"));
        QString error;
        QVERIFY2(exportRtf(pages, path, &error), qPrintable(error));
        const QByteArray rtf = readAll(path);
        QVERIFY(rtf.startsWith("{\\rtf1\\ansi"));
        QVERIFY(rtf.contains("\\u350?ube: \\u304?zmir")); // Şube: İzmir
        QVERIFY(std::all_of(rtf.begin(), rtf.end(), [](char c) { return uchar(c) < 0x80; }));

        QString problem;
        const QStringList pdf = m_office.convert({path}, QStringLiteral("pdf"), dir.path(), &problem);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));

        const QString info = QString::fromUtf8(run(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("9"), pdf.front()}, &problem));
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages: +2\n"))), qPrintable(info));
        QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Page +1 size: +595\\.[0-9]+ x 841\\.[0-9]+ pts"))), qPrintable(info));
        QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Page +2 size: +595\\.[0-9]+ x 419\\.[0-9]+ pts"))), qPrintable(info));

        // Every word where the report prints it (its own PDF read the same way), and no other.
        const QString printedPath = dir.filePath(QStringLiteral("baski.pdf"));
        QVERIFY2(exportPdf(pages, printedPath, &error), qPrintable(error));
        const QList<QList<Word>> printed = pdfWords(printedPath, &problem);
        const QList<QList<Word>> words = pdfWords(pdf.front(), &problem);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        QCOMPARE(words.size(), printed.size());
        for (int p = 0; p < printed.size(); ++p) {
            QCOMPARE(words[p].size(), printed[p].size());
            for (const Word &w : printed[p]) {
                const auto same = std::find_if(words[p].begin(), words[p].end(), [&w](const Word &o) { return o.text == w.text; });
                QVERIFY2(same != words[p].end(), qPrintable(w.text));
                const QPointF off = same->box.topLeft() - w.box.topLeft();
                const double wider = same->box.width() - w.box.width();
                QVERIFY2(qAbs(off.x()) < 0.5 && qAbs(off.y()) < 0.5 && qAbs(wider) < 0.5,
                         qPrintable(QStringLiteral("%1 moved by %2, %3 mm").arg(w.text).arg(off.x()).arg(off.y())));
            }
        }
        const QString fonts = QString::fromUtf8(run(QStringLiteral("pdffonts"), {pdf.front()}, &problem));
        QVERIFY2(fonts.contains(QStringLiteral("DejaVuSans-Bold ")) && fonts.contains(QStringLiteral("DejaVuSans-Oblique ")), qPrintable(fonts));

        // Drawn at 100 dpi: the grey fill behind the total, the red of the branch.
        run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("100"), QStringLiteral("-png"), QStringLiteral("-f"), QStringLiteral("1"),
                                         QStringLiteral("-singlefile"), pdf.front(), dir.filePath(QStringLiteral("sayfa"))}, &problem);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        const QImage drawn(dir.filePath(QStringLiteral("sayfa.png")));
        QVERIFY(!drawn.isNull());
        const auto px = [](double mm) { return qRound(mm * 100 / 25.4); };
        const QColor grey = drawn.pixelColor(px(150), px(46));
        QVERIFY2(qAbs(grey.red() - 200) < 8 && qAbs(grey.green() - 200) < 8, qPrintable(grey.name()));
        const QColor frame = drawn.pixelColor(px(150), px(44));
        QVERIFY2(frame.lightness() < 100, qPrintable(frame.name()));
        int red = 0;
        for (int x = px(15); x < px(40); ++x)
            for (int y = px(32); y < px(37); ++y)
                red += drawn.pixelColor(x, y).red() > 150 && drawn.pixelColor(x, y).green() < 100;
        QVERIFY2(red > 20, qPrintable(QString::number(red)));
    }

    void cleanup() { m_db.reset(); }

    void progressShowsAndCancelGivesNothing()
    {
        QWidget parent;
        std::unique_ptr<db::Dataset> list;
        int asked = 0;
        bool shown = false;
        QString label;
        Report r = listReport(list, 100, [&](const QString &) -> std::optional<QVariant> {
            if (++asked == 3) {
                auto *dialog = parent.findChild<QProgressDialog *>();
                if (dialog) {
                    shown = dialog->isVisible();
                    label = dialog->labelText();
                    dialog->cancel();
                }
            }
            return QVariant(asked);
        });
        const auto prepared = prepareWithProgress(r, &parent, 0);
        QVERIFY(!prepared);
        QVERIFY(shown);
        QVERIFY2(label.startsWith(QStringLiteral("Rapor hazırlanıyor...")), qPrintable(label));
        QVERIFY(asked < 10); // stopped soon after the cancel, not at the end
        QVERIFY(!parent.findChild<QProgressDialog *>());
        QCOMPARE(list->recNo(), 1); // the dataset is back on its row
    }

    void progressLetsAShortReportThrough()
    {
        QWidget parent;
        std::unique_ptr<db::Dataset> list;
        bool shown = false;
        Report r = listReport(list, 5, [&](const QString &) -> std::optional<QVariant> {
            if (auto *dialog = parent.findChild<QProgressDialog *>())
                shown = shown || dialog->isVisible();
            return QVariant(7);
        });
        const auto prepared = prepareWithProgress(r, &parent);
        QVERIFY(prepared);
        QCOMPARE(reporttest::lines(*prepared),
                 QStringList({QStringLiteral("Satır 1 7"), QStringLiteral("Satır 2 7"), QStringLiteral("Satır 3 7"),
                              QStringLiteral("Satır 4 7"), QStringLiteral("Satır 5 7")}));
        QVERIFY(!shown);
    }
};

QTEST_MAIN(TestReportExport)
#include "tst_reportexport.moc"

/*
 * Tests report objects by wrapping a fragment of object XML in a one-sheet template, preparing it
 * against fixture datasets, and checking both the prepared items' text and the pixels of a
 * rendered image. Barcode tests pass the rendered page, or a PDF rasterised by pdftoppm, to
 * zbarimg and compare the decoded lines exactly; they skip when those tools are missing. The
 * helpers turn millimetres into pixels with dpi / 25.4, so every check names its region in page
 * millimetres. Each test slot gets a fresh fixture database from init, and cleanup releases it.
 */
#include "Barcode.h"
#include "Chart.h"
#include "ReportError.h"
#include "ReportFixture.h"

#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace report;
using reporttest::band;

namespace {

// One sheet 120 x 90 mm without margins, the title band holding `objects` (template XML).
ReportTemplate sheet(const QByteArray &objects)
{
    // With zero margins and a 90 mm title band filling the 90 mm page, an object's mm coordinates
    // are page coordinates: x="5" sits 5 mm from the page's left edge.
    return fromXml("<report><page paper=\"Custom\" width=\"120\" height=\"90\" marginLeft=\"0\" marginTop=\"0\" "
                   "marginRight=\"0\" marginBottom=\"0\"><reportTitle height=\"90\">"
                   + objects + "</reportTitle></page></report>");
}

// The template is set before prepare runs, so datasets bound to r beforehand are visible to the
// objects' expressions.
PreparedReport prepare(Report &r, const QByteArray &objects)
{
    r.setTemplate(sheet(objects));
    return r.prepare();
}

QColor pixelAt(const QImage &image, double dpi, double xMm, double yMm)
{
    // The conversion truncates to whole pixels: at 100 dpi, 40 mm gives 40 * 100 / 25.4 = 157.48,
    // so pixel 157.
    return QColor(image.pixel(int(xMm * dpi / 25.4), int(yMm * dpi / 25.4)));
}

// Pixels in the rectangle (mm) that are not white.
int inked(const QImage &image, double dpi, const QRectF &mm)
{
    int n = 0;
    // Right and bottom lose one pixel, so the region is half-open and touching regions do not
    // share a column. At 150 dpi, QRectF(0, 35, 120, 55) spans rows 206 to 530 and columns 0 to
    // 707.
    const QRect px(QPoint(int(mm.left() * dpi / 25.4), int(mm.top() * dpi / 25.4)),
                   QPoint(int(mm.right() * dpi / 25.4) - 1, int(mm.bottom() * dpi / 25.4) - 1));
    for (int y = px.top(); y <= px.bottom(); ++y)
        for (int x = px.left(); x <= px.right(); ++x)
            n += image.pixel(x, y) != qRgb(255, 255, 255);
    return n;
}

// What zbarimg reads in the image, as "TYPE:data" lines, sorted.
QStringList scan(const QImage &image)
{
    // The temporary directory, along with the PNG in it, is deleted when scan returns.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("sayfa.png"));
    if (!image.save(file))
        return {QStringLiteral("resim yazılamadı")};
    QProcess p;
    // The -q flag keeps stdout to the decoded "TYPE:data" lines, which are then split on newlines.
    p.start(QStandardPaths::findExecutable(QStringLiteral("zbarimg")), {QStringLiteral("-q"), QStringLiteral("--nodbus"), file});
    // If the wait times out, only what zbarimg printed so far is read.
    p.waitForFinished(60000);
    QStringList found = QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    // Sorting makes the result independent of zbarimg's output order; the expected lists in the
    // tests are written in this sorted order.
    found.sort();
    return found;
}

} // namespace

class TestReportObjects : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<reporttest::Database> m_db;

private Q_SLOTS:
    // Runs before every test function and before every data row, so no test sees dataset positions
    // moved by another.
    void init() { m_db = std::make_unique<reporttest::Database>(); }
    void cleanup() { m_db.reset(); }

    // Codes whose data come from a dataset's row print so that a scanner
    // reads them back, at a coarse and at a fine resolution alike.
    void barcodesReadBack_data()
    {
        QTest::addColumn<double>("dpi");
        QTest::newRow("150 dpi") << 150.0;
        QTest::newRow("300 dpi") << 300.0;
        QTest::newRow("600 dpi") << 600.0;
    }
    void barcodesReadBack()
    {
        QFETCH(double, dpi);
        // The check runs per data row, so all three rows skip together when zbarimg is absent.
        if (QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty())
            QSKIP("zbarimg is not installed (scripts/install-deps brings zbar-tools)");
        // Ordered by ID, so after open the current row is the first one; the expectations below
        // read its KOD as C1.
        auto accounts = m_db->dataset(QStringLiteral("select * from CARI_KART order by ID"));
        accounts->open();
        Report r;
        r.bindDataset(QStringLiteral("Fr_FT"), accounts.get());
        // The 12-digit EAN-13 gets its check digit appended, and the bracketed Fr_FT fields expand
        // from the current row before encoding.
        const PreparedReport prepared = prepare(r, R"(
            <barcode x="5" y="5" width="70" height="20" type="code128">FT-[Fr_FT."KOD"]/2024</barcode>
            <barcode x="5" y="35" width="50" height="25" type="ean13">869012345678</barcode>
            <barcode x="80" y="5" width="30" height="30" type="qr">[Fr_FT."UNVANI"] [Fr_FT."ID"]</barcode>
            <barcode x="80" y="50" width="30" height="30" type="qr" showText="false">https://örnek.com.tr/?n=[Fr_FT."KOD"]</barcode>)");
        // items[0] is the first barcode, and its text already carries the expanded expression.
        QCOMPARE(prepared.pages[0].items[0].text, QStringLiteral("FT-C1/2024"));
        const QImage image = renderImage(prepared.pages[0], dpi);
        // The exact comparison also requires the QR drawn with showText="false" to scan.
        QCOMPARE(scan(image), (QStringList{QStringLiteral("CODE-128:FT-C1/2024"), QStringLiteral("EAN-13:8690123456789"),
                                           QStringLiteral("QR-Code:https://örnek.com.tr/?n=C1"),
                                           QStringLiteral("QR-Code:İPEK TEKSTİL 1")}));
        // The human-readable line is under the bars: the bottom of the Code 128 box holds text, not bars across.
        const int textRow = int(23.5 * dpi / 25.4);
        int changes = 0;
        // Counts dark/light transitions along that row from 5 to 75 mm; each loop step also reads
        // pixel x + 1.
        for (int x = int(5 * dpi / 25.4); x < int(75 * dpi / 25.4); ++x)
            changes += (qGray(image.pixel(x, textRow)) < 128) != (qGray(image.pixel(x + 1, textRow)) < 128);
        // The bounds accept a line of glyphs. Bars reaching the bottom of the box would fall
        // outside them.
        QVERIFY2(changes > 10 && changes < 60, qPrintable(QString::number(changes)));
        // With the third argument true, the human-readable text splits into the leading digit and
        // two groups of six, including the computed check digit 9.
        QCOMPARE(BarcodeSymbol::encode(BarcodeType::Ean13, QStringLiteral("869012345678"), true).texts(),
                 (QStringList{"8", "690123", "456789"}));
    }

    // On a PDF the codes are vectors: drawn back at a resolution of the
    // reader's choosing, they still scan.
    void barcodesInPdfReadBack()
    {
        const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
        if (pdftoppm.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty())
            QSKIP("pdftoppm or zbarimg is not installed (scripts/install-deps brings them)");
        Report r;
        // The Code 128 data holds "İ", which is outside Latin-1. EAN-8 gets seven digits, so the
        // check digit 4 is appended.
        const PreparedReport prepared = prepare(r, R"(
            <barcode x="5" y="5" width="60" height="15" type="code128">İRSALİYE 2024/17</barcode>
            <barcode x="5" y="30" width="40" height="20" type="ean8">9638507</barcode>
            <barcode x="80" y="5" width="25" height="25" type="datamatrix">Şeker Pazarı</barcode>
            <barcode x="80" y="40" width="25" height="25" type="qr">ÇĞİÖŞÜ çğıöşü</barcode>)");
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("kodlar.pdf"));
        QString error;
        // exportPdf reports failure by returning false and filling error, which becomes the
        // failure message.
        QVERIFY2(exportPdf(prepared, pdf, &error), qPrintable(error));
        QProcess p;
        // At -r 220, pdftoppm draws the vectors at 220 dpi. With -singlefile it writes prefix +
        // ".png" with no page suffix, which is why the file opened next is sayfa.png.
        p.start(pdftoppm, {QStringLiteral("-r"), QStringLiteral("220"), QStringLiteral("-png"), QStringLiteral("-singlefile"), pdf,
                           dir.filePath(QStringLiteral("sayfa"))});
        QVERIFY(p.waitForFinished(60000));
        const QImage page(dir.filePath(QStringLiteral("sayfa.png")));
        QVERIFY(!page.isNull());
        // Code 128 carries Latin-1 only: "İ" is refused, so that code prints its reason instead.
        QCOMPARE(scan(page), (QStringList{QStringLiteral("EAN-8:96385074"), QStringLiteral("QR-Code:ÇĞİÖŞÜ çğıöşü")}));
    }

    // Data the symbology cannot carry prints an empty box with the reason;
    // preparing and drawing go on.
    void invalidBarcodeDataShowsTheReason_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("reason");
        // Each reason is matched as a prefix of the error, so the technical detail after it may
        // vary.
        QTest::newRow("letter in EAN-13") << "ean13" << "86901234567A" << "EAN-13 barkodu 12 ya da 13 rakamdan oluşmalı";
        QTest::newRow("short EAN-13") << "ean13" << "12345" << "EAN-13 barkodu 12 ya da 13 rakamdan oluşmalı";
        // Thirteen digits whose last digit disagrees with the computed check digit.
        QTest::newRow("EAN-13 check digit") << "ean13" << "8690123456782" << "EAN-13 barkodunun kontrol hanesi yanlış.";
        QTest::newRow("EAN-8 of nine digits") << "ean8" << "123456789" << "EAN-8 barkodu 7 ya da 8 rakamdan oluşmalı";
        QTest::newRow("Code 128 beyond Latin-1") << "code128" << "Şeker" << "Code 128 barkodu bu veriyi taşıyamaz";
        QTest::newRow("Code 39 lower case") << "code39" << "a~b" << "Code 39 barkodu bu veriyi taşıyamaz";
    }
    void invalidBarcodeDataShowsTheReason()
    {
        QFETCH(QString, type);
        QFETCH(QString, data);
        QFETCH(QString, reason);
        Report r;
        // The data is put into the XML unescaped; none of the rows contains characters special to
        // XML.
        const PreparedReport prepared = prepare(r, QStringLiteral("<barcode x=\"10\" y=\"10\" width=\"60\" height=\"20\" type=\"%1\">%2</barcode>")
                                                       .arg(type, data).toUtf8());
        // Preparing does not validate the data: the item keeps the raw text even when it cannot be
        // encoded.
        QCOMPARE(prepared.pages[0].items[0].text, data);
        // Encodes again with the template's own barcode settings, taken from the first object of
        // the title band, to read the error text directly.
        const BarcodeSymbol symbol = BarcodeSymbol::encode(r.reportTemplate().pages[0].reportTitle->objects[0].barcode, data, true);
        QVERIFY2(symbol.error().startsWith(reason), qPrintable(symbol.error()));
        QVERIFY(symbol.error().contains(u'\n')); // the technical detail under the sentence
        const QImage image = renderImage(prepared.pages[0], 150);
        // Red words in the box, no black bars.
        int red = 0, black = 0;
        // Scans exactly the barcode box, 10..70 mm across and 10..30 mm down, at 150 dpi.
        for (int y = int(10 * 150 / 25.4); y < int(30 * 150 / 25.4); ++y)
            for (int x = int(10 * 150 / 25.4); x < int(70 * 150 / 25.4); ++x) {
                const QColor c(image.pixel(x, y));
                // Loose thresholds let anti-aliased red glyph pixels count while grey edges do
                // not.
                red += c.red() > 120 && c.green() < 110;
                black += qGray(c.rgb()) < 40;
            }
        QVERIFY2(red > 50, qPrintable(QString::number(red)));
        QCOMPARE(black, 0);
        // Everything below the box, 35..90 mm, stays white, so the reason text does not spill out
        // of the box.
        QCOMPARE(inked(image, 150, QRectF(0, 35, 120, 55)), 0);
    }

    void checkBoxFollowsItsCondition_data()
    {
        QTest::addColumn<QString>("condition");
        QTest::addColumn<bool>("checked");
        // Single quotes make the conditions text literals; the rows show case-insensitive "evet",
        // nonzero numbers, "true" and true comparisons counting as checked.
        QTest::newRow("Evet") << "'Evet'" << true;
        QTest::newRow("EVET") << "'EVET'" << true;
        QTest::newRow("one") << "1" << true;
        QTest::newRow("comparison") << "2 > 1" << true;
        QTest::newRow("true as text") << "'true'" << true;
        QTest::newRow("Hayır") << "'Hayır'" << false;
        QTest::newRow("zero") << "0" << false;
        QTest::newRow("empty text") << "''" << false;
        QTest::newRow("false comparison") << "1 = 2" << false;
        // With the dataset moved to record 2, the row expects this field comparison to hold.
        QTest::newRow("a field") << "Fr.\"ID\" = 2" << true;
    }
    void checkBoxFollowsItsCondition()
    {
        QFETCH(QString, condition);
        QFETCH(bool, checked);
        auto accounts = m_db->dataset(QStringLiteral("select * from CARI_KART order by ID"));
        accounts->open();
        // The checkbox reads the dataset's current row, so this position decides the value of
        // Fr."ID".
        accounts->setRecNo(2);
        Report r;
        r.bindDataset(QStringLiteral("Fr"), accounts.get());
        QByteArray xml = "<checkbox x=\"10\" y=\"10\" width=\"10\" height=\"10\" expression=\"";
        // Escaping lets conditions with quotes and comparison signs sit inside the attribute: "2 >
        // 1" becomes "2 &gt; 1", and each " becomes &quot;.
        xml += condition.toHtmlEscaped().toUtf8() + "\"/>";
        const PreparedReport prepared = prepare(r, xml);
        // The prepared item stores the result as "1" or "0", not as a drawn state.
        QCOMPARE(prepared.pages[0].items[0].text, checked ? QStringLiteral("1") : QStringLiteral("0"));
        const QImage image = renderImage(prepared.pages[0], 200);
        // The box is drawn either way; the tick crosses its middle only when checked.
        QVERIFY(inked(image, 200, QRectF(10, 10, 10, 10)) > 100);
        // The inner 3 mm square at the centre is inked exactly when checked; an unchecked box
        // leaves it white.
        QCOMPARE(inked(image, 200, QRectF(13.5, 13.5, 3, 3)) > 0, checked);
    }

    // Amounts of one label are summed in the order the labels first come,
    // in the object's number format; the dataset stays on its row.
    void chartsSumTheirDatasetByLabel_data()
    {
        QTest::addColumn<QString>("type");
        QTest::newRow("bar") << "bar";
        QTest::newRow("pie") << "pie";
    }
    void chartsSumTheirDatasetByLabel()
    {
        QFETCH(QString, type);
        auto movements = m_db->dataset(QStringLiteral("select * from CARI_HAREKET order by ID"));
        movements->open();
        // The chart walks the whole dataset, yet the check after prepare expects the cursor back
        // on record 3.
        movements->setRecNo(3);
        Report r;
        r.bindDataset(QStringLiteral("Fr_Rapor"), movements.get());
        // The format ",0.00" groups thousands and keeps two decimals in the output's separators,
        // so 1250.8 prints as "1.250,80".
        const QByteArray xml = QStringLiteral("<chart x=\"20\" y=\"20\" width=\"80\" height=\"50\" type=\"%1\" dataset=\"Fr_Rapor\" "
                                              "label='Fr_Rapor.\"ACIKLAMA\"' value='Fr_Rapor.\"BORC\"' format=\",0.00\" size=\"8\"/>")
                                   .arg(type)
                                   .toUtf8();
        const PreparedReport prepared = prepare(r, xml);
        QCOMPARE(movements->recNo(), 3);
        // chartPoints parses the prepared item's text back into labelled points, in the order the
        // labels first appear.
        const QList<ChartPoint> points = chartPoints(prepared.pages[0].items[0].text);
        QCOMPARE(points.size(), 2);
        QCOMPARE(points[0].label, QStringLiteral("Fatura"));
        QCOMPARE(points[0].valueText, QStringLiteral("1.250,80"));
        QCOMPARE(points[0].value, 1250.8);
        QCOMPARE(points[1].label, QStringLiteral("Tahsilat"));
        // A label whose amounts are all zero still gets its own point.
        QCOMPARE(points[1].valueText, QStringLiteral("0,00"));

        const QImage image = renderImage(prepared.pages[0], 150);
        // The four strips around the 20..100 x 20..70 mm chart, each with 0.5 mm slack, must be
        // blank, so neither bars nor slices nor labels leave the object's rect.
        QCOMPARE(inked(image, 150, QRectF(0, 0, 120, 19.5)), 0);
        QCOMPARE(inked(image, 150, QRectF(0, 70.5, 120, 19.5)), 0);
        QCOMPARE(inked(image, 150, QRectF(0, 0, 19.5, 90)), 0);
        QCOMPARE(inked(image, 150, QRectF(100.5, 0, 19.5, 90)), 0);
        // The first bar or slice in the first colour of the chart's palette.
        int first = 0;
        // Exact colour equality counts only solid fill, not anti-aliased edges.
        for (int y = int(20 * 150 / 25.4); y < int(70 * 150 / 25.4); ++y)
            for (int x = int(20 * 150 / 25.4); x < int(100 * 150 / 25.4); ++x)
                first += image.pixel(x, y) == qRgb(0x4e, 0x79, 0xa7);
        // The whole rect is about 472 x 295 px at 150 dpi, so 2000 px is a small share of it.
        QVERIFY2(first > 2000, qPrintable(QString::number(first)));
    }

    // Past thirty labels the rest are summed into "Diğer", exactly.
    void chartSumsTheLabelsPastItsLimit()
    {
        auto rows = m_db->dataset(QStringLiteral("select * from SATIR order by ID"));
        rows->open();
        Report r;
        r.bindDataset(QStringLiteral("Liste"), rows.get());
        const PreparedReport prepared = prepare(r, R"(<chart x="0" y="0" width="100" height="50" dataset="Liste" label='Liste."AD"' value='Liste."TUTAR"' format=",0.00"/>)");
        const QList<ChartPoint> points = chartPoints(prepared.pages[0].items[0].text);
        // Thirty labels plus one "Diğer" bucket make 31 points.
        QCOMPARE(points.size(), 31);
        QCOMPARE(points[29].label, QStringLiteral("Satır 30"));
        // Rows 31 to 100 sum to (31 + 100) * 70 / 2 = 4585; times 1.5 that is 6877.5, shown as
        // "6.877,50".
        QCOMPARE(points[30].label, QStringLiteral("Diğer"));
        QCOMPARE(points[30].valueText, QStringLiteral("6.877,50")); // 1,5 x (31 + ... + 100)
    }

    void chartWithoutItsDatasetStops()
    {
        Report r;
        // "Yok" is never bound to r, so preparing must fail on the chart's dataset.
        r.setTemplate(sheet(R"(<chart x="0" y="0" width="100" height="50" dataset="Yok" label="1" value="1"/>)"));
        try {
            // If prepare returns normally, QFAIL ends the test. The expected ReportError is caught
            // below.
            r.prepare();
            QFAIL("a chart of an unbound dataset was prepared");
        } catch (const ReportError &e) {
            QCOMPARE(e.message(), QStringLiteral("Rapor veri kümesi bağlanmamış: Yok"));
        }
    }

    // A gradient runs from its first colour to its second across a rect or
    // a text, in place of the plain fill.
    void gradientsRunBetweenTheirColours_data()
    {
        QTest::addColumn<QByteArray>("object");
        QTest::addColumn<bool>("horizontal");
        // The plain green fill must not show: the middle check demands green 0.
        QTest::newRow("rect across") << QByteArray("<rect x=\"20\" y=\"20\" width=\"80\" height=\"40\" fill=\"#00ff00\" "
                                                   "gradientStart=\"#ff0000\" gradientEnd=\"#0000ff\" gradientDirection=\"horizontal\"/>")
                                     << true;
        // With no gradientDirection, the text's gradient is expected to run top to bottom; its
        // content is a single space.
        QTest::newRow("text down") << QByteArray("<text x=\"20\" y=\"20\" width=\"80\" height=\"40\" gradientStart=\"#ff0000\" "
                                                 "gradientEnd=\"#0000ff\"> </text>")
                                   << false;
    }
    void gradientsRunBetweenTheirColours()
    {
        QFETCH(QByteArray, object);
        QFETCH(bool, horizontal);
        Report r;
        const QImage image = renderImage(prepare(r, object).pages[0], 100);
        // "along" runs from 0 to 1 in the gradient's direction. The coordinate across is fixed at
        // the middle of the 80 x 40 mm object.
        auto at = [&](double along) { // 0..1 along the gradient's direction, in the middle across it
            return horizontal ? pixelAt(image, 100, 20 + 80 * along, 40) : pixelAt(image, 100, 60, 20 + 40 * along);
        };
        // Sampling 2% in from each end keeps clear of edge anti-aliasing while staying near the
        // pure start and end colours.
        QVERIFY(at(0.02).red() > 230 && at(0.02).blue() < 25);
        QVERIFY(at(0.98).blue() > 230 && at(0.98).red() < 25);
        const QColor middle = at(0.5);
        // Halfway, red and blue are close to equal and green stays 0.
        QVERIFY(qAbs(middle.red() - middle.blue()) < 20 && middle.green() == 0);
        // Nothing is drawn below 61 mm, 1 mm past the object's bottom edge.
        QCOMPARE(inked(image, 100, QRectF(0, 61, 120, 29)), 0);
    }

    // Rich text keeps its markup, gets the values of its expressions escaped
    // with their line breaks, grows its band like wrapped text and reads as
    // plain text in the text exports.
    void richTextFillsInValuesAndGrows()
    {
        Report r;
        // The hook answers only Notlar; for every other name it returns nullopt.
        r.setVariableHook([](const QString &name) -> std::optional<QVariant> {
            if (name == u"Notlar")
                return QStringLiteral("<Çok> & acil\nikinci satır");
            return std::nullopt;
        });
        // The markup is XML-escaped, so the richtext element's text is the HTML itself, with
        // [Notlar] as an expression inside the span.
        const QByteArray content = "&lt;b&gt;Sayın&lt;/b&gt; &lt;i&gt;müşterimiz&lt;/i&gt;,&lt;br&gt;"
                                   "&lt;span style=\"color:#c00000; font-size:14pt\"&gt;[Notlar]&lt;/span&gt;&lt;p&gt;"
                                   + QByteArray("Uzun bir paragraf ").repeated(30) + "&lt;/p&gt;";
        // The page is 200 mm tall so the grown band and the summary both fit on page 0. The
        // richtext starts 10 mm high inside a 12 mm band.
        r.setTemplate(fromXml("<report><page paper=\"Custom\" width=\"120\" height=\"200\" marginLeft=\"0\" marginTop=\"0\" "
                              "marginRight=\"0\" marginBottom=\"0\"><reportTitle height=\"12\">"
                              "<richtext x=\"10\" y=\"0\" width=\"80\" height=\"10\" grow=\"true\">" + content + "</richtext>"
                              "</reportTitle><reportSummary height=\"5\"><text x=\"0\" y=\"0\" width=\"50\" height=\"5\">son</text>"
                              "</reportSummary></page></report>"));
        PreparedReport prepared;
        try {
            // A ReportError becomes a test failure carrying its message, not an uncaught
            // exception.
            prepared = r.prepare();
        } catch (const ReportError &e) {
            QFAIL(qPrintable(e.message()));
        }
        const auto &items = prepared.pages[0].items;
        // The value is escaped before it is spliced in: <, > and & become entities and its newline
        // becomes <br>, while the surrounding markup stays raw.
        QVERIFY2(items[0].text.contains(QStringLiteral("&lt;Çok&gt; &amp; acil<br>ikinci satır")), qPrintable(items[0].text));
        QVERIFY(items[0].text.startsWith(QStringLiteral("<b>Sayın</b>")));
        const double grown = items[0].rect.height();
        QVERIFY2(grown > 30, qPrintable(QString::number(grown)));
        // The band grows by the object's growth (grown − 10). With grown = 40, the summary starts
        // at 12 + 30 = 42 mm.
        QCOMPARE(items[1].rect.top(), 12 + grown - 10); // the summary follows the grown band
        const QString plain = prepared.toText();
        // Converting to text drops the tags and turns <br> and the line break into spaces.
        QVERIFY2(plain.contains(QStringLiteral("Sayın müşterimiz, <Çok> & acil ikinci satır")), qPrintable(plain));

        const QImage image = renderImage(prepared.pages[0], 150);
        QVERIFY(inked(image, 150, QRectF(10, 0, 80, grown)) > 1000);
        // The span's #c00000 is red 192 with green and blue 0, which passes these thresholds.
        int red = 0; // the coloured span
        for (int y = 0; y < int(grown * 150 / 25.4); ++y)
            for (int x = int(10 * 150 / 25.4); x < int(90 * 150 / 25.4); ++x) {
                const QColor c(image.pixel(x, y));
                red += c.red() > 150 && c.green() < 60 && c.blue() < 60;
            }
        QVERIFY2(red > 50, qPrintable(QString::number(red)));
    }
};

// Creates the test application and runs each private slot in turn, with init and cleanup around
// every slot and data row.
QTEST_MAIN(TestReportObjects)
#include "tst_reportobjects.moc"

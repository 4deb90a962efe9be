/*
 * Checks that report templates survive being written to XML and read back, that gzip-compressed
 * templates load, and that broken or oversized input is refused with an exact message. Two
 * builders, everything() and newKinds(), fill templates with values that differ from the defaults.
 * The round-trip tests then compare toXml output before and after a save and load, and check
 * single fields by hand. gzip() makes compressed input with zlib. loadFailures first loads a good
 * template and then a bad one, so it can show that a failed load also drops the template loaded
 * before it.
 */
#include "Report.h"
#include "Expression.h"
#include "ReportError.h"
#include "ReportFixture.h"

#include <QtTest>

#include <zlib.h>

using namespace report;
using reporttest::band;
using reporttest::text;

namespace {

// Every kind of band and object with values other than the defaults.
ReportTemplate everything()
{
    // A custom 100 by 150 sheet turned to landscape; roundTrip expects p.size() to be 150 by 100,
    // so landscape swaps width and height.
    PageTemplate page;
    page.paper = QStringLiteral("Custom");
    page.customSize = QSizeF(100, 150);
    page.orientation = Orientation::Landscape;
    page.marginLeft = 5;
    page.marginTop = 6.5;
    page.marginRight = 7;
    page.marginBottom = 8;

    // The title text mixes characters XML must escape (&, quotes, <, >), Turkish letters, a
    // bracketed field expression and a newline; roundTrip compares it with this exact string after
    // the reload.
    ReportObject title = text(1.5, 80, QStringLiteral("Çağrı & \"Şükrü\" <İĞÜ> 'ı' [Fr_Firma.\"UNVANI\"]\nikinci satır"));
    title.name = QStringLiteral("Baslik");
    title.visibleWhen = QStringLiteral("NOT ISEMPTY(Fr_Rapor_Ust.\"BANKA\")");
    title.rect = QRectF(1.5, 2.25, 80, 12);
    title.fontFamily = QStringLiteral("DejaVu Serif");
    title.fontSize = 14.5;
    // Every style flag is set to true so that each one has to be written and read, not just left
    // at its default.
    title.bold = title.italic = title.underline = true;
    title.align = HAlign::Center;
    title.valign = VAlign::Bottom;
    title.wordWrap = true;
    title.growToFit = true;
    title.format = QStringLiteral(",0.00 ;-,0.00 ");
    title.textColor = QColor(200, 0, 0);
    // Only the left and bottom sides are set; roundTrip checks that top and right come back false,
    // so each side is stored on its own.
    title.frame.left = title.frame.bottom = true;
    title.frame.width = 0.5;
    title.frame.color = QColor(0, 0, 255);
    title.fill = QColor(240, 240, 240);
    // A line is a rect of zero height; only its frame width carries its stroke.
    ReportObject line;
    line.kind = ObjectKind::Line;
    line.rect = QRectF(0, 14, 190, 0);
    line.frame.width = 0.3;
    ReportObject box;
    box.kind = ObjectKind::Rect;
    box.rect = QRectF(0, 0, 20, 10);
    // Frame::all sets every side; roundTrip checks top and right on this box to tell it apart from
    // the title's partial frame.
    box.frame = Frame::all(0.1);
    ReportObject logo;
    logo.kind = ObjectKind::Picture;
    logo.rect = QRectF(150, 0, 30, 15);
    // The picture has both a file and an expression, and both must come back; keepAspect is false
    // because true is the value left unset.
    logo.file = QStringLiteral("logo.png");
    logo.expression = QStringLiteral("Fr_Firma.\"LOGO\"");
    logo.keepAspect = false;
    page.reportTitle = band(BandKind::ReportTitle, 20, {title, line, box, logo});
    page.pageHeader = band(BandKind::PageHeader, 5, {text(0, 20, QStringLiteral("Başlık"))});
    // An empty column header band with no objects must still come back, as roundTrip checks that
    // p.columnHeader is present.
    page.columnHeader = band(BandKind::ColumnHeader, 5, {});

    // Data bands nest three levels deep, master over detail over sub-detail, each on its own
    // dataset; roundTrip walks back down this chain.
    DataBand sub;
    sub.dataset = QStringLiteral("Fr_Rapor_Detay");
    sub.band = band(BandKind::SubDetailData, 4, {});
    DataBand detail;
    detail.dataset = QStringLiteral("Fr_Rapor_Alt");
    // A filter with OR and quoted strings holding Turkish letters, to check quoting inside an
    // attribute.
    detail.filter = QStringLiteral("Fr_Rapor_Alt.EVRAK_TIPI = 'ÇEK' OR Fr_Rapor_Alt.EVRAK_TIPI = 'SENET'");
    detail.band = band(BandKind::DetailData, 5, {text(0, 30, QStringLiteral("[RUNSUM(Fr_Rapor_Alt.\"BORC\")]"))});
    detail.details.push_back(sub);
    detail.footer = band(BandKind::DataFooter, 5, {text(0, 30, QStringLiteral("[SUM(Fr_Rapor_Alt.\"BORC\")]"))});
    DataBand master;
    master.dataset = QStringLiteral("Fr_Rapor_Ust");
    master.band = band(BandKind::MasterData, 6, {});
    master.header = band(BandKind::DataHeader, 4, {});
    // One group on the master band, with a header and a footer; the footer counts rows with
    // COUNT().
    Group g;
    g.expression = QStringLiteral("Fr_Rapor_Ust.\"GRUP\"");
    g.header = band(BandKind::GroupHeader, 5, {});
    g.footer = band(BandKind::GroupFooter, 5, {text(0, 30, QStringLiteral("[COUNT()]"))});
    master.groups.push_back(g);
    master.details.push_back(detail);
    master.outline = QStringLiteral("Fr_Rapor_Ust.\"UNVANI\"");
    page.data.push_back(master);
    // A second top-level data band laid out in 3 columns with a 2.5 gap; roundTrip reads columns
    // and columnGap back from p.data[1].
    DataBand labels;
    labels.dataset = QStringLiteral("Fr_Rapor");
    labels.columns = 3;
    labels.columnGap = 2.5;
    labels.band = band(BandKind::MasterData, 37, {});
    page.data.push_back(labels);
    page.reportSummary = band(BandKind::ReportSummary, 8, {});
    page.pageFooter = band(BandKind::PageFooter, 6, {text(0, 30, QStringLiteral("[Page#]"))});

    // The second page sets only its paper and orientation; roundTrip expects 220 by 110 for it,
    // the named DL size with landscape applied.
    PageTemplate envelope;
    envelope.paper = QStringLiteral("DL");
    envelope.orientation = Orientation::Landscape;
    ReportTemplate t;
    t.name = QStringLiteral("Deneme");
    t.pages = {page, envelope};
    return t;
}

// The new kinds of objects, each with values other than the defaults.
std::vector<ReportObject> newKinds()
{
    // The barcode text joins a literal prefix to a field expression, and showText is off so the
    // value false must be written.
    ReportObject barcode;
    barcode.kind = ObjectKind::Barcode;
    barcode.rect = QRectF(1, 2, 50, 15);
    barcode.barcode = BarcodeType::Ean13;
    barcode.showText = false;
    barcode.text = QStringLiteral("869[Fr_FT.\"EVRAK_NO\"]");
    barcode.textColor = QColor(0, 0, 128);
    barcode.fontSize = 7;
    // The QR object starts as a copy of the barcode, so it shares its rect, colour and font size;
    // only the type, showText and text differ.
    ReportObject qr = barcode;
    qr.barcode = BarcodeType::Qr;
    qr.showText = true;
    qr.text = QStringLiteral("Çağrı <&> [Fr_FT.\"UNVANI\"]");
    ReportObject rich;
    rich.kind = ObjectKind::RichText;
    rich.rect = QRectF(0, 20, 90, 10);
    // Rich text holds HTML markup, with a field expression inside a span; the loop in
    // newObjectKindsRoundTrip compares it character for character.
    rich.text = QStringLiteral("<p><b>Sayın</b> <span style=\"color:#c00000\">[Fr_FT.\"UNVANI\"]</span><br/>İyi çalışmalar</p>");
    rich.growToFit = true;
    rich.align = HAlign::Justify;
    // The gradient is given as start colour, end colour and direction; the saved file must name
    // the direction "horizontal".
    rich.gradient = Gradient{QColor(255, 255, 255), QColor(200, 220, 255), Qt::Horizontal};
    ReportObject check;
    check.kind = ObjectKind::CheckBox;
    check.rect = QRectF(95, 20, 5, 5);
    check.expression = QStringLiteral("Fr_FT.\"ODENDI\" = 'Evet'");
    check.textColor = QColor(0, 128, 0);
    ReportObject chart;
    chart.kind = ObjectKind::Chart;
    chart.rect = QRectF(0, 35, 100, 50);
    chart.chart = ChartType::Pie;
    chart.chartDataset = QStringLiteral("Fr_Rapor");
    chart.chartLabel = QStringLiteral("Fr_Rapor.\"GRUP\"");
    chart.chartValue = QStringLiteral("Fr_Rapor.\"BORC\" - Fr_Rapor.\"ALACAK\"");
    chart.format = QStringLiteral(",0.00");
    chart.fontSize = 8;
    ReportObject shaded;
    shaded.kind = ObjectKind::Rect;
    shaded.rect = QRectF(0, 90, 100, 5);
    // The end colour has alpha 128, so the colour's transparency must survive the round trip too.
    shaded.gradient = Gradient{QColor(255, 0, 0), QColor(0, 0, 255, 128), Qt::Vertical};
    // Only the start colour is set here; newObjectKindsRoundTrip expects this gradient to be
    // invalid but to keep its start colour.
    ReportObject half = text(0, 30, QStringLiteral("yarım geçiş"));
    half.gradient.start = QColor(10, 20, 30); // the other colour not chosen yet
    return {barcode, qr, rich, check, chart, shaded, half};
}

// Compresses the whole buffer in a single deflate call with Z_FINISH. The output buffer is sized
// by deflateBound, so one call has room for everything; windowBits of 16 + MAX_WBITS makes zlib
// write a gzip header and trailer instead of a zlib one.
QByteArray gzip(const QByteArray &data)
{
    z_stream z{};
    deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 9, Z_DEFAULT_STRATEGY);
    QByteArray out(int(deflateBound(&z, uLong(data.size()))), Qt::Uninitialized);
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    z.avail_in = uInt(data.size());
    z.next_out = reinterpret_cast<Bytef *>(out.data());
    z.avail_out = uInt(out.size());
    deflate(&z, Z_FINISH);
    // Trims the buffer down from the deflateBound size to the bytes that were actually produced.
    out.resize(int(z.total_out));
    deflateEnd(&z);
    return out;
}

// A failed open records the test failure through QVERIFY and returns from this helper only; the
// calling test goes on. QFile closes the file when f goes out of scope.
void writeFile(const QString &path, const QByteArray &content)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
}

} // namespace

class TestReportTemplate : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // One Report saves, a new one loads, so nothing held in memory can fill in for what the file
    // lost.
    void roundTrip()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Deneme.xml"));
        Report writer;
        writer.setTemplate(everything());
        QVERIFY2(writer.saveToFile(path), qPrintable(writer.errorText()));
        Report reader;
        QVERIFY2(reader.loadFromFile(path), qPrintable(reader.errorText()));
        const ReportTemplate &t = reader.reportTemplate();
        // Nothing is lost on the way back: the second save writes the same document.
        QCOMPARE(toXml(t), toXml(everything()));

        QCOMPARE(t.name, QStringLiteral("Deneme"));
        QCOMPARE(t.pages.size(), size_t(2));
        const PageTemplate &p = t.pages[0];
        // The custom 100 by 150 size with landscape applied.
        QCOMPARE(p.size(), QSizeF(150, 100));
        // The DL paper with landscape applied, although the page never gave a size.
        QCOMPARE(t.pages[1].size(), QSizeF(220, 110));
        QCOMPARE(p.marginTop, 6.5);
        QCOMPARE(p.marginBottom, 8.0);
        QVERIFY(p.pageHeader && p.columnHeader && p.reportSummary && p.pageFooter);
        QCOMPARE(p.reportSummary->height, 8.0);

        const auto &objects = p.reportTitle->objects;
        QCOMPARE(objects.size(), size_t(4));
        const ReportObject &title = objects[0];
        // Compares with a freshly built everything() rather than a copy of the literal, so the
        // escaped characters are checked exactly as built.
        QCOMPARE(title.text, everything().pages[0].reportTitle->objects[0].text);
        QCOMPARE(title.name, QStringLiteral("Baslik"));
        QCOMPARE(title.visibleWhen, everything().pages[0].reportTitle->objects[0].visibleWhen);
        QCOMPARE(title.rect, QRectF(1.5, 2.25, 80, 12));
        QCOMPARE(title.fontFamily, QStringLiteral("DejaVu Serif"));
        QCOMPARE(title.fontSize, 14.5);
        QVERIFY(title.bold && title.italic && title.underline && title.wordWrap && title.growToFit);
        QCOMPARE(title.align, HAlign::Center);
        QCOMPARE(title.valign, VAlign::Bottom);
        QCOMPARE(title.format, QStringLiteral(",0.00 ;-,0.00 "));
        QCOMPARE(title.textColor, QColor(200, 0, 0));
        QVERIFY(title.frame.left && title.frame.bottom && !title.frame.top && !title.frame.right);
        QCOMPARE(title.frame.width, 0.5);
        QCOMPARE(title.frame.color, QColor(0, 0, 255));
        QCOMPARE(title.fill, QColor(240, 240, 240));
        QCOMPARE(objects[1].kind, ObjectKind::Line);
        QCOMPARE(objects[1].frame.width, 0.3);
        QCOMPARE(objects[2].kind, ObjectKind::Rect);
        QVERIFY(objects[2].frame.top && objects[2].frame.right);
        QCOMPARE(objects[3].kind, ObjectKind::Picture);
        QCOMPARE(objects[3].file, QStringLiteral("logo.png"));
        QCOMPARE(objects[3].expression, QStringLiteral("Fr_Firma.\"LOGO\""));
        QVERIFY(!objects[3].keepAspect);

        // Two top-level data bands: the master chain and the three-column band.
        QCOMPARE(p.data.size(), size_t(2));
        const DataBand &master = p.data[0];
        QCOMPARE(master.band.kind, BandKind::MasterData);
        QVERIFY(master.header);
        QCOMPARE(master.groups.size(), size_t(1));
        QCOMPARE(master.groups[0].expression, QStringLiteral("Fr_Rapor_Ust.\"GRUP\""));
        QVERIFY(master.groups[0].header && master.groups[0].footer);
        QCOMPARE(master.details[0].dataset, QStringLiteral("Fr_Rapor_Alt"));
        QCOMPARE(master.details[0].filter, everything().pages[0].data[0].details[0].filter);
        QCOMPARE(master.details[0].band.kind, BandKind::DetailData);
        QVERIFY(master.details[0].footer);
        QCOMPARE(master.details[0].details[0].band.kind, BandKind::SubDetailData);
        QCOMPARE(master.details[0].details[0].dataset, QStringLiteral("Fr_Rapor_Detay"));
        QCOMPARE(p.data[1].columns, 3);
        QCOMPARE(p.data[1].columnGap, 2.5);
        QCOMPARE(master.outline, QStringLiteral("Fr_Rapor_Ust.\"UNVANI\""));
    }

    // Barcodes, rich text, check boxes, charts and gradients keep every value.
    void newObjectKindsRoundTrip()
    {
        // Serialised in memory with toXml and fromXml, with no file involved, unlike roundTrip.
        ReportTemplate t;
        t.pages.emplace_back();
        t.pages[0].reportTitle = band(BandKind::ReportTitle, 100, newKinds());
        const QByteArray xml = toXml(t);
        const ReportTemplate back = fromXml(xml);
        // Getting the same bytes back shows that fromXml reads everything toXml writes.
        QCOMPARE(toXml(back), xml);
        const auto &o = back.pages[0].reportTitle->objects;
        const auto expected = newKinds();
        QCOMPARE(o.size(), expected.size());
        for (size_t i = 0; i < o.size(); ++i) {
            QCOMPARE(o[i].kind, expected[i].kind);
            QCOMPARE(o[i].rect, expected[i].rect);
            QCOMPARE(o[i].text, expected[i].text);
            QCOMPARE(o[i].textColor, expected[i].textColor);
            QCOMPARE(o[i].fontSize, expected[i].fontSize);
            QVERIFY(o[i].gradient == expected[i].gradient);
        }
        QCOMPARE(o[0].barcode, BarcodeType::Ean13);
        QVERIFY(!o[0].showText);
        QCOMPARE(o[1].barcode, BarcodeType::Qr);
        QVERIFY(o[1].showText);
        QVERIFY(o[2].growToFit);
        QCOMPARE(o[2].align, HAlign::Justify);
        QCOMPARE(o[3].expression, expected[3].expression);
        QCOMPARE(o[4].chart, ChartType::Pie);
        QCOMPARE(o[4].chartDataset, QStringLiteral("Fr_Rapor"));
        QCOMPARE(o[4].chartLabel, expected[4].chartLabel);
        QCOMPARE(o[4].chartValue, expected[4].chartValue);
        QCOMPARE(o[4].format, QStringLiteral(",0.00"));
        // A gradient with only a start colour is not valid, yet its start colour is still kept.
        QVERIFY(!o[6].gradient.isValid());
        QCOMPARE(o[6].gradient.start, QColor(10, 20, 30));
        // The file says what it holds in words a person can read.
        for (const char *attribute : {"type=\"ean13\"", "showText=\"false\"", "type=\"pie\"", "dataset=\"Fr_Rapor\"",
                                      "gradientDirection=\"horizontal\"", "<richtext ", "<checkbox ", "<chart "})
            QVERIFY2(xml.contains(attribute), attribute);
    }

    // A template compressed with gzip loads as the plain file does, also
    // when it is two members one after another (gzip a b > c).
    void compressedTemplateLoads_data()
    {
        // The member count picks one gzip stream or two streams joined together.
        QTest::addColumn<int>("members");
        QTest::newRow("one member") << 1;
        QTest::newRow("two members") << 2;
    }
    void compressedTemplateLoads()
    {
        QFETCH(int, members);
        ReportTemplate t;
        t.pages.emplace_back();
        t.pages[0].reportTitle = band(BandKind::ReportTitle, 100, newKinds());
        const QByteArray xml = toXml(t);
        // The split is made by byte count, so it may fall inside a tag or inside a multi-byte
        // Turkish letter; the loader has to join the members before it parses.
        const int half = int(xml.size()) / 2;
        const QByteArray packed = members == 1 ? gzip(xml) : gzip(xml.left(half)) + gzip(xml.mid(half));
        QTemporaryDir dir;
        // The content is gzip data, not plain XML, under a .fr3 name; loading must give back XML
        // identical to the original.
        const QString path = dir.filePath(QStringLiteral("Fatura.fr3"));
        writeFile(path, packed);
        Report r;
        QVERIFY2(r.loadFromFile(path), qPrintable(r.errorText()));
        QCOMPARE(toXml(r.reportTemplate()), xml);
    }

    void loadFailures_data()
    {
        // Empty content writes no bad file at all, which is the missing-file case. Messages use %1
        // for the native path, and "satır" gives the parser's line number.
        QTest::addColumn<QByteArray>("content"); // empty: no file at all
        QTest::addColumn<QString>("message");    // %1: the file
        QTest::newRow("missing file") << QByteArray() << "Rapor şablonu bulunamadı: %1";
        // The parser's own text follows the line number for malformed XML.
        QTest::newRow("not XML") << QByteArray("<report><page>") << "Rapor şablonu okunamadı: %1, satır 1: Premature end of document.";
        QTest::newRow("unknown paper") << QByteArray("<report>\n<page paper=\"B7\"/></report>")
                                       << "Rapor şablonu okunamadı: %1, satır 2: bilinmeyen kâğıt \"B7\"";
        QTest::newRow("data band without dataset") << QByteArray("<report><page>\n\n<data height=\"5\"/></page></report>")
                                                   << "Rapor şablonu okunamadı: %1, satır 3: veri bandının veri kümesi adı yok";
        QTest::newRow("no page") << QByteArray("<report/>") << "Rapor şablonu okunamadı: %1, satır 1: raporda sayfa yok";
        // A huge exponent, zero, a value below the int range, a fraction and 101 all give the same
        // message: the count must be a whole number from 1 to 100.
        for (const char *columns : {"3.1e95", "0", "-2147483649", "2.5", "101"})
            QTest::newRow(qPrintable(QStringLiteral("%1 columns").arg(QLatin1String(columns))))
                << (QByteArray("<report><page>\n<data dataset=\"Fr_Rapor\" height=\"5\" columns=\"") + columns + "\"/></page></report>")
                << "Rapor şablonu okunamadı: %1, satır 2: sütun sayısı 1 ile 100 arasında bir tam sayı olmalı";
        // Expressions too deep or too long to evaluate safely refuse the whole template as it loads.
        const QByteArray parens = QByteArray(7000, '(') + '1' + QByteArray(7000, ')');
        // For expression errors the message names the band, not a line, and quotes the first 80
        // characters followed by an ellipsis and the length limit.
        QTest::newRow("7000 nested parentheses")
            << QByteArray("<report><page><reportTitle height=\"5\"><text x=\"0\" y=\"0\" width=\"9\" height=\"5\">[" + parens
                          + "]</text></reportTitle></page></report>")
            << QStringLiteral("Rapor şablonu okunamadı: %1, Rapor başlığı: Rapor ifadesi hatalı: [") + QString::fromLatin1(parens.left(80))
                   + QStringLiteral("…] (ifade %1 karakterden uzun olamaz)").replace(QStringLiteral("%1"), QString::number(Expression::kMaxExpressionLength));
        // 300 leading minus signs, where the test expects the depth limit message rather than the
        // length one.
        const QByteArray signs = QByteArray(300, '-') + '1';
        QTest::newRow("chained signs in a band's filter")
            << QByteArray("<report><page><data dataset=\"Fr_Rapor\" height=\"5\" filter=\"" + signs + "\"/></page></report>")
            << QStringLiteral("Rapor şablonu okunamadı: %1, Fr_Rapor veri bandı: Rapor ifadesi hatalı: [") + QString::fromLatin1(signs.left(80))
                   + QStringLiteral("…] (ifade %1 düzeyden derin olamaz)").replace(QStringLiteral("%1"), QString::number(Expression::kMaxDepth));
        // Unknown enum words in type attributes are refused with the word quoted.
        QTest::newRow("unknown barcode")
            << QByteArray("<report><page><reportTitle height=\"5\">\n<barcode x=\"0\" y=\"0\" width=\"9\" height=\"5\" type=\"maxicode\">1</barcode>"
                          "</reportTitle></page></report>")
            << "Rapor şablonu okunamadı: %1, satır 2: bilinmeyen barkod türü \"maxicode\"";
        QTest::newRow("unknown chart")
            << QByteArray("<report><page><reportTitle height=\"5\">\n<chart x=\"0\" y=\"0\" width=\"9\" height=\"5\" type=\"line\"/>"
                          "</reportTitle></page></report>")
            << "Rapor şablonu okunamadı: %1, satır 2: bilinmeyen grafik türü \"line\"";
        QTest::newRow("gradient direction")
            << QByteArray("<report><page><reportTitle height=\"5\"><rect x=\"0\" y=\"0\" width=\"9\" height=\"5\" "
                          "gradientStart=\"#fff\" gradientEnd=\"#000\" gradientDirection=\"diagonal\"/></reportTitle></page></report>")
            << "Rapor şablonu okunamadı: %1, satır 1: geçiş yönü horizontal ya da vertical olmalı";
        // 60 MB of blanks packed into some 60 KB: refused before it fills memory.
        const QByteArray bomb = gzip("<report>" + QByteArray(60 * 1024 * 1024, ' '));
        // The compressed data expands to about 60 MB, more than the 50 MB limit in the message.
        QTest::newRow("gzip bomb") << bomb << "Rapor şablonu okunamadı: %1, sıkıştırılmış şablon açılınca 50 MB sınırını aşıyor";
        // Half of a valid gzip stream, so decompression ends before the trailer.
        const QByteArray packed = gzip(toXml(ReportTemplate::emptyReport()));
        QTest::newRow("cut gzip") << packed.left(packed.size() / 2)
                                  << "Rapor şablonu okunamadı: %1, sıkıştırılmış şablon yarıda kesilmiş";
        // With zlib's default ten-byte gzip header, offsets 12 and 13 fall inside the compressed
        // data. zlib's wording for such damage varies, so the empty message leads to a check of
        // the fixed prefix only.
        QByteArray damaged = packed;
        damaged[12] = char(damaged[12] ^ 0x5a);
        damaged[13] = char(damaged[13] ^ 0x5a);
        QTest::newRow("damaged gzip") << damaged << "";
        // "1" followed by 300 "+1" terms; the test expects the depth limit message, not the length
        // one.
        const QByteArray terms = "1" + QByteArray("+1").repeated(300);
        QTest::newRow("chained terms in a visibility condition")
            << QByteArray("<report><page><pageFooter height=\"5\"><text x=\"0\" y=\"0\" width=\"9\" height=\"5\" visible=\""
                          + terms + "\"/></pageFooter></page></report>")
            << QStringLiteral("Rapor şablonu okunamadı: %1, Sayfa altlığı: Rapor ifadesi hatalı: [") + QString::fromLatin1(terms.left(80))
                   + QStringLiteral("…] (ifade %1 düzeyden derin olamaz)").replace(QStringLiteral("%1"), QString::number(Expression::kMaxDepth));
    }
    // A good template is loaded first, so the test can show that a failed load drops it instead of
    // keeping it.
    void loadFailures()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString good = dir.filePath(QStringLiteral("Iyi.xml"));
        ReportTemplate t;
        t.pages.emplace_back();
        t.pages[0].reportTitle = band(BandKind::ReportTitle, 5, {text(0, 50, QStringLiteral("önceki rapor"))});
        writeFile(good, toXml(t));
        const QString bad = dir.filePath(QStringLiteral("Cari_Ekstre.xml"));
        if (!content.isEmpty())
            writeFile(bad, content);

        Report r;
        QVERIFY(r.loadFromFile(good));
        // Proves the good template was really loaded and can be prepared before the bad load.
        QCOMPARE(r.prepare().toText(), QStringLiteral("--- Sayfa 1 ---\nönceki rapor\n"));
        QVERIFY(!r.loadFromFile(bad));
        if (message.isEmpty()) // zlib's own words
            QVERIFY2(r.errorText().contains(QStringLiteral("sıkıştırılmış şablon bozuk")), qPrintable(r.errorText()));
        else
            QCOMPARE(r.errorText(), message.arg(QDir::toNativeSeparators(bad)));
        // The earlier template does not run in its place.
        QVERIFY(!r.hasTemplate());
        // prepare() with no template throws ReportError, and its message must match errorText().
        try {
            r.prepare();
            QFAIL("a report was prepared");
        } catch (const ReportError &e) {
            QCOMPARE(e.message(), r.errorText());
        }
    }
};

QTEST_MAIN(TestReportTemplate)
#include "tst_reporttemplate.moc"

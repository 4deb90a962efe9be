/*
 * Tests the report engine from template to prepared pages. Each test builds a template, either
 * from the XML statement written to a temporary file or in code with the fixture's band and text
 * helpers. It binds datasets opened on a fresh test database, calls prepare, and compares the
 * printed lines, item rectangles or raised errors with fixed expectations. The datasets must be
 * opened before prepare runs. Several tests also check that prepare leaves each bound dataset on
 * the row it held before. The data-driven cases pair a _data slot with the slot of the same name,
 * which reads its row through QFETCH.
 */
#include "Expression.h"
#include "ReportError.h"
#include "ReportFixture.h"

#include "Decimal.h"

#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using namespace report;
using reporttest::band;
using reporttest::lines;
using reporttest::text;

namespace {

// An account statement: accounts grouped by their group, each with its
// movements and a running balance, each movement with its slip lines.
const char kStatement[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<report name="Ekstre">
  <page paper="A4">
    <reportTitle height="10"><text x="0" y="0" width="190" height="8" size="14" style="bold">Cari Ekstre</text></reportTitle>
    <data dataset="Fr_Rapor_Ust" height="6">
      <text x="0" y="0" width="100" height="6">[Fr_Rapor_Ust."UNVANI"]</text>
      <group expression='Fr_Rapor_Ust."GRUP"'>
        <groupHeader height="6"><text x="0" y="0" width="100" height="6">Grup: [Fr_Rapor_Ust."GRUP"]</text></groupHeader>
        <groupFooter height="6">
          <text x="0" y="0" width="60" height="6">Grup toplamı [COUNT()] cari</text>
          <text x="80" y="0" width="30" height="6" align="right" format=",0.00">[SUM(Fr_Rapor_Alt."BORC")]</text>
        </groupFooter>
      </group>
      <data dataset="Fr_Rapor_Alt" height="5">
        <text x="0" y="0" width="25" height="5">[Fr_Rapor_Alt."TARIH"]</text>
        <text x="30" y="0" width="45" height="5">[Fr_Rapor_Alt."ACIKLAMA"]</text>
        <text x="80" y="0" width="30" height="5" align="right" format=",0.00">[Fr_Rapor_Alt."BORC"]</text>
        <text x="110" y="0" width="30" height="5" align="right" format=",0.00">[Fr_Rapor_Alt."ALACAK"]</text>
        <text x="140" y="0" width="30" height="5" align="right" format=",0.00">[RUNSUM(Fr_Rapor_Alt."BORC" - Fr_Rapor_Alt."ALACAK")]</text>
        <data dataset="Fr_Rapor_Detay" height="5">
          <text x="30" y="0" width="45" height="5">[Line#]. [Fr_Rapor_Detay."STOK"]</text>
          <text x="80" y="0" width="30" height="5" format=",0.000">[Fr_Rapor_Detay."MIKTAR"]</text>
          <text x="110" y="0" width="30" height="5" format=",0.00">[Fr_Rapor_Detay."TUTAR"]</text>
        </data>
        <dataFooter height="5">
          <text x="30" y="0" width="45" height="5">Toplam</text>
          <text x="80" y="0" width="30" height="5" format=",0.00">[SUM(Fr_Rapor_Alt."BORC")]</text>
          <text x="110" y="0" width="30" height="5" format=",0.00">[SUM(Fr_Rapor_Alt."ALACAK")]</text>
        </dataFooter>
      </data>
    </data>
    <reportSummary height="6">
      <text x="0" y="0" width="60" height="6">Genel: [COUNT()] cari</text>
      <text x="80" y="0" width="30" height="6" format=",0.00">[SUM(Fr_Rapor_Alt."BORC")]</text>
      <text x="140" y="0" width="30" height="6" format=",0.00">[MAX(Fr_Rapor_Alt."BORC")]</text>
    </reportSummary>
  </page>
</report>
)";

// A numbered list on 100 x 100 mm sheets: 60 mm for rows under the headers,
// 50 mm on the first sheet with its title.
ReportTemplate listTemplate(double summaryHeight)
{
    PageTemplate page;
    page.paper = QStringLiteral("Custom");
    // Worked out from the footer test, the margins are 10 mm on each side, leaving 80 mm of
    // height. Taking away the 10 mm page header, the 5 mm column header and the 5 mm page footer
    // leaves 60 mm, which is 12 rows of 5 mm. The first sheet also loses 10 mm to the title, so it
    // holds 50 mm, which is 10 rows.
    page.customSize = QSizeF(100, 100);
    page.reportTitle = band(BandKind::ReportTitle, 10, {text(0, 80, QStringLiteral("Liste"))});
    page.pageHeader = band(BandKind::PageHeader, 10, {text(0, 80, QStringLiteral("Satırlar"))});
    page.columnHeader = band(BandKind::ColumnHeader, 5, {text(0, 20, QStringLiteral("No")), text(20, 40, QStringLiteral("Ad"))});
    DataBand rows;
    rows.dataset = QStringLiteral("Liste");
    rows.band = band(BandKind::MasterData, 5, {text(0, 20, QStringLiteral("[Liste.\"ID\"]")), text(20, 40, QStringLiteral("[Liste.AD]"))});
    page.data.push_back(rows);
    // The summary height is a parameter so that pageBreaks can test a summary that fits beside the
    // last rows and one that does not.
    page.reportSummary = band(BandKind::ReportSummary, summaryHeight, {text(0, 60, QStringLiteral("Toplam [COUNT()] satır"))});
    // TotalPages# means the footer text can only be final once every page is laid out; pageBreaks
    // and pagesComeOutAsTheyAreLaidOut check that it is filled in.
    page.pageFooter = band(BandKind::PageFooter, 5, {text(0, 80, QStringLiteral("Sayfa [Page#] / [TotalPages#]"))});
    ReportTemplate t;
    t.pages.push_back(page);
    return t;
}

// A report with one text in its title: what the text comes to.
QString evaluateText(const QString &content, const QString &format, const Report::VariableHook &hook = {})
{
    // The report has no datasets, so a name in the content resolves only through the hook or the
    // engine's own names. Any ReportError raised by prepare passes straight out to the caller,
    // which is what templateMistakesStopThePreparation relies on.
    PageTemplate page;
    page.reportTitle = band(BandKind::ReportTitle, 10, {text(0, 190, content, format)});
    ReportTemplate t;
    t.pages.push_back(page);
    Report r;
    r.setTemplate(t);
    r.setVariableHook(hook);
    const PreparedReport prepared = r.prepare();
    const QStringList l = lines(prepared);
    // If the title prints nothing, the result is an empty string rather than an error.
    return l.isEmpty() ? QString() : l.front();
}

// The value is units scaled down by scale decimal places; for example, dec(1250, 2) is 12.50 and
// prints as "12,50" under ",0.00".
QVariant dec(qint64 units, int scale)
{
    return QVariant::fromValue(db::Decimal(units, scale));
}

} // namespace

// Qt Test calls init before, and cleanup after, every test function and every data row. No test
// sees another's database state.
class TestReportEngine : public QObject
{
    Q_OBJECT
private:
    // This is recreated by init for each test, so datasets and their rows never carry over between
    // tests.
    std::unique_ptr<reporttest::Database> m_db;

private Q_SLOTS:
    void init() { m_db = std::make_unique<reporttest::Database>(); }
    void cleanup() { m_db.reset(); }

    // Master, detail and sub-detail on the data layer's master links, with
    // group totals, a running balance per account, data footers and a summary.
    void statementWithDetailsGroupsAndTotals()
    {
        // The two detail queries take :id from their master through setMasterSource. This gives
        // the chain accounts → movements → slip lines that the nested data bands walk.
        auto accounts = m_db->dataset(QStringLiteral("select * from CARI_KART order by GRUP, ID"));
        db::DataSource accountSource(accounts.get());
        auto movements = m_db->dataset(QStringLiteral("select * from CARI_HAREKET where CARI_KART_ID = :id order by TARIH, ID"));
        movements->setMasterSource(&accountSource);
        db::DataSource movementSource(movements.get());
        auto lines_ = m_db->dataset(QStringLiteral("select * from HAREKET_DETAY where CARI_HAREKET_ID = :id order by ID"));
        lines_->setMasterSource(&movementSource);
        accounts->open();
        movements->open();
        lines_->open();
        // The accounts start on a row other than the first, so the later checks can tell whether
        // prepare puts the position back. Ordered by GRUP and ID, row 2 holds the account with ID
        // 1.
        accounts->setRecNo(2);

        QTemporaryDir dir;
        // The template goes through a real file so that loadFromFile and the XML reader are
        // exercised. The QTemporaryDir removes the file when the test ends.
        const QString path = dir.filePath(QStringLiteral("Cari_Ekstre.xml"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(kStatement);
        f.close();

        Report r;
        r.bindDataset(QStringLiteral("Fr_Rapor_Ust"), accounts.get());
        r.bindDataset(QStringLiteral("FR_RAPOR_ALT"), movements.get()); // names match ignoring case
        r.bindDataset(QStringLiteral("Fr_Rapor_Detay"), lines_.get());
        QVERIFY2(r.loadFromFile(path), qPrintable(r.errorText()));
        const PreparedReport prepared = r.prepare();
        QCOMPARE(prepared.pages.size(), 1);
        // Worked totals: the running balance is 1.000,50 − 400,25 = 600,25, then + 250,00 =
        // 850,25. The TOPTAN group sum is 1.250,50 + 0,30 = 1.250,80, and MAX is the 1.000,50
        // invoice. Line# starts again at 1 under each movement. The PERAKENDE account has no
        // movements, so it prints only its name and a group footer with a count of 1 and a sum of
        // 0,00.
        const QStringList expected = {
            QStringLiteral("Cari Ekstre"),
            QStringLiteral("Grup: PERAKENDE"),
            QStringLiteral("Çağlar Yapı"),
            QStringLiteral("Grup toplamı 1 cari;0,00"),
            QStringLiteral("Grup: TOPTAN"),
            QStringLiteral("İPEK TEKSTİL"),
            QStringLiteral("05.01.2024;Fatura;1.000,50;0,00;1.000,50"),
            QStringLiteral("1. Kumaş;10,000;800,50"),
            QStringLiteral("2. İplik;2,500;200,00"),
            QStringLiteral("20.01.2024;Tahsilat;0,00;400,25;600,25"),
            QStringLiteral("01.02.2024;Fatura;250,00;0,00;850,25"),
            QStringLiteral("1. Düğme;100,000;250,00"),
            QStringLiteral("Toplam;1.250,50;400,25"),
            QStringLiteral("Şeker Pazarı"),
            QStringLiteral("01.03.2024;Fatura;0,10;0,00;0,10"),
            QStringLiteral("02.03.2024;Fatura;0,20;0,00;0,30"),
            QStringLiteral("Toplam;0,30;0,00"),
            QStringLiteral("Grup toplamı 2 cari;1.250,80"),
            QStringLiteral("Genel: 3 cari;1.250,80;1.000,50"),
        };
        QCOMPARE(lines(prepared), expected);
        // The datasets are left open on the rows they were on.
        QVERIFY(movements->isActive());
        QCOMPARE(accounts->recNo(), 2);
        QCOMPARE(accounts->value(QStringLiteral("ID")).toInt(), 1);
        // After prepare, the movements dataset still holds the three rows that belong to the
        // restored master row.
        QCOMPARE(movements->recordCount(), 3);

        // Preparing again gives the same pages: no total carries over.
        QCOMPARE(lines(r.prepare()), expected);

        // An account without movements can be left out, with its group, from the
        // print and from the counts; the template keeps the choice when written.
        QByteArray skipping(kStatement);
        // The replace only takes effect if this exact opening tag stays in kStatement. If it did
        // not match, the check on printIfDetailEmpty that follows would fail.
        skipping.replace(R"(<data dataset="Fr_Rapor_Ust" height="6">)",
                         R"(<data dataset="Fr_Rapor_Ust" height="6" printIfDetailEmpty="false">)");
        // The same QFile is reopened, and Truncate drops the old content before the changed
        // template is written.
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(skipping);
        f.close();
        QVERIFY2(r.loadFromFile(path), qPrintable(r.errorText()));
        QVERIFY(!r.reportTemplate().pages[0].data[0].printIfDetailEmpty);
        // expected.mid(4) starts at "Grup: TOPTAN". The whole PERAKENDE group disappears because
        // its only account has no movements. The count drops from 3 to 2, while the sums stay the
        // same because that account added 0,00.
        QStringList withMovements = QStringList{QStringLiteral("Cari Ekstre")} + expected.mid(4);
        withMovements.last() = QStringLiteral("Genel: 2 cari;1.250,80;1.000,50");
        QCOMPARE(lines(r.prepare()), withMovements);
        QCOMPARE(accounts->recNo(), 2);
    }

    // Worked cases: 100 rows fill 10 + 7×12 = 94 rows, leaving 6 (30 mm) plus the 10 mm summary
    // within the last sheet's 60 mm. With 22 rows, 10 + 12 fill two sheets exactly, so the 5 mm
    // summary goes to a third sheet with no rows. With 20 rows, the second sheet holds 10 rows (50
    // mm) plus the 10 mm summary, exactly 60 mm.
    void pageBreaks_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<double>("summaryHeight");
        QTest::addColumn<QList<int>>("rowsPerPage");
        QTest::newRow("first sheet holds 10 rows, the others 12") << 100 << 10.0 << QList<int>{10, 12, 12, 12, 12, 12, 12, 12, 6};
        QTest::newRow("a full last sheet sends the summary to a new one") << 22 << 5.0 << QList<int>{10, 12, 0};
        QTest::newRow("summary fits exactly under the last row") << 20 << 10.0 << QList<int>{10, 10};
        QTest::newRow("no rows") << 0 << 5.0 << QList<int>{0};
    }
    void pageBreaks()
    {
        QFETCH(int, rows);
        QFETCH(double, summaryHeight);
        QFETCH(QList<int>, rowsPerPage);
        // :n is set before open, so the list holds exactly the requested number of rows.
        auto list = m_db->dataset(QStringLiteral("select * from SATIR where ID <= :n order by ID"));
        list->setParam(QStringLiteral("n"), rows);
        list->open();
        Report r;
        r.setTemplate(listTemplate(summaryHeight));
        r.bindDataset(QStringLiteral("Liste"), list.get());
        const PreparedReport prepared = r.prepare();
        QCOMPARE(prepared.pages.size(), rowsPerPage.size());

        // toText marks each page with a "--- Sayfa N ---" line. Splitting on that line leaves one
        // string per page, in order.
        const QStringList pages = prepared.toText().split(QRegularExpression(QStringLiteral("--- Sayfa \\d+ ---\n")), Qt::SkipEmptyParts);
        QCOMPARE(pages.size(), rowsPerPage.size());
        int next = 1;
        for (int p = 0; p < pages.size(); ++p) {
            QStringList l = pages[p].split(u'\n', Qt::SkipEmptyParts);
            const QString where = QStringLiteral("sayfa %1").arg(p + 1);
            // The report title prints on the first sheet only, while the page and column headers
            // repeat on every sheet.
            if (p == 0)
                QCOMPARE(l.takeFirst(), QStringLiteral("Liste"));
            QCOMPARE(l.takeFirst(), QStringLiteral("Satırlar"));
            QCOMPARE(l.takeFirst(), QStringLiteral("No;Ad"));
            // Once the headers, the footer and, on the last sheet, the summary are taken off, only
            // data rows may remain. The footer's "p / total" also proves that TotalPages# was
            // filled in.
            QCOMPARE(l.takeLast(), QStringLiteral("Sayfa %1 / %2").arg(p + 1).arg(pages.size()));
            if (p == pages.size() - 1)
                QCOMPARE(l.takeLast(), QStringLiteral("Toplam %1 satır").arg(rows));
            QVERIFY2(l.size() == rowsPerPage[p], qPrintable(where));
            for (const auto &line : l)
                QCOMPARE(line, QStringLiteral("%1;Satır %1").arg(next++));
        }
        QCOMPARE(next, rows + 1);

        // The page footer sits at the bottom margin of every sheet.
        for (const auto &page : prepared.pages) {
            // This expects the page footer to be the last item of each page. Its bottom at 90 mm
            // is the 100 mm sheet less the 10 mm margin.
            const auto &footer = page.items.back();
            QCOMPARE(footer.rect.bottom(), 90.0);
        }
    }

    void labelsFillLinesAcross()
    {
        auto list = m_db->dataset(QStringLiteral("select * from SATIR where ID <= 7 order by ID"));
        list->open();
        PageTemplate page;
        DataBand labels;
        labels.dataset = QStringLiteral("Etiket");
        labels.columns = 3;
        labels.columnGap = 5;
        labels.band = band(BandKind::MasterData, 30, {text(0, 50, QStringLiteral("[Etiket.AD]"))});
        page.data.push_back(labels);
        ReportTemplate t;
        t.pages.push_back(page);
        Report r;
        r.setTemplate(t);
        r.bindDataset(QStringLiteral("Etiket"), list.get());
        const PreparedReport prepared = r.prepare();
        QCOMPARE(prepared.pages.size(), 1);
        const auto &items = prepared.pages[0].items;
        QCOMPARE(items.size(), 7);
        // The 190 mm usable width of the default sheet, less two 5 mm gaps, gives three columns of
        // 60 mm.
        const double columnWidth = (190 - 2 * 5) / 3.0;
        for (int i = 0; i < 7; ++i) {
            QCOMPARE(items[i].text, QStringLiteral("Satır %1").arg(i + 1));
            // Labels fill across first. Label i sits in column i % 3 and line i / 3; for example,
            // label 4 is at left 10 + 65 = 75 and top 10 + 30 = 40.
            QCOMPARE(items[i].rect.left(), 10 + (i % 3) * (columnWidth + 5));
            QCOMPARE(items[i].rect.top(), 10.0 + (i / 3) * 30);
        }
    }

    void growingTextPushesTheNextBand()
    {
        const QString longText = QStringLiteral("Çok uzun bir açıklama ki dar kutuya sığmayıp birkaç satıra bölünür ve bandı uzatır.");
        PageTemplate page;
        ReportObject note = text(0, 30, longText);
        note.wordWrap = true;
        note.growToFit = true;
        page.reportTitle = band(BandKind::ReportTitle, 6, {note, text(40, 40, QStringLiteral("yan"))});
        page.reportSummary = band(BandKind::ReportSummary, 5, {text(0, 40, QStringLiteral("sonra"))});
        ReportTemplate t;
        t.pages.push_back(page);
        Report r;
        r.setTemplate(t);
        const PreparedReport prepared = r.prepare();
        // The items come out in the order the objects were given: the note, its neighbour, then
        // the summary text.
        const auto &items = prepared.pages[0].items;
        QCOMPARE(items.size(), 3);
        const double grown = items[0].rect.height();
        QVERIFY2(grown > 12, qPrintable(QString::number(grown)));
        QCOMPARE(items[1].rect.height(), 5.0); // the neighbour keeps its size
        QCOMPARE(items[2].rect.top(), 10 + grown + 1); // 1 mm under the text, as in the template
        // Without growing, the band keeps its height.
        t.pages[0].reportTitle->objects[0].growToFit = false;
        r.setTemplate(t);
        // Without growing, the summary starts at the 10 mm top margin plus the title's 6 mm.
        QCOMPARE(r.prepare().pages[0].items[2].rect.top(), 16.0);
    }

    void expressionsAndFormats_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QVariant>("a");
        QTest::addColumn<QString>("expected");
        const QString money = QStringLiteral(",0.00");
        // Under ",0.00", dec(123456789, 3) is 123456.789. It is rounded to two places, grouped
        // with '.' and printed with ',' as the decimal mark.
        QTest::newRow("decimal with separators") << "[A]" << money << dec(123456789, 3) << "123.456,79";
        // The part after ';' formats negative values; its trailing blank is part of the expected
        // text.
        QTest::newRow("negative with sections") << "[A]" << ",0.00 ;-,0.00 " << dec(-123450, 2) << "-1.234,50 ";
        QTest::newRow("decimal without format keeps its places") << "[A]" << "" << dec(150, 2) << "1,50";
        QTest::newRow("date") << "[A]" << money << QVariant(QDate(2024, 1, 5)) << "05.01.2024";
        QTest::newRow("null prints nothing") << "<[A]>" << money << QVariant() << "<>";
        QTest::newRow("mixed with plain text") << "Tutar: [A] TL" << money << dec(1250, 2) << "Tutar: 12,50 TL";
        QTest::newRow("exact decimal sum") << "[0.1 + 0.2 = 0.3]" << "" << QVariant() << "Evet";
        QTest::newRow("exact product") << "[A * 3]" << money << dec(1250, 2) << "37,50";
        QTest::newRow("precedence and parentheses") << "[1 + 2 * 3]-[(1 + 2) * 3]" << "" << QVariant() << "7-9";
        // 10 / 4 gives 2.5, which the money format prints as 2,50.
        QTest::newRow("division") << "[A / 4]" << money << dec(10, 0) << "2,50";
        QTest::newRow("null counts as zero in sums") << "[A + 5]" << "" << QVariant() << "5";
        QTest::newRow("IIF picks by comparison") << "[IIF(A > 100, 'Borçlu', 'Alacaklı')]" << "" << dec(10050, 2) << "Borçlu";
        // With A = 0, evaluating 10 / A would raise the division-by-zero error that the mistakes
        // test expects. Getting "0" shows that the untaken branch is never evaluated.
        QTest::newRow("IIF does not evaluate the other side") << "[IIF(A <> 0, 10 / A, 0)]" << "" << dec(0, 0) << "0";
        QTest::newRow("text joins") << "[A + ' TL']" << "" << QVariant(QStringLiteral("5")) << "5 TL";
        // Both halves fail under plain code-point order: there ı (U+0131) sorts after i, and Ç
        // (U+00C7) sorts after Z. Under Turkish order ı comes before i and Ç before Z, so the
        // whole condition is true.
        QTest::newRow("Turkish order in comparisons") << "[IIF('ılık' < 'irmik' AND NOT 'Zeytin' < 'Çay', 'doğru', 'yanlış')]" << ""
                                                      << QVariant() << "doğru";
        // A ']' inside quotes does not end the bracketed expression.
        QTest::newRow("brackets inside quotes") << "[']']" << "" << QVariant() << "]";
        QTest::newRow("unclosed bracket is plain text") << "a [b" << "" << QVariant() << "a [b";
        // A field left empty comes as NULL or as blank text; both are empty, zero is not.
        const QString emptyOrNot = QStringLiteral("[IIF(A = '', 'boş', 'dolu')]/[IIF(A <> '', 'dolu', 'boş')]/[ISEMPTY(A)]");
        QTest::newRow("null equals empty text") << emptyOrNot << "" << QVariant() << "boş/boş/Evet";
        QTest::newRow("blank text is empty") << emptyOrNot << "" << QVariant(QStringLiteral("  ")) << "boş/boş/Evet";
        QTest::newRow("zero is not empty") << emptyOrNot << "" << dec(0, 0) << "dolu/dolu/Hayır";
        QTest::newRow("text is not empty") << emptyOrNot << "" << QVariant(QStringLiteral("Ziraat")) << "dolu/dolu/Hayır";
    }
    void expressionsAndFormats()
    {
        QFETCH(QString, content);
        QFETCH(QString, format);
        QFETCH(QVariant, a);
        QFETCH(QString, expected);
        // Returning nullopt means the hook does not know the name, so the engine goes on to its
        // own names or reports it as unknown.
        const auto hook = [a](const QString &name) -> std::optional<QVariant> {
            if (name == u"A")
                return a;
            return std::nullopt;
        };
        QCOMPARE(evaluateText(content, format, hook), expected);
    }

    void variablesHookAndEngineNames()
    {
        QStringList asked;
        const auto hook = [&asked](const QString &name) -> std::optional<QVariant> {
            asked << name;
            // The hook matches names without regard to case because the engine passes each name
            // exactly as the template spells it.
            if (name.compare(u"Tutar_Yazi", Qt::CaseInsensitive) == 0)
                return QStringLiteral("Bin Türk Lirası");
            if (name.compare(u"Baslangic_Tarihi", Qt::CaseInsensitive) == 0)
                return QVariant(); // known, but empty here
            return std::nullopt;
        };
        QCOMPARE(evaluateText(QStringLiteral("[tutar_yazi]/[Baslangic_Tarihi]/[page#]"), {}, hook),
                 QStringLiteral("Bin Türk Lirası//1"));
        // Page# never reaches the hook: only the two template names are asked for, each once.
        QCOMPARE(asked, (QStringList{QStringLiteral("tutar_yazi"), QStringLiteral("Baslangic_Tarihi")}));
        // With no hook at all, Date still resolves as an engine name and prints day first.
        QCOMPARE(evaluateText(QStringLiteral("[Date]"), {}), QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));
    }

    void templateMistakesStopThePreparation_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown name") << "[Yok_Boyle]" << "Rapor şablonunda bilinmeyen ad: [Yok_Boyle]";
        QTest::newRow("unbound dataset") << "[Fr_Yok.\"ID\"]" << "Rapor veri kümesi bağlanmamış: Fr_Yok";
        QTest::newRow("syntax") << "[1 +]" << "Rapor ifadesi hatalı: [1 +] (ifade eksik)";
        QTest::newRow("unknown function") << "[KAREKOK(4)]" << "Rapor ifadesi hatalı: [KAREKOK(4)] (bilinmeyen işlev KAREKOK)";
        QTest::newRow("division by zero") << "[1 / 0]" << "Rapor hesabında sıfıra bölme.";
        QTest::newRow("ISEMPTY takes one value") << "[ISEMPTY(1, 2)]" << "Rapor ifadesi hatalı: [ISEMPTY(1, 2)] (ISEMPTY bir değer alır)";
        // Runaway expressions are refused, not evaluated until the stack runs out; the
        // message quotes only their start.
        const QString deep = QStringLiteral("ifade %1 düzeyden derin olamaz").arg(Expression::kMaxDepth);
        const QString tooLong = QStringLiteral("ifade %1 karakterden uzun olamaz").arg(Expression::kMaxExpressionLength);
        auto runaway = [](const QString &e, const QString &why) {
            // The message quotes only the first 80 characters of the runaway expression, followed
            // by an ellipsis.
            return QStringLiteral("Rapor ifadesi hatalı: [%1…] (%2)").arg(e.left(80), why);
        };
        // At 14001 characters this is refused for its length even though it is also too deep. The
        // expected message shows that the length check comes first.
        const QString parens = QString(7000, u'(') + u'1' + QString(7000, u')');
        const QString signs = QString(3000, u'-') + u'1';
        const QString nots = QStringLiteral("NOT ").repeated(900) + u'1';
        // At 3001 characters this passes the length check. The chained binary operators still
        // count as nesting and exceed the depth limit.
        const QString terms = QStringLiteral("1").append(QStringLiteral("+1").repeated(1500));
        const QString calls = QStringLiteral("IIF(1,").repeated(300) + u'1' + QStringLiteral(",0)").repeated(300);
        // At 66001 characters this is refused for its length, unlike the 3001-character chain of
        // the same shape.
        const QString longTerms = QStringLiteral("1").append(QStringLiteral("+1").repeated(33000));
        QTest::newRow("7000 nested parentheses") << u'[' + parens + u']' << runaway(parens, tooLong);
        QTest::newRow("201 nested parentheses") << u'[' + QString(201, u'(') + u'1' + QString(201, u')') + u']'
                                                << runaway(QString(201, u'(') + u'1' + QString(201, u')'), deep);
        QTest::newRow("chained signs") << u'[' + signs + u']' << runaway(signs, deep);
        QTest::newRow("chained NOT") << u'[' + nots + u']' << runaway(nots, deep);
        QTest::newRow("chained terms") << u'[' + terms + u']' << runaway(terms, deep);
        QTest::newRow("nested calls") << u'[' + calls + u']' << runaway(calls, deep);
        QTest::newRow("66000 chained terms") << u'[' + longTerms + u']' << runaway(longTerms, tooLong);
    }
    void templateMistakesStopThePreparation()
    {
        QFETCH(QString, content);
        QFETCH(QString, message);
        // Reaching QFAIL means prepare returned normally. An exception of another type is not
        // caught here and so also fails the test.
        try {
            evaluateText(content, {});
            QFAIL("no error");
        } catch (const ReportError &e) {
            QCOMPARE(e.message(), message);
        }
    }

    // A band's filter leaves rows out of the print, the aggregates and Line#;
    // an object's visibility condition leaves the object out of that row alone.
    void filteredRowsAndHiddenObjects()
    {
        auto list = m_db->dataset(QStringLiteral("select * from SATIR order by ID"));
        list->open();
        ReportTemplate t;
        t.pages.emplace_back();
        PageTemplate &page = t.pages[0];
        DataBand rows;
        rows.dataset = QStringLiteral("Liste");
        // The filter keeps row 2 and the rows whose TUTAR exceeds 145. Line#, COUNT and SUM see
        // only those rows, which is why Line# runs from 1 to 5.
        rows.filter = QStringLiteral("Liste.TUTAR > 145 OR Liste.ID = 2");
        ReportObject marked = text(60, 30, QStringLiteral("çift"));
        marked.visibleWhen = QStringLiteral("Liste.ID = 98 OR Liste.ID = 100");
        rows.band = band(BandKind::MasterData, 5,
                         {text(0, 20, QStringLiteral("[Line#]")), text(20, 40, QStringLiteral("[Liste.AD]")), marked});
        page.data.push_back(rows);
        page.reportSummary = band(BandKind::ReportSummary, 5,
                                  {text(0, 40, QStringLiteral("[COUNT()] satır")),
                                   text(40, 40, QStringLiteral("[SUM(Liste.TUTAR)]"), QStringLiteral(",0.00"))});
        Report r;
        r.setTemplate(t);
        r.bindDataset(QStringLiteral("Liste"), list.get());
        // The list is moved to row 50 before preparing, so the check after prepare shows that the
        // position is restored.
        list->setRecNo(50);
        const PreparedReport prepared = r.prepare();
        QCOMPARE(lines(prepared), (QStringList{"1;Satır 2", "2;Satır 97", "3;Satır 98;çift", "4;Satır 99", "5;Satır 100;çift",
                                               "5 satır;594,00"}));
        // The rows printed one under another: a hidden object takes no room.
        QCOMPARE(prepared.pages[0].items[3].rect.top() - prepared.pages[0].items[0].rect.top(), 5.0);
        QCOMPARE(list->recNo(), 50);

        // No row passes: the band prints nothing, the summary counts none.
        t.pages[0].data[0].filter = QStringLiteral("Liste.ID > 1000");
        r.setTemplate(t);
        QCOMPARE(lines(r.prepare()), QStringList{"0 satır;0,00"});
    }

    // A picture is read only from a regular file: a pipe would wait for a
    // writer for ever, a directory is no picture.
    void picturesReadOnlyRegularFiles()
    {
        QTemporaryDir dir;
        const QString fifo = dir.filePath(QStringLiteral("logo.png"));
        // The named pipe is given a .png suffix, so a picture cannot be told apart from it by name
        // alone.
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        const QString png = dir.filePath(QStringLiteral("gercek.png"));
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(Qt::red);
        QVERIFY(image.save(png));
        ReportTemplate t;
        t.pages.emplace_back();
        std::vector<ReportObject> objects;
        for (const QString &file : {fifo, dir.path(), png}) {
            ReportObject picture;
            picture.kind = ObjectKind::Picture;
            picture.rect = QRectF(0, 0, 10, 10);
            picture.file = file;
            objects.push_back(picture);
        }
        t.pages[0].reportTitle = band(BandKind::ReportTitle, 12, objects);
        Report r;
        r.setTemplate(t);
        const PreparedReport prepared = r.prepare();
        const auto &items = prepared.pages[0].items;
        // All three pictures still take part in the page. Only the image of the pipe and of the
        // directory stays empty.
        QCOMPARE(items.size(), 3);
        QVERIFY(items[0].image.isNull());
        QVERIFY(items[1].image.isNull());
        QCOMPARE(items[2].image.size(), QSize(4, 4));
    }

    // Each page is handed over as soon as it is laid out, before the list's
    // later rows are even fetched; a plain [TotalPages#] is filled in after the
    // one run, while a template that computes with the count is laid out twice
    // and hands over only the pages of its second run.
    void pagesComeOutAsTheyAreLaidOut_data()
    {
        QTest::addColumn<QString>("footer");
        QTest::addColumn<QString>("firstFooter");
        QTest::addColumn<QString>("firstFooterHandedOver");
        // In the handed-over copy the count is the engine's placeholder mark. By the time prepare
        // returns it has been replaced with 9: 94 rows on eight sheets, then 6 rows and the
        // summary on the ninth.
        QTest::newRow("plain count") << "Sayfa [Page#] / [TotalPages#]" << "Sayfa 1 / 9"
                                     << QStringLiteral("Sayfa 1 / ") + Report::totalPagesMark();
        // A count used in arithmetic or under a format cannot be patched in later, so it forces a
        // first counting run. Page 1 then already shows 9 − 1 = 8.
        QTest::newRow("count computed with") << "Kalan [TotalPages# - Page#]" << "Kalan 8" << "Kalan 8";
        QTest::newRow("count formatted") << "[TotalPages#]" << "9,00" << "9,00";
    }
    void pagesComeOutAsTheyAreLaidOut()
    {
        QFETCH(QString, footer);
        QFETCH(QString, firstFooter);
        QFETCH(QString, firstFooterHandedOver);
        auto list = m_db->dataset(QStringLiteral("select * from SATIR order by ID"));
        // Fetching five rows at a time lets fetchedCount show how far reading had got when page 1
        // was handed over.
        list->setFetchBatch(5);
        list->open();
        ReportTemplate t = listTemplate(10);
        t.pages[0].pageFooter->objects[0].text = footer;
        // Only this data row adds a number format, which turns the count into a formatted number.
        if (QTest::currentDataTag() == QByteArray("count formatted"))
            t.pages[0].pageFooter->objects[0].format = QStringLiteral(",0.00");
        Report r;
        r.setTemplate(t);
        r.bindDataset(QStringLiteral("Liste"), list.get());
        QList<int> handed;
        int fetchedAtFirstPage = -1;
        QString footerHandedOver;
        // The first argument leaves progress reporting out. The callback receives each page with
        // its number counted from 1.
        const PreparedReport prepared = r.prepare({}, [&](const PreparedPage &page, int pageNo) {
            handed << pageNo;
            if (pageNo == 1) {
                fetchedAtFirstPage = list->fetchedCount();
                footerHandedOver = page.items.back().text;
            }
        });
        QCOMPARE(prepared.pages.size(), 9);
        QCOMPARE(handed, (QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
        QCOMPARE(footerHandedOver, firstFooterHandedOver);
        QCOMPARE(prepared.pages[0].items.back().text, firstFooter);
        QVERIFY(!prepared.toText().contains(Report::totalPagesMark()));
        if (footer.contains(u'-') || QTest::currentDataTag() == QByteArray("count formatted"))
            QCOMPARE(fetchedAtFirstPage, 100); // the counting run read them all
        else
            QVERIFY2(fetchedAtFirstPage < 100, qPrintable(QString::number(fetchedAtFirstPage)));
        QCOMPARE(list->fetchedCount(), 100);
    }

    void cancellingStopsAndPutsTheDatasetBack()
    {
        auto list = m_db->dataset(QStringLiteral("select * from SATIR order by ID"));
        list->open();
        list->setRecNo(40);
        Report r;
        r.setTemplate(listTemplate(5));
        r.bindDataset(QStringLiteral("Liste"), list.get());
        int calls = 0;
        // The callback returns false once 30 rows have been counted. The expected 30 calls show
        // that it runs once per row, starting with rows = 1.
        const PreparedReport prepared = r.prepare([&calls](int pages, int rows) {
            ++calls;
            return rows < 30;
        });
        QVERIFY(prepared.cancelled);
        QVERIFY(prepared.pages.isEmpty());
        QCOMPARE(calls, 30);
        // A cancelled preparation returns no pages yet still puts the dataset back on row 40.
        QCOMPARE(list->recNo(), 40);
    }
};

// This supplies main, which creates the application object and runs every slot of
// TestReportEngine.
QTEST_MAIN(TestReportEngine)
#include "tst_reportengine.moc"

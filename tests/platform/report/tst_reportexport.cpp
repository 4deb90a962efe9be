#include "ReportExport.h"
#include "ReportFixture.h"
#include "ReportProgress.h"
#include "XlsVerifier.h"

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

    void csvIsUtf8WithBomAndQuotesWhatItMust()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("rapor.csv"));
        QString error;
        QVERIFY2(exportCsv(twoPages(), path, &error), qPrintable(error));
        const QByteArray bytes = readAll(path);
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
        const QStringList lines = QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n"));
        QCOMPARE(lines, QStringList({QStringLiteral("Ünvan;İl;Tutar"), QStringLiteral("Sayfa 1"),
                                     QStringLiteral("\"Şahin; \"\"Öztürk\"\"\";ığdır ÇAĞLAR"), QStringLiteral("Sayfa 2"),
                                     QString()}));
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

    void writeFailuresSayWhichFile_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("kind");
        QTest::newRow("html") << 0 << QStringLiteral("HTML dosyası yazılamadı");
        QTest::newRow("csv") << 1 << QStringLiteral("CSV dosyası yazılamadı");
        QTest::newRow("xls") << 2 << QStringLiteral("Dosya yazılamadı");
        QTest::newRow("text") << 3 << QStringLiteral("Metin dosyası yazılamadı");
    }

    void writeFailuresSayWhichFile()
    {
        QFETCH(int, format);
        QFETCH(QString, kind);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("olmayan/rapor.dosya"));
        using Export = bool (*)(const PreparedReport &, const QString &, QString *);
        const Export html = [](const PreparedReport &r, const QString &p, QString *e) { return exportHtml(r, p, e); };
        const Export exports[] = {html, exportCsv, exportXls, exportText};
        QString error;
        QVERIFY(!exports[format](twoPages(), path, &error));
        QVERIFY2(error.startsWith(kind), qPrintable(error));
        QVERIFY2(error.contains(QStringLiteral("rapor.dosya")), qPrintable(error));
        QVERIFY(!QFile::exists(path));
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

#include "PreviewWindow.h"
#include "ReportFixture.h"

#include <QLabel>
#include <QPrinter>
#include <QToolButton>
#include <QtTest>

using namespace report;
using reporttest::band;
using reporttest::text;

namespace {

// Four A4 pages: two page templates, each a title page and a tall summary.
PreparedReport fourPages()
{
    PageTemplate page;
    page.pageFooter = band(BandKind::PageFooter, 5, {text(0, 50, QStringLiteral("Sayfa [Page#]"))});
    page.reportTitle = band(BandKind::ReportTitle, 10, {text(0, 50, QStringLiteral("Başlık"))});
    page.reportSummary = band(BandKind::ReportSummary, 270, {});
    ReportTemplate t;
    t.pages = {page, page};
    Report r;
    r.setTemplate(t);
    return r.prepare();
}

QToolButton *buttonNamed(QWidget *window, const QString &text)
{
    for (auto *b : window->findChildren<QToolButton *>())
        if (b->text() == text)
            return b;
    return nullptr;
}

int pdfPages(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray pdf = f.readAll();
    return int(pdf.count("/Type /Page\n") + pdf.count("/Type /Page "));
}

} // namespace

class TestPreviewWindow : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void navigationAndZoom()
    {
        PreviewWindow w(fourPages());
        QCOMPARE(w.pageCount(), 4);
        auto *label = w.findChild<QLabel *>();
        QVERIFY(label);
        auto *next = buttonNamed(&w, QStringLiteral(">"));
        auto *prior = buttonNamed(&w, QStringLiteral("<"));
        auto *last = buttonNamed(&w, QStringLiteral(">|"));
        QVERIFY(next && prior && last);
        QVERIFY(!prior->isEnabled());
        next->click();
        QCOMPARE(w.pageIndex(), 1);
        QVERIFY(prior->isEnabled());
        last->click();
        QCOMPARE(w.pageIndex(), 3);
        QVERIFY(!next->isEnabled());
        w.setPage(9);
        QCOMPARE(w.pageIndex(), 3);
        const auto labels = w.findChildren<QLabel *>();
        QVERIFY(std::any_of(labels.begin(), labels.end(), [](QLabel *l) { return l->text() == QStringLiteral("Sayfa 4 / 4"); }));

        // 100 % is the sheet's real size at the screen's resolution.
        const QSize normal = w.pageImageSize();
        QCOMPARE(normal.width(), qRound(210 * w.logicalDpiX() * w.devicePixelRatioF() / 25.4));
        w.zoomIn();
        QCOMPARE(w.zoom(), 1.25);
        QVERIFY(qAbs(w.pageImageSize().width() - normal.width() * 1.25) <= 1);
        w.zoomOut();
        w.zoomOut();
        QCOMPARE(w.zoom(), 0.75);
        w.setZoom(100);
        QCOMPARE(w.zoom(), 4.0);
    }

    void printsTheChosenPagesAndExports()
    {
        PreviewWindow w(fourPages());
        QTemporaryDir dir;
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(QStringLiteral("baski.pdf")));
        w.printTo(printer, 2, 3);
        QCOMPARE(pdfPages(printer.outputFileName()), 2);
        QVERIFY(w.exportPdfTo(dir.filePath(QStringLiteral("hepsi.pdf"))));
        QCOMPARE(pdfPages(dir.filePath(QStringLiteral("hepsi.pdf"))), 4);
    }
};

QTEST_MAIN(TestPreviewWindow)
#include "tst_previewwindow.moc"

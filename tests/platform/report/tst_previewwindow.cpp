/*
 * Tests the report preview window: paging and zoom, find, printing, every export format, saving
 * and reopening a prepared report, page setup, and showing a report while it is still being
 * prepared. Helpers in the anonymous namespace build a four-page report, look up tool buttons,
 * labels and export actions by their visible text, count PDF pages and hook the static file
 * choosers. Tests that show the preview modally first register a callback with
 * testsupport::whenModalShows, then call previewWhilePreparing, which returns only after that
 * callback rejects the window; the callback stores what it saw in locals that are checked
 * afterwards. The static PreviewWindow::exportFileChooser and openFileChooser hooks are shared by
 * the whole process, so each test puts them back to nullptr.
 */
#include "ModalWindows.h"
#include "PageSetupDialog.h"
#include "PreviewWindow.h"
#include "ReportFixture.h"
#include "ReportProgress.h"
#include "TextFiles.h"
#include "Values.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPrinter>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <QToolButton>
#include "MessageRecorder.h"

#include <QtTest>

using namespace report;
using reporttest::band;
using reporttest::text;

namespace {

// Four A4 pages: two page templates, each a title page and a tall summary.
PreparedReport fourPages()
{
    // Used twice, this template gives two pages each: the title page and the page its 270 mm
    // summary is pushed to. "Başlık" then lands on pages 0 and 2, and the footer puts "Sayfa" on
    // all four pages, which the find and keyboard tests count on.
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

// Returns the first tool button whose text matches exactly, or nullptr. Several tests call through
// the result without a check, so a renamed button crashes the test instead of failing it.
QToolButton *buttonNamed(QWidget *window, const QString &text)
{
    for (auto *b : window->findChildren<QToolButton *>())
        if (b->text() == text)
            return b;
    return nullptr;
}

// Counts page dictionaries by searching the raw bytes; the character after "/Type /Page" must be a
// newline or space so that "/Type /Pages" (the page tree) is not counted. An unreadable file gives
// -1, which never matches an expected count.
int pdfPages(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray pdf = f.readAll();
    return int(pdf.count("/Type /Page\n") + pdf.count("/Type /Page "));
}

// Gives the first label whose text starts with the prefix, or an empty string: "Sayfa" finds the
// page counter and "1 / " finds the find counter.
QString labelText(QWidget *window, const QString &startsWith)
{
    for (auto *l : window->findChildren<QLabel *>())
        if (l->text().startsWith(startsWith))
            return l->text();
    return {};
}

// The export actions sit in the menu of the "Dışa Aktar" button; nullptr comes back when the
// button, its menu or a matching action is missing.
QAction *exportAction(QWidget *window, const QString &text)
{
    QToolButton *exportButton = buttonNamed(window, QStringLiteral("Dışa Aktar"));
    if (!exportButton || !exportButton->menu())
        return nullptr;
    for (QAction *a : exportButton->menu()->actions())
        if (a->text() == text)
            return a;
    return nullptr;
}

// Sets PreviewWindow::exportFileChooser for one test and records the filters it was asked with.
struct ChooserHook
{
    // The lambda captures this, so the hook must stay where it was built and outlive every export
    // it answers. It gives the same answer on every call; an empty answer is taken as a cancel in
    // exportMenuCancelAndFailure.
    explicit ChooserHook(QString answer)
    {
        PreviewWindow::exportFileChooser = [this, answer](const QString &filter) {
            filters << filter;
            return answer;
        };
    }
    // Clearing the hook keeps later tests from calling a lambda whose captured object is gone.
    ~ChooserHook() { PreviewWindow::exportFileChooser = nullptr; }
    QStringList filters;
    ui::MessageRecorder told; // where the file went
};

// A list of the test database's 100 rows on 100 x 100 mm sheets (7 pages)
// whose rows take a few milliseconds each, so that its preparation runs long.
struct SlowList
{
    // Declared before list because members are built in declaration order and list's initializer
    // calls db.dataset; they are destroyed in reverse, so the dataset goes before its database
    // copy.
    reporttest::Database db;
    std::unique_ptr<db::Dataset> list = db.dataset(QStringLiteral("select * from SATIR order by ID"));
    Report report;
    // Counts hook calls. showsTheFirstPagesWhilePreparing expects exactly 100 of them after a full
    // preparation, and closingThePreviewStopsThePreparation expects fewer.
    int rows = 0;

    SlowList()
    {
        // Opened before binding. closingThePreviewStopsThePreparation checks that recNo is 1 again
        // after an interrupted preview.
        list->open();
        PageTemplate page;
        page.paper = QStringLiteral("Custom");
        page.customSize = QSizeF(100, 100);
        DataBand data;
        data.dataset = QStringLiteral("Liste");
        data.band = band(BandKind::MasterData, 5, {text(0, 40, QStringLiteral("[Liste.AD][Yavas]"))});
        page.data.push_back(data);
        page.pageFooter = band(BandKind::PageFooter, 5, {text(0, 80, QStringLiteral("Sayfa [Page#] / [TotalPages#]"))});
        ReportTemplate t;
        t.pages.push_back(page);
        report.setTemplate(t);
        report.bindDataset(QStringLiteral("Liste"), list.get());
        // "[Yavas]" is not a dataset field, so this hook answers it on each row: it sleeps 4 ms
        // and returns an empty string, adding nothing to the text. 100 rows × 4 ms ≈ 400 ms, long
        // enough for the window to come up before the last page.
        report.setVariableHook([this](const QString &) -> std::optional<QVariant> {
            ++rows;
            QThread::msleep(4);
            return QString();
        });
    }
};

// Runs `act` on the preview once it holds the finished report.
void whenPrepared(PreviewWindow *preview, std::function<void()> act)
{
    // Polls every 5 ms with a single-shot timer parented to the preview, so a pending check dies
    // with the window; rescheduling instead of blocking keeps the event loop, and so the
    // preparation, running.
    QTimer::singleShot(5, preview, [preview, act] {
        if (preview->isPreparing())
            whenPrepared(preview, act);
        else
            act();
    });
}

} // namespace

// Lets QTest columns and QFETCH carry the export format enum in everyExportStopsBetweenPages.
Q_DECLARE_METATYPE(report::PreviewWindow::ExportFormat)

class TestPreviewWindow : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // A long report's preview is up with its first pages while the rest is
    // laid out: the page count reads as still growing, and printing, export
    // and find wait for the finished report, which then has the right count.
    void showsTheFirstPagesWhilePreparing()
    {
        SlowList slow;
        // Each flag starts at the opposite of what the test expects, so a callback that never runs
        // makes the checks fail.
        bool preparingWhenUp = false, printWhenUp = true, findWhenUp = true, printAfter = false;
        int pagesWhenUp = 0;
        QString labelWhenUp, labelAfter, textAfter;
        // The locals are captured by reference; this is only valid because previewWhilePreparing
        // returns after the callback rejects the window.
        testsupport::whenModalShows<PreviewWindow>([&](PreviewWindow *preview) {
            preparingWhenUp = preview->isPreparing();
            pagesWhenUp = preview->pageCount();
            labelWhenUp = labelText(preview, QStringLiteral("Sayfa"));
            printWhenUp = buttonNamed(preview, QStringLiteral("Yazdır"))->isEnabled();
            // Takes the first line edit as the find box.
            findWhenUp = preview->findChild<QLineEdit *>()->isEnabled();
            QVERIFY(!preview->pageImageSize().isEmpty());
            // The window is rejected only after preparation ends, so previewWhilePreparing returns
            // with the whole report.
            whenPrepared(preview, [&, preview] {
                labelAfter = labelText(preview, QStringLiteral("Sayfa"));
                printAfter = buttonNamed(preview, QStringLiteral("Yazdır"))->isEnabled();
                textAfter = preview->report().toText();
                preview->reject();
            });
        });
        previewWhilePreparing(slow.report, nullptr, QStringLiteral("Liste"));
        QVERIFY(preparingWhenUp);
        // While the window is up, some but not all of the 7 pages exist; the actual count is
        // printed on failure.
        QVERIFY2(pagesWhenUp >= 1 && pagesWhenUp < 7, qPrintable(QString::number(pagesWhenUp)));
        // While preparing, the counter reads the pages made so far plus "(hazırlanıyor...)"; for
        // example, with 3 pages done, "Sayfa 1 / 3 (hazırlanıyor...)".
        QCOMPARE(labelWhenUp, QStringLiteral("Sayfa 1 / %1 (hazırlanıyor...)").arg(pagesWhenUp));
        QVERIFY(!printWhenUp);
        QVERIFY(!findWhenUp);
        QCOMPARE(labelAfter, QStringLiteral("Sayfa 1 / 7"));
        QVERIFY(printAfter);
        QVERIFY(textAfter.contains(QStringLiteral("Sayfa 1 / 7")));
        QVERIFY(textAfter.contains(QStringLiteral("Sayfa 7 / 7")));
        // Each of the 100 rows was evaluated exactly once, none twice after the preview was up.
        QCOMPARE(slow.rows, 100);
    }

    // However short the work, its progress box never comes up after it: not over the
    // finished preview of a one-row report, not over the message that an export was written.
    void progressBoxGoesWithTheWork()
    {
        // Looks for any visible QProgressDialog among the top-level windows.
        const auto progressShown = [] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (qobject_cast<QProgressDialog *>(w) && w->isVisible())
                    return true;
            return false;
        };
        reporttest::Database db;
        // A single row keeps the preparation far shorter than the progress box's delay.
        std::unique_ptr<db::Dataset> one = db.dataset(QStringLiteral("select * from SATIR where ID = 1"));
        one->open();
        PageTemplate page;
        DataBand data;
        data.dataset = QStringLiteral("Liste");
        data.band = band(BandKind::MasterData, 5, {text(0, 40, QStringLiteral("[Liste.AD]"))});
        page.data.push_back(data);
        ReportTemplate t;
        t.pages.push_back(page);
        Report r;
        r.setTemplate(t);
        r.bindDataset(QStringLiteral("Liste"), one.get());

        QTemporaryDir dir;
        // Reset before the checks below, because a failing QVERIFY returns early and would leave a
        // hook holding a reference to the destroyed dir.
        PreviewWindow::exportFileChooser = [&dir](const QString &) { return dir.filePath(QStringLiteral("tek.pdf")); };
        bool overPreview = true, overMessage = true, told = false;
        testsupport::whenModalShows<PreviewWindow>([&](PreviewWindow *preview) {
            QTest::qWait(800); // past the box's 500 ms
            overPreview = progressShown();
            // Registered before exportPdf, which shows the "file saved" box modally; the callback
            // waits past the delay, looks for the progress box, then accepts.
            testsupport::whenModalShows<QMessageBox>([&](QMessageBox *box) {
                told = true;
                QTest::qWait(800);
                overMessage = progressShown();
                box->accept();
            });
            // Writes tek.pdf through the chooser set above, then the window is closed so
            // previewWhilePreparing returns.
            preview->exportPdf();
            preview->reject();
        });
        previewWhilePreparing(r, nullptr, QStringLiteral("Tek"));
        PreviewWindow::exportFileChooser = nullptr;
        QVERIFY(!overPreview);
        QVERIFY(told);
        QVERIFY(!overMessage);
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral("tek.pdf"))));
    }

    // A balance list of 500 pages saved from the preview and opened again prints the same
    // pages: the same texts, the same pictures of the pages, the same outline; a damaged
    // file is refused with a Turkish sentence and leaves the pages shown as they were.
    void savedReportOpensAsItWasPrepared()
    {
        reporttest::Database db;
        // The recursive query against Firebird's one-row rdb$database yields rows i = 1..500; row
        // 251, for example, gives UNVANI "Hesap 251" and BAKIYE 3137.5.
        std::unique_ptr<db::Dataset> accounts = db.dataset(QStringLiteral(
            "with recursive n as (select 1 as i from rdb$database union all select i + 1 from n where i < 500) "
            "select i as SIRA, 'Hesap ' || i as UNVANI, i * 12.5 as BAKIYE from n"));
        accounts->open();
        PageTemplate page;
        DataBand data;
        data.dataset = QStringLiteral("Liste");
        // One outline entry per row, giving the 500 entries checked below.
        data.outline = QStringLiteral("Liste.\"UNVANI\"");
        ReportObject boxed = text(0, 80, QStringLiteral("[Liste.\"UNVANI\"]"));
        // Frame, fill and gradient, together with the QR barcode, give the page picture comparison
        // more to check than plain text.
        boxed.frame = Frame::all(0.3);
        boxed.fill = QColor(230, 235, 245);
        boxed.gradient = Gradient{QColor(230, 235, 245), QColor(255, 255, 255), Qt::Horizontal};
        ReportObject code = text(100, 60, QStringLiteral("HSP-[Liste.\"SIRA\"]"));
        code.kind = ObjectKind::Barcode;
        code.rect.setHeight(20);
        code.barcode = BarcodeType::Qr;
        // A 250 mm band leaves room for one row per page, so the 500 rows make 500 pages.
        data.band = band(BandKind::MasterData, 250,
                         {boxed, text(100, 40, QStringLiteral("[Liste.\"BAKIYE\"]"), QStringLiteral(",0.00")), code});
        page.data.push_back(data);
        page.pageFooter = band(BandKind::PageFooter, 5, {text(0, 80, QStringLiteral("Sayfa [Page#] / [TotalPages#]"))});
        ReportTemplate t;
        t.pages.push_back(page);
        Report r;
        r.setTemplate(t);
        r.bindDataset(QStringLiteral("Liste"), accounts.get());
        PreparedReport prepared = r.prepare();
        prepared.name = QStringLiteral("Bakiye Listesi");
        QCOMPARE(prepared.pages.size(), 500);
        QCOMPARE(prepared.outline.size(), 500);

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("bakiye.hrp"));
        // Only the saved file links the two windows; the report is prepared directly, not through
        // a preview.
        PreviewWindow saved(prepared);
        QString error;
        QVERIFY2(saved.saveTo(path, &error), qPrintable(error));

        // Starts with four pages, so a good open must replace them with 500, and the failed open
        // at the end must leave those 500.
        PreviewWindow opened(fourPages());
        QVERIFY2(opened.openFrom(path, &error), qPrintable(error));
        const PreparedReport &loaded = opened.report();
        QCOMPARE(loaded.name, prepared.name);
        QCOMPARE(loaded.pages.size(), 500);
        QCOMPARE(loaded.toText(), prepared.toText());
        // Compares the pictures of the first, middle and last pages.
        for (const int p : {0, 249, 499})
            QCOMPARE(renderImage(loaded.pages[p], 60), renderImage(prepared.pages[p], 60));
        QCOMPARE(loaded.outline.size(), 500);
        // Entry 250 belongs to the 251st row.
        QCOMPARE(loaded.outline[250].text, QStringLiteral("Hesap 251"));
        // With one row per page, outline entry 250 leads to page 250.
        opened.goToOutlineEntry(250);
        QCOMPARE(opened.pageIndex(), 250);
        QVERIFY(buttonNamed(&opened, QStringLiteral("Ana Hatlar"))->isEnabled());
        // "Dosya" / "Aç..." reads the file the user picks.
        PreviewWindow viaMenu(fourPages());
        PreviewWindow::openFileChooser = [&path](const QString &) { return path; };
        // Action 1 of the "Dosya" menu is taken to be "Aç..."; reordering that menu breaks this
        // line.
        buttonNamed(&viaMenu, QStringLiteral("Dosya"))->menu()->actions().at(1)->trigger();
        PreviewWindow::openFileChooser = nullptr;
        QCOMPARE(viaMenu.pageCount(), 500);

        // Cut short: refused, the pages shown stay.
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        file.close();
        const QString cut = dir.filePath(QStringLiteral("kesik.hrp"));
        QFile cutFile(cut);
        QVERIFY(cutFile.open(QIODevice::WriteOnly));
        // Keeps the first half of the bytes to make a cut-short file.
        cutFile.write(bytes.left(bytes.size() / 2));
        cutFile.close();
        QVERIFY(!opened.openFrom(cut, &error));
        // The refusal must name the file and contain "bozuk".
        QVERIFY2(error.contains(QStringLiteral("kesik.hrp")) && error.contains(QStringLiteral("bozuk")), qPrintable(error));
        // The failed open left the 500 loaded pages in place.
        QCOMPARE(opened.pageCount(), 500);
    }

    // "Sayfa Ayarları" lays the report out anew on the paper, orientation and margins chosen,
    // so the pages printed and exported are the new ones; "Vazgeç" keeps the pages.
    void pageSetupLaysTheReportOutAnew()
    {
        PageTemplate page;
        page.reportTitle = band(BandKind::ReportTitle, 10, {text(0, 50, QStringLiteral("Başlık"))});
        ReportTemplate t;
        t.pages = {page};
        Report r;
        r.setTemplate(t);
        PreviewWindow w(r.prepare());
        // The callback writes the chosen setup into r and prepares again; the window shows the
        // pages it returns. r is captured by reference and outlives w's use of it.
        w.setPageSetup(pageSetupOf(r.reportTemplate()), [&r](const PageSetup &setup, QWidget *) {
            r.setPageSetup(setup);
            return std::optional<PreparedReport>(r.prepare());
        });
        QToolButton *setupButton = buttonNamed(&w, QStringLiteral("Sayfa Ayarları"));
        QVERIFY(setupButton && !setupButton->isHidden());
        // The dialog's boxes in their order: paper, orientation; custom width, height, then the margins.
        testsupport::whenModalShows<PageSetupDialog>([](PageSetupDialog *dialog) {
            const auto combos = dialog->findChildren<QComboBox *>();
            // Paper is chosen by its item data, not by index; orientation index 1 and spin box 2
            // (the first margin, after custom width and height) rely on the order noted above.
            combos.at(0)->setCurrentIndex(combos.at(0)->findData(QStringLiteral("A5")));
            combos.at(1)->setCurrentIndex(1);
            dialog->findChildren<QDoubleSpinBox *>().at(2)->setValue(25);
            dialog->accept();
        });
        setupButton->click();
        // A5 is 148 × 210 mm, so the second orientation gives 210 wide by 148 high, and the title
        // now starts at the 25 mm margin.
        QCOMPARE(w.report().pages.first().size, QSizeF(210, 148));
        QCOMPARE(w.report().pages.first().items.first().rect.left(), 25.0);
        // The orientation is changed but the dialog is cancelled, so the landscape pages stay.
        testsupport::whenModalShows<PageSetupDialog>([](PageSetupDialog *dialog) {
            dialog->findChildren<QComboBox *>().at(1)->setCurrentIndex(0);
            dialog->reject();
        });
        setupButton->click();
        QCOMPARE(w.report().pages.first().size, QSizeF(210, 148));
        // A report opened from a file is no longer tied to its template.
        QTemporaryDir dir;
        QVERIFY(w.saveTo(dir.filePath(QStringLiteral("a5.hrp"))));
        QVERIFY(w.openFrom(dir.filePath(QStringLiteral("a5.hrp"))));
        // The same button pointer is hidden after the window loads a file.
        QVERIFY(setupButton->isHidden());
    }

    // Closing the preview before the last page stops the preparation.
    void closingThePreviewStopsThePreparation()
    {
        SlowList slow;
        // Rejects as soon as the window is up, long before the roughly 400 ms of rows are done.
        testsupport::whenModalShows<PreviewWindow>([](PreviewWindow *preview) { preview->reject(); });
        previewWhilePreparing(slow.report, nullptr, QStringLiteral("Liste"));
        QVERIFY2(slow.rows < 100, qPrintable(QString::number(slow.rows)));
        QCOMPARE(slow.list->recNo(), 1); // put back where it was
    }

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
        // On page 0 the back button starts disabled.
        QVERIFY(!prior->isEnabled());
        next->click();
        QCOMPARE(w.pageIndex(), 1);
        QVERIFY(prior->isEnabled());
        last->click();
        QCOMPARE(w.pageIndex(), 3);
        QVERIFY(!next->isEnabled());
        // A page past the end is clamped to the last page, 3.
        w.setPage(9);
        QCOMPARE(w.pageIndex(), 3);
        const auto labels = w.findChildren<QLabel *>();
        QVERIFY(std::any_of(labels.begin(), labels.end(), [](QLabel *l) { return l->text() == QStringLiteral("Sayfa 4 / 4"); }));

        // 100 % is the sheet's real size at the screen's resolution.
        const QSize normal = w.pageImageSize();
        // With 96 dpi and a ratio of 1: 210 × 96 / 25.4 = 793.7, so 794 pixels for the A4 width.
        QCOMPARE(normal.width(), qRound(210 * w.logicalDpiX() * w.devicePixelRatioF() / 25.4));
        w.zoomIn();
        // Steps of 0.25 here: 1.0 → 1.25, then two steps out give 1.0 → 0.75.
        QCOMPARE(w.zoom(), 1.25);
        // Allows one pixel for rounding.
        QVERIFY(qAbs(w.pageImageSize().width() - normal.width() * 1.25) <= 1);
        w.zoomOut();
        w.zoomOut();
        QCOMPARE(w.zoom(), 0.75);
        w.setZoom(100);
        // setZoom takes a factor, and 100 is capped at 4.0.
        QCOMPARE(w.zoom(), 4.0);
    }

    void printsTheChosenPagesAndExports()
    {
        PreviewWindow w(fourPages());
        QTemporaryDir dir;
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(QStringLiteral("baski.pdf")));
        // The range 2 to 3 gives two pages in the PDF.
        w.printTo(printer, 2, 3);
        QCOMPARE(pdfPages(printer.outputFileName()), 2);
        // Exporting writes all four pages whatever range was printed last.
        QVERIFY(w.exportPdfTo(dir.filePath(QStringLiteral("hepsi.pdf"))));
        QCOMPARE(pdfPages(dir.filePath(QStringLiteral("hepsi.pdf"))), 4);
    }

    void findIgnoresTurkishCase_data()
    {
        QTest::addColumn<QString>("needle");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("firstPage"); // -1: nothing found
        // Başlık is on pages 0 and 2 of fourPages.
        QTest::newRow("as written") << QStringLiteral("Başlık") << 2 << 0;
        QTest::newRow("upper case, dotless I") << QStringLiteral("BAŞLIK") << 2 << 0;
        QTest::newRow("dotted İ is another letter") << QStringLiteral("BAŞLİK") << 0 << -1;
        // The footer "Sayfa 3" is on page index 2.
        QTest::newRow("part of a text") << QStringLiteral("sayfa 3") << 1 << 2;
        // A needle of spaces finds nothing and leaves the page where it was.
        QTest::newRow("blank") << QStringLiteral("  ") << 0 << -1;
    }

    void findIgnoresTurkishCase()
    {
        QFETCH(QString, needle);
        QFETCH(int, count);
        QFETCH(int, firstPage);
        PreviewWindow w(fourPages());
        // find returns true only when it found at least one item.
        QCOMPARE(w.find(needle), count > 0);
        QCOMPARE(w.findCount(), count);
        if (firstPage < 0) {
            QVERIFY(!w.foundItem());
            QCOMPARE(w.pageIndex(), 0);
            return;
        }
        QCOMPARE(w.pageIndex(), firstPage);
        // Both sides are folded, so the match is checked the same way find compares.
        QVERIFY(db::values::turkishFold(w.foundItem()->text).contains(db::values::turkishFold(needle)));
        // After a find, the counter shows the first of all matches.
        QCOMPARE(labelText(&w, QStringLiteral("1 / ")), QStringLiteral("1 / %1").arg(count));
    }

    void findWalksThePagesAndHighlights()
    {
        PreviewWindow w(fourPages());
        w.setPage(1);
        // From the page shown on; round the end and back.
        QVERIFY(w.find(QStringLiteral("başlık")));
        QCOMPARE(w.pageIndex(), 2);
        QVERIFY(w.findNext());
        QCOMPARE(w.pageIndex(), 0);
        QVERIFY(w.findNext());
        QCOMPARE(w.pageIndex(), 2);
        QVERIFY(w.findPrevious());
        QCOMPARE(w.pageIndex(), 0);
        // Page 0 holds the first of the two matches.
        QCOMPARE(labelText(&w, QStringLiteral("1 / ")), QStringLiteral("1 / 2"));

        // The find is marked on its page: the empty right part of the text's box turns yellowish.
        const PreparedItem *item = w.foundItem();
        QVERIFY(item);
        // Pixels per mm come from the picture width over the 210 mm A4 width.
        const double dotsPerMm = w.pageImageSize().width() / 210.0;
        // 3 mm left of the item's right edge, at its vertical centre: inside the 50 mm box but
        // past the short text.
        const QPoint inBox(qRound((item->rect.right() - 3) * dotsPerMm), qRound(item->rect.center().y() * dotsPerMm));
        // Reads the first label holding a pixmap, which is the page picture.
        auto pixelAt = [&w](QPoint p) {
            for (auto *l : w.findChildren<QLabel *>())
                if (!l->pixmap().isNull())
                    return l->pixmap().toImage().pixelColor(p);
            return QColor();
        };
        const QColor marked = pixelAt(inBox);
        // Yellowish means a high red part and a low blue part.
        QVERIFY2(marked.blue() < 200 && marked.red() > 200, qPrintable(marked.name()));
        w.setPage(1);
        // Page 1 has no title, so the same spot is plain white.
        QCOMPARE(pixelAt(inBox), QColor(Qt::white));

        // After a miss, findNext also fails, nothing is marked, and a "Bulunamadı" label appears.
        QVERIFY(!w.find(QStringLiteral("yok")));
        QVERIFY(!w.findNext());
        QVERIFY(!w.foundItem());
        QVERIFY(!labelText(&w, QStringLiteral("Bulunamadı")).isEmpty());
    }

    void keyboard()
    {
        PreviewWindow w(fourPages());
        // Key events need the window shown and active; key() sends to the focus widget, or to the
        // window when none has focus.
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        auto key = [&w](int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
            QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : &w;
            QTest::keyClick(target, Qt::Key(key), modifiers);
        };
        key(Qt::Key_PageDown);
        QCOMPARE(w.pageIndex(), 1);
        key(Qt::Key_End);
        QCOMPARE(w.pageIndex(), 3);
        key(Qt::Key_PageUp);
        QCOMPARE(w.pageIndex(), 2);
        key(Qt::Key_Home);
        QCOMPARE(w.pageIndex(), 0);

        // Ctrl+F, typing and Enter: the finds one after the other.
        auto *box = w.findChild<QLineEdit *>();
        QVERIFY(box);
        // Ctrl+F must move focus to the find box so the typed letters go there.
        key(Qt::Key_F, Qt::ControlModifier);
        QCOMPARE(QApplication::focusWidget(), box);
        // Typing searches as it goes: "SAYFA" matches the footer on all four pages, and the first
        // match is on page 0.
        QTest::keyClicks(box, QStringLiteral("SAYFA"));
        QCOMPARE(w.findCount(), 4);
        QCOMPARE(w.pageIndex(), 0);
        key(Qt::Key_Return);
        QCOMPARE(w.pageIndex(), 1);
        // Shift+F3 steps back to the previous match.
        key(Qt::Key_F3, Qt::ShiftModifier);
        QCOMPARE(w.pageIndex(), 0);

        // Escape closes the dialog as rejected.
        key(Qt::Key_Escape);
        QVERIFY(!w.isVisible());
        QCOMPARE(w.result(), int(QDialog::Rejected));
    }

    // Each export of the menu asks with its own filter, adds the format's
    // suffix to a name without one, writes over a file already there without
    // a question, and says where the file went.
    void exportMenu_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("chosen");  // what the save dialog answers
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("written");
        QTest::addColumn<QByteArray>("start"); // how the first file written begins
        // Image exports write one file per page: name_1 … name_4 with the suffix.
        const auto pages = [](const QString &name, const QString &suffix) {
            QStringList files;
            for (int i = 1; i <= 4; ++i)
                files << QStringLiteral("%1_%2.%3").arg(name).arg(i).arg(suffix);
            return files;
        };
        // A name without a suffix gets the format's suffix: "rapor" becomes "rapor.pdf".
        QTest::newRow("pdf") << QStringLiteral("PDF") << QStringLiteral("rapor") << QStringLiteral("PDF dosyası (*.pdf)") << QStringList{QStringLiteral("rapor.pdf")} << QByteArray("%PDF-");
        QTest::newRow("html") << QStringLiteral("HTML") << QStringLiteral("rapor.htm") << QStringLiteral("HTML dosyası (*.html *.htm)") << QStringList{QStringLiteral("rapor.htm")}
                              << QByteArray("<!DOCTYPE html>");
        QTest::newRow("rtf") << QStringLiteral("RTF") << QStringLiteral("rapor") << QStringLiteral("RTF belgesi (*.rtf)") << QStringList{QStringLiteral("rapor.rtf")}
                             << QByteArray("{\\rtf1\\ansi\\ansicpg1254");
        // Suffixes are matched without regard to case, so "rapor.XLS" is kept as it is.
        QTest::newRow("xls") << QStringLiteral("XLS") << QStringLiteral("rapor.XLS") << QStringLiteral("Excel dosyası (*.xls)") << QStringList{QStringLiteral("rapor.XLS")}
                             << QByteArray("\xD0\xCF\x11\xE0");
        // ".xls" is not an xlsx suffix, so ".xlsx" is added: "rapor.xls.xlsx".
        QTest::newRow("xlsx") << QStringLiteral("XLSX") << QStringLiteral("rapor.xls") << QStringLiteral("Excel dosyası (*.xlsx)") << QStringList{QStringLiteral("rapor.xls.xlsx")}
                              << QByteArray("PK\x03\x04");
        // A suffix that belongs to no format counts as part of the name: "rapor.2024.csv".
        QTest::newRow("csv") << QStringLiteral("CSV") << QStringLiteral("rapor.2024") << QStringLiteral("CSV dosyası (*.csv)") << QStringList{QStringLiteral("rapor.2024.csv")}
                             << QByteArray("Ba\xFEl\xFDk"); // Windows-1254
        QTest::newRow("png") << QStringLiteral("PNG") << QStringLiteral("rapor.png") << QStringLiteral("PNG resmi (*.png)") << pages(QStringLiteral("rapor"), QStringLiteral("png"))
                             << QByteArray("\x89PNG");
        QTest::newRow("bmp") << QStringLiteral("BMP") << QStringLiteral("rapor") << QStringLiteral("BMP resmi (*.bmp)") << pages(QStringLiteral("rapor"), QStringLiteral("bmp"))
                             << QByteArray("BM");
        QTest::newRow("jpeg") << QStringLiteral("JPEG") << QStringLiteral("rapor.jpeg") << QStringLiteral("JPEG resmi (*.jpg *.jpeg)") << pages(QStringLiteral("rapor"), QStringLiteral("jpeg"))
                              << QByteArray("\xFF\xD8\xFF");
        // For images, a wrong suffix stays in the base name and the filter's first suffix is used:
        // "rapor.jp_1.tif" to "rapor.jp_4.tif".
        QTest::newRow("tiff") << QStringLiteral("TIFF") << QStringLiteral("rapor.jp") << QStringLiteral("TIFF resmi (*.tif *.tiff)") << pages(QStringLiteral("rapor.jp"), QStringLiteral("tif"))
                              << QByteArray("II*\0");
        QTest::newRow("text") << QStringLiteral("Metin") << QStringLiteral("rapor") << QStringLiteral("Metin dosyası (*.txt)") << QStringList{QStringLiteral("rapor.txt")}
                              << QByteArray("--- Sayfa 1 ---\nBaşlık\n");
    }

    void exportMenu()
    {
        QFETCH(QString, action);
        QFETCH(QString, chosen);
        QFETCH(QString, filter);
        QFETCH(QStringList, written);
        QFETCH(QByteArray, start);
        QTemporaryDir dir;
        // The first expected file already exists with other content, so the checks below show that
        // it is overwritten and no other file is made.
        testsupport::writeBytes(dir.filePath(written.front()), QByteArrayLiteral("eski dosya"));
        ChooserHook chooser(dir.filePath(chosen));
        PreviewWindow w(fourPages());
        QAction *a = exportAction(&w, action);
        QVERIFY(a);
        a->trigger();
        // The chooser was asked once, with the format's own filter.
        QCOMPARE(chooser.filters, QStringList{filter});
        QStringList files = QDir(dir.path()).entryList(QDir::Files, QDir::Name);
        QCOMPARE(files, written);
        QFile first(dir.filePath(written.front()));
        QVERIFY(first.open(QIODevice::ReadOnly));
        QVERIFY2(first.readAll().startsWith(start), qPrintable(written.front()));
        // Only the "saved" message is shown, with no question before overwriting.
        QCOMPARE(chooser.told.messages().size(), 1); // no question before writing over the old file
        // For exports that write several files, the message names the folder; otherwise it names
        // the file.
        const QString where = written.size() > 1 ? dir.path() : dir.filePath(written.front());
        QCOMPARE(chooser.told.last().text, QStringLiteral("Dosya kaydedildi:\n") + QDir::toNativeSeparators(where));
    }

    void exportMenuCancelAndFailure()
    {
        QTemporaryDir dir;
        PreviewWindow w(fourPages());
        {
            // An empty answer counts as a cancel: nothing is written and nothing is said.
            ChooserHook chooser{QString()};
            exportAction(&w, QStringLiteral("CSV"))->trigger();
            QCOMPARE(chooser.filters.size(), 1);
            QVERIFY(QDir(dir.path()).isEmpty());
            QVERIFY(chooser.told.messages().isEmpty());
        }
        // A folder that does not exist makes the write fail.
        ChooserHook chooser(dir.filePath(QStringLiteral("olmayan/rapor.csv")));
        exportAction(&w, QStringLiteral("CSV"))->trigger();
        QCOMPARE(chooser.told.messages().size(), 1);
        const ui::RecordedMessage told = chooser.told.last();
        QCOMPARE(told.text, QStringLiteral("CSV dosyası yazılamadı: ") + QDir::toNativeSeparators(dir.filePath(QStringLiteral("olmayan/rapor.csv"))));
        QVERIFY(!told.detail.isEmpty()); // the system's reason
        QCOMPARE(told.icon, ui::MsgIcon::Error);
    }

    // Every export goes page by page under the progress box: told of each
    // page, it stops when asked and leaves neither a file nor an error.
    void everyExportStopsBetweenPages_data()
    {
        QTest::addColumn<PreviewWindow::ExportFormat>("format");
        using F = PreviewWindow::ExportFormat;
        for (auto [format, name] : std::initializer_list<std::pair<F, const char *>>{
                 {F::Pdf, "pdf"}, {F::Html, "html"}, {F::Rtf, "rtf"}, {F::Xls, "xls"}, {F::Xlsx, "xlsx"}, {F::Csv, "csv"},
                 {F::Png, "png"}, {F::Bmp, "bmp"}, {F::Jpeg, "jpeg"}, {F::Tiff, "tiff"}, {F::Text, "text"}})
            QTest::newRow(name) << format;
    }

    void everyExportStopsBetweenPages()
    {
        QFETCH(PreviewWindow::ExportFormat, format);
        QTemporaryDir dir;
        PreviewWindow w(fourPages());
        QList<QPair<int, int>> heard;
        // Filled beforehand so the test shows that a stop clears the error instead of leaving it
        // as it was.
        QString error = QStringLiteral("önceki");
        // The file name uses the format's first suffix.
        const bool written = w.exportTo(format, dir.filePath(QStringLiteral("rapor.") + PreviewWindow::exportSuffixes(format).front()), &error,
                                        [&heard](int done, int total) {
                                            heard.append({done, total});
                                            // Called before each page with the pages done so far;
                                            // returning false when done reaches 2 stops the
                                            // export, giving the three calls checked below.
                                            return done < 2;
                                        });
        QVERIFY(!written);
        QVERIFY(error.isEmpty());
        QCOMPARE(heard, (QList<QPair<int, int>>{{0, 4}, {1, 4}, {2, 4}}));
        // The partly written output is not left behind.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList());
    }
};

// Builds the application object and runs each private slot; the moc include is needed because the
// Q_OBJECT class is in this .cpp file.
QTEST_MAIN(TestPreviewWindow)
#include "tst_previewwindow.moc"

/*
 * Shows a prepared report page by page in a dialog and drives printing, export, saving, opening,
 * find and outline navigation from it. Every change to the view goes through showPage, which
 * renders the current page of m_report at a resolution derived from m_zoom and the screen, then
 * paints the current find over it. A whole new report always enters through setReport, which
 * resets the find state and refills the outline. While a report is still being built,
 * startPreparing, addPreparedPage and finishPreparing are called in that order. Throughout, the
 * widgets in m_needFinishedReport stay disabled until finishPreparing.
 */
#include "PreviewWindow.h"

#include "ExportFile.h"
#include "MessageBox.h"
#include "PageSetupDialog.h"
#include "PreparedReportFile.h"
#include "Report.h"
#include "ReportExport.h"
#include "ReportProgress.h"
#include "Values.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

namespace report {

namespace {

// Ordered zoom levels: zoomIn and zoomOut move between neighbours, and the first and last entries
// also bound setZoom.
constexpr double kZoomSteps[] = {0.25, 0.5, 0.75, 1.0, 1.25, 1.5, 2.0, 3.0, 4.0};

// The button is parented to `parent`, so the dialog owns and deletes it.
QToolButton *button(const QString &text, QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setText(text);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return b;
}

} // namespace

// Builds the toolbar, page view and outline list and wires every control; the report goes through
// setReport only at the end, once the outline, labels and buttons that setReport touches exist.
PreviewWindow::PreviewWindow(PreparedReport report, QWidget *parent) : QDialog(parent), m_report(std::move(report))
{
    setWindowTitle(QStringLiteral("Baskı Önizleme"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    resize(900, 1000);

    auto *bar = new QHBoxLayout;
    auto *printButton = button(QStringLiteral("Yazdır"), this);
    auto *exportButton = button(QStringLiteral("Dışa Aktar"), this);
    auto *exportMenu = new QMenu(exportButton);
    // Documents, spreadsheets, pictures, plain text.
    const std::initializer_list<std::initializer_list<std::pair<ExportFormat, QString>>> groups = {
        {{ExportFormat::Pdf, QStringLiteral("PDF")}, {ExportFormat::Html, QStringLiteral("HTML")},
         {ExportFormat::Rtf, QStringLiteral("RTF")}},
        {{ExportFormat::Xls, QStringLiteral("XLS")}, {ExportFormat::Xlsx, QStringLiteral("XLSX")},
         {ExportFormat::Csv, QStringLiteral("CSV")}},
        {{ExportFormat::Png, QStringLiteral("PNG")}, {ExportFormat::Bmp, QStringLiteral("BMP")},
         {ExportFormat::Jpeg, QStringLiteral("JPEG")}, {ExportFormat::Tiff, QStringLiteral("TIFF")}},
        {{ExportFormat::Text, QStringLiteral("Metin")}}};
    // A separator comes before every group except the first, because the menu is empty only at
    // that point.
    for (const auto &group : groups) {
        if (!exportMenu->isEmpty())
            exportMenu->addSeparator();
        // `format = format` copies the binding into the lambda, because a structured binding
        // cannot be captured directly before C++20.
        for (auto [format, text] : group)
            connect(exportMenu->addAction(text), &QAction::triggered, this, [this, format = format] { exportAs(format); });
    }
    exportButton->setMenu(exportMenu);
    exportButton->setPopupMode(QToolButton::InstantPopup);
    auto *zoomInButton = button(QStringLiteral("Yakınlaştır"), this);
    auto *zoomOutButton = button(QStringLiteral("Uzaklaştır"), this);
    m_first = button(QStringLiteral("|<"), this);
    m_prior = button(QStringLiteral("<"), this);
    m_next = button(QStringLiteral(">"), this);
    m_last = button(QStringLiteral(">|"), this);
    m_pageLabel = new QLabel(this);
    m_findEdit = new QLineEdit(this);
    m_findEdit->setPlaceholderText(QStringLiteral("Bul"));
    m_findEdit->setClearButtonEnabled(true);
    m_findEdit->setMaximumWidth(200);
    m_findEdit->setMinimumWidth(110);
    auto *findPrior = button(QStringLiteral("Önceki"), this);
    auto *findNextButton = button(QStringLiteral("Sonraki"), this);
    m_findLabel = new QLabel(this);
    auto *closeButton = button(QStringLiteral("Kapat"), this);
    m_designButton = button(QStringLiteral("Tasarla"), this);
    m_designButton->setObjectName(QStringLiteral("designButton"));
    // Hidden until setRedesign supplies a callback.
    m_designButton->setVisible(false);
    // "Dosya": the report kept in a file and opened again, in one button to leave room for the find box.
    auto *fileButton = button(QStringLiteral("Dosya"), this);
    auto *fileMenu = new QMenu(fileButton);
    connect(fileMenu->addAction(QStringLiteral("Kaydet...")), &QAction::triggered, this, &PreviewWindow::save);
    connect(fileMenu->addAction(QStringLiteral("Aç...")), &QAction::triggered, this, &PreviewWindow::open);
    fileButton->setMenu(fileMenu);
    fileButton->setPopupMode(QToolButton::InstantPopup);
    m_pageSetupButton = button(QStringLiteral("Sayfa Ayarları"), this);
    // Hidden until setPageSetup supplies a reprepare callback.
    m_pageSetupButton->setVisible(false);
    m_outlineButton = button(QStringLiteral("Ana Hatlar"), this);
    m_outlineButton->setCheckable(true);
    for (QWidget *w : std::initializer_list<QWidget *>{printButton, exportButton, fileButton, m_designButton,
                                                       m_pageSetupButton, m_outlineButton, zoomInButton, zoomOutButton,
                                                       m_first, m_prior, m_pageLabel, m_next, m_last})
        bar->addWidget(w);
    bar->addStretch();
    for (QWidget *w : std::initializer_list<QWidget *>{m_findEdit, findPrior, findNextButton, m_findLabel})
        bar->addWidget(w);
    bar->addWidget(closeButton);

    // Created without a parent; setWidget hands ownership to the scroll area.
    m_image = new QLabel;
    m_image->setAlignment(Qt::AlignCenter);
    m_scroll = new QScrollArea(this);
    m_scroll->setWidget(m_image);
    // The label is resized to fill the viewport and centres a smaller page inside it, which is why
    // showFind adds centring offsets.
    m_scroll->setWidgetResizable(true);
    m_scroll->setBackgroundRole(QPalette::Dark);

    m_outline = new QListWidget(this);
    m_outline->setMaximumWidth(260);
    m_outline->setVisible(false);
    auto *body = new QHBoxLayout;
    body->addWidget(m_outline);
    body->addWidget(m_scroll, 1);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addLayout(body, 1);

    connect(m_pageSetupButton, &QToolButton::clicked, this, &PreviewWindow::pageSetup);
    connect(m_outlineButton, &QToolButton::toggled, this, &PreviewWindow::showOutline);
    // setReport and goToOutlineEntry block this signal whenever they change rows themselves, so
    // only user selections move the page here.
    connect(m_outline, &QListWidget::currentRowChanged, this, &PreviewWindow::goToOutlineEntry);

    connect(printButton, &QToolButton::clicked, this, &PreviewWindow::print);
    connect(m_designButton, &QToolButton::clicked, this, &PreviewWindow::redesign);
    // textEdited fires only for typing, not for setText, so find() setting the box's text does not
    // call itself again.
    connect(m_findEdit, &QLineEdit::textEdited, this, [this](const QString &text) { find(text); });
    connect(m_findEdit, &QLineEdit::returnPressed, this, &PreviewWindow::findNext);
    connect(findNextButton, &QToolButton::clicked, this, &PreviewWindow::findNext);
    connect(findPrior, &QToolButton::clicked, this, &PreviewWindow::findPrevious);
    connect(zoomInButton, &QToolButton::clicked, this, &PreviewWindow::zoomIn);
    connect(zoomOutButton, &QToolButton::clicked, this, &PreviewWindow::zoomOut);
    // setPage clamps its argument, so stepping before the first page or past the last is harmless,
    // and pageCount() - 1 on an empty report becomes 0.
    connect(m_first, &QToolButton::clicked, this, [this] { setPage(0); });
    connect(m_prior, &QToolButton::clicked, this, [this] { setPage(m_page - 1); });
    connect(m_next, &QToolButton::clicked, this, [this] { setPage(m_page + 1); });
    connect(m_last, &QToolButton::clicked, this, [this] { setPage(pageCount() - 1); });
    // Closing goes through accept and therefore through done, which also handles a close during
    // preparing.
    connect(closeButton, &QToolButton::clicked, this, &QDialog::accept);
    connect(new QShortcut(QKeySequence(Qt::Key_PageDown), this), &QShortcut::activated, this, [this] { setPage(m_page + 1); });
    connect(new QShortcut(QKeySequence(Qt::Key_PageUp), this), &QShortcut::activated, this, [this] { setPage(m_page - 1); });
    connect(new QShortcut(QKeySequence(Qt::Key_Home), this), &QShortcut::activated, this, [this] { setPage(0); });
    connect(new QShortcut(QKeySequence(Qt::Key_End), this), &QShortcut::activated, this, [this] { setPage(pageCount() - 1); });
    connect(new QShortcut(QKeySequence::Find, this), &QShortcut::activated, this, [this] {
        m_findEdit->setFocus(Qt::ShortcutFocusReason);
        m_findEdit->selectAll();
    });
    connect(new QShortcut(QKeySequence::FindNext, this), &QShortcut::activated, this, &PreviewWindow::findNext);
    connect(new QShortcut(QKeySequence::FindPrevious, this), &QShortcut::activated, this, &PreviewWindow::findPrevious);
    connect(new QShortcut(QKeySequence::ZoomIn, this), &QShortcut::activated, this, &PreviewWindow::zoomIn);
    connect(new QShortcut(QKeySequence::ZoomOut, this), &QShortcut::activated, this, &PreviewWindow::zoomOut);
    // Set after the find box has been created, because that widget could otherwise end up holding
    // the focus.
    m_scroll->setFocus(); // so that Home and End turn pages rather than move in the find box
    // Every control that reads, exports or rebuilds the whole report; startPreparing disables
    // these and finishPreparing enables them again.
    m_needFinishedReport = {printButton,     exportButton,   fileButton, m_designButton,
                            m_pageSetupButton, m_outlineButton, m_findEdit, findPrior,  findNextButton};
    setReport(std::move(m_report)); // fills the outline and shows the first page
}

// m_stopRequested is cleared so that a stop left over from an earlier run does not carry into this
// one.
void PreviewWindow::startPreparing()
{
    m_preparing = true;
    m_stopRequested = false;
    for (QWidget *w : std::as_const(m_needFinishedReport))
        w->setEnabled(false);
    // With no pages yet, this shows only the "preparing" label and an empty picture.
    showPage();
}

void PreviewWindow::addPreparedPage(const PreparedPage &page)
{
    m_report.pages.push_back(page);
    // Only the first page that arrives is rendered; later pages leave the current view alone and
    // just update the count, e.g. "Sayfa 1 / 5 (hazırlanıyor...)".
    if (pageCount() == 1)
        showPage();
    else
        showPageLabel();
}

// m_preparing is cleared before setReport, so the outline button can be enabled and showPage
// renders the total-pages mark as it stands, not as an ellipsis.
void PreviewWindow::finishPreparing(PreparedReport report)
{
    m_preparing = false;
    for (QWidget *w : std::as_const(m_needFinishedReport))
        w->setEnabled(true);
    setReport(std::move(report));
}

// Closing during preparing only records the request in m_stopRequested; the dialog still closes
// right away.
void PreviewWindow::done(int result)
{
    if (m_preparing)
        m_stopRequested = true;
    QDialog::done(result);
}

// Modal: the call blocks until the window is closed and the window is destroyed on return.
void PreviewWindow::run(PreparedReport report, QWidget *parent, Redesign redesign)
{
    PreviewWindow window(std::move(report), parent);
    window.setRedesign(std::move(redesign));
    window.exec();
}

void PreviewWindow::setRedesign(Redesign redesign)
{
    m_redesign = std::move(redesign);
    // The design button shows exactly when a callback is set; an empty callback hides it again.
    m_designButton->setVisible(bool(m_redesign));
}

void PreviewWindow::setPageSetup(const PageSetup &current, Reprepare reprepare)
{
    m_pageSetup = current;
    m_reprepare = std::move(reprepare);
    // Keeps `current` as the starting values for the page setup dialog, even when an empty
    // callback hides the button.
    m_pageSetupButton->setVisible(bool(m_reprepare));
}

void PreviewWindow::setReport(PreparedReport report)
{
    m_report = std::move(report);
    m_finds.clear();
    m_find = -1;
    m_findLabel->clear();
    // Keeps the current page where the new report allows, e.g. page index 7 with a new 5-page
    // report becomes 4, and any empty report gives 0.
    m_page = std::clamp(m_page, 0, std::max(0, pageCount() - 1));
    {
        // Blocks currentRowChanged while the list is rebuilt, so clearing and refilling it does
        // not jump to a page.
        const QSignalBlocker quiet(m_outline);
        m_outline->clear();
        for (const OutlineEntry &entry : std::as_const(m_report.outline))
            m_outline->addItem(entry.text);
    }
    // Usable only with entries and after preparing has finished; an empty outline also unchecks
    // the button, which hides the list through showOutline.
    m_outlineButton->setEnabled(!m_report.outline.isEmpty() && !m_preparing);
    if (m_report.outline.isEmpty())
        m_outlineButton->setChecked(false);
    showPage();
}

void PreviewWindow::showOutline(bool shown)
{
    // An empty outline is never shown, even when asked for.
    const bool show = shown && !m_report.outline.isEmpty();
    m_outline->setVisible(show);
    // Only corrects the button when it disagrees; the toggled signal this emits calls back here,
    // where the states then match and the call ends.
    if (m_outlineButton->isChecked() != show)
        m_outlineButton->setChecked(show);
}

bool PreviewWindow::outlineShown() const
{
    // isVisibleTo counts the list as shown whenever it would be visible with the dialog, even
    // while the dialog itself is still hidden.
    return m_outline->isVisibleTo(this);
}

void PreviewWindow::goToOutlineEntry(int index)
{
    // Also catches -1, which the list reports when it is cleared.
    if (index < 0 || index >= m_report.outline.size())
        return;
    const OutlineEntry &entry = m_report.outline.at(index);
    // Brings the list in line when the call does not come from the list itself, with signals
    // blocked so this method is not entered a second time.
    if (m_outline->currentRow() != index) {
        const QSignalBlocker quiet(m_outline);
        m_outline->setCurrentRow(index);
    }
    setPage(entry.page);
    // The row's height on the page as the page is shown.
    const double pixelsPerMm = logicalDpiY() * m_zoom / 25.4;
    m_scroll->verticalScrollBar()->setValue(int(entry.top * pixelsPerMm));
}

bool PreviewWindow::saveTo(const QString &path, QString *error) const
{
    // Saves with no progress callback, so this save cannot be stopped partway.
    return savePreparedReport(m_report, path, error);
}

bool PreviewWindow::openFrom(const QString &path, QString *error)
{
    std::optional<PreparedReport> loaded = loadPreparedReport(path, error);
    if (!loaded)
        return false;
    // The pages read stand on their own: the template they came from is not theirs to change.
    setRedesign({});
    setPageSetup(m_pageSetup, {});
    // Set before setReport, so its clamp keeps the loaded report on its first page.
    m_page = 0;
    setReport(std::move(*loaded));
    return true;
}

void PreviewWindow::save()
{
    const QString filter = preparedReportFilter();
    // When exportFileChooser is set it takes the place of the file dialog; an empty result means
    // nothing was chosen.
    QString path = exportFileChooser ? exportFileChooser(filter)
                                     : QFileDialog::getSaveFileName(this, QStringLiteral("Raporu Kaydet"),
                                                                    ui::proposedExportFile(m_report.name.isEmpty()
                                                                                               ? QStringLiteral("Rapor")
                                                                                               : m_report.name,
                                                                                           QStringLiteral("hrp")),
                                                                    filter);
    if (path.isEmpty())
        return;
    // A suffix is added only when there is none, e.g. "rapor" becomes "rapor.hrp", while
    // "rapor.dat" is kept as typed.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".hrp");
    ui::rememberFolder(QStringLiteral("hrp"), path);
    QString error;
    // A failure with an empty error shows no message.
    if (!saveTo(path, &error)) {
        if (!error.isEmpty())
            ui::showMessage(error, QStringLiteral("Uyarı"), ui::MsgIcon::Warning, ui::MsgButtons::Ok, this);
        return;
    }
    ui::tellFileWritten(path, this);
}

void PreviewWindow::open()
{
    const QString filter = preparedReportFilter();
    const QString path = openFileChooser ? openFileChooser(filter)
                                         : QFileDialog::getOpenFileName(this, QStringLiteral("Rapor Aç"),
                                                                        ui::startFolder(QStringLiteral("hrp")), filter);
    if (path.isEmpty())
        return;
    ui::rememberFolder(QStringLiteral("hrp"), path);
    QString error;
    if (!openFrom(path, &error))
        ui::showMessage(error, QStringLiteral("Uyarı"), ui::MsgIcon::Warning, ui::MsgButtons::Ok, this);
}

void PreviewWindow::pageSetup()
{
    if (!m_reprepare)
        return;
    PageSetupDialog dialog(m_pageSetup, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const PageSetup setup = dialog.setup();
    // The report and the stored setup change only when reprepare returns pages that were not
    // cancelled, so a stopped run leaves both as they were.
    if (std::optional<PreparedReport> pages = m_reprepare(setup, this); pages && !pages->cancelled) {
        m_pageSetup = setup;
        setReport(std::move(*pages));
    }
}

void PreviewWindow::redesign()
{
    if (!m_redesign)
        return;
    // A missing or cancelled result keeps the current pages.
    if (std::optional<PreparedReport> pages = m_redesign(this); pages && !pages->cancelled)
        setReport(std::move(*pages));
}

QSize PreviewWindow::pageImageSize() const
{
    // In device pixels, so callers divide by devicePixelRatioF() to get logical size.
    return m_image->pixmap().size();
}

void PreviewWindow::setPage(int index)
{
    // Clamped into the page range, e.g. -1 becomes 0; the same page returns early without
    // rendering again.
    const int page = std::clamp(index, 0, std::max(0, pageCount() - 1));
    if (page == m_page)
        return;
    m_page = page;
    showPage();
}

void PreviewWindow::setZoom(double zoom)
{
    // Clamped to the step range, e.g. 5.0 becomes 4.0 and 0.1 becomes 0.25.
    m_zoom = std::clamp(zoom, kZoomSteps[0], kZoomSteps[std::size(kZoomSteps) - 1]);
    showPage();
}

void PreviewWindow::zoomIn()
{
    // Picks the first step above the current zoom; the small tolerance keeps a zoom already equal
    // to a step, such as 1.0, from being matched again, so 1.0 moves to 1.25.
    for (double step : kZoomSteps)
        if (step > m_zoom + 1e-9) {
            setZoom(step);
            return;
        }
}

void PreviewWindow::zoomOut()
{
    // Mirror of zoomIn: walks the steps from the top and takes the first one below the current
    // zoom.
    for (auto it = std::rbegin(kZoomSteps); it != std::rend(kZoomSteps); ++it)
        if (*it < m_zoom - 1e-9) {
            setZoom(*it);
            return;
        }
}

void PreviewWindow::showPageLabel()
{
    const int count = pageCount();
    // Shows a "preparing" wording with the count so far while pages are still arriving, and a
    // distinct text when there are none.
    if (m_preparing)
        m_pageLabel->setText(count ? QStringLiteral("Sayfa %1 / %2 (hazırlanıyor...)").arg(m_page + 1).arg(count)
                                   : QStringLiteral("Rapor hazırlanıyor..."));
    else
        m_pageLabel->setText(count ? QStringLiteral("Sayfa %1 / %2").arg(m_page + 1).arg(count) : QStringLiteral("Sayfa yok"));
    // First and previous need a page before the current one; next and last need a page after it,
    // so all four are off for an empty report.
    m_first->setEnabled(m_page > 0);
    m_prior->setEnabled(m_page > 0);
    m_next->setEnabled(m_page + 1 < count);
    m_last->setEnabled(m_page + 1 < count);
}

void PreviewWindow::showPage()
{
    showPageLabel();
    if (!pageCount()) {
        m_image->setPixmap(QPixmap());
        return;
    }
    // 100 % shows the sheet at its real size on the screen.
    const double dpi = logicalDpiX() * m_zoom * devicePixelRatioF();
    QImage image;
    if (m_preparing) {
        // The page count is not known yet: its mark shows as an ellipsis.
        PreparedPage page = m_report.pages[m_page];
        for (auto &item : page.items)
            item.text.replace(Report::totalPagesMark(), QStringLiteral("…"));
        image = renderImage(page, dpi);
    } else {
        image = renderImage(m_report.pages[m_page], dpi);
    }
    // The highlight is drawn only when the current find lies on the page being shown.
    if (const PreparedItem *item = foundItem(); item && m_finds[m_find].page == m_page) {
        const double dotsPerMm = dpi / 25.4;
        // Item rectangles are in millimetres; they are scaled by the same dots per millimetre the
        // page was rendered at.
        const QRectF r(item->rect.left() * dotsPerMm, item->rect.top() * dotsPerMm, item->rect.width() * dotsPerMm,
                       item->rect.height() * dotsPerMm);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(230, 120, 0), std::max(1.0, dotsPerMm * 0.4)));
        painter.setBrush(QColor(255, 230, 0, 90));
        // Grows the frame 0.3 mm on each side, so it surrounds the text instead of covering its
        // edges.
        painter.drawRect(r.adjusted(-dotsPerMm * 0.3, -dotsPerMm * 0.3, dotsPerMm * 0.3, dotsPerMm * 0.3));
    }
    // Lets a high-density image display at the page's logical size.
    image.setDevicePixelRatio(devicePixelRatioF());
    m_image->setPixmap(QPixmap::fromImage(image));
}

void PreviewWindow::printTo(QPrinter &printer, int from, int to, const PageProgress &progress) const
{
    if (m_report.pages.isEmpty())
        return;
    // from and to are 1-based and 0 means open-ended, e.g. from 3 to 99 on a 10-page report prints
    // indices 2 through 9.
    const int first = from > 0 ? from - 1 : 0;
    const int last = to > 0 ? std::min(to, pageCount()) - 1 : pageCount() - 1;
    // A full page with zero margins puts item positions, which are measured from the sheet's edge,
    // directly onto the paper.
    printer.setFullPage(true);
    printer.setPageSize(QPageSize(m_report.pages[first].size, QPageSize::Millimeter));
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    QPainter painter;
    if (!painter.begin(&printer))
        return;
    // Printer dots per millimetre, so pages come out at their real size at any printer resolution.
    const double dotsPerMm = printer.resolution() / 25.4;
    for (int i = first; i <= last; ++i) {
        // Checked before each page; a stop aborts the print job instead of sending the pages done
        // so far.
        if (progress && !progress(i - first, last - first + 1)) {
            printer.abort();
            break;
        }
        // Each page after the first sets its own size before newPage starts it, so reports with
        // mixed page sizes print correctly.
        if (i > first) {
            printer.setPageSize(QPageSize(m_report.pages[i].size, QPageSize::Millimeter));
            printer.newPage();
        }
        renderPage(painter, m_report.pages[i], dotsPerMm);
    }
    painter.end();
}

bool PreviewWindow::exportPdfTo(const QString &path, QString *error) const
{
    return report::exportPdf(m_report, path, error);
}

void PreviewWindow::print()
{
    // High resolution keeps text and lines sharp on paper.
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    // The upper bound stays at least 1, so an empty report still gives the dialog a valid range.
    dialog.setMinMax(1, std::max(1, pageCount()));
    if (dialog.exec() != QDialog::Accepted)
        return;
    PageProgressWindow window(QStringLiteral("Yazdırılıyor..."), this);
    // The dialog's choice becomes printTo's 1-based range: the current page gives m_page + 1 for
    // both ends, and all pages give 0 and 0.
    if (printer.printRange() == QPrinter::PageRange)
        printTo(printer, printer.fromPage(), printer.toPage(), window.progress());
    else if (printer.printRange() == QPrinter::CurrentPage)
        printTo(printer, m_page + 1, m_page + 1, window.progress());
    else
        printTo(printer, 0, 0, window.progress());
    window.finish();
}

void PreviewWindow::exportPdf()
{
    exportAs(ExportFormat::Pdf);
}

// The first suffix is the default: it is proposed in the file name and appended when the chosen
// name lacks a listed one.
QStringList PreviewWindow::exportSuffixes(ExportFormat format)
{
    switch (format) {
    case ExportFormat::Pdf: return {QStringLiteral("pdf")};
    case ExportFormat::Html: return {QStringLiteral("html"), QStringLiteral("htm")};
    case ExportFormat::Rtf: return {QStringLiteral("rtf")};
    case ExportFormat::Xls: return {QStringLiteral("xls")};
    case ExportFormat::Xlsx: return {QStringLiteral("xlsx")};
    case ExportFormat::Csv: return {QStringLiteral("csv")};
    case ExportFormat::Png: return {QStringLiteral("png")};
    case ExportFormat::Bmp: return {QStringLiteral("bmp")};
    case ExportFormat::Jpeg: return {QStringLiteral("jpg"), QStringLiteral("jpeg")};
    case ExportFormat::Tiff: return {QStringLiteral("tif"), QStringLiteral("tiff")};
    case ExportFormat::Text: return {QStringLiteral("txt")};
    }
    return {};
}

// Builds a dialog filter from the suffix list, e.g. JPEG gives "JPEG resmi (*.jpg *.jpeg)".
QString PreviewWindow::exportFilter(ExportFormat format)
{
    QString kind;
    switch (format) {
    case ExportFormat::Pdf: kind = QStringLiteral("PDF dosyası"); break;
    case ExportFormat::Html: kind = QStringLiteral("HTML dosyası"); break;
    case ExportFormat::Rtf: kind = QStringLiteral("RTF belgesi"); break;
    case ExportFormat::Xls:
    case ExportFormat::Xlsx: kind = QStringLiteral("Excel dosyası"); break;
    case ExportFormat::Csv: kind = QStringLiteral("CSV dosyası"); break;
    case ExportFormat::Png: kind = QStringLiteral("PNG resmi"); break;
    case ExportFormat::Bmp: kind = QStringLiteral("BMP resmi"); break;
    case ExportFormat::Jpeg: kind = QStringLiteral("JPEG resmi"); break;
    case ExportFormat::Tiff: kind = QStringLiteral("TIFF resmi"); break;
    case ExportFormat::Text: kind = QStringLiteral("Metin dosyası"); break;
    }
    QStringList patterns = exportSuffixes(format);
    for (QString &p : patterns)
        p.prepend(QStringLiteral("*."));
    return QStringLiteral("%1 (%2)").arg(kind, patterns.join(u' '));
}

bool PreviewWindow::exportTo(ExportFormat format, const QString &path, QString *error,
                             const PageProgress &progress) const
{
    // Picture formats write one file per page from a base name. A matching suffix is cut from the
    // path and kept as typed; otherwise the format's own suffix is used. For example,
    // "out/Rapor.JPEG" gives base "out/Rapor" and suffix "JPEG".
    const auto images = [&](const QString &formatName) {
        QString base = path;
        QString suffix = QFileInfo(path).suffix();
        if (exportSuffixes(format).contains(suffix.toLower()))
            base.chop(suffix.size() + 1);
        else
            suffix = formatName;
        // Succeeds only when the returned list has one entry for every page.
        return exportImages(m_report, base, suffix, 150, error, progress).size() == m_report.pages.size();
    };
    switch (format) {
    case ExportFormat::Pdf: return report::exportPdf(m_report, path, error, progress);
    case ExportFormat::Html: return exportHtml(m_report, path, error, progress);
    case ExportFormat::Rtf: return exportRtf(m_report, path, error, progress);
    case ExportFormat::Xls: return exportXls(m_report, path, error, progress);
    case ExportFormat::Xlsx: return exportXlsx(m_report, path, error, progress);
    case ExportFormat::Csv: return exportCsv(m_report, path, error, progress);
    case ExportFormat::Png: return images(QStringLiteral("png"));
    case ExportFormat::Bmp: return images(QStringLiteral("bmp"));
    case ExportFormat::Jpeg: return images(QStringLiteral("jpg"));
    case ExportFormat::Tiff: return images(QStringLiteral("tif"));
    case ExportFormat::Text: return exportText(m_report, path, error, progress);
    }
    return false;
}

void PreviewWindow::exportAs(ExportFormat format)
{
    const QString filter = exportFilter(format);
    const QStringList suffixes = exportSuffixes(format);
    const QString proposed =
        ui::proposedExportFile(m_report.name.isEmpty() ? QStringLiteral("Rapor") : m_report.name, suffixes.front());
    // The user chose the name in this very dialog: a file of that name is
    // written over without a second question.
    QString path = exportFileChooser ? exportFileChooser(filter)
                                     : QFileDialog::getSaveFileName(this, QStringLiteral("Dışa Aktar"), proposed, filter,
                                                                    nullptr, QFileDialog::DontConfirmOverwrite);
    if (path.isEmpty())
        return;
    // Any suffix outside the format's list gets the default added, e.g. "rapor.txt" exported as
    // PDF becomes "rapor.txt.pdf".
    if (!suffixes.contains(QFileInfo(path).suffix().toLower()))
        path += u'.' + suffixes.front();
    // Folders are remembered per default suffix, so each format reopens where it was last written.
    ui::rememberFolder(suffixes.front(), path);
    QString error;
    PageProgressWindow window(QStringLiteral("Dışa aktarılıyor..."), this);
    const bool written = exportTo(format, path, &error, window.progress());
    window.finish();
    // A stopped export says nothing: the user chose to stop it.
    if (!written) {
        if (!error.isEmpty())
            ui::showError(error.section(u'\n', 0, 0), error.section(u'\n', 1), this);
        return;
    }
    // Pictures are one file a page, beside each other: the folder is named.
    const bool pictures = format == ExportFormat::Png || format == ExportFormat::Bmp || format == ExportFormat::Jpeg
                          || format == ExportFormat::Tiff;
    // Pictures go into several files, so the message names the folder that holds them.
    ui::tellFileWritten(pictures ? QFileInfo(path).absolutePath() : path, this);
}

// Rebuilds the whole list of matches and shows the first one at or after the current page. Returns
// whether anything was found.
bool PreviewWindow::find(const QString &text)
{
    if (m_findEdit->text() != text)
        m_findEdit->setText(text);
    m_finds.clear();
    m_find = -1;
    // Both the search text and the item text are folded with turkishFold and the search text is
    // trimmed, so matching ignores the differences that folding removes; an empty result finds
    // nothing.
    const QString needle = db::values::turkishFold(text.trimmed());
    if (!needle.isEmpty()) {
        for (int p = 0; p < pageCount(); ++p) {
            const auto &items = m_report.pages[p].items;
            QList<Found> onPage;
            for (int i = 0; i < items.size(); ++i)
                if (items[i].style->kind == ObjectKind::Text && db::values::turkishFold(items[i].text).contains(needle))
                    onPage.append({p, i});
            // Reading order: top to bottom, then left to right.
            std::stable_sort(onPage.begin(), onPage.end(), [&items](const Found &a, const Found &b) {
                const QRectF &ra = items[a.item].rect, &rb = items[b.item].rect;
                // Tops are compared at 0.1 mm, e.g. 10.02 and 10.04 both round to 100, so those
                // items count as one line and their left edges decide the order.
                const qint64 ta = qRound64(ra.top() * 10), tb = qRound64(rb.top() * 10);
                return ta != tb ? ta < tb : ra.left() < rb.left();
            });
            m_finds += onPage;
        }
    }
    // Skips finds on pages before the current one; if none remain, first equals the size and the
    // modulo below wraps it to 0.
    int first = 0;
    while (first < m_finds.size() && m_finds[first].page < m_page)
        ++first;
    // E.g. 5 finds all before the current page give first = 5, and 5 % 5 = 0 restarts at the top.
    showFind(m_finds.isEmpty() ? -1 : first % int(m_finds.size()));
    return m_find >= 0;
}

bool PreviewWindow::findNext()
{
    if (m_finds.isEmpty())
        return false;
    // Wraps from the last find back to the first.
    showFind((m_find + 1) % int(m_finds.size()));
    return true;
}

bool PreviewWindow::findPrevious()
{
    if (m_finds.isEmpty())
        return false;
    // Adding the size before the modulo keeps the result non-negative, e.g. at find 0 of 5 it
    // gives 4.
    showFind((m_find - 1 + int(m_finds.size())) % int(m_finds.size()));
    return true;
}

const PreparedItem *PreviewWindow::foundItem() const
{
    if (m_find < 0)
        return nullptr;
    // m_finds is cleared whenever the report is replaced and indexes existing pages and items, so
    // these indices stay valid.
    return &m_report.pages[m_finds[m_find].page].items[m_finds[m_find].item];
}

void PreviewWindow::showFind(int index)
{
    m_find = index;
    // An empty box clears the label; otherwise it shows "not found" or the find's 1-based position
    // among all finds.
    if (m_findEdit->text().trimmed().isEmpty())
        m_findLabel->clear();
    else if (m_find < 0)
        m_findLabel->setText(QStringLiteral("Bulunamadı"));
    else
        m_findLabel->setText(QStringLiteral("%1 / %2").arg(m_find + 1).arg(m_finds.size()));
    if (m_find >= 0 && m_finds[m_find].page != m_page) {
        // Changes the page directly rather than through setPage, so the showPage below renders
        // only once.
        m_page = m_finds[m_find].page;
    }
    showPage();
    if (const PreparedItem *item = foundItem()) {
        // Bring the find into view.
        const double dotsPerMm = logicalDpiX() * m_zoom / 25.4;
        const QSize shown = m_image->size();
        const QSize pixmap = pageImageSize() / devicePixelRatioF();
        // The label is centred in the viewport, so a page narrower or shorter than it starts this
        // far in.
        const int offsetX = std::max(0, (shown.width() - pixmap.width()) / 2);
        const int offsetY = std::max(0, (shown.height() - pixmap.height()) / 2);
        const QPointF centre = item->rect.center() * dotsPerMm;
        // Scrolls the centre of the find into view with a 50-pixel margin around it.
        m_scroll->ensureVisible(offsetX + int(centre.x()), offsetY + int(centre.y()), 50, 50);
    }
}

} // namespace report

#include "ReportProgress.h"

#include "PreviewWindow.h"
#include "Report.h"
#include "ReportError.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QProgressDialog>

namespace report {

namespace {

// Events are let through at most this often; a row costs far less.
constexpr int kEventIntervalMs = 50;

// A window-modal progress that comes up only once the work takes `showAfterMs`
// and stays up, whatever values it is given, until it is closed.
void setUpProgress(QProgressDialog &dialog, int showAfterMs)
{
    dialog.setWindowTitle(QStringLiteral("Rapor"));
    dialog.setWindowModality(Qt::WindowModal);
    dialog.setMinimumDuration(showAfterMs);
    dialog.setAutoClose(false);
    dialog.setAutoReset(false);
}

// Ends the window with the work: its timer would otherwise bring it up later, over
// whatever comes next (the finished preview, the "saved" message), however short the work.
void endProgress(QProgressDialog &dialog)
{
    dialog.reset();
    dialog.hide();
}

} // namespace

std::optional<PreparedReport> prepareWithProgress(Report &report, QWidget *parent, int showAfterMs)
{
    QProgressDialog dialog(QStringLiteral("Rapor hazırlanıyor..."), QStringLiteral("Vazgeç"), 0, 0, parent);
    setUpProgress(dialog, showAfterMs);
    QElapsedTimer sinceEvents;
    sinceEvents.start();
    bool first = true;
    PreparedReport prepared = report.prepare([&](int pages, int rows) {
        if (first || sinceEvents.elapsed() >= kEventIntervalMs) {
            // The first value starts the clock that brings the window up once
            // showAfterMs has passed; later ones would start it over.
            if (first)
                dialog.setValue(0);
            first = false;
            dialog.setLabelText(QStringLiteral("Rapor hazırlanıyor... (%1. sayfa, %2 satır)").arg(pages).arg(rows));
            QCoreApplication::processEvents();
            sinceEvents.restart();
        }
        return !dialog.wasCanceled();
    });
    const bool cancelled = prepared.cancelled || dialog.wasCanceled();
    endProgress(dialog);
    if (cancelled)
        return std::nullopt;
    return prepared;
}

void previewWhilePreparing(Report &report, QWidget *parent, const QString &name,
                           std::function<std::optional<PreparedReport>(QWidget *)> redesign, int showAfterMs)
{
    QProgressDialog dialog(QStringLiteral("Rapor hazırlanıyor..."), QStringLiteral("Vazgeç"), 0, 0, parent);
    setUpProgress(dialog, showAfterMs);
    PreparedReport none;
    none.name = name;
    PreviewWindow window(std::move(none), parent);
    window.setRedesign(std::move(redesign));
    // "Sayfa Ayarları" lays the report out anew on the pages chosen; a stopped or failed
    // run keeps the pages shown and the setup they were laid out with.
    window.setPageSetup(pageSetupOf(report.reportTemplate()),
                        [&report, name](const PageSetup &setup, QWidget *preview) -> std::optional<PreparedReport> {
                            const PageSetup before = pageSetupOf(report.reportTemplate());
                            report.setPageSetup(setup);
                            std::optional<PreparedReport> pages;
                            try {
                                pages = prepareWithProgress(report, preview);
                            } catch (const ReportError &e) {
                                QMessageBox::warning(preview, QStringLiteral("Uyarı"), e.message());
                            }
                            if (!pages) {
                                report.setPageSetup(before);
                                return std::nullopt;
                            }
                            pages->name = name;
                            return pages;
                        });
    window.setWindowModality(Qt::ApplicationModal);
    window.startPreparing();
    QElapsedTimer sinceEvents;
    sinceEvents.start();
    bool first = true;
    bool previewUp = false;
    // A report done within the first moments simply opens finished; a longer
    // one brings the preview up at the first event round after its first page.
    PreparedReport prepared = report.prepare(
        [&](int pages, int rows) {
            if (first || sinceEvents.elapsed() >= kEventIntervalMs) {
                if (first)
                    dialog.setValue(0);
                first = false;
                if (!previewUp && window.pageCount() > 0) {
                    // The progress window gives way to the preview.
                    previewUp = true;
                    dialog.reset();
                    dialog.hide();
                    window.show();
                }
                if (!previewUp)
                    dialog.setLabelText(QStringLiteral("Rapor hazırlanıyor... (%1. sayfa, %2 satır)").arg(pages).arg(rows));
                QCoreApplication::processEvents();
                sinceEvents.restart();
            }
            return !dialog.wasCanceled() && !window.stopRequested();
        },
        [&](const PreparedPage &page, int) { window.addPreparedPage(page); });
    const bool cancelled = prepared.cancelled || dialog.wasCanceled() || window.stopRequested();
    endProgress(dialog);
    if (cancelled)
        return;
    prepared.name = name;
    window.finishPreparing(std::move(prepared));
    window.exec();
}

PageProgressWindow::PageProgressWindow(const QString &label, QWidget *parent, int showAfterMs)
    : m_label(label), m_dialog(std::make_unique<QProgressDialog>(label, QStringLiteral("Vazgeç"), 0, 0, parent))
{
    setUpProgress(*m_dialog, showAfterMs);
}

PageProgressWindow::~PageProgressWindow()
{
    endProgress(*m_dialog);
}

PageProgress PageProgressWindow::progress()
{
    return [this](int done, int total) {
        // The first value starts the clock that brings the window up.
        if (m_dialog->maximum() != total)
            m_dialog->setMaximum(total);
        m_dialog->setValue(done);
        m_dialog->setLabelText(QStringLiteral("%1 (%2 / %3)").arg(m_label).arg(done + 1).arg(total));
        QCoreApplication::processEvents();
        return !m_dialog->wasCanceled();
    };
}

bool PageProgressWindow::cancelled() const
{
    return m_dialog->wasCanceled() || m_cancelled;
}

void PageProgressWindow::finish()
{
    m_cancelled = m_dialog->wasCanceled();
    endProgress(*m_dialog);
}

} // namespace report

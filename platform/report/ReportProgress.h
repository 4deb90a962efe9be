#pragma once
// Preparation with a progress window the user can cancel:
//
//   auto pages = report::prepareWithProgress(r, this);   // throws ReportError
//   if (!pages) return;                                   // the user cancelled
//   report::PreviewWindow::run(std::move(*pages), this);
//
// The window ("Rapor hazırlanıyor...", "Vazgeç") comes up only when the
// preparation runs longer than `showAfterMs`, so short reports do not flash it.

#include "PreparedReport.h"

#include <functional>
#include <memory>
#include <optional>

class QProgressDialog;
class QWidget;

namespace report {

class Report;

std::optional<PreparedReport> prepareWithProgress(Report &report, QWidget *parent, int showAfterMs = 500);

// Prepares the report with its preview already up: the preview comes up as soon
// as the first page is laid out and takes the later pages as they are, while
// the events keep flowing between pages (see PreviewWindow::startPreparing).
// Until the first page the progress window above stands in. Closing the
// preview or "Vazgeç" stops the preparation. Returns when the preview closes;
// throws ReportError as prepare() does.
void previewWhilePreparing(Report &report, QWidget *parent, const QString &name,
                           std::function<std::optional<PreparedReport>(QWidget *)> redesign = {}, int showAfterMs = 500);

// The same window for page-by-page work (printing, exports): "<label>
// (n / total)" with "Vazgeç", up once the work runs longer than `showAfterMs`.
//
//   PageProgressWindow window(QStringLiteral("PDF yazılıyor..."), this);
//   exportPdf(pages, path, &error, window.progress());
class PageProgressWindow
{
public:
    explicit PageProgressWindow(const QString &label, QWidget *parent, int showAfterMs = 500);
    ~PageProgressWindow();

    // Reports to the window; false once the user pressed "Vazgeç".
    PageProgress progress();
    bool cancelled() const;
    // Closes the window when the work is done, before anything else is shown.
    void finish();

private:
    QString m_label;
    bool m_cancelled = false;
    std::unique_ptr<QProgressDialog> m_dialog;
};

} // namespace report

#include "ReportProgress.h"

#include "Report.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProgressDialog>

namespace report {

namespace {

// Events are let through at most this often; a row costs far less.
constexpr int kEventIntervalMs = 50;

} // namespace

std::optional<PreparedReport> prepareWithProgress(Report &report, QWidget *parent, int showAfterMs)
{
    QProgressDialog dialog(QStringLiteral("Rapor hazırlanıyor..."), QStringLiteral("Vazgeç"), 0, 0, parent);
    dialog.setWindowTitle(QStringLiteral("Rapor"));
    dialog.setWindowModality(Qt::WindowModal);
    dialog.setMinimumDuration(showAfterMs);
    dialog.setAutoClose(false);
    dialog.setAutoReset(false);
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
    if (prepared.cancelled || dialog.wasCanceled())
        return std::nullopt;
    return prepared;
}

} // namespace report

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

#include <optional>

class QWidget;

namespace report {

class Report;

std::optional<PreparedReport> prepareWithProgress(Report &report, QWidget *parent, int showAfterMs = 500);

} // namespace report

#pragma once
// A prepared report kept in a file of our own ("Kaydet" in the preview) and read
// back later ("Aç"): the pages exactly as laid out, with their pictures and the
// outline, so a loaded report prints and exports as it did when it was saved.
//
// The file is a header (a mark and the format's version) and a QDataStream of
// the styles, then each page's items. Reading checks every count and index
// against what the file can hold; a damaged or foreign file gives a Turkish
// sentence naming it, never a half-read report.

#include "PreparedReport.h"

#include <optional>

namespace report {

// The file type the dialogs offer.
QString preparedReportFilter();

// Writes the report to `path` at once or not at all; `progress` hears of each page
// and may stop it (false, `error` empty).
bool savePreparedReport(const PreparedReport &report, const QString &path, QString *error = nullptr,
                        const PageProgress &progress = {});

// Reads a report written by savePreparedReport; no value with `error` set when it cannot.
std::optional<PreparedReport> loadPreparedReport(const QString &path, QString *error = nullptr);

} // namespace report

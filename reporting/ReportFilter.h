#pragma once
// The date-range filter "Sorgulama": asks for an optional movement-date range
// and an optional due-date range before a report runs, or (number 50) before
// the due list of the home page is reloaded.

#include <QDate>

#include <optional>

class QWidget;

namespace reporting {

// The due list's filter: no report is printed, Tbl_Vade_Listesi is reloaded.
constexpr int kDueListFilter = 50;

// Set by the caller before the window opens; it stays as last set.
extern int reportNumber;

// True while a filter window exists; its movement dates then serve the report
// variables of the start and end date.
bool dateRangeActive();
std::optional<QDate> rangeStart();
std::optional<QDate> rangeEnd();

// Creates the window, shows it modally and returns when it closes; it frees itself.
void openReportFilter(QWidget *parent = nullptr);

} // namespace reporting

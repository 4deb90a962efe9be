#pragma once
// What every export (a grid to a spreadsheet, a report to PDF or CSV) proposes
// and what it says afterwards: the file is offered under the list's or the
// report's name and today's date in the user's documents folder, and the user
// is told where it was written.

#include <QDate>
#include <QString>

class QWidget;

namespace ui {

// "<documents>/Cari Hesaplar 13.12.2026.xls"; characters a file name cannot
// hold become "-", an empty name "Liste".
QString proposedExportFile(const QString &name, const QString &suffix, const QDate &date = QDate::currentDate());

// "Dosya kaydedildi:" and the path, in the system's own notation.
void tellFileWritten(const QString &path, QWidget *parent = nullptr);

} // namespace ui

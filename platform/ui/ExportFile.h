#pragma once
// What every export (a grid to a spreadsheet, a report to PDF or CSV) proposes
// and what it says afterwards: the file is offered under the list's or the
// report's name and today's date in the folder last used for that kind of file
// (the user's documents folder at first), and the user is told where it was written.

#include <QDate>
#include <QString>

class QWidget;

namespace ui {

// "<folder>/Cari Hesaplar 13.12.2026.xls" in startFolder(suffix); characters a
// file name cannot hold become "-", an empty name "Liste".
QString proposedExportFile(const QString &name, const QString &suffix, const QDate &date = QDate::currentDate());

// The folder a save or open dialog for a kind of file ("pdf", "xls", "hrp") starts
// in: the one last used for that kind, in this run or an earlier one, else the
// user's documents folder.
QString startFolder(const QString &kind);
// Notes the folder of a file the user chose for `kind`.
void rememberFolder(const QString &kind, const QString &chosenFile);
// Where the folders are kept between runs (an ini file the program owns); until
// it is set they are kept for the run only.
void setFolderMemoryFile(const QString &path);

// "Dosya kaydedildi:" and the path, in the system's own notation.
void tellFileWritten(const QString &path, QWidget *parent = nullptr);

} // namespace ui

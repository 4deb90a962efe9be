#pragma once
// The company book's upkeep from the program: the upgrade a sign-in offers
// for a book older than the program, "Yedekle" (the open company, and the
// company list for an administrator) and "Geri Yükle" (a backup as a new
// company). Long work runs under a progress window with "Vazgeç".

#include <QString>

#include <functional>

class QWidget;

namespace shell {

// Before sign-in opens the book at `bookPath`: true when it may be opened.
// A book newer than the program is refused naming both versions; an older one
// is upgraded only for an administrator who agrees, only when no other
// program is attached to it (those attached are named), and only after a
// backup of it has been written (backupFolderFor the database folder).
bool prepareBookForSignIn(const QString &bookPath, const QString &databaseFolder, const QString &companyCode,
                          bool administrator, QWidget *parent);

// Where the sign-in's backups go: "<folder>/Yedek" for a folder on this
// computer, "Mirdane Yedekleri" in the documents folder for one on a server.
QString backupFolderFor(const QString &databaseFolder);

// "Yedekle": the open company's backup to a file the user picks.
void backupOpenCompany(QWidget *parent);
// "Geri Yükle": a backup the user picks, as a new company under a code the user gives.
void restoreCompanyBackup(QWidget *parent);

// What the two commands ask the user; tests replace them.
struct BookMaintenanceDialogs
{
    static std::function<QString(QWidget *parent, const QString &proposedFile)> chooseBackupFile;
    static std::function<QString(QWidget *parent)> chooseBackupToRestore;
    static std::function<QString(QWidget *parent)> askNewCompanyCode;
};

} // namespace shell

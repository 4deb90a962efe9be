#pragma once
// Kurulum's upkeep of an installed database folder: bringing every database
// to the program's schema version, and backing up and restoring companies.
// Each returns the lines to report; failures are thrown as std::runtime_error
// (data::SchemaError, data::BackupError) with a Turkish sentence.

#include <QString>
#include <QStringList>

#include <functional>

namespace setup {

// Upgrades the registry, the template (a local folder has one) and every
// registered company. A company another program is attached to is left as it
// is and named; the answer's `failed` is then true.
struct UpgradeReport
{
    QStringList lines;
    bool failed = false;
};
UpgradeReport upgradeFolder(const QString &databaseFolder, const QString &password);

// The backup of company `code` written to `file`.
QStringList backupCompanyTo(const QString &databaseFolder, const QString &password, const QString &code,
                            const QString &file);

// `file` restored as the new company `code`.
QStringList restoreCompanyFrom(const QString &databaseFolder, const QString &password, const QString &file,
                               const QString &code);

// One command line's upkeep: --upgrade, --backup CODE --to FILE or --restore
// FILE --company CODE. The database folder and password come from the options
// or else from the settings folder's Db_Ayar.ini. Prints what it did; returns
// the exit code (0, 1 on failure with a Turkish message, 2 for missing options).
struct MaintenanceRequest
{
    QString databaseFolder;
    QString settingsFolder;
    QString dbPassword; // empty: from the settings
    bool upgrade = false;
    QString backupCode;
    QString backupFile;
    QString restoreFile;
    QString restoreCode;
};
int runMaintenance(const MaintenanceRequest &request);

} // namespace setup

#pragma once
// Backing up a company and restoring a backup as a new company of the
// registry (Backup.h does the work; this adds the company's rules).

#include "Backup.h"
#include "CompanyRegistry.h"

namespace db {
class Database;
}

namespace data {

// Writes a backup of the company database `databasePath` into `folder` under
// backupFileName(code, now) and returns the file's path.
QString backupCompany(const QString &databasePath, const QString &password, const QString &code, const QString &folder,
                      const BackupProgress &progress = {});

// Restores `backupFile` as a new company `code` of the registry in `folder`:
// a new database under nextFreeDataName() (recorded as being made until the
// company is registered), checked to be a company book this program can use
// (upgraded when older), then the FIRMA_TANIM row, committed. Never touches an
// existing database. Throws BackupError; nothing is left behind on failure.
NewCompany restoreCompany(db::Database &registry, const QString &folder, const QString &password,
                          const QString &backupFile, const QString &code, const BackupProgress &progress = {});

} // namespace data

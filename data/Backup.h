#pragma once
// Backups of a database while others keep working on it, and restores of
// them into a new database, by Firebird's own gbak. A database on a server
// is backed up and restored by the server itself; the backup travels through
// the connection, so the file is always on this computer. The password goes
// to gbak through its environment, never on its command line.

#include "ExplainedError.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <stdexcept>

namespace data {

// A backup or restore that failed or was stopped: a Turkish sentence and
// gbak's own words as detail. Nothing is left behind by either.
class BackupError : public ExplainedError
{
public:
    using ExplainedError::ExplainedError;
};

struct BackupProgress
{
    // Each line gbak reports (a table done, an index made).
    std::function<void(const QString &line)> line;
    // Asked now and then; true stops the work.
    std::function<bool()> stopRequested;
};

// "<CODE>_2026-12-14_17-35.fbk": the company code (characters a file name
// cannot hold become "_") and the moment.
QString backupFileName(const QString &companyCode, const QDateTime &moment);

// Writes a consistent backup of `database` (a local file, or "host[/port]:/path")
// to `backupFile`, replacing nothing: an existing file is refused.
void backupDatabase(const QString &database, const QString &password, const QString &backupFile,
                    const BackupProgress &progress = {});

// Restores `backupFile` into the new database `database`, which must not
// exist. A damaged or foreign file is refused and leaves no database.
void restoreDatabase(const QString &backupFile, const QString &database, const QString &password,
                     const BackupProgress &progress = {});

// Deletes a database this program made and could not finish (a local file, or
// one on a server through the server); nothing when there is none.
void dropQuietly(const QString &database, const QString &password);

} // namespace data

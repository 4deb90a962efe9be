#pragma once

#include <QString>
#include <QStringList>

namespace db {
class Database;
}

namespace data {

// Company databases being made. A new company database is a file in the shared
// database folder that only counts once a FIRMA_TANIM row names it; a program
// stopped between making the file and committing that row (killed, a power
// loss) would leave a file nobody knows, as large as the company. So before a
// program makes such a file it records its name in the registry table
// YARIM_VERI_TABANI, in a transaction of its own committed at once, together
// with the program's registry connection (CURRENT_CONNECTION). The record goes
// once the company is registered or the file is gone again.
//
// A record whose connection is no longer attached to the registry belongs to a
// program that has gone: removeUnfinishedDatabases() drops its file through the
// database engine (so it works on a server too) unless a company is registered
// under the name, a live program has a record of the same name, or something
// still holds the file open; what cannot go now stays recorded for a later run.
// The registry connection must be SYSDBA's, which sees every connection in the
// monitoring tables (as every connection of these programs is).

// The record of one company database being made, taken before its file is created.
class UnfinishedDatabase
{
public:
    // Records `dataName` as being made by this connection and commits the
    // record at once (adding the table first when the registry lacks it).
    // Throws db::DbError when the registry refuses.
    UnfinishedDatabase(db::Database *registry, const QString &dataName);
    // A record not finished stays behind for removeUnfinishedDatabases().
    ~UnfinishedDatabase() = default;
    UnfinishedDatabase(const UnfinishedDatabase &) = delete;
    UnfinishedDatabase &operator=(const UnfinishedDatabase &) = delete;

    const QString &dataName() const { return m_dataName; }
    // The company was registered for good, or its file is gone again (or was
    // never made): removes the record. Returns false when the registry refused
    // (the record then waits for a later cleanup, which finds it harmless).
    bool finish();
    // Drops the file this program made at `path` under the recorded name (its
    // company could not be registered) and, once it is gone, the record.
    // Returns false when the file stays; the record then stays for a later cleanup.
    bool removeFile(const QString &path, const QString &password);

private:
    db::Database *m_registry;
    QString m_dataName;
    qint64 m_id = 0;
};

struct UnfinishedCleanup
{
    QStringList removed; // database files dropped
    QStringList left;    // files left for a later run: still being made, or still open
    QStringList problems; // "<file>: <reason>" for files that could not be removed
};

// Drops the files of the records whose program has gone and removes those
// records. A name under which a company is registered loses only its record,
// never its file. Throws db::DbError when the registry cannot be read.
UnfinishedCleanup removeUnfinishedDatabases(db::Database *registry, const QString &folder, const QString &password);

} // namespace data

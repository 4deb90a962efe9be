#include "UnfinishedDatabases.h"
#include "SchemaUpgrade.h"
#include "CompanyFiles.h"

#include "Db.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSet>
#include <QSysInfo>

#include <ibase.h>

#include <stdexcept>

namespace data {

namespace {

const QString kTable = QStringLiteral("YARIM_VERI_TABANI");

bool exists(db::Transaction *tr, const QString &sql, const QString &name)
{
    return db::Query::scalar(tr, sql, {{QStringLiteral("name"), name}}).toInt() > 0;
}

bool tableExists(db::Transaction *tr)
{
    return exists(tr, QStringLiteral("select count(*) from RDB$RELATIONS where RDB$RELATION_NAME = :name"), kTable);
}

bool saysNoSuchFile(const db::DbError &e)
{
    return e.text().contains(QLatin1String("No such file or directory"));
}

// Another connection has the database open: attaching it or dropping it must wait.
bool saysInUse(const db::DbError &e)
{
    return e.isLockConflict() || e.gdsCode() == isc_lock_timeout || e.gdsCode() == isc_obj_in_use
           || e.text().contains(QLatin1String("is in use"));
}

enum class Removal { Dropped, Absent, InUse, Failed };

// Drops the database at `path` through the engine, as the company databases are
// made: embedded for a file on this computer, through the server for "host:/path".
Removal dropDatabaseFile(const QString &path, const QString &password, QString *reason)
{
    const bool remote = CompanyFiles::isRemote(path);
    if (!remote && !QFileInfo::exists(path))
        return Removal::Absent;
    db::Database database;
    database.setFileName(path);
    database.setPassword(password);
    try {
        database.open();
    } catch (const db::DbError &e) {
        if (saysNoSuchFile(e))
            return Removal::Absent;
        if (saysInUse(e))
            return Removal::InUse;
        // A copy of the template cut short is no database the engine opens ("file
        // size is less than expected"); a file on this computer then goes as a file.
        if (!remote && (e.gdsCode() == isc_io_error || e.gdsCode() == isc_bad_db_format) && QFile::remove(path))
            return Removal::Dropped;
        *reason = e.text();
        return Removal::Failed;
    }
    try {
        database.dropDatabase();
        return Removal::Dropped;
    } catch (const db::DbError &e) {
        try {
            database.close();
        } catch (...) {
        }
        if (saysInUse(e))
            return Removal::InUse;
        *reason = e.text();
        return Removal::Failed;
    }
}

QString programDescription()
{
    const QString name = QCoreApplication::instance() ? QCoreApplication::applicationName() : QString();
    const qint64 pid = QCoreApplication::instance() ? QCoreApplication::applicationPid() : 0;
    return QStringLiteral("%1 (süreç %2, bilgisayar %3)").arg(name).arg(pid).arg(QSysInfo::machineHostName()).left(255);
}

struct Record
{
    qint64 id;
    qint64 connection;
};

} // namespace

UnfinishedDatabase::UnfinishedDatabase(db::Database *registry, const QString &dataName)
    : m_registry(registry), m_dataName(dataName.trimmed())
{
    upgradeRegistry(*registry);
    db::Transaction tr(registry);
    m_id = db::Query::scalar(&tr, QStringLiteral("select next value for GEN_YARIM_VERI_TABANI_ID from RDB$DATABASE")).toLongLong();
    db::Query::exec(&tr,
                    QStringLiteral("insert into YARIM_VERI_TABANI (ID, DATA_YOL, BAGLANTI_NO, PROGRAM) "
                                   "values (:id, :yol, current_connection, :program)"),
                    {{QStringLiteral("id"), m_id}, {QStringLiteral("yol"), m_dataName}, {QStringLiteral("program"), programDescription()}});
    tr.commit();
}

bool UnfinishedDatabase::finish()
{
    if (m_id == 0)
        return true;
    try {
        db::Transaction tr(m_registry);
        db::Query::exec(&tr, QStringLiteral("delete from YARIM_VERI_TABANI where ID = :id"), {{QStringLiteral("id"), m_id}});
        tr.commit();
    } catch (const db::DbError &) {
        return false;
    }
    m_id = 0;
    return true;
}

bool UnfinishedDatabase::removeFile(const QString &path, const QString &password)
{
    QString reason;
    const Removal removal = dropDatabaseFile(path, password, &reason);
    if (removal != Removal::Dropped && removal != Removal::Absent)
        return false;
    finish();
    return true;
}

UnfinishedCleanup removeUnfinishedDatabases(db::Database *registry, const QString &folder, const QString &password)
{
    UnfinishedCleanup result;
    upgradeRegistry(*registry);

    // The records by name (letter case aside, as file names are found), and the
    // connections attached now. The monitoring snapshot is taken at the first
    // look at it, after the records were read: a record whose connection it
    // lacks was made by a program that has gone since.
    QMap<QString, QList<Record>> byName;
    QMap<QString, QString> spelling;
    QSet<qint64> attached;
    {
        db::Transaction tr(registry);
        db::Query q(&tr, QStringLiteral("select ID, DATA_YOL, BAGLANTI_NO from YARIM_VERI_TABANI order by ID"));
        for (bool row = q.open(); row; row = q.next()) {
            const QString name = q.value(1).toString().trimmed();
            byName[name.toCaseFolded()].append({q.value(0).toLongLong(), q.value(2).toLongLong()});
            spelling.insert(name.toCaseFolded(), name);
        }
        q.close();
        if (byName.isEmpty()) {
            tr.commit();
            return result;
        }
        db::Query mon(&tr, QStringLiteral("select MON$ATTACHMENT_ID from MON$ATTACHMENTS"));
        for (bool row = mon.open(); row; row = mon.next())
            attached.insert(mon.value(0).toLongLong());
        mon.close();
        tr.commit();
    }

    for (auto it = byName.cbegin(); it != byName.cend(); ++it) {
        const QString name = spelling.value(it.key());
        QString path;
        try {
            path = CompanyFiles::resolve(folder, name);
        } catch (const std::invalid_argument &) {
            path = name;
        }
        // A live program may still be making it (and may yet register it).
        bool live = false;
        for (const Record &r : it.value())
            live = live || attached.contains(r.connection);
        if (live) {
            result.left << path;
            continue;
        }
        try {
            // Held while the file goes, so that two programs cleaning up at once
            // never both act on a name: the one that does not get the records leaves it.
            db::Transaction tr(registry);
            bool held = true;
            try {
                for (const Record &r : it.value())
                    held = held
                           && db::Query::exec(&tr, QStringLiteral("update YARIM_VERI_TABANI set BAGLANTI_NO = BAGLANTI_NO where ID = :id"),
                                              {{QStringLiteral("id"), r.id}})
                                  == 1;
            } catch (const db::DbError &e) {
                if (!e.isLockConflict())
                    throw;
                held = false;
            }
            if (!held) {
                tr.rollback();
                continue;
            }
            // A registered company's file is never touched, whatever the record says.
            bool registered = false;
            db::Query companies(&tr, QStringLiteral("select DATA_YOL from FIRMA_TANIM where DATA_YOL is not null"));
            for (bool row = companies.open(); row && !registered; row = companies.next())
                registered = companies.value(0).toString().trimmed().toCaseFolded() == it.key();
            companies.close();
            if (!registered) {
                CompanyFiles::checkDataName(name);
                QString reason;
                switch (dropDatabaseFile(path, password, &reason)) {
                case Removal::Dropped:
                    result.removed << path;
                    break;
                case Removal::Absent:
                    break;
                case Removal::InUse:
                    result.left << path;
                    tr.rollback();
                    continue;
                case Removal::Failed:
                    result.problems << QStringLiteral("%1: %2").arg(path, reason);
                    tr.rollback();
                    continue;
                }
            }
            for (const Record &r : it.value())
                db::Query::exec(&tr, QStringLiteral("delete from YARIM_VERI_TABANI where ID = :id"), {{QStringLiteral("id"), r.id}});
            tr.commit();
        } catch (const db::DbError &e) {
            result.problems << QStringLiteral("%1: %2").arg(path, e.text());
        } catch (const std::invalid_argument &e) {
            result.problems << QStringLiteral("%1: %2").arg(path, QString::fromUtf8(e.what()));
        }
    }
    return result;
}

} // namespace data

/*
 * Brings an installed database folder up to the program's schema and backs up or restores single
 * companies, as asked for by `runMaintenance`. Each public function first opens the registry
 * through `openRegistry`, which turns an open failure into a `SchemaError` naming the path.
 * `companies` then reads the registry's company list to get each company's database path.
 * `upgradeFolder` does not stop at the first failed database: it collects report lines and sets
 * `failed`. `runMaintenance` takes the folder and password from the request or else from
 * `Db_Ayar.ini`, checks that paired options are present, then runs the upgrade, the backup and the
 * restore in that order.
 */
#include "Maintenance.h"

#include "Attachments.h"
#include "CompanyBackup.h"
#include "CompanyFiles.h"
#include "DbSettings.h"
#include "Db.h"
#include "SchemaUpgrade.h"

#include <QFileInfo>
#include <QTextStream>

namespace setup {

namespace {

// One registered company: its trimmed code and the database path resolved against the folder.
struct Company
{
    QString code;
    QString path;
};

// Reads `FIRMA_TANIM` in a transaction of its own, ordered by code, and commits before returning,
// so no read transaction stays open while the caller works on the databases.
QList<Company> companies(db::Database &registry, const QString &folder)
{
    QList<Company> list;
    db::Transaction tr(&registry);
    db::Query q(&tr, QStringLiteral("select trim(FIRMA_KODU), trim(DATA_YOL) from FIRMA_TANIM order by FIRMA_KODU"));
    // `open` tells whether a first row exists and `next` whether another follows, so an empty
    // registry gives an empty list.
    for (bool row = q.open(); row; row = q.next())
        list.append({q.value(0).toString(), data::CompanyFiles::resolve(folder, q.value(1).toString())});
    q.close();
    tr.commit();
    return list;
}

// File name and password are set before `open`; every caller catches the `db::DbError` it throws
// on failure.
void openDatabase(db::Database &database, const QString &path, const QString &password)
{
    database.setFileName(path);
    database.setPassword(password);
    database.open();
}

// Example: with no steps it gives "X: güncel (şema sürümü 5)."; with steps a and b it gives "X:
// şema sürümü 3 → 5 (a; b)".
QString versionLine(const QString &name, int from, const QStringList &steps, int to)
{
    if (steps.isEmpty())
        return QStringLiteral("%1: güncel (şema sürümü %2).").arg(name).arg(to);
    return QStringLiteral("%1: şema sürümü %2 → %3 (%4).").arg(name).arg(from).arg(to).arg(steps.join(QStringLiteral("; ")));
}

// Returns the path so `upgradeFolder` can name the registry in its report. The database error's
// text is kept as the `SchemaError`'s detail.
QString openRegistry(db::Database &registry, const QString &folder, const QString &password)
{
    const QString path = data::CompanyFiles::registryPath(folder);
    try {
        openDatabase(registry, path, password);
    } catch (const db::DbError &e) {
        throw data::SchemaError(QStringLiteral("Firma listesi (%1) açılamadı. %2").arg(path, e.sentence()), e.text());
    }
    return path;
}

} // namespace

// The registry is upgraded first, then the template and then the companies. The company list is
// read only after the registry's upgrade. A registry that cannot be opened throws and ends the
// whole run, whereas any other database that fails only adds lines and sets `failed`.
UpgradeReport upgradeFolder(const QString &databaseFolder, const QString &password)
{
    UpgradeReport report;
    // Shared by every database. A database another program is attached to is skipped and reported,
    // and schema or database errors become report lines, so one bad company does not stop the
    // rest.
    const auto upgradeOne = [&](const QString &name, db::Database &database, data::SchemaKind kind) {
        try {
            const QStringList others = data::otherAttachments(database);
            if (!others.isEmpty()) {
                report.lines << QStringLiteral("%1: güncellenmedi; veri tabanına bağlı başka programlar var (%2). "
                                               "Onlar kapandıktan sonra yeniden çalıştırın.")
                                    .arg(name, others.join(QStringLiteral("; ")));
                report.failed = true;
                return;
            }
            // The version is read before `upgradeSchema` runs, so the report line can show "from →
            // to".
            const int from = data::schemaVersion(database);
            const QStringList steps = data::upgradeSchema(database, kind);
            report.lines << versionLine(name, from, steps, data::programSchemaVersion(kind));
        } catch (const data::SchemaError &e) {
            report.lines << QStringLiteral("%1: %2").arg(name, e.sentence);
            if (!e.detail.isEmpty())
                report.lines << e.detail;
            report.failed = true;
        } catch (const db::DbError &e) {
            report.lines << QStringLiteral("%1: güncellenemedi. %2").arg(name, e.sentence()) << e.text();
            report.failed = true;
        }
    };

    db::Database registry;
    const QString registryPath = openRegistry(registry, databaseFolder, password);
    upgradeOne(registryPath, registry, data::SchemaKind::Registry);

    // A server path ("host:/path") cannot be checked with `QFileInfo`, so the template is only
    // looked at on a local folder, and only if its file exists.
    if (!data::CompanyFiles::isRemote(databaseFolder)) {
        const QString templ = data::CompanyFiles::templatePath(databaseFolder);
        if (QFileInfo::exists(templ)) {
            db::Database database;
            try {
                openDatabase(database, templ, password);
                upgradeOne(templ, database, data::SchemaKind::Company);
            } catch (const db::DbError &e) {
                report.lines << QStringLiteral("%1: açılamadı. %2").arg(templ, e.sentence()) << e.text();
                report.failed = true;
            }
        }
    }

    // A company whose database will not open is reported and skipped with `continue`; the loop
    // goes on to the next company.
    for (const Company &company : companies(registry, databaseFolder)) {
        const QString name = QStringLiteral("%1 (%2)").arg(company.code, company.path);
        db::Database database;
        try {
            openDatabase(database, company.path, password);
        } catch (const db::DbError &e) {
            report.lines << QStringLiteral("%1: açılamadı. %2").arg(name, e.sentence()) << e.text();
            report.failed = true;
            continue;
        }
        upgradeOne(name, database, data::SchemaKind::Company);
    }
    return report;
}

// Compares the trimmed `code` with the trimmed `FIRMA_KODU` values and backs up the first match.
// The reported size is the byte size of the written `file`. When no code matches, it throws
// `BackupError` with an empty detail.
QStringList backupCompanyTo(const QString &databaseFolder, const QString &password, const QString &code,
                            const QString &file)
{
    db::Database registry;
    openRegistry(registry, databaseFolder, password);
    for (const Company &company : companies(registry, databaseFolder))
        if (company.code == code.trimmed()) {
            data::backupDatabase(company.path, password, file);
            return {QStringLiteral("%1 firması yedeklendi: %2 (%3 bayt).").arg(company.code, file).arg(QFileInfo(file).size())};
        }
    throw data::BackupError(QStringLiteral("%1 kodlu bir firma yok.").arg(code.trimmed()), QString());
}

QStringList restoreCompanyFrom(const QString &databaseFolder, const QString &password, const QString &file,
                               const QString &code)
{
    db::Database registry;
    openRegistry(registry, databaseFolder, password);
    // The registry is brought to the program's version before `restoreCompany` adds the new
    // company to it.
    data::upgradeRegistry(registry);
    const data::NewCompany company = data::restoreCompany(registry, databaseFolder, password, file, code);
    return {QStringLiteral("%1 yedeği %2 firması olarak geri yüklendi: %3.").arg(file, code.trimmed(), company.databasePath)};
}

// Exit codes: 2 when an option is missing, checked before any database is opened; 1 when anything
// fails; otherwise 0. Options given explicitly win over the values in `Db_Ayar.ini`.
int runMaintenance(const MaintenanceRequest &r)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QString ini = r.settingsFolder + QStringLiteral("/Db_Ayar.ini");
    const QString folder = r.databaseFolder.isEmpty() ? data::DbSettings::databaseFolderForTransfer(ini) : r.databaseFolder;
    const QString password = r.dbPassword.isEmpty() ? data::DbSettings::databasePassword(ini) : r.dbPassword;
    if (folder.trimmed().isEmpty()) {
        err << "Eksik seçenek: --database-folder (ya da veri tabanı klasörünü tutan bir ayar klasörü).\n";
        return 2;
    }
    // `--backup` is only valid with a target file, and `--restore` only with a non-blank company
    // code.
    if (!r.backupCode.isEmpty() && r.backupFile.isEmpty()) {
        err << "Eksik seçenek: --backup için --to FILE gerekli.\n";
        return 2;
    }
    if (!r.restoreFile.isEmpty() && r.restoreCode.trimmed().isEmpty()) {
        err << "Eksik seçenek: --restore için --company CODE gerekli.\n";
        return 2;
    }
    const auto print = [&](const QStringList &lines) {
        for (const QString &line : lines)
            out << line << '\n';
        out.flush();
    };
    try {
        if (r.upgrade) {
            const UpgradeReport report = upgradeFolder(folder, password);
            print(report.lines);
            // A failed upgrade returns 1 before any backup or restore is attempted.
            if (report.failed)
                return 1;
        }
        if (!r.backupCode.isEmpty())
            print(backupCompanyTo(folder, password, r.backupCode, r.backupFile));
        if (!r.restoreFile.isEmpty())
            print(restoreCompanyFrom(folder, password, r.restoreFile, r.restoreCode));
        return 0;
    } catch (const data::ExplainedError &e) {
        err << e.sentence << '\n';
        if (!e.detail.isEmpty())
            err << e.detail << '\n';
    } catch (const db::DbError &e) {
        err << e.sentence() << '\n' << e.text() << '\n';
    } catch (const std::exception &e) {
        err << QString::fromUtf8(e.what()) << '\n';
    }
    return 1;
}

} // namespace setup

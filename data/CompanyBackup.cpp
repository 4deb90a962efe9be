/*
 * Adds the company rules on top of the gbak backup and restore. Backups are named from the company
 * code and the current time. restoreCompany reserves a data name through an UnfinishedDatabase
 * inside one registry transaction, then restores the backup, checks and upgrades it, and inserts
 * the FIRMA_TANIM row. It commits before marking the database finished. Failures reach the caller
 * as BackupError with a Turkish sentence and technical detail, except exceptions it neither
 * catches nor converts, which pass through unchanged.
 */
#include "CompanyBackup.h"

#include "CompanyDatabase.h"
#include "CompanyFiles.h"
#include "Db.h"
#include "SchemaUpgrade.h"
#include "UnfinishedDatabases.h"

#include <QDir>
#include <QFileInfo>

#include <memory>

namespace data {

namespace {

// Marked noreturn so callers can use it in catch blocks and after checks without a following
// return.
[[noreturn]] void refuse(const QString &sentence, const QString &detail = {})
{
    throw BackupError(sentence, detail);
}

// The restored database is a company book of a version this program knows,
// and is brought to the program's version.
void checkRestoredBook(const QString &path, const QString &password)
{
    db::Database book;
    book.setFileName(path);
    book.setPassword(password);
    try {
        book.open();
        db::Transaction tr(&book);
        const int tables = db::Query::scalar(&tr, QStringLiteral("select count(*) from RDB$RELATIONS where RDB$RELATION_NAME "
                                                                 "in ('CARI_KART', 'CARI_HAREKET', 'CARI_GRUP', 'TANIMLAR')"))
                               .toInt();
        tr.commit();
        // All four tables must be present; fewer means the backup holds some other kind of
        // database.
        if (tables != 4)
            refuse(QStringLiteral("Bu yedek bir firma veri tabanının yedeği değil; geri yüklenmedi."));
        // The upgrade runs on the same connection after the check, so an older book reaches the
        // current schema before it is registered.
        upgradeSchema(book, SchemaKind::Company);
    } catch (const SchemaError &e) {
        refuse(e.sentence, e.detail);
    } catch (const db::DbError &e) {
        refuse(QStringLiteral("Geri yüklenen veri tabanı açılamadı. %1").arg(e.sentence()), e.text());
    }
}

} // namespace

QString backupCompany(const QString &databasePath, const QString &password, const QString &code, const QString &folder,
                      const BackupProgress &progress)
{
    // The folder is created first so backupDatabase can open the new file in it.
    if (!QDir().mkpath(folder))
        refuse(QStringLiteral("%1 klasörü oluşturulamadı.").arg(folder));
    const QString file = QDir(folder).filePath(backupFileName(code, QDateTime::currentDateTime()));
    backupDatabase(databasePath, password, file, progress);
    return file;
}

NewCompany restoreCompany(db::Database &registry, const QString &folder, const QString &password,
                          const QString &backupFile, const QString &code, const BackupProgress &progress)
{
    if (!QFileInfo(backupFile).isFile())
        refuse(QStringLiteral("%1 bulunamadı.").arg(backupFile));
    // The code is normalized before validation, so the checks and the stored row use the same
    // form; its length is measured by companyCodeLength.
    const QString trimmed = normalizedCompanyCode(code);
    if (trimmed.isEmpty())
        refuse(QStringLiteral("Firma Kodu boş bırakılamaz."));
    if (companyCodeLength(trimmed) > kCompanyCodeLength)
        refuse(QStringLiteral("Firma Kodu en çok %1 karakter olabilir.").arg(kCompanyCodeLength));

    // One registry transaction spans the code check, the name reservation and the final insert,
    // and commits only after the restored book passes its checks.
    db::Transaction tr(&registry);
    std::unique_ptr<UnfinishedDatabase> making;
    try {
        if (companyCodeInUse(&tr, trimmed))
            refuse(QStringLiteral("%1 firma kodu başka bir firmada kullanılıyor.").arg(trimmed));
        // The name is recorded as being made before any file exists, so an interrupted restore
        // leaves a record for cleanup.
        making = std::make_unique<UnfinishedDatabase>(&registry, nextFreeDataName(folder, &tr, password));
    } catch (const db::DbError &e) {
        refuse(QStringLiteral("Firma listesi okunamadı. %1").arg(e.sentence()), e.text());
    } catch (const BackupError &) {
        // Rethrown as it is, ahead of the generic std::runtime_error branch, so a refusal keeps
        // its own sentence.
        throw;
    } catch (const std::runtime_error &e) {
        refuse(QString::fromUtf8(e.what()));
    }

    NewCompany company;
    company.dataName = making->dataName();
    company.databasePath = CompanyFiles::pathForNew(folder, company.dataName);
    try {
        restoreDatabase(backupFile, company.databasePath, password, progress);
        checkRestoredBook(company.databasePath, password);
        // The ID comes from the generator inside the same transaction; the title starts out as the
        // code.
        company.id = db::Query::scalar(&tr, QStringLiteral("select gen_id(GEN_FIRMA_TANIM_ID, 1) from RDB$DATABASE"));
        db::Query::exec(&tr,
                        QStringLiteral("insert into FIRMA_TANIM (ID, FIRMA_KODU, UNVANI, DATA_YOL) values (:ID, :KOD, :UNVAN, :YOL)"),
                        {{QStringLiteral("ID"), company.id},
                         {QStringLiteral("KOD"), trimmed},
                         {QStringLiteral("UNVAN"), trimmed},
                         {QStringLiteral("YOL"), company.dataName}});
        tr.commit();
    } catch (const std::exception &e) {
        // Rolled back first, so no registry row is left pointing at the removed database.
        if (tr.isActive())
            tr.rollback();
        // A file the engine still holds stays recorded, for the next cleanup to drop.
        making->removeFile(company.databasePath, password);
        // A BackupError is rethrown after the file is removed, a DbError becomes a BackupError,
        // and anything else propagates unchanged.
        if (const auto *backup = dynamic_cast<const BackupError *>(&e))
            throw *backup;
        if (const auto *database = dynamic_cast<const db::DbError *>(&e))
            refuse(QStringLiteral("Firma kaydedilemedi. %1").arg(database->sentence()), database->text());
        throw;
    }
    // Marked finished only after the commit, once the company is registered.
    making->finish();
    return company;
}

} // namespace data

/*
 * Applies the registry rules inside the caller's transaction: uniqueness checks that scan a whole
 * column, an administrator count, the choice of a free database name, and adding a company.
 * addCompany chains these steps. It checks the column names and the code, picks a data name,
 * creates the company database, then draws an ID from the generator and inserts the FIRMA_TANIM
 * row. Committing is left to the caller, and a local database file is removed again when the
 * insert fails.
 */
#include "CompanyRegistry.h"
#include "SchemaUpgrade.h"
#include "CompanyDatabase.h"
#include "CompanyFiles.h"
#include "UnfinishedDatabases.h"

#include "Db.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <stdexcept>

namespace data {

namespace {

// Whether any row of `table` other than `exceptId` holds `value` (trimmed) in `column`.
bool valueInUse(db::Transaction *registry, const QString &table, const QString &column, const QString &value,
                const QVariant &exceptId)
{
    const QString wanted = normalizedCompanyCode(value);
    // Every row is read and compared in code, so the comparison trims the stored value too, which
    // an SQL equality would not. Table and column come only from this file's fixed callers.
    db::Query rows(registry, QStringLiteral("select ID, %1 from %2").arg(column, table));
    for (bool ok = rows.open(); ok; ok = rows.next()) {
        // A null exceptId skips no row; otherwise the row whose ID equals it is left out, so an
        // edited row does not clash with itself.
        if (!db::values::isNull(exceptId) && db::values::equal(rows.value(0), exceptId))
            continue;
        if (normalizedCompanyCode(rows.value(1).toString()) == wanted)
            return true;
    }
    return false;
}

} // namespace

QString normalizedCompanyCode(const QString &typed)
{
    return typed.trimmed();
}

int companyCodeLength(const QString &code)
{
    // The length counts code points: a character outside the Basic Multilingual Plane counts 1
    // here, where QString::size() counts 2.
    return int(code.toUcs4().size());
}

QString nextFreeDataName(const QString &folder, db::Transaction *registry, const QString &password,
                         const QDateTime &moment)
{
    // Names of registered companies and of databases another program is making
    // (or left half made, until they are cleaned up) are taken alike.
    upgradeRegistry(*registry->database());
    // The registry schema is upgraded before the query reads YARIM_VERI_TABANI.
    QSet<QString> named;
    db::Query rows(registry, QStringLiteral("select DATA_YOL from FIRMA_TANIM where DATA_YOL is not null "
                                            "union all select DATA_YOL from YARIM_VERI_TABANI"));
    for (bool ok = rows.open(); ok; ok = rows.next())
        named.insert(rows.value(0).toString().trimmed().toCaseFolded());
    rows.close();

    const bool remote = CompanyFiles::isRemote(folder);
    // A name is taken when the registry already lists it. Otherwise the folder is checked: a local
    // folder through resolve (any letter case), a server through databaseExists, which throws when
    // the server cannot answer.
    return CompanyFiles::freeDataName(CompanyFiles::newDataName(moment), [&](const QString &name) {
        if (named.contains(name.toCaseFolded()))
            return true;
        return remote ? databaseExists(CompanyFiles::pathForNew(folder, name), password)
                      : QFileInfo::exists(CompanyFiles::resolve(folder, name));
    });
}

bool companyCodeInUse(db::Transaction *registry, const QString &code, const QVariant &exceptId)
{
    return valueInUse(registry, QStringLiteral("FIRMA_TANIM"), QStringLiteral("FIRMA_KODU"), code, exceptId);
}

bool userNameInUse(db::Transaction *registry, const QString &name, const QVariant &exceptId)
{
    return valueInUse(registry, QStringLiteral("KULLANICI"), QStringLiteral("KULLANICI_ADI"), name, exceptId);
}

int administratorCount(db::Transaction *registry, const QVariant &exceptId)
{
    int count = 0;
    // Only the exact text 'True' in YONETICI counts as an administrator.
    db::Query rows(registry, QStringLiteral("select ID from KULLANICI where YONETICI = 'True'"));
    for (bool ok = rows.open(); ok; ok = rows.next())
        if (db::values::isNull(exceptId) || !db::values::equal(rows.value(0), exceptId))
            ++count;
    return count;
}

NewCompany addCompany(db::Transaction *registry, const QString &folder, const QString &password,
                      const QVariantMap &columns, const QDateTime &moment)
{
    // Only the table's own columns reach the statement's text; the values go as parameters.
    static const QStringList known = {
        QStringLiteral("FIRMA_KODU"),  QStringLiteral("UNVANI"),        QStringLiteral("ADRES_1"),
        QStringLiteral("ADRES_2"),     QStringLiteral("POSTA_KODU"),    QStringLiteral("ILCE"),
        QStringLiteral("IL"),          QStringLiteral("TELEFON_1"),     QStringLiteral("TELEFON_2"),
        QStringLiteral("FAKS"),        QStringLiteral("GSM"),           QStringLiteral("VERGI_DAIRESI"),
        QStringLiteral("VERGI_NO"),    QStringLiteral("WEB_ADRESI"),    QStringLiteral("EMAIL_ADRESI"),
        QStringLiteral("OZEL_ALAN_1"), QStringLiteral("OZEL_ALAN_2"),   QStringLiteral("OZEL_ALAN_3"),
        QStringLiteral("OZEL_ALAN_4"), QStringLiteral("NOTLAR")};
    QStringList names;
    QVariantMap params;
    for (auto it = columns.cbegin(); it != columns.cend(); ++it) {
        // Keys are matched in upper case, so "firma_kodu" is accepted. An unknown key throws
        // before any database or row is made.
        const QString name = it.key().toUpper();
        if (!known.contains(name))
            throw std::runtime_error(QStringLiteral("Firma tablosunda %1 diye bir alan yok.").arg(it.key()).toStdString());
        names << name;
        // Only the company code is trimmed; every other value is passed on as given.
        params.insert(name, name == QLatin1String("FIRMA_KODU") ? QVariant(it.value().toString().trimmed()) : it.value());
    }
    const QString code = params.value(QStringLiteral("FIRMA_KODU")).toString();
    // A missing FIRMA_KODU key gives an empty string here and is refused the same way as a blank
    // code.
    if (code.isEmpty())
        throw std::runtime_error(QStringLiteral("Firma kodu boş bırakılamaz.").toStdString());
    if (companyCodeInUse(registry, code))
        throw std::runtime_error(
            QStringLiteral("%1 firma kodu başka bir firmada kullanılıyor.").arg(code).toStdString());

    NewCompany company;
    company.dataName = nextFreeDataName(folder, registry, password, moment);
    // The database is made before the row. If creating it throws, no ID is drawn and no row is
    // inserted.
    company.databasePath = createCompanyDatabase(folder, company.dataName, password);
    try {
        // A Firebird generator step is not undone by a rollback, so an insert that fails still
        // uses up this number.
        company.id = db::Query::scalar(registry, QStringLiteral("select gen_id(GEN_FIRMA_TANIM_ID, 1) from RDB$DATABASE"));
        params.insert(QStringLiteral("ID"), company.id);
        params.insert(QStringLiteral("DATA_YOL"), company.dataName);
        names << QStringLiteral("ID") << QStringLiteral("DATA_YOL");
        QStringList markers;
        // Each column gets a ":NAME" marker whose name is the same key used in params, so values
        // are bound and never pasted into the SQL text.
        for (const QString &name : std::as_const(names))
            markers << u':' + name;
        db::Query::exec(registry,
                        QStringLiteral("insert into FIRMA_TANIM (%1) values (%2)").arg(names.join(u','), markers.join(u',')),
                        params);
    } catch (const db::DbError &e) {
        // Only a local file is removed here; a database created on a server stays where it is.
        if (!CompanyFiles::isRemote(folder))
            QFile::remove(company.databasePath);
        throw std::runtime_error((QStringLiteral("Firma kaydedilemedi. %1\n").arg(e.sentence()) + e.text()).toStdString());
    }
    return company;
}

} // namespace data

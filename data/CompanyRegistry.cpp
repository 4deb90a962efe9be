#include "CompanyRegistry.h"
#include "CompanyDatabase.h"
#include "CompanyFiles.h"

#include "Db.h"

#include <QFileInfo>
#include <QSet>

namespace data {

namespace {

// Whether any row of `table` other than `exceptId` holds `value` (trimmed) in `column`.
bool valueInUse(db::Transaction *registry, const QString &table, const QString &column, const QString &value,
                const QVariant &exceptId)
{
    const QString wanted = value.trimmed();
    db::Query rows(registry, QStringLiteral("select ID, %1 from %2").arg(column, table));
    for (bool ok = rows.open(); ok; ok = rows.next()) {
        if (!db::values::isNull(exceptId) && db::values::equal(rows.value(0), exceptId))
            continue;
        if (rows.value(1).toString().trimmed() == wanted)
            return true;
    }
    return false;
}

} // namespace

QString companyDataName(const QDateTime &moment)
{
    return moment.toString(QStringLiteral("yyyy_hh_mm_ss"));
}

QString nextFreeDataName(const QString &folder, db::Transaction *registry, const QString &password,
                         const QDateTime &moment)
{
    QSet<QString> named;
    db::Query rows(registry, QStringLiteral("select DATA_YOL from FIRMA_TANIM where DATA_YOL is not null"));
    for (bool ok = rows.open(); ok; ok = rows.next())
        named.insert(rows.value(0).toString().trimmed().toCaseFolded());
    rows.close();

    const bool remote = CompanyFiles::isRemote(folder);
    const QString base = companyDataName(moment);
    for (int n = 1;; ++n) {
        const QString name = n == 1 ? base : QStringLiteral("%1_%2").arg(base).arg(n);
        if (named.contains(name.toCaseFolded()))
            continue;
        const bool exists = remote ? databaseExists(CompanyFiles::pathForNew(folder, name), password)
                                   : QFileInfo::exists(CompanyFiles::resolve(folder, name));
        if (!exists)
            return name;
    }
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
    db::Query rows(registry, QStringLiteral("select ID from KULLANICI where YONETICI = 'True'"));
    for (bool ok = rows.open(); ok; ok = rows.next())
        if (db::values::isNull(exceptId) || !db::values::equal(rows.value(0), exceptId))
            ++count;
    return count;
}

} // namespace data

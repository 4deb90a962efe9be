#include "Installer.h"
#include "DemoData.h"

#include "CompanyFiles.h"
#include "Crypto.h"
#include "DbSettings.h"
#include "Db.h"
#include "Schema.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <stdexcept>

namespace setup {

namespace {

[[noreturn]] void fail(const QString &message)
{
    throw std::runtime_error(message.toStdString());
}

void createFromScript(const QString &path, const QString &password, const QString &script)
{
    db::Database::create(path, QStringLiteral("SYSDBA"), password, {});
    db::Database database;
    database.setFileName(path);
    database.setPassword(password);
    database.open();
    db::runScript(database, script);
    database.close();
}

} // namespace

QString newDataName(const QDateTime &moment)
{
    return moment.toString(QStringLiteral("yyyy_hh_mm_ss"));
}

QStringList install(const InstallOptions &o)
{
    if (o.databaseFolder.trimmed().isEmpty())
        fail(QStringLiteral("Veri tabanı klasörü verilmedi."));
    if (o.adminName.trimmed().isEmpty() || o.adminPassword.isEmpty())
        fail(QStringLiteral("Yönetici adı ve şifresi boş olamaz."));
    const QString folder = QDir(o.databaseFolder).absolutePath();
    const QString registry = data::CompanyFiles::registryPath(folder);
    const QString templ = data::CompanyFiles::templatePath(folder);
    for (const QString &path : {registry, templ})
        if (QFileInfo::exists(path))
            fail(QStringLiteral("%1 zaten var; var olan veri tabanlarının üzerine yazılmaz.").arg(path));
    if (!QDir().mkpath(QFileInfo(templ).absolutePath()))
        fail(QStringLiteral("%1 klasörü oluşturulamadı.").arg(folder));
    if (!QDir().mkpath(o.settingsFolder))
        fail(QStringLiteral("%1 klasörü oluşturulamadı.").arg(o.settingsFolder));

    QStringList report;
    createFromScript(registry, o.dbPassword, data::registrySchemaSql());
    report << QStringLiteral("Firma veri tabanı oluşturuldu: %1").arg(registry);
    createFromScript(templ, o.dbPassword, data::companySchemaSql());
    report << QStringLiteral("Boş şablon veri tabanı oluşturuldu: %1").arg(templ);
    data::DbSettings::write(o.settingsFolder + QStringLiteral("/Db_Ayar.ini"), folder, o.dbPassword);
    report << QStringLiteral("Ayar dosyası yazıldı: %1/Db_Ayar.ini").arg(o.settingsFolder);

    db::Database database;
    database.setFileName(registry);
    database.setPassword(o.dbPassword);
    database.open();
    db::Transaction tr(&database);
    db::Query::exec(&tr,
                    QStringLiteral("insert into KULLANICI (ID, KULLANICI_ADI, SIFRE, EKLE, SIL, DEGISTIR, INCELE, YONETICI) "
                                   "values (gen_id(GEN_FIRMA_TANIM_ID, 1), :ad, :sifre, 'True', 'True', 'True', 'True', 'True')"),
                    {{QStringLiteral("ad"), o.adminName.trimmed()}, {QStringLiteral("sifre"), crypto::hashPassword(o.adminPassword)}});
    report << QStringLiteral("Yönetici eklendi: %1").arg(o.adminName.trimmed());

    if (!o.companyCode.trimmed().isEmpty()) {
        const QString dataName = newDataName(QDateTime::currentDateTime());
        const QString companyFile = data::CompanyFiles::pathForNew(folder, dataName);
        if (QFileInfo::exists(companyFile))
            fail(QStringLiteral("%1 zaten var; var olan veri tabanlarının üzerine yazılmaz.").arg(companyFile));
        if (!QFile::copy(templ, companyFile))
            fail(QStringLiteral("Şablon veri tabanı %1 olarak kopyalanamadı.").arg(companyFile));
        QFile::setPermissions(companyFile, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup);
        const QString title = o.demo ? QStringLiteral("Örnek Ticaret ve Sanayi Ltd. Şti.") : o.companyCode.trimmed();
        db::Query::exec(&tr,
                        QStringLiteral("insert into FIRMA_TANIM (ID, FIRMA_KODU, UNVANI, ADRES_1, IL, ILCE, TELEFON_1, "
                                       "VERGI_DAIRESI, VERGI_NO, DATA_YOL) values (gen_id(GEN_FIRMA_TANIM_ID, 1), "
                                       ":kod, :unvan, :adres, :il, :ilce, :tel, :vd, :vn, :yol)"),
                        {{QStringLiteral("kod"), o.companyCode.trimmed()},
                         {QStringLiteral("unvan"), title},
                         {QStringLiteral("adres"), o.demo ? QStringLiteral("Atatürk Cad. No: 12/3") : QString()},
                         {QStringLiteral("il"), o.demo ? QStringLiteral("İstanbul") : QString()},
                         {QStringLiteral("ilce"), o.demo ? QStringLiteral("Kadıköy") : QString()},
                         {QStringLiteral("tel"), o.demo ? QStringLiteral("0216 555 12 34") : QString()},
                         {QStringLiteral("vd"), o.demo ? QStringLiteral("Kadıköy") : QString()},
                         {QStringLiteral("vn"), o.demo ? QStringLiteral("1234567890") : QString()},
                         {QStringLiteral("yol"), dataName}});
        report << QStringLiteral("Firma eklendi: %1 (%2)").arg(o.companyCode.trimmed(), companyFile);
        if (o.demo) {
            db::Database company;
            company.setFileName(companyFile);
            company.setPassword(o.dbPassword);
            company.open();
            const DemoSummary s = fillDemoData(company, o.today);
            report << QStringLiteral("Örnek veriler yüklendi: %1 grup, %2 cari, %3 hareket, %4 fatura, %5 stok kartı")
                          .arg(s.groups)
                          .arg(s.accounts)
                          .arg(s.movements)
                          .arg(s.invoices)
                          .arg(s.stockCards);
        }
    }
    tr.commit();
    return report;
}

} // namespace setup

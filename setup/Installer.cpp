/*
 * Sets up a new installation. It checks the options, then creates an empty company template and a
 * registry database in the chosen folder. It writes the connection settings file and adds the
 * administrator to the registry. When a company code is given, it also creates that company's
 * database, registers it and can fill it with sample data. A local folder is made absolute and
 * created on disk, while a server folder ("host:path") is passed on unchanged once its path part
 * is checked. The registry rows are written in one transaction that is committed only after every
 * step has succeeded.
 */
#include "Installer.h"
#include "DemoData.h"

#include "CompanyDatabase.h"
#include "CompanyFiles.h"
#include "CompanyRegistry.h"
#include "Crypto.h"
#include "DbSettings.h"
#include "Db.h"
#include "Schema.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <stdexcept>

namespace setup {

namespace {

// Every failed check throws std::runtime_error carrying the Turkish message; [[noreturn]] lets
// callers skip any code after the call.
[[noreturn]] void fail(const QString &message)
{
    throw std::runtime_error(message.toStdString());
}

// "host:/path", "host/port:/path" or "host:C:\\path": the folder must be a full path on the server.
void checkServerFolder(const QString &folder)
{
    // Keeps the text after the first colon, so "host/port:/srv/veri" gives "/srv/veri" and
    // "host:C:\\veri" gives "C:\\veri"; with no colon, indexOf returns -1 and the whole string is
    // checked.
    const QString onServer = folder.mid(folder.indexOf(u':') + 1);
    // A drive letter, a colon, then either slash; static, so the pattern is built once.
    static const QRegularExpression windowsDrive(QStringLiteral("^[A-Za-z]:[\\\\/]"));
    if (!onServer.startsWith(u'/') && !windowsDrive.match(onServer).hasMatch())
        fail(QStringLiteral("Sunucudaki veri tabanı klasörü tam yol olarak yazılmalı (ör. sunucu:/srv/veri): %1").arg(folder));
}

} // namespace

QString newDataName(const QDateTime &moment)
{
    return data::CompanyFiles::newDataName(moment);
}

// Returns one report line per finished step, in the order done; any failure throws, and no report
// is returned.
QStringList install(const InstallOptions &o)
{
    if (o.databaseFolder.trimmed().isEmpty())
        fail(QStringLiteral("Veri tabanı klasörü verilmedi."));
    // The name is checked trimmed but the password is not, so a password of spaces passes.
    if (o.adminName.trimmed().isEmpty() || o.adminPassword.isEmpty())
        fail(QStringLiteral("Yönetici adı ve şifresi boş olamaz."));
    // A server folder is named as given and left to the server: nothing is
    // looked at or written on this computer but the settings.
    const bool onServer = data::CompanyFiles::isRemote(o.databaseFolder.trimmed());
    // A local folder is resolved against the current directory, so the settings file and the
    // registry paths hold a full path.
    const QString folder = onServer ? o.databaseFolder.trimmed() : QDir(o.databaseFolder).absolutePath();
    if (onServer)
        checkServerFolder(folder);
    const QString registry = data::CompanyFiles::registryPath(folder);
    const QString templ = data::CompanyFiles::templatePath(folder);
    // Every database is looked for before anything is created.
    for (const QString &path : {registry, templ})
        if (data::databaseExists(path, o.dbPassword))
            fail(QStringLiteral("%1 zaten var; var olan veri tabanlarının üzerine yazılmaz.").arg(path));
    // mkpath also succeeds when the folder already exists, so only a folder that cannot be made
    // fails here.
    if (!onServer && !QDir().mkpath(QFileInfo(templ).absolutePath()))
        fail(QStringLiteral("%1 klasörü oluşturulamadı.").arg(folder));
    if (!QDir().mkpath(o.settingsFolder))
        fail(QStringLiteral("%1 klasörü oluşturulamadı.").arg(o.settingsFolder));

    QStringList report;
    // The template first: in a server folder it needs both folders there, so
    // a missing one is found before anything is created.
    data::createDatabaseFromSchema(templ, o.dbPassword, data::companySchemaSql());
    data::createDatabaseFromSchema(registry, o.dbPassword, data::registrySchemaSql());
    report << QStringLiteral("Firma veri tabanı oluşturuldu: %1").arg(registry);
    report << QStringLiteral("Boş şablon veri tabanı oluşturuldu: %1").arg(templ);
    // Stores the resolved folder, not the raw input, together with the database password.
    data::DbSettings::write(o.settingsFolder + QStringLiteral("/Db_Ayar.ini"), folder, o.dbPassword);
    report << QStringLiteral("Ayar dosyası yazıldı: %1/Db_Ayar.ini").arg(o.settingsFolder);

    db::Database database;
    database.setFileName(registry);
    database.setPassword(o.dbPassword);
    database.open();
    // Only the registry inserts below run in this transaction, so a later throw leaves neither the
    // admin nor the company row.
    db::Transaction tr(&database);
    // The ID comes from GEN_FIRMA_TANIM_ID, the same generator the FIRMA_TANIM insert uses; the
    // password is stored only as its hash, and every right flag is 'True'.
    db::Query::exec(&tr,
                    QStringLiteral("insert into KULLANICI (ID, KULLANICI_ADI, SIFRE, EKLE, SIL, DEGISTIR, INCELE, YONETICI) "
                                   "values (gen_id(GEN_FIRMA_TANIM_ID, 1), :ad, :sifre, 'True', 'True', 'True', 'True', 'True')"),
                    {{QStringLiteral("ad"), o.adminName.trimmed()}, {QStringLiteral("sifre"), crypto::hashPassword(o.adminPassword)}});
    report << QStringLiteral("Yönetici eklendi: %1").arg(o.adminName.trimmed());

    if (!o.companyCode.trimmed().isEmpty()) {
        // Named from the current clock, not from o.today, which only sets the demo movement dates.
        const QString dataName = newDataName(QDateTime::currentDateTime());
        const QString companyFile = data::createCompanyDatabase(folder, dataName, o.dbPassword);
        // In demo mode the title and address fields are fixed sample values, while the company
        // code stays as typed.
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
        // The sample data goes through a separate connection to the company file; if fillDemoData
        // throws, the registry transaction is never committed.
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
    // Reached only when every step above succeeded, which makes the admin and company rows
    // permanent together.
    tr.commit();
    return report;
}

} // namespace setup

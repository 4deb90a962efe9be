#pragma once
// A database folder for the year-end transfer: FIRMA.FDB and Bos_Data/DATA.FDB
// built from the real schema once per test program, copied per test, with the
// settings file beside it; companies added with their databases and rows.

#include "CompanyDatabase.h"
#include "CompanyFiles.h"
#include "Db.h"
#include "DbSettings.h"
#include "Schema.h"
#include "TempDatabase.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>

namespace testsupport {

class TransferFolder
{
public:
    TransferFolder()
    {
        static TemplateDatabase registry(data::registrySchemaSql());
        static TemplateDatabase company(data::companySchemaSql());
        QDir().mkpath(folder() + QStringLiteral("/Bos_Data"));
        QDir().mkpath(settingsFolder());
        registry.copyTo(folder(), QStringLiteral("FIRMA.FDB"));
        company.copyTo(folder() + QStringLiteral("/Bos_Data"), QStringLiteral("DATA.FDB"));
        data::DbSettings::write(settingsFile(), folder(), QString());
    }

    QString folder() const { return m_dir.path() + QStringLiteral("/veri"); }
    QString settingsFolder() const { return m_dir.path() + QStringLiteral("/Ayarlar"); }
    QString settingsFile() const { return settingsFolder() + QStringLiteral("/Db_Ayar.ini"); }
    QStringList files() const
    {
        return QDir(folder()).entryList(QDir::Files, QDir::Name);
    }

    // Registers a company with every registry column filled and creates its
    // database; `fill` writes its groups, accounts and movements. Returns its ID.
    int addCompany(const QString &code, const QString &dataName, const std::function<void(db::Transaction &)> &fill = {})
    {
        const QString path = data::createCompanyDatabase(folder(), dataName, QString());
        if (fill) {
            db::Database company;
            company.setFileName(path);
            company.open();
            db::Transaction tr(&company);
            fill(tr);
            tr.commit();
        }
        db::Database registry;
        registry.setFileName(data::CompanyFiles::registryPath(folder()));
        registry.open();
        db::Transaction tr(&registry);
        const int id = db::Query::scalar(&tr, QStringLiteral("select gen_id(GEN_FIRMA_TANIM_ID, 1) from RDB$DATABASE")).toInt();
        db::Query::exec(&tr,
                        QStringLiteral("insert into FIRMA_TANIM (ID, FIRMA_KODU, UNVANI, ADRES_1, ADRES_2, POSTA_KODU, ILCE, IL, "
                                       "TELEFON_1, TELEFON_2, FAKS, GSM, VERGI_DAIRESI, VERGI_NO, WEB_ADRESI, EMAIL_ADRESI, "
                                       "OZEL_ALAN_1, OZEL_ALAN_2, OZEL_ALAN_3, OZEL_ALAN_4, DATA_YOL, NOTLAR) values (:id, :kod, "
                                       "'Örnek Ticaret Ltd. Şti.', 'Atatürk Cad. 12', 'Kat 3', '34710', 'Kadıköy', 'İstanbul', "
                                       "'0216 555 12 34', '0216 555 12 35', '0216 555 12 36', '0532 555 12 37', 'Kadıköy', "
                                       "'1234567890', 'www.ornek.com.tr', 'bilgi@ornek.com.tr', 'Ziraat', 'Moda', '0123', "
                                       "'TR12 0001', :yol, 'Şirket notu')"),
                        {{QStringLiteral("id"), id}, {QStringLiteral("kod"), code}, {QStringLiteral("yol"), dataName}});
        tr.commit();
        return id;
    }

    // Another connection's view of a registry or company database value.
    QVariant scalar(const QString &path, const QString &sql) const
    {
        db::Database database;
        database.setFileName(path);
        database.open();
        db::Transaction tr(&database);
        return db::Query::scalar(&tr, sql);
    }
    QString registryPath() const { return data::CompanyFiles::registryPath(folder()); }

private:
    QTemporaryDir m_dir;
};

} // namespace testsupport

// Kurulum: prepares a database folder and the settings beside the programs.
#include "Installer.h"
#include "AppPaths.h"
#include "Maintenance.h"
#include "ResetAdmin.h"
#include "Translations.h"

#include "DbError.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QTextStream>
#include <cstdio>
#include <iostream>
#include <string>

// Three modes, checked in order: `--reset-admin`; then maintenance (`--upgrade`, `--backup`,
// `--restore`); otherwise installation.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Kurulum"));
    // Qt's own texts (the command line help's options) in Turkish too.
    ui::installQtTranslations(&app);
    // A forgotten administrator password: an option of its own (ResetAdmin.cpp).
    if (setup::wantsResetAdmin(app.arguments()))
        return setup::runResetAdmin(app.arguments());
    // This parser does not know `--reset-admin`, and `process` would reject it as unknown, which
    // is why that mode is handed off before this point.
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Veri tabanı klasörünü, şablon veri tabanını ve ilk yöneticiyi hazırlar."));
    parser.addHelpOption();
    const QCommandLineOption folderOpt(QStringLiteral("database-folder"), QStringLiteral("Veri tabanı klasörü: yerel bir klasör ya da sunucudaki klasör (sunucu:/yol, sunucu/port:/yol)."), QStringLiteral("DIR"));
    const QCommandLineOption adminOpt(QStringLiteral("admin"), QStringLiteral("İlk yöneticinin kullanıcı adı."), QStringLiteral("NAME"));
    const QCommandLineOption passwordOpt(QStringLiteral("password"),
                                         QStringLiteral("Yöneticinin şifresi; \"-\" standart girişten okur."), QStringLiteral("PASSWORD"));
    const QCommandLineOption dbPasswordOpt(QStringLiteral("db-password"), QStringLiteral("Veri tabanı şifresi."),
                                           QStringLiteral("P"), QStringLiteral("plumtoast"));
    const QCommandLineOption companyOpt(QStringLiteral("company"), QStringLiteral("Eklenecek firmanın kodu."), QStringLiteral("CODE"));
    const QCommandLineOption demoOpt(QStringLiteral("demo"), QStringLiteral("Firmayı örnek verilerle doldurur."));
    const QCommandLineOption settingsOpt(QStringLiteral("settings-folder"),
                                         QStringLiteral("Ayarlar klasörü (varsayılan: programların yanındaki Ayarlar; kurulu programda ~/.config/Mirdane/Ayarlar)."),
                                         QStringLiteral("DIR"));
    const QCommandLineOption upgradeOpt(QStringLiteral("upgrade"),
                                        QStringLiteral("Firma listesini, şablonu ve bütün firmaları programın şema sürümüne yükseltir."));
    const QCommandLineOption backupOpt(QStringLiteral("backup"), QStringLiteral("Bu kodlu firmayı yedekler (--to ile)."),
                                       QStringLiteral("CODE"));
    const QCommandLineOption toOpt(QStringLiteral("to"), QStringLiteral("Yedeğin yazılacağı dosya."), QStringLiteral("FILE"));
    const QCommandLineOption restoreOpt(QStringLiteral("restore"),
                                        QStringLiteral("Bu yedeği yeni bir firma olarak geri yükler (--company ile)."),
                                        QStringLiteral("FILE"));
    parser.addOptions({folderOpt, adminOpt, passwordOpt, dbPasswordOpt, companyOpt, demoOpt, settingsOpt, upgradeOpt,
                       backupOpt, toOpt, restoreOpt});
    parser.process(app);

    QTextStream err(stderr);
    // Any maintenance option switches to maintenance, and `--admin`, `--password` and `--demo` are
    // then ignored. `--company` serves as the restore's company code.
    if (parser.isSet(upgradeOpt) || parser.isSet(backupOpt) || parser.isSet(restoreOpt)) {
        setup::MaintenanceRequest r;
        r.databaseFolder = parser.value(folderOpt);
        r.settingsFolder = parser.isSet(settingsOpt) ? parser.value(settingsOpt) : data::AppPaths::settingsFolder();
        // `--db-password` has a default value, so `value` always returns text. Only an option the
        // user actually gave is passed on, which leaves the field empty so `runMaintenance` takes
        // the password from `Db_Ayar.ini`.
        if (parser.isSet(dbPasswordOpt))
            r.dbPassword = parser.value(dbPasswordOpt);
        r.upgrade = parser.isSet(upgradeOpt);
        r.backupCode = parser.value(backupOpt);
        r.backupFile = parser.value(toOpt);
        r.restoreFile = parser.value(restoreOpt);
        r.restoreCode = parser.value(companyOpt);
        return setup::runMaintenance(r);
    }
    // Installation needs all three options. `--password` may be "-" to keep the password off the
    // command line.
    if (!parser.isSet(folderOpt) || !parser.isSet(adminOpt) || !parser.isSet(passwordOpt)) {
        err << "Eksik seçenek: --database-folder, --admin ve --password gerekli.\n";
        return 2;
    }
    setup::InstallOptions o;
    o.databaseFolder = parser.value(folderOpt);
    o.adminName = parser.value(adminOpt);
    o.adminPassword = parser.value(passwordOpt);
    // "-" reads one line from standard input and trims it.
    if (o.adminPassword == QLatin1String("-")) {
        std::string line;
        std::getline(std::cin, line);
        o.adminPassword = QString::fromStdString(line).trimmed();
    }
    // Unlike maintenance, installation takes the option's built-in default when `--db-password`
    // was not given.
    o.dbPassword = parser.value(dbPasswordOpt);
    o.companyCode = parser.value(companyOpt);
    o.demo = parser.isSet(demoOpt);
    // `--demo` without `--company` fills a company with code "DEMO".
    if (o.demo && o.companyCode.isEmpty())
        o.companyCode = QStringLiteral("DEMO");
    o.settingsFolder = parser.isSet(settingsOpt) ? parser.value(settingsOpt) : data::AppPaths::settingsFolder();
    try {
        QTextStream out(stdout);
        // `install` returns its report only on success; on failure it throws before anything is
        // printed.
        for (const QString &line : setup::install(o))
            out << line << '\n';
        return 0;
    } catch (const db::DbError &e) {
        err << "Kurulum yapılamadı: " << e.sentence() << '\n';
        if (!e.detail().isEmpty())
            err << e.detail() << '\n';
        return 1;
    } catch (const std::exception &e) {
        err << "Kurulum yapılamadı: " << QString::fromUtf8(e.what()) << '\n';
        return 1;
    }
}

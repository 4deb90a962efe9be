/*
 * Gives an administrator a new password from the command line, writing it straight into the
 * registry database. `runResetAdmin` parses its own options and finds the settings file, the
 * database folder and the database password, taking each from an option first and then from
 * `Db_Ayar.ini`. It reads the new password as one line of standard input and passes everything to
 * `resetAdminPassword`. That function opens the registry, checks that the user exists and is an
 * administrator, and stores `crypto::hashPassword` of the new password in one transaction. `main`
 * calls `wantsResetAdmin` so this mode takes the whole command line before the installer's parser
 * sees it.
 */
#include "ResetAdmin.h"

#include "AppPaths.h"
#include "CompanyFiles.h"
#include "Crypto.h"
#include "Db.h"
#include "DbError.h"
#include "DbSettings.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QTextStream>

#include <iostream>
#include <stdexcept>
#include <string>

namespace setup {

void resetAdminPassword(const QString &databaseFolder, const QString &dbPassword, const QString &name,
                        const QString &password)
{
    // Checked before any database is opened. The input line is trimmed by the caller, so input
    // made only of spaces counts as empty too.
    if (password.isEmpty())
        throw std::runtime_error("Yeni şifre boş olamaz.");
    db::Database database;
    database.setFileName(data::CompanyFiles::registryPath(databaseFolder.trimmed()));
    database.setPassword(dbPassword);
    database.open();
    db::Transaction tr(&database);
    // The name as the sign-in compares it: whole, letter case included.
    const QVariant admin = db::Query::scalar(&tr, QStringLiteral("select coalesce(YONETICI, 'False') from KULLANICI where KULLANICI_ADI = :ad"),
                                             {{QStringLiteral("ad"), name}});
    // `coalesce` turns a null `YONETICI` into 'False', so a null or invalid result can only mean
    // that no row matched. Example: a user whose `YONETICI` is null is refused below as "not an
    // administrator", not as "no such user".
    if (!admin.isValid() || admin.isNull())
        throw std::runtime_error(QStringLiteral("\"%1\" adında bir kullanıcı yok.").arg(name).toStdString());
    // Only the exact text "True" counts; "true" or "1" is refused.
    if (admin.toString() != QLatin1String("True"))
        throw std::runtime_error(
            QStringLiteral("\"%1\" yönetici değil; burada yalnızca yöneticilerin şifresi değiştirilir.").arg(name).toStdString());
    // The update repeats `YONETICI = 'True'`, so only administrator rows under that exact name get
    // the new hash.
    db::Query::exec(&tr, QStringLiteral("update KULLANICI set SIFRE = :sifre where KULLANICI_ADI = :ad and YONETICI = 'True'"),
                    {{QStringLiteral("ad"), name}, {QStringLiteral("sifre"), crypto::hashPassword(password)}});
    tr.commit();
}

// Accepts both "--reset-admin NAME" (the name as the next argument) and "--reset-admin=NAME".
bool wantsResetAdmin(const QStringList &arguments)
{
    for (const QString &a : arguments)
        if (a == QLatin1String("--reset-admin") || a.startsWith(QLatin1String("--reset-admin=")))
            return true;
    return false;
}

int runResetAdmin(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Bir yöneticinin şifresini değiştirir; yeni şifre standart girişten (bir satır) okunur."));
    parser.addHelpOption();
    const QCommandLineOption resetOpt(QStringLiteral("reset-admin"), QStringLiteral("Şifresi değiştirilecek yönetici."),
                                      QStringLiteral("NAME"));
    const QCommandLineOption folderOpt(QStringLiteral("database-folder"),
                                       QStringLiteral("Veri tabanı klasörü (varsayılan: Db_Ayar.ini'deki klasör)."),
                                       QStringLiteral("DIR"));
    const QCommandLineOption dbPasswordOpt(QStringLiteral("db-password"),
                                           QStringLiteral("Veri tabanı şifresi (varsayılan: Db_Ayar.ini'deki şifre)."),
                                           QStringLiteral("P"));
    const QCommandLineOption settingsOpt(QStringLiteral("settings-folder"), QStringLiteral("Ayarlar klasörü."),
                                         QStringLiteral("DIR"));
    parser.addOptions({resetOpt, folderOpt, dbPasswordOpt, settingsOpt});
    // `QCommandLineParser::process` prints help or an error for an unknown option and ends the
    // program itself.
    parser.process(arguments);

    QTextStream out(stdout);
    QTextStream err(stderr);
    const QString iniPath = (parser.isSet(settingsOpt) ? parser.value(settingsOpt) : data::AppPaths::settingsFolder())
                            + QStringLiteral("/Db_Ayar.ini");
    const QString folder = parser.isSet(folderOpt) ? parser.value(folderOpt) : data::DbSettings::databaseFolderForTransfer(iniPath);
    // Both the name and the folder are checked before anything is read from standard input, so a
    // missing option never waits for input.
    if (parser.value(resetOpt).isEmpty() || folder.trimmed().isEmpty()) {
        err << "Eksik seçenek: --reset-admin ve --database-folder gerekli.\n";
        return 2;
    }
    QString dbPassword = parser.value(dbPasswordOpt);
    // The database password comes from `--db-password`, else from the ini file if it exists, else
    // from the same built-in default the installer's `--db-password` option has.
    if (!parser.isSet(dbPasswordOpt))
        dbPassword = QFileInfo::exists(iniPath) ? data::DbSettings::databasePassword(iniPath) : QStringLiteral("plumtoast");
    std::string line;
    // Reads exactly one line. At end of input the line is empty, and `resetAdminPassword` refuses
    // it.
    std::getline(std::cin, line);
    const QString password = QString::fromStdString(line).trimmed();
    const QString name = parser.value(resetOpt);
    try {
        resetAdminPassword(folder, dbPassword, name, password);
        out << "Yöneticinin şifresi değiştirildi: " << name << '\n';
        return 0;
    } catch (const db::DbError &e) {
        err << "Şifre değiştirilemedi: " << e.sentence() << '\n';
        if (!e.detail().isEmpty())
            err << e.detail() << '\n';
        return 1;
    } catch (const std::exception &e) {
        err << "Şifre değiştirilemedi: " << QString::fromUtf8(e.what()) << '\n';
        return 1;
    }
}

} // namespace setup

#pragma once

#include <QString>

namespace data {

// Ayarlar/Db_Ayar.ini: where the databases are and the database password.
// The application reads the folder under "Veri Tabani Yol" (plain i); the
// year-end tool reads "Veri Tabanı Yol" (dotless ı); the installer writes both.
// The password lives here, never in the programs.
struct DbSettings
{
    static constexpr char16_t kSection[] = u"DB_YOL";
    static constexpr char16_t kFolderKey[] = u"Veri Tabani Yol";
    static constexpr char16_t kFolderKeyDotless[] = u"Veri Tabanı Yol";
    static constexpr char16_t kPasswordKey[] = u"Sifre";

    static QString filePath();
    // Empty when the file or the key is missing.
    static QString databaseFolder();
    static QString databaseFolderForTransfer();
    static QString databasePassword();
    // The same from another settings file (a program told where its Ayarlar folder is).
    static QString databaseFolderForTransfer(const QString &iniPath);
    static QString databasePassword(const QString &iniPath);
    static void write(const QString &filePath, const QString &folder, const QString &password);
};

// Joins the database folder and a file name the way the programs always have
// ("<folder>/FIRMA.FDB"); an empty folder gives "/FIRMA.FDB". Works for
// local folders and for server paths written "host:/path".
QString databaseFile(const QString &folder, const QString &fileName);

} // namespace data

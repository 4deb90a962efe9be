/*
 * Reads and writes Db_Ayar.ini in the program's settings folder: the database folder under two
 * spellings of its key, and the password, all in section DB_YOL. write puts the same folder under
 * both keys, so the application and the year-end tool read the same value. databaseFile joins a
 * folder and a file name with '/'.
 */
#include "DbSettings.h"
#include "AppPaths.h"

#include "IniFile.h"

namespace data {

QString DbSettings::filePath()
{
    return AppPaths::settingsFile(QStringLiteral("Db_Ayar.ini"));
}

QString DbSettings::databaseFolder()
{
    // Only the default settings file is read for this key; there is no overload for another file.
    return ui::IniFile(filePath()).readString(QString::fromUtf16(kSection), QString::fromUtf16(kFolderKey));
}

QString DbSettings::databaseFolderForTransfer()
{
    return databaseFolderForTransfer(filePath());
}

QString DbSettings::databasePassword()
{
    return databasePassword(filePath());
}

QString DbSettings::databaseFolderForTransfer(const QString &iniPath)
{
    return ui::IniFile(iniPath).readString(QString::fromUtf16(kSection), QString::fromUtf16(kFolderKeyDotless));
}

QString DbSettings::databasePassword(const QString &iniPath)
{
    return ui::IniFile(iniPath).readString(QString::fromUtf16(kSection), QString::fromUtf16(kPasswordKey));
}

void DbSettings::write(const QString &path, const QString &folder, const QString &password)
{
    ui::IniFile ini(path);
    ini.writeString(QString::fromUtf16(kSection), QString::fromUtf16(kFolderKey), folder);
    ini.writeString(QString::fromUtf16(kSection), QString::fromUtf16(kFolderKeyDotless), folder);
    ini.writeString(QString::fromUtf16(kSection), QString::fromUtf16(kPasswordKey), password);
}

QString databaseFile(const QString &folder, const QString &fileName)
{
    QString f = folder;
    // Every trailing separator of either kind is stripped before one '/' is added, so "C:\veri\\"
    // with "FIRMA.FDB" gives "C:\veri/FIRMA.FDB".
    while (f.endsWith(u'/') || f.endsWith(u'\\'))
        f.chop(1);
    return f + u'/' + fileName;
}

} // namespace data

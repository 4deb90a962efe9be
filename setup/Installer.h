#pragma once
// setup/: the installer step. It creates the database folder with the
// registry database FIRMA.FDB and the template Bos_Data/DATA.FDB from the
// schema, writes Ayarlar/Db_Ayar.ini beside the programs, adds the first
// administrator and, when asked, a company (optionally filled with demo data).
// The database folder may be on a Firebird server ("host:/path",
// "host/port:/path"): then every database is created through the server and
// only the settings are written on this computer.

#include <QDate>
#include <QString>
#include <QStringList>

namespace setup {

struct InstallOptions
{
    QString databaseFolder;
    QString settingsFolder; // the Ayarlar folder beside the programs
    QString adminName;
    QString adminPassword;
    QString dbPassword = QStringLiteral("plumtoast");
    QString companyCode;    // empty: no company
    bool demo = false;
    QDate today = QDate::currentDate();
};

// Throws std::runtime_error with a Turkish message; refuses to overwrite existing databases.
// Returns the lines to report to the user.
QStringList install(const InstallOptions &options);

// "yyyy_hh_mm_ss" of the given moment: the base name new company databases get.
QString newDataName(const QDateTime &moment);

} // namespace setup

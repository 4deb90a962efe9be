#pragma once

#include <QString>

namespace data {

// Creating the databases of a database folder. The folder is either local
// ("/srv/veri": the embedded engine works on the files itself) or on a server
// ("host:/srv/veri", "host/port:/srv/veri": the server creates the files,
// nothing is written on this computer). A server creates files only in
// folders that exist there; the messages say so. All errors are thrown as
// std::runtime_error with a Turkish sentence, the server's text under it.

// Creates an empty database at `path` as SYSDBA and runs the schema script
// in it. Never writes over an existing database.
void createDatabaseFromSchema(const QString &path, const QString &password, const QString &schemaSql);

// True when a database exists at `path`: a file on this computer, or one the
// server can attach. Throws when a server cannot tell (not running, wrong password).
bool databaseExists(const QString &path, const QString &password);

// Creates the database of a new company, "<folder>/<dataName>.Fdb", and
// returns its path. A local folder gets a copy of the template
// Bos_Data/DATA.FDB; a server folder a database created through the server
// from the company schema. Never writes over an existing database.
QString createCompanyDatabase(const QString &folder, const QString &dataName, const QString &password);

} // namespace data

#pragma once

#include <QString>

namespace data {

// The SQL that builds the two kinds of database at the program's schema
// version (SchemaUpgrade.h), compiled into the programs.
QString registrySchemaSql(); // FIRMA.FDB: companies and users
QString companySchemaSql();  // Bos_Data/DATA.FDB, the template every company database is copied from

} // namespace data

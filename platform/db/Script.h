#pragma once

#include <QString>

namespace db {

class Database;

// Runs an SQL script (DDL and DML, with SET TERM blocks for triggers and
// procedures) statement by statement, committing after each one so that later
// statements see the objects earlier ones created.
void runScript(Database &database, const QString &script);

} // namespace db

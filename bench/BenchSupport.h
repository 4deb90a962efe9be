#pragma once
// What the benchmark programs share: an empty company database from the real
// schema (forced writes off, as for tests) and the process's peak memory.

#include "Db.h"
#include "Schema.h"

#include <QString>
#include <sys/resource.h>

namespace bench {

inline void createCompanyDatabase(const QString &path)
{
    db::Database::create(path, QStringLiteral("SYSDBA"), QString(), {16384, false});
    db::Database database;
    database.setFileName(path);
    database.open();
    db::runScript(database, data::companySchemaSql());
}

inline double peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

} // namespace bench

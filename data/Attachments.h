#pragma once

#include <QStringList>

namespace db {
class Database;
}

namespace data {

// The other connections to `database` (not this one, not the server's own), each
// described by what the database can tell: computer, address, program, process.
QStringList otherAttachments(db::Database &database);

} // namespace data

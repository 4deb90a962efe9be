#pragma once

#include <QString>

namespace db {

// Prepares the Firebird client before it is first loaded. Local database paths
// open the embedded engine in-process; to let several copies of the program on
// one computer share the same database files, the engine must run in
// SuperClassic mode. That is configured through a private root folder (named
// by the FIREBIRD environment variable) holding a firebird.conf that says so,
// with links to the system's plugins, character-set and message files.
class ClientEnvironment
{
public:
    // Idempotent; does nothing when FIREBIRD is already set by the user.
    static void prepare();
    // The root folder in use (empty before prepare()).
    static QString rootFolder();
};

} // namespace db

#pragma once
// How the program ends when the system asks it to (SIGTERM, the desktop session
// ending, Ctrl+C): pending work is rolled back, as the open windows' "Vazgeç"
// would, and the databases are disconnected; then the program exits at once,
// without unwinding the modal windows' event loops (which could go on working).

#include <functional>

class QObject;

namespace db {
class DbError;
}

namespace shell {

// The steps before exiting; safe to call when nothing is open.
void endSession();
// Runs endSession() and then `quit` when a termination signal arrives.
void installTerminationHandling(QObject *owner, std::function<void()> quit);

// An action found the database connection gone: the user is told once, in Turkish,
// and chooses to connect again (the databases are opened anew and `reload` shows
// the current page again) or to close the program (endSession(), then `quit`).
void handleLostConnection(const db::DbError &error, const std::function<void()> &reload,
                          const std::function<void()> &quit);

} // namespace shell

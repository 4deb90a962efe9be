#pragma once

#include <QString>

namespace shell {

// Mirdane --sign-in-check COMPANY USER: signs in through the sign-in window
// as a user does (the password read from standard input), opens the company
// database and the main window, reads the company's account count and closes
// again, nothing being asked on the screen. For checking an installation
// without anyone at it; messages the program would show go to standard error.
// Returns the exit code: 0 signed in, 1 not.
int runSignInCheck(const QString &company, const QString &user, const QString &password);

} // namespace shell

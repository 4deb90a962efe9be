#pragma once
// Kurulum --reset-admin: a new password for an administrator who forgot his,
// set from this computer by whoever can reach the database folder. The new
// password is read from standard input, never from the command line, and is
// hashed as the sign-in checks it.

#include <QString>
#include <QStringList>

namespace setup {

// Sets `password` for the administrator `name` in the company list of
// `databaseFolder`. Throws std::runtime_error with a Turkish sentence when
// there is no such user or the user is not an administrator, db::DbError
// when the company list cannot be opened or written.
void resetAdminPassword(const QString &databaseFolder, const QString &dbPassword, const QString &name,
                        const QString &password);

// True when the command line asks for --reset-admin.
bool wantsResetAdmin(const QStringList &arguments);
// Runs the option: 0 done, 1 refused or failed, 2 an option missing.
int runResetAdmin(const QStringList &arguments);

} // namespace setup

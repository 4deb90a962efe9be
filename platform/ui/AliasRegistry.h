#pragma once
// The store of database connection aliases that older versions left behind.
// At start the program removes stale ones. On Windows it is the registry
// key HKEY_CURRENT_USER\Software\FIBC_Software\Aliases; elsewhere the group
// "Aliases" of Mirdane/aliases.ini in the user's configuration folder.

#include <QMap>
#include <QString>

namespace ui {

class AliasRegistry
{
public:
    // Removes every value of the alias and then the alias itself; a missing
    // alias is no error.
    static void removeAlias(const QString &aliasName);
    static void setAlias(const QString &aliasName, const QMap<QString, QString> &values);
    static bool hasAlias(const QString &aliasName);
    static QMap<QString, QString> alias(const QString &aliasName);

    // Points the store at an ini file (on every system), so tests leave the
    // real one alone; an empty path goes back to the real store.
    static void setStorePathForTests(const QString &iniPath);
};

} // namespace ui

/*
 * Sets up a private Firebird root folder for this user before the client library loads, unless
 * FIREBIRD is already set, in which case that value is only recorded. prepare() creates a temp
 * folder named by the user id (owner-only), writes a firebird.conf choosing SuperClassic with a
 * larger page cache, links the system Firebird's plugins, character sets, UDFs, messages and
 * libraries into it, and then exports FIREBIRD. The folder in use is kept in g_root, so repeat
 * calls return at once and rootFolder() reports it.
 */
#include "ClientEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <unistd.h>

#ifndef MIRDANE_FIREBIRD_ROOT
#define MIRDANE_FIREBIRD_ROOT "/usr/lib/x86_64-linux-gnu/firebird/3.0"
#endif

namespace db {

namespace {
QString g_root;

void linkEntry(const QString &systemRoot, const QString &root, const QString &name)
{
    const QString target = systemRoot + u'/' + name;
    const QString link = root + u'/' + name;
    QFileInfo info(link);
    // A link that already points at the system entry is left alone; anything else under that name
    // is removed and relinked, and no link is made when the system entry is absent.
    if (info.isSymLink() && info.symLinkTarget() == QFileInfo(target).absoluteFilePath())
        return;
    QFile::remove(link);
    if (QFileInfo::exists(target))
        QFile::link(target, link);
}
} // namespace

void ClientEnvironment::prepare()
{
    if (!g_root.isEmpty())
        return;
    if (qEnvironmentVariableIsSet("FIREBIRD")) {
        g_root = qEnvironmentVariable("FIREBIRD");
        return;
    }
    const QString systemRoot = QStringLiteral(MIRDANE_FIREBIRD_ROOT);
    const QString root = QDir::tempPath() + QStringLiteral("/mirdane-firebird-%1").arg(getuid());
    QDir().mkpath(root);
    QFile::setPermissions(root, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    // SuperClassic gives every connection its own page cache, 256 pages unless told
    // otherwise: far too few for lists of hundreds of thousands of movements.
    const QByteArray conf = "# Written by the program: lets several processes share embedded databases.\n"
                            "ServerMode = SuperClassic\n"
                            "DefaultDbCachePages = 4096\n";
    QFile confFile(root + QStringLiteral("/firebird.conf"));
    // The file is rewritten only when it is missing or its content differs, so each start does not
    // rewrite an unchanged file.
    if (!confFile.exists() || (confFile.open(QIODevice::ReadOnly) && confFile.readAll() != conf)) {
        confFile.close();
        if (confFile.open(QIODevice::WriteOnly | QIODevice::Truncate))
            confFile.write(conf);
    }
    confFile.close();
    for (const char *name : {"plugins", "intl", "UDF", "firebird.msg", "plugins.conf", "lib"})
        linkEntry(systemRoot, root, QString::fromLatin1(name));
    qputenv("FIREBIRD", QFile::encodeName(root));
    g_root = root;
}

QString ClientEnvironment::rootFolder()
{
    return g_root;
}

} // namespace db

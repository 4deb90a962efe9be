#include "AppPaths.h"

#include <QCoreApplication>

namespace data {

namespace {
QString &overrideFolder()
{
    static QString folder;
    return folder;
}
} // namespace

QString AppPaths::programFolder()
{
    if (!overrideFolder().isEmpty())
        return overrideFolder();
    return QCoreApplication::applicationDirPath();
}

QString AppPaths::settingsFolder()
{
    return programFolder() + QStringLiteral("/Ayarlar");
}

QString AppPaths::settingsFile(const QString &name)
{
    return settingsFolder() + u'/' + name;
}

QString AppPaths::reportFolder()
{
    return programFolder() + QStringLiteral("/Rapor");
}

void AppPaths::setProgramFolderForTests(const QString &folder)
{
    overrideFolder() = folder;
}

} // namespace data

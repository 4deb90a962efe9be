/*
 * Works out where settings and report templates live, from the running program's folder (or a test
 * override) and the user's standard configuration and data locations. Every public accessor
 * recomputes the folders through currentFolders(). That function hands the live environment to
 * foldersFor(), which reads only its arguments and what exists on disk, so it can be called with
 * made-up folders. Template paths go through shippedName(). A bare name, or a path inside the
 * shipped folder, is redirected: reads prefer the user's changed copy and saves go to the user's
 * folder. Any other path passes through as it is.
 */
#include "AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace data {

namespace {
QString &overrideFolder()
{
    // A function-local static exists on first use whatever the static initialisation order; empty
    // means no override is set.
    static QString folder;
    return folder;
}

AppPaths::Folders currentFolders()
{
    const QString program = AppPaths::programFolder();
    // Writability is tested on the program folder itself, so a build tree counts as writable and
    // an installed program folder normally does not.
    return AppPaths::foldersFor(program, QFileInfo(program).isWritable(),
                                QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation),
                                QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
}

// A template's file name when `file` names one in the shipped folder (or is a bare name), else empty.
QString shippedName(const QString &file)
{
    const QFileInfo info(file);
    // A name without any slash counts as a template name, even when no such file exists.
    if (!file.contains(u'/'))
        return file;
    // Both sides are cleaned absolute paths, so differently spelled paths to the shipped folder
    // match; a file in a subfolder of it does not.
    if (QDir::cleanPath(info.absolutePath()) == QDir::cleanPath(QDir(AppPaths::reportFolder()).absolutePath()))
        return info.fileName();
    return {};
}
} // namespace

AppPaths::Folders AppPaths::foldersFor(const QString &programFolder, bool programFolderWritable,
                                       const QString &configHome, const QString &dataHome)
{
    const QString beside = programFolder + QStringLiteral("/Rapor");
    const QString shared = QDir::cleanPath(programFolder + QStringLiteral("/../share/mirdane/Rapor"));
    // The shared layout is chosen only when no Rapor folder sits beside the program and
    // ../share/mirdane/Rapor exists; for /usr/bin that is /usr/share/mirdane/Rapor.
    const bool sharedLayout = !QFileInfo(beside).isDir() && QFileInfo(shared).isDir();
    Folders f;
    f.shippedReports = sharedLayout ? shared : beside;
    if (programFolderWritable && !sharedLayout) {
        f.settings = programFolder + QStringLiteral("/Ayarlar");
        // In a build both template folders are the same folder, so saving a template overwrites
        // the shipped file in place.
        f.userReports = f.shippedReports;
    } else {
        f.settings = configHome + QStringLiteral("/Mirdane/Ayarlar");
        f.userReports = dataHome + QStringLiteral("/Mirdane/Rapor");
    }
    return f;
}

QString AppPaths::programFolder()
{
    if (!overrideFolder().isEmpty())
        return overrideFolder();
    return QCoreApplication::applicationDirPath();
}

QString AppPaths::settingsFolder()
{
    return currentFolders().settings;
}

QString AppPaths::settingsFile(const QString &name)
{
    return settingsFolder() + u'/' + name;
}

QString AppPaths::reportFolder()
{
    return currentFolders().shippedReports;
}

QString AppPaths::userReportFolder()
{
    return currentFolders().userReports;
}

QString AppPaths::reportTemplateToRead(const QString &file)
{
    const QString name = shippedName(file);
    if (name.isEmpty())
        return file;
    const QString changed = userReportFolder() + u'/' + name;
    // For "a.rpt" this reads <dataHome>/Mirdane/Rapor/a.rpt when it exists, else the shipped
    // folder's a.rpt.
    return QFileInfo::exists(changed) ? changed : reportFolder() + u'/' + name;
}

QString AppPaths::reportTemplateToSave(const QString &file)
{
    const QString name = shippedName(file);
    if (name.isEmpty())
        return file;
    const QString folder = userReportFolder();
    // Creates the user folder on demand so the caller can write straight to the returned path.
    QDir().mkpath(folder);
    return folder + u'/' + name;
}

void AppPaths::setProgramFolderForTests(const QString &folder)
{
    overrideFolder() = folder;
}

} // namespace data

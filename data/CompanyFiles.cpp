/*
 * Builds and checks the file paths of company databases in a database folder. pathForNew refuses
 * names that could leave the folder and joins the trimmed name plus ".Fdb" through databaseFile.
 * resolve starts from that canonical path and, for local folders only, falls back to a
 * case-insensitive scan of the directory. newDataName and freeDataName give a time-based base name
 * with a numeric suffix until a caller-supplied test says the name is free.
 */
#include "CompanyFiles.h"
#include "DbSettings.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <stdexcept>

namespace data {

void CompanyFiles::checkDataName(const QString &dataYol)
{
    const QString name = dataYol.trimmed();
    if (name.isEmpty())
        throw std::invalid_argument("Firmanın veri tabanı adı boş.");
    // Any "..", even inside a name such as "a..b", is refused, and so is a colon, which would make
    // a server or drive path.
    if (name.contains(u'/') || name.contains(u'\\') || name.contains(QLatin1String("..")) || name.contains(u':'))
        throw std::invalid_argument(
            QStringLiteral("Geçersiz veri tabanı adı: \"%1\". Ad klasör işareti ya da \"..\" içeremez.")
                .arg(dataYol)
                .toStdString());
}

bool CompanyFiles::isRemote(const QString &folder)
{
    // "host:/path" or "host/port:/path"; a Windows drive letter ("C:") is not a host.
    const int colon = folder.indexOf(u':');
    // A colon at index 0 or 1 never counts as remote: "C:\veri" (colon at 1) is local and
    // "srv:/veri" (colon at 3) is remote. A path starting with '/' is local even when a colon
    // follows, and a single-letter host such as "h:/x" is taken as a drive.
    return colon > 1 && !folder.startsWith(u'/');
}

QString CompanyFiles::pathForNew(const QString &folder, const QString &dataYol)
{
    checkDataName(dataYol);
    return databaseFile(folder, dataYol.trimmed() + QString::fromUtf16(kExtension));
}

QString CompanyFiles::resolve(const QString &folder, const QString &dataYol)
{
    const QString canonical = pathForNew(folder, dataYol);
    // Server folders cannot be listed from here, so they always get the canonical spelling.
    if (isRemote(folder) || QFileInfo::exists(canonical))
        return canonical;
    const QString wanted = QFileInfo(canonical).fileName();
    const QDir dir(QFileInfo(canonical).absolutePath());
    const QStringList entries = dir.entryList(QDir::Files);
    // The first case-insensitive match in the directory listing wins when several spellings exist.
    for (const QString &entry : entries)
        if (entry.compare(wanted, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    return canonical;
}

QString CompanyFiles::newDataName(const QDateTime &moment)
{
    // The pattern holds the year and the time of day but no month or day, so equal times on
    // different days of a year give the same base name.
    return moment.toString(QStringLiteral("yyyy_hh_mm_ss"));
}

QString CompanyFiles::freeDataName(const QString &base, const std::function<bool(const QString &)> &taken)
{
    if (!taken(base))
        return base;
    // The loop has no upper bound; it ends only when `taken` returns false for some suffix.
    for (int n = 2;; ++n) {
        const QString candidate = base + QStringLiteral("_%1").arg(n);
        if (!taken(candidate))
            return candidate;
    }
}

QString CompanyFiles::templatePath(const QString &folder)
{
    return databaseFile(folder, QStringLiteral("Bos_Data/DATA.FDB"));
}

QString CompanyFiles::registryPath(const QString &folder)
{
    return databaseFile(folder, QStringLiteral("FIRMA.FDB"));
}

} // namespace data

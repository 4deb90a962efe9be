#pragma once

#include <QString>

#include <functional>

class QDateTime;

namespace data {

// Company databases are "<folder>/<DATA_YOL>.Fdb". File names are
// case-sensitive here but were not where the data may come from: the program
// creates files under that one spelling and, when opening, finds an existing
// file whatever its letter case. A DATA_YOL that could leave the database
// folder (a path separator or "..") is refused.
class CompanyFiles
{
public:
    static constexpr char16_t kExtension[] = u".Fdb";

    // Throws std::invalid_argument with a Turkish message for a name that is not a plain file name.
    static void checkDataName(const QString &dataYol);
    // The file to open for a company: an existing file of any letter case, or the canonical spelling.
    static QString resolve(const QString &folder, const QString &dataYol);
    // The file to create for a company (the canonical spelling).
    static QString pathForNew(const QString &folder, const QString &dataYol);
    static QString templatePath(const QString &folder); // <folder>/Bos_Data/DATA.FDB
    static QString registryPath(const QString &folder); // <folder>/FIRMA.FDB
    // True when the folder is a server path ("host:/path"), which we cannot look into.
    static bool isRemote(const QString &folder);

    // The base name a new company database gets: the year and the time of day,
    // "yyyy_hh_mm_ss" (2026_14_05_33).
    static QString newDataName(const QDateTime &moment);
    // `base` when `taken(base)` is false, else the first of "<base>_2", "<base>_3", ...
    // that is free: a name never points at a database that is already there.
    static QString freeDataName(const QString &base, const std::function<bool(const QString &dataYol)> &taken);
};

} // namespace data

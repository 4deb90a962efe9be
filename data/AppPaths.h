#pragma once

#include <QString>

namespace data {

// Where the program keeps its local files: the folder of the running program,
// with `Ayarlar` (settings, lists, layouts) and `Rapor` (report templates)
// beside it. Tests point it at a folder of their own.
class AppPaths
{
public:
    static QString programFolder();
    static QString settingsFolder();              // <program>/Ayarlar
    static QString settingsFile(const QString &name); // <program>/Ayarlar/<name>
    static QString reportFolder();                // <program>/Rapor
    static void setProgramFolderForTests(const QString &folder);
};

} // namespace data

#pragma once

#include <QString>

namespace data {

// Where the program keeps its local files. Run from a build (its folder
// writable, Rapor beside it) that is the folder of the running program, with
// `Ayarlar` (settings, lists, layouts) and `Rapor` (report templates) beside
// it. Installed (a folder the user cannot write, or the templates under
// ../share/mirdane/Rapor as the package puts them) settings go to
// ~/.config/Mirdane/Ayarlar and templates a user changes to
// ~/.local/share/Mirdane/Rapor, the shipped templates staying the fallback.
// Tests point it at a folder of their own.
class AppPaths
{
public:
    struct Folders
    {
        QString settings;       // Ayarlar
        QString shippedReports; // the templates that came with the program
        QString userReports;    // where templates the user changes are saved
    };
    // The folders for a program in `programFolder`; `configHome` and `dataHome`
    // are the user's configuration and data folders (~/.config, ~/.local/share).
    static Folders foldersFor(const QString &programFolder, bool programFolderWritable, const QString &configHome,
                              const QString &dataHome);

    static QString programFolder();
    static QString settingsFolder();              // Ayarlar
    static QString settingsFile(const QString &name); // Ayarlar/<name>
    static QString reportFolder();                // the shipped templates
    static QString userReportFolder();            // the user's changed templates (reportFolder() in a build)

    // A template is read from the user's changed copy when there is one, else
    // from the shipped folder; one the user changes is saved to the user's
    // folder. `file` is a template's file name or a path; a path outside the
    // shipped folder is the user's own file and is returned as it is.
    static QString reportTemplateToRead(const QString &file);
    static QString reportTemplateToSave(const QString &file);

    static void setProgramFolderForTests(const QString &folder);
};

} // namespace data

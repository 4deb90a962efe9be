/*
 * Proposes export file paths and keeps, for each kind of file, the folder the user last chose, in
 * one map shared by the whole run. proposedExportFile takes its folder from startFolder.
 * rememberFolder updates the map, and also writes the ini file once setFolderMemoryFile has named
 * one.
 */
#include "ExportFile.h"

#include "Formats.h"
#include "MessageBox.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSettings>
#include <QStandardPaths>

namespace ui {

QString proposedExportFile(const QString &name, const QString &suffix, const QDate &date)
{
    // simplified trims and collapses inner blanks, so a name made only of blanks ends up empty
    // below.
    QString base = name.simplified();
    for (QChar &c : base) {
        // For example, "A/B: 2026" becomes "A-B- 2026".
        if (QStringView(u"/\\:*?\"<>|").contains(c))
            c = u'-';
    }
    if (base.isEmpty())
        base = QStringLiteral("Liste");
    // The suffix doubles as the folder kind, so all "xls" exports share one remembered folder.
    return QDir(startFolder(suffix)).filePath(QStringLiteral("%1 %2.%3").arg(base, formatDate(date), suffix));
}

namespace {

struct FolderMemory
{
    QString file;
    QHash<QString, QString> folders; // kind (lower case) -> folder
};

FolderMemory &memory()
{
    static FolderMemory m;
    return m;
}

} // namespace

void setFolderMemoryFile(const QString &path)
{
    FolderMemory &m = memory();
    m.file = path;
    // Folders noted before the file was named are dropped, not merged.
    m.folders.clear();
    if (path.isEmpty())
        return;
    QSettings settings(path, QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("Klasorler"));
    for (const QString &kind : settings.childKeys())
        m.folders.insert(kind, settings.value(kind).toString());
}

QString startFolder(const QString &kind)
{
    const QString remembered = memory().folders.value(kind.toLower());
    // A remembered folder that has since been deleted falls back to the documents folder.
    if (!remembered.isEmpty() && QDir(remembered).exists())
        return remembered;
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty())
        folder = QDir::homePath();
    return folder;
}

void rememberFolder(const QString &kind, const QString &chosenFile)
{
    if (chosenFile.isEmpty())
        return;
    FolderMemory &m = memory();
    const QString folder = QFileInfo(chosenFile).absolutePath();
    // Lower-cased here and in the file, so "PDF" and "pdf" share one folder.
    m.folders.insert(kind.toLower(), folder);
    if (m.file.isEmpty())
        return;
    QSettings settings(m.file, QSettings::IniFormat);
    settings.setValue(QStringLiteral("Klasorler/") + kind.toLower(), folder);
}

void tellFileWritten(const QString &path, QWidget *parent)
{
    showMessage(QStringLiteral("Dosya kaydedildi:\n%1").arg(QDir::toNativeSeparators(path)), QStringLiteral("Bilgi"),
                MsgIcon::Information, MsgButtons::Ok, parent);
}

} // namespace ui

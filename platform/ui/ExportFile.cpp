#include "ExportFile.h"

#include "Formats.h"
#include "MessageBox.h"

#include <QDir>
#include <QStandardPaths>

namespace ui {

QString proposedExportFile(const QString &name, const QString &suffix, const QDate &date)
{
    QString base = name.simplified();
    for (QChar &c : base) {
        if (QStringView(u"/\\:*?\"<>|").contains(c))
            c = u'-';
    }
    if (base.isEmpty())
        base = QStringLiteral("Liste");
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty())
        folder = QDir::homePath();
    return QDir(folder).filePath(QStringLiteral("%1 %2.%3").arg(base, formatDate(date), suffix));
}

void tellFileWritten(const QString &path, QWidget *parent)
{
    showMessage(QStringLiteral("Dosya kaydedildi:\n%1").arg(QDir::toNativeSeparators(path)), QStringLiteral("Bilgi"),
                MsgIcon::Information, MsgButtons::Ok, parent);
}

} // namespace ui

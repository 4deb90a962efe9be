#pragma once
// How the exports fail: a Turkish sentence naming the file, with the system's
// own reason on the lines under it, which the preview shows as the detail.

#include <QByteArray>
#include <QDir>
#include <QSaveFile>
#include <QString>

#include <functional>

namespace report {

// "CSV dosyası yazılamadı: /home/ali/rapor.csv" and, under it, `detail`.
inline QString exportError(const QString &what, const QString &path, const QString &detail = {})
{
    QString text = QStringLiteral("%1 yazılamadı: %2").arg(what, QDir::toNativeSeparators(path));
    if (!detail.isEmpty())
        text += u'\n' + detail;
    return text;
}

// Writes `data` as the whole file. An existing file is replaced without a
// question, and only once the new one is complete.
inline bool writeExportFile(const QString &path, const QByteArray &data, const QString &what, QString *error)
{
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(data) == data.size() && file.commit())
        return true;
    if (error)
        *error = exportError(what, path, file.errorString());
    return false;
}

// Whether `progress` stops the work before page `page` of `total`: a stopped export
// writes nothing and says nothing, so `error` is left empty.
inline bool stoppedBefore(const std::function<bool(int, int)> &progress, int page, int total, QString *error)
{
    if (!progress || progress(page, total))
        return false;
    if (error)
        error->clear();
    return true;
}

} // namespace report

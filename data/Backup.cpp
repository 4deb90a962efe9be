/*
 * Runs Firebird's gbak as a child process to back up a database to a file or restore one from it.
 * The backup is streamed through gbak's standard output and input, so a database on a server also
 * ends up in a file on this computer. targetOf() chooses between a local verbose run and the
 * server's service manager, and runGbak() drives the process loop both directions share. The
 * public operations wrap that loop with one rule: a failed or stopped run leaves neither a partial
 * backup file nor a half-restored database.
 */
#include "Backup.h"

#include "CompanyDatabase.h"
#include "CompanyFiles.h"
#include "Db.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>

namespace data {

namespace {

// "host/port:/path" is split into the server's service manager and the path there.
struct Target
{
    // When empty, gbak opens the path itself as a local database.
    QString service; // empty: embedded
    QString path;
};

Target targetOf(const QString &database)
{
    if (!CompanyFiles::isRemote(database))
        return {QString(), database};
    const int colon = database.indexOf(u':');
    // "srv/3051:/data/a.fdb" gives service "srv/3051:service_mgr" and path "/data/a.fdb"; the
    // split is at the first colon.
    return {database.left(colon) + QStringLiteral(":service_mgr"), database.mid(colon + 1)};
}

QString gbakProgram()
{
    const QString found = QStandardPaths::findExecutable(QStringLiteral("gbak"));
    if (found.isEmpty())
        throw BackupError(QStringLiteral("Yedekleme programı (gbak) bulunamadı: firebird3.0-utils paketini kurun."), QString());
    return found;
}

// Runs gbak with `arguments`, feeding `input` to it or writing its output to
// `output`; its messages (stderr) go line by line to the progress. Returns
// gbak's messages; throws when it fails or is stopped.
QString runGbak(const QStringList &arguments, const QString &password, QFile *input, QFile *output,
                const BackupProgress &progress, const QString &failure)
{
    QProcess gbak;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Credentials go through the environment, with the user fixed to SYSDBA.
    env.insert(QStringLiteral("ISC_USER"), QStringLiteral("SYSDBA"));
    env.insert(QStringLiteral("ISC_PASSWORD"), password);
    gbak.setProcessEnvironment(env);
    gbak.setProgram(gbakProgram());
    gbak.setArguments(arguments);
    gbak.start();
    // A program that cannot be started fails here, with Qt's error text as the detail.
    if (!gbak.waitForStarted())
        throw BackupError(failure, gbak.errorString());

    QString messages;
    QByteArray pendingLine;
    bool stopped = false;
    bool writeFailed = false;
    // Standard error arrives in arbitrary chunks; text after the last newline waits in
    // pendingLine, so each progress call gets a whole line.
    const auto takeMessages = [&] {
        pendingLine += gbak.readAllStandardError();
        int end;
        while ((end = pendingLine.indexOf('\n')) >= 0) {
            const QString line = QString::fromUtf8(pendingLine.left(end)).trimmed();
            pendingLine.remove(0, end + 1);
            messages += line + u'\n';
            if (progress.line && !line.isEmpty())
                progress.line(line);
        }
    };
    while (gbak.state() != QProcess::NotRunning) {
        if (input) {
            // Fed in slices so that the progress and the stop request keep their turn.
            const QByteArray slice = input->read(1 << 20);
            // Each slice of up to 1 MiB is fully handed to gbak before the loop goes on to read
            // output and check for a stop.
            if (!slice.isEmpty()) {
                gbak.write(slice);
                while (gbak.bytesToWrite() > 0 && gbak.state() != QProcess::NotRunning)
                    gbak.waitForBytesWritten(100);
            } else if (input->atEnd()) {
                // Closing gbak's input tells it the backup data has ended; an empty read that is
                // not at the end just tries again on the next pass.
                gbak.closeWriteChannel();
                input = nullptr;
            }
        } else {
            // With no input to feed, the loop waits up to 100 ms for output instead of spinning.
            gbak.waitForReadyRead(100);
        }
        if (output) {
            const QByteArray data = gbak.readAllStandardOutput();
            if (!data.isEmpty() && output->write(data) != data.size())
                writeFailed = true;
        }
        takeMessages();
        // A failed write also kills gbak, but it is reported as a write failure rather than as a
        // stop.
        if (writeFailed || (progress.stopRequested && progress.stopRequested())) {
            stopped = !writeFailed;
            gbak.kill();
            gbak.waitForFinished();
            break;
        }
    }
    // After the loop, output and messages written between the last read and the exit are still
    // collected below.
    gbak.waitForFinished();
    if (output) {
        const QByteArray rest = gbak.readAllStandardOutput();
        if (!rest.isEmpty() && output->write(rest) != rest.size())
            writeFailed = true;
    }
    takeMessages();
    // The checks run in order: a stop first, then a write failure, then a crash or nonzero exit,
    // which carries gbak's collected messages as detail.
    if (stopped)
        throw BackupError(QStringLiteral("İşlem durduruldu; yarım kalan dosya silindi."), QString());
    if (writeFailed)
        throw BackupError(failure + QStringLiteral(" Dosya yazılamadı (disk dolu olabilir)."), output->errorString());
    if (gbak.exitStatus() != QProcess::NormalExit || gbak.exitCode() != 0)
        throw BackupError(failure, messages.trimmed());
    return messages;
}

} // namespace

void dropQuietly(const QString &database, const QString &password)
{
    if (!CompanyFiles::isRemote(database)) {
        // A local database is just a file, so removing it is enough.
        QFile::remove(database);
        return;
    }
    try {
        // A database on a server is opened and dropped through the engine; a failure to open means
        // there is nothing to drop.
        db::Database half;
        half.setFileName(database);
        half.setPassword(password);
        half.open();
        half.dropDatabase();
    } catch (const db::DbError &) {
        // Nothing there to drop.
    }
}

QString backupFileName(const QString &companyCode, const QDateTime &moment)
{
    QString code = companyCode.trimmed();
    // Characters a file name cannot hold and whitespace become "_": " AB/12 x" trims to "AB/12 x",
    // giving "AB_12_x_<yyyy-MM-dd_HH-mm-ss>.fbk".
    code.replace(QRegularExpression(QStringLiteral("[\\\\/:*?\"<>|\\s]")), QStringLiteral("_"));
    if (code.isEmpty())
        code = QStringLiteral("FIRMA");
    return QStringLiteral("%1_%2.fbk").arg(code, moment.toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss")));
}

void backupDatabase(const QString &database, const QString &password, const QString &backupFile,
                    const BackupProgress &progress)
{
    const QString failure = QStringLiteral("%1 yedeklenemedi.").arg(database);
    if (QFileInfo::exists(backupFile))
        throw BackupError(QStringLiteral("%1 zaten var; yedek başka bir adla yazılmalı.").arg(backupFile), QString());
    QFile out(backupFile);
    // NewOnly also refuses a file that appeared after the existence check.
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        throw BackupError(QStringLiteral("%1 yazılamadı.").arg(backupFile), out.errorString());
    const Target target = targetOf(database);
    QStringList args{QStringLiteral("-b")};
    // Through a server the data travels on gbak's standard output, which leaves no
    // room for its step-by-step report: the progress then shows no lines.
    if (target.service.isEmpty())
        args << QStringLiteral("-v");
    else
        args << QStringLiteral("-se") << target.service;
    // "stdout" as the backup target makes gbak stream the backup to runGbak, which copies it into
    // out.
    args << target.path << QStringLiteral("stdout");
    try {
        runGbak(args, password, nullptr, &out, progress, failure);
        if (!out.flush())
            throw BackupError(failure + QStringLiteral(" Dosya yazılamadı."), out.errorString());
        out.close();
    } catch (...) {
        out.close();
        QFile::remove(backupFile);
        throw;
    }
}

void restoreDatabase(const QString &backupFile, const QString &database, const QString &password,
                     const BackupProgress &progress)
{
    const QString failure = QStringLiteral("%1 geri yüklenemedi.").arg(QFileInfo(backupFile).fileName());
    QFile in(backupFile);
    if (!in.open(QIODevice::ReadOnly))
        throw BackupError(QStringLiteral("%1 okunamadı.").arg(backupFile), in.errorString());
    const Target target = targetOf(database);
    // Checked before gbak runs, so a database that is there after a failure was made by this
    // restore and can be dropped.
    if (databaseExists(database, password))
        throw BackupError(QStringLiteral("%1 zaten var; geri yükleme hiçbir veri tabanının üzerine yazmaz.").arg(database),
                          QString());
    // -c creates and never replaces: an existing database makes gbak stop.
    QStringList args{QStringLiteral("-c")};
    if (target.service.isEmpty())
        args << QStringLiteral("-v");
    else
        args << QStringLiteral("-se") << target.service;
    // "stdin" as the source makes gbak read the backup from the slices runGbak feeds it.
    args << QStringLiteral("stdin") << target.path;
    try {
        runGbak(args, password, &in, nullptr, progress, failure);
    } catch (const BackupError &) {
        // What gbak made of a damaged file goes again.
        dropQuietly(database, password);
        throw;
    }
}

} // namespace data

/*
 * Creates the databases of a company folder, either by copying a local template file or by having
 * the server create an empty database and run a schema script in it. databaseExists tells local
 * files by their presence and server files by trying to attach them, and both creating functions
 * refuse an existing target before making anything. Each failure leaves through fail or
 * failWithDetail as a std::runtime_error: a Turkish sentence, with the database error's text on
 * the next line when there is one. createCompanyDatabase removes a local file again when its copy
 * or its schema upgrade fails.
 */
#include "CompanyDatabase.h"
#include "SchemaUpgrade.h"
#include "CompanyFiles.h"
#include "Schema.h"

#include "Db.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <stdexcept>

namespace data {

namespace {

[[noreturn]] void fail(const QString &message)
{
    throw std::runtime_error(message.toStdString());
}

[[noreturn]] void failWithDetail(const QString &message, const db::DbError &e)
{
    fail(message + QStringLiteral("\n") + e.text());
}

QString existsMessage(const QString &path)
{
    return QStringLiteral("%1 zaten var; var olan veri tabanlarının üzerine yazılmaz.").arg(path);
}

// "host/port:/srv/veri/FIRMA.FDB" -> "/srv/veri"
QString serverFolderOf(const QString &path)
{
    // Everything after the first colon is the path on the server; with no colon, indexOf gives -1
    // and mid(0) keeps the whole string. For "host/port:/srv/veri/FIRMA.FDB", onServer is
    // "/srv/veri/FIRMA.FDB", its last slash is at index 9, and the result is "/srv/veri". With no
    // slash after the first character, the whole path is returned.
    const QString onServer = path.mid(path.indexOf(u':') + 1);
    const int slash = std::max(onServer.lastIndexOf(u'/'), onServer.lastIndexOf(u'\\'));
    return slash > 0 ? onServer.left(slash) : onServer;
}

bool saysNoSuchFile(const db::DbError &e)
{
    // Errors are told apart only by words in the engine's message text, so this depends on the
    // wording the server reports.
    return e.text().contains(QLatin1String("No such file or directory"));
}

// Copies the template straight into `path`, which is made here and must not
// exist: two programs that chose the same name at once never share a file, and
// a copy cut short (a program killed on the way) is a file under the recorded
// name of a database being made, never a stray temporary file. A copy that
// fails is removed again.
void copyTemplate(const QString &templ, const QString &path)
{
    QFile in(templ);
    if (!in.open(QIODevice::ReadOnly))
        fail(QStringLiteral("Şablon veri tabanı okunamadı: %1\n%2").arg(templ, in.errorString()));
    QFile out(path);
    // NewOnly makes the open fail when the file already exists, so a name another program created
    // first is never opened for writing; the exists check after it only picks which message to
    // give.
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        if (QFileInfo::exists(path))
            fail(existsMessage(path));
        fail(QStringLiteral("Şablon veri tabanı %1 olarak kopyalanamadı.\n%2").arg(path, out.errorString()));
    }
    // The new file can be read and written by its owner and group only, whatever the template's
    // permissions were.
    out.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup);
    QString problem;
    // The copy runs in chunks of 1 MiB. An empty chunk before atEnd counts as a read error, and a
    // short write as a write error; either one stops the loop.
    while (problem.isEmpty() && !in.atEnd()) {
        const QByteArray chunk = in.read(1 << 20);
        if (chunk.isEmpty())
            problem = in.errorString();
        else if (out.write(chunk) != chunk.size())
            problem = out.errorString();
    }
    if (problem.isEmpty() && !out.flush())
        problem = out.errorString();
    // Closing can still write buffered data, so the device error is checked again after close and
    // not only after flush.
    out.close();
    if (problem.isEmpty() && out.error() != QFileDevice::NoError)
        problem = out.errorString();
    if (!problem.isEmpty()) {
        QFile::remove(path);
        fail(QStringLiteral("Şablon veri tabanı %1 olarak kopyalanamadı.\n%2").arg(path, problem));
    }
}

} // namespace

bool databaseExists(const QString &path, const QString &password)
{
    // A local path is judged by the file alone; the password is not used here.
    if (!CompanyFiles::isRemote(path))
        return QFileInfo::exists(path);
    db::Database database;
    database.setFileName(path);
    database.setPassword(password);
    try {
        database.open();
    } catch (const db::DbError &e) {
        // On a server, an attach that fails with "No such file or directory" means the database is
        // not there. Any other failure means existence cannot be told, so it is thrown rather than
        // answered as false.
        if (saysNoSuchFile(e))
            return false;
        failWithDetail(QStringLiteral("Sunucudaki %1 veri tabanına bakılamadı. %2").arg(path, e.sentence()), e);
    }
    database.close();
    return true;
}

void createDatabaseFromSchema(const QString &path, const QString &password, const QString &schemaSql)
{
    const bool remote = CompanyFiles::isRemote(path);
    // The existence check comes first so a clear message is given. The "File exists" case below
    // still covers a database made by someone else between this check and create.
    if (databaseExists(path, password))
        fail(existsMessage(path));
    try {
        db::Database::create(path, QStringLiteral("SYSDBA"), password, {});
    } catch (const db::DbError &e) {
        if (e.text().contains(QLatin1String("File exists")))
            fail(existsMessage(path));
        // The two server messages name the folder taken from the path, because a server creates
        // files only in a folder that exists there and that it can write to.
        if (remote && saysNoSuchFile(e))
            failWithDetail(QStringLiteral("%1 oluşturulamadı: sunucuda %2 klasörü yok. Klasörü sunucuda oluşturun "
                                          "ve Firebird sunucusunun oraya yazabildiğinden emin olun.")
                               .arg(path, serverFolderOf(path)),
                           e);
        if (remote && e.text().contains(QLatin1String("Permission denied")))
            failWithDetail(QStringLiteral("%1 oluşturulamadı: Firebird sunucusu %2 klasörüne yazamıyor. "
                                          "Klasörün izinlerini sunucuda denetleyin.")
                               .arg(path, serverFolderOf(path)),
                           e);
        failWithDetail(QStringLiteral("%1 oluşturulamadı. %2").arg(path, e.sentence()), e);
    }
    db::Database database;
    database.setFileName(path);
    database.setPassword(password);
    try {
        database.open();
        db::runScript(database, schemaSql);
    } catch (const db::DbError &e) {
        failWithDetail(QStringLiteral("%1 oluşturuldu ama içi hazırlanamadı. %2").arg(path, e.sentence()), e);
    }
    database.close();
}

QString createCompanyDatabase(const QString &folder, const QString &dataName, const QString &password)
{
    const QString path = CompanyFiles::pathForNew(folder, dataName);
    // A server folder gets a database created through the server from the company schema. No
    // template is copied and no local file is checked.
    if (CompanyFiles::isRemote(folder)) {
        createDatabaseFromSchema(path, password, companySchemaSql());
        return path;
    }
    // resolve differs from pathForNew when a file of another letter case is already there. For
    // example, with "2026_14_05_33.FDB" present, the canonical "2026_14_05_33.Fdb" is refused and
    // the message names the existing spelling.
    if (CompanyFiles::resolve(folder, dataName) != path || QFileInfo::exists(path))
        fail(existsMessage(CompanyFiles::resolve(folder, dataName)));
    const QString templ = CompanyFiles::templatePath(folder);
    if (!QFileInfo::exists(templ))
        fail(QStringLiteral("Şablon veri tabanı bulunamadı: %1").arg(templ));
    copyTemplate(templ, path);
    // A template left by an older program gives a book of its version: brought up to ours at once.
    try {
        db::Database book;
        book.setFileName(path);
        book.setPassword(password);
        book.open();
        // The database object lives inside the try, so it is destroyed before the handler removes
        // the copied file. Any std::exception from opening or upgrading, not only a database
        // error, removes the copy.
        upgradeSchema(book, SchemaKind::Company);
    } catch (const std::exception &e) {
        QFile::remove(path);
        fail(QStringLiteral("Şablon veri tabanından yapılan %1 bu programın sürümüne getirilemedi.\n%2")
                 .arg(path, QString::fromUtf8(e.what())));
    }
    return path;
}

} // namespace data

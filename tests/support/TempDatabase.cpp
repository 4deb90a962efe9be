#include "TempDatabase.h"

#include "Database.h"
#include "Script.h"
#include "Transaction.h"

#include <QFile>
#include <stdexcept>

namespace testsupport {

TemplateDatabase::TemplateDatabase(const QString &script)
{
    m_path = m_dir.path() + QStringLiteral("/TEMPLATE.FDB");
    db::Database::create(m_path, QStringLiteral("SYSDBA"), QString(), {16384, false});
    db::Database database;
    database.setFileName(m_path);
    database.open();
    db::runScript(database, script);
    database.close();
}

QString TemplateDatabase::copyTo(const QString &folder, const QString &fileName) const
{
    const QString target = folder + u'/' + fileName;
    QFile::remove(target);
    if (!QFile::copy(m_path, target))
        throw std::runtime_error("cannot copy the template database");
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    return target;
}

DatabaseCopy::DatabaseCopy(const TemplateDatabase &source)
{
    path = source.copyTo(dir.path());
    database = std::make_unique<db::Database>();
    database->setFileName(path);
    database->open();
    transaction = std::make_unique<db::Transaction>(database.get());
}

DatabaseCopy::~DatabaseCopy()
{
    transaction.reset();
    database.reset();
}

QString readTextFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error(("cannot read " + path).toStdString());
    return QString::fromUtf8(f.readAll());
}

} // namespace testsupport

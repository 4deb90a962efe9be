/*
 * Builds a Firebird database once from a schema script in a temporary folder and hands out file
 * copies of it. `DatabaseCopy` opens one copy with a long-lived transaction, and each helper call
 * runs in a short transaction of its own.
 */
#include "TempDatabase.h"

#include "Statement.h"

#include "Database.h"
#include "Query.h"
#include "Script.h"
#include "Transaction.h"

#include <QFile>
#include <stdexcept>

namespace testsupport {

TemplateDatabase::TemplateDatabase(const QString &script)
{
    m_path = m_dir.path() + QStringLiteral("/TEMPLATE.FDB");
    // A 16384-byte page size, with forced writes off.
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
    // `QFile::copy` does not overwrite, so any file already at the target is removed first.
    QFile::remove(target);
    if (!QFile::copy(m_path, target))
        throw std::runtime_error("cannot copy the template database");
    // The copy is made writable by its owner whatever permissions it took from the template, so
    // the database can be opened for writing.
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
    // The transaction goes before the database it belongs to.
    transaction.reset();
    database.reset();
}

void DatabaseCopy::exec(const QString &sql, const QVariantMap &params)
{
    // A new transaction is used here, not the member `transaction`, so the change is committed and
    // visible at once.
    db::Transaction tr(database.get());
    db::Query::exec(&tr, sql, params);
    tr.commit();
}

QVariant DatabaseCopy::scalar(const QString &sql, const QVariantMap &params)
{
    db::Transaction tr(database.get());
    const QVariant value = db::Query::scalar(&tr, sql, params);
    tr.commit();
    return value;
}

qint64 DatabaseCopy::insertReturningId(const QString &sql, const QVariantMap &params)
{
    db::Transaction tr(database.get());
    db::Statement st(&tr, sql);
    for (auto it = params.begin(); it != params.end(); ++it)
        st.setParam(it.key(), it.value());
    st.execute();
    // The first column of the `returning` row holds the new key.
    const qint64 id = st.result().value(0).toLongLong();
    tr.commit();
    return id;
}

QString readTextFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error(("cannot read " + path).toStdString());
    return QString::fromUtf8(f.readAll());
}

} // namespace testsupport

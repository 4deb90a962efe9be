#pragma once

#include <QString>
#include <QTemporaryDir>
#include <QVariantMap>

#include <memory>

namespace db {
class Database;
class Transaction;
}

namespace testsupport {

// Builds a database from a script once per test program and hands every test
// a fresh file copy of it in a folder that is removed afterwards.
class TemplateDatabase
{
public:
    // `script` runs on a newly created database (forced writes off: tests need no fsync).
    explicit TemplateDatabase(const QString &script);
    const QString &path() const { return m_path; }
    // A new copy in `folder` under `fileName`; returns its full path.
    QString copyTo(const QString &folder, const QString &fileName = QStringLiteral("TEST.FDB")) const;

private:
    QTemporaryDir m_dir;
    QString m_path;
};

// A fresh copy of a template, open, with one read-committed transaction: what
// most data tests start from.
struct DatabaseCopy
{
    explicit DatabaseCopy(const TemplateDatabase &source);
    ~DatabaseCopy();

    // Each in a transaction of its own, committed: what another user would see at once.
    void exec(const QString &sql, const QVariantMap &params = {});
    QVariant scalar(const QString &sql, const QVariantMap &params = {});
    // An "insert ... returning ID"; the key it gave.
    qint64 insertReturningId(const QString &sql, const QVariantMap &params = {});

    QTemporaryDir dir;
    QString path;
    std::unique_ptr<db::Database> database;
    std::unique_ptr<db::Transaction> transaction;
};

QString readTextFile(const QString &path);

} // namespace testsupport

#pragma once

#include <QString>
#include <QTemporaryDir>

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

QString readTextFile(const QString &path);

} // namespace testsupport

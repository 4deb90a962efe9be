#pragma once
// A database folder prepared by the installer (registry, template, one company)
// and a program folder with its Ayarlar, built once per test program; each
// test gets its own copy.

#include "AppPaths.h"
#include "Installer.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

namespace testsupport {

class InstalledFolder
{
public:
    static constexpr char16_t kAdmin[] = u"yonetici";
    static constexpr char16_t kPassword[] = u"Gizli.123";

    explicit InstalledFolder(const QString &companyCode = QStringLiteral("DEMO"), bool demo = false)
    {
        setup::InstallOptions o;
        o.databaseFolder = m_master.path() + QStringLiteral("/veri");
        o.settingsFolder = m_master.path() + QStringLiteral("/program/Ayarlar");
        o.adminName = QString::fromUtf16(kAdmin);
        o.adminPassword = QString::fromUtf16(kPassword);
        o.companyCode = companyCode;
        o.demo = demo;
        setup::install(o);
    }

    // A fresh copy for one test; points the program folder at it. Returns the copy's root.
    QString freshCopy()
    {
        m_copy = std::make_unique<QTemporaryDir>();
        copyTree(m_master.path(), m_copy->path());
        // The settings name the master's database folder: point them at the copy.
        const QString ini = m_copy->path() + QStringLiteral("/program/Ayarlar/Db_Ayar.ini");
        QFile f(ini);
        f.open(QIODevice::ReadOnly);
        QString text = QString::fromUtf8(f.readAll());
        f.close();
        text.replace(m_master.path(), m_copy->path());
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(text.toUtf8());
        f.close();
        data::AppPaths::setProgramFolderForTests(m_copy->path() + QStringLiteral("/program"));
        return m_copy->path();
    }

    QString databaseFolder() const { return m_copy->path() + QStringLiteral("/veri"); }
    QString settingsFolder() const { return m_copy->path() + QStringLiteral("/program/Ayarlar"); }

private:
    static void copyTree(const QString &from, const QString &to)
    {
        QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString target = to + path.mid(from.size());
            if (it.fileInfo().isDir())
                QDir().mkpath(target);
            else {
                QDir().mkpath(QFileInfo(target).absolutePath());
                QFile::copy(path, target);
                QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
            }
        }
    }

    QTemporaryDir m_master;
    std::unique_ptr<QTemporaryDir> m_copy;
};

} // namespace testsupport

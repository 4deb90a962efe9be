// Where settings and report templates go: beside a program run from its build
// folder, in the user's folders when the program is installed.
#include "AppPaths.h"

#include <QtTest>

class TestAppPaths : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_dir;

    QString path(const QString &relative) const { return m_dir.path() + u'/' + relative; }
    void makeFile(const QString &relative)
    {
        QDir().mkpath(QFileInfo(path(relative)).absolutePath());
        QFile f(path(relative));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("<report/>");
    }

private Q_SLOTS:
    void initTestCase()
    {
        makeFile(QStringLiteral("build/bin/Rapor/Zarf.fr3"));
        makeFile(QStringLiteral("usr/share/mirdane/Rapor/Zarf.fr3"));
        QDir().mkpath(path(QStringLiteral("usr/bin")));
        QDir().mkpath(path(QStringLiteral("fixture/program")));
        qputenv("XDG_CONFIG_HOME", path(QStringLiteral("home/.config")).toUtf8());
        qputenv("XDG_DATA_HOME", path(QStringLiteral("home/.local/share")).toUtf8());
    }

    void cleanup() { data::AppPaths::setProgramFolderForTests(QString()); }

    // Writability is given, not looked up: the table holds whoever runs it, root included.
    void folders_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<bool>("writable");
        QTest::addColumn<QString>("settings");
        QTest::addColumn<QString>("shipped");
        QTest::addColumn<QString>("user");
        const QString config = QStringLiteral("home/.config/Mirdane/Ayarlar");
        const QString userReports = QStringLiteral("home/.local/share/Mirdane/Rapor");
        QTest::newRow("build folder") << "build/bin" << true << "build/bin/Ayarlar" << "build/bin/Rapor" << "build/bin/Rapor";
        QTest::newRow("program folder not writable") << "build/bin" << false << config << "build/bin/Rapor" << userReports;
        QTest::newRow("package, not writable") << "usr/bin" << false << config << "usr/share/mirdane/Rapor" << userReports;
        // root runs the installed program: /usr/bin is writable, but the layout says installed.
        QTest::newRow("package, writable") << "usr/bin" << true << config << "usr/share/mirdane/Rapor" << userReports;
        // A test's program folder with nothing in it keeps everything beside it.
        QTest::newRow("bare folder") << "fixture/program" << true << "fixture/program/Ayarlar" << "fixture/program/Rapor"
                                     << "fixture/program/Rapor";
    }
    void folders()
    {
        QFETCH(QString, program);
        QFETCH(bool, writable);
        QFETCH(QString, settings);
        QFETCH(QString, shipped);
        QFETCH(QString, user);
        const data::AppPaths::Folders f =
            data::AppPaths::foldersFor(path(program), writable, path(QStringLiteral("home/.config")),
                                       path(QStringLiteral("home/.local/share")));
        QCOMPARE(f.settings, path(settings));
        QCOMPARE(f.shippedReports, path(shipped));
        QCOMPARE(f.userReports, path(user));
    }

    // Installed: a template is read from the user's changed copy once there is one, else the
    // shipped one; saving goes to the user's folder, made when needed; the user's own files stay his.
    void installedTemplatesReadAndSave()
    {
        data::AppPaths::setProgramFolderForTests(path(QStringLiteral("usr/bin")));
        const QString shipped = path(QStringLiteral("usr/share/mirdane/Rapor/Zarf.fr3"));
        const QString changed = path(QStringLiteral("home/.local/share/Mirdane/Rapor/Zarf.fr3"));
        QCOMPARE(data::AppPaths::settingsFile(QStringLiteral("Db_Ayar.ini")),
                 path(QStringLiteral("home/.config/Mirdane/Ayarlar/Db_Ayar.ini")));
        QCOMPARE(data::AppPaths::reportTemplateToRead(QStringLiteral("Zarf.fr3")), shipped);
        QCOMPARE(data::AppPaths::reportTemplateToSave(QStringLiteral("Zarf.fr3")), changed);
        QCOMPARE(data::AppPaths::reportTemplateToSave(shipped), changed);
        QVERIFY(QFileInfo(changed).absoluteDir().exists());
        makeFile(QStringLiteral("home/.local/share/Mirdane/Rapor/Zarf.fr3"));
        QCOMPARE(data::AppPaths::reportTemplateToRead(QStringLiteral("Zarf.fr3")), changed);
        QCOMPARE(data::AppPaths::reportTemplateToRead(shipped), changed);
        QCOMPARE(data::AppPaths::reportTemplateToRead(changed), changed);
        QCOMPARE(data::AppPaths::reportTemplateToSave(changed), changed);
        // Missing everywhere: the shipped name, so that the message names the folder the program looks in.
        QCOMPARE(data::AppPaths::reportTemplateToRead(QStringLiteral("Yok.fr3")),
                 path(QStringLiteral("usr/share/mirdane/Rapor/Yok.fr3")));
        const QString own = path(QStringLiteral("belgeler/Benim.fr3"));
        QCOMPARE(data::AppPaths::reportTemplateToRead(own), own);
        QCOMPARE(data::AppPaths::reportTemplateToSave(own), own);
    }

    void buildFolderTemplatesStayBeside()
    {
        data::AppPaths::setProgramFolderForTests(path(QStringLiteral("build/bin")));
        const QString beside = path(QStringLiteral("build/bin/Rapor/Zarf.fr3"));
        QCOMPARE(data::AppPaths::reportTemplateToRead(QStringLiteral("Zarf.fr3")), beside);
        QCOMPARE(data::AppPaths::reportTemplateToSave(QStringLiteral("Zarf.fr3")), beside);
        QCOMPARE(data::AppPaths::settingsFolder(), path(QStringLiteral("build/bin/Ayarlar")));
    }
};

QTEST_GUILESS_MAIN(TestAppPaths)
#include "tst_apppaths.moc"

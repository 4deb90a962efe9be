// The installer step: a database folder, its settings and the first administrator.
#include "Installer.h"

#include "CompanyFiles.h"
#include "Crypto.h"
#include "Db.h"
#include "IniFile.h"

#include <QProcess>
#include <QtTest>

class TestInstaller : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs the installer in this process on an empty temporary directory and checks what it leaves
    // behind: the registry FIRMA.FDB, the template Bos_Data/DATA.FDB, the settings file, the
    // single administrator row and the company row with its book file. It then checks that a
    // second run with the same options throws.
    void installsFolderSettingsAdminAndCompany()
    {
        // Neither veri nor Ayarlar exists under this directory yet, so the passing checks show
        // that install creates both folders itself.
        QTemporaryDir dir;
        setup::InstallOptions o;
        o.databaseFolder = dir.path() + QStringLiteral("/veri");
        o.settingsFolder = dir.path() + QStringLiteral("/Ayarlar");
        // A non-ASCII name and password show that both survive the trip through the registry and
        // the password hashing unchanged.
        o.adminName = QStringLiteral("yönetici");
        o.adminPassword = QStringLiteral("Çok gizli");
        // The database password is kept different from the administrator's, so the Sifre check
        // below shows which of the two lands in the settings file.
        o.dbPassword = QStringLiteral("baska");
        o.companyCode = QStringLiteral("ABC");
        const QStringList report = setup::install(o);
        QVERIFY(!report.isEmpty());
        QVERIFY(QFile::exists(o.databaseFolder + QStringLiteral("/FIRMA.FDB")));
        QVERIFY(QFile::exists(o.databaseFolder + QStringLiteral("/Bos_Data/DATA.FDB")));

        const ui::IniFile ini(o.settingsFolder + QStringLiteral("/Db_Ayar.ini"));
        // The folder is written under two spellings of the same key, one ASCII and one with the
        // Turkish dotless ı, and both must hold the folder.
        QCOMPARE(ini.readString(QStringLiteral("DB_YOL"), QStringLiteral("Veri Tabani Yol")), o.databaseFolder);
        QCOMPARE(ini.readString(QStringLiteral("DB_YOL"), QStringLiteral("Veri Tabanı Yol")), o.databaseFolder);
        // The database password is stored exactly as given, not hashed.
        QCOMPARE(ini.readString(QStringLiteral("DB_YOL"), QStringLiteral("Sifre")), QStringLiteral("baska"));

        db::Database registry;
        registry.setFileName(o.databaseFolder + QStringLiteral("/FIRMA.FDB"));
        registry.open();
        db::Transaction tr(&registry);
        db::Query user(&tr, QStringLiteral("select KULLANICI_ADI, SIFRE, YONETICI from KULLANICI"));
        QVERIFY(user.open());
        QCOMPARE(user.value(0).toString(), QStringLiteral("yönetici"));
        // SIFRE must hold a hash rather than the text, and that hash must verify against the
        // original password.
        QVERIFY(crypto::isPasswordHash(user.value(1).toString()));
        QVERIFY(crypto::verifyPassword(user.value(1).toString(), QStringLiteral("Çok gizli")));
        QCOMPARE(user.value(2).toString(), QStringLiteral("True"));
        // There must be exactly one user row.
        QVERIFY(!user.next());

        db::Query company(&tr, QStringLiteral("select FIRMA_KODU, DATA_YOL from FIRMA_TANIM"));
        QVERIFY(company.open());
        QCOMPARE(company.value(0).toString(), QStringLiteral("ABC"));
        const QString dataName = company.value(1).toString();
        // DATA_YOL holds a generated name of four digit groups, 4-2-2-2, such as 2025_01_01_01.
        // Only the shape is checked, never the actual digits.
        QVERIFY(QRegularExpression(QStringLiteral("^\\d{4}_\\d{2}_\\d{2}_\\d{2}$")).match(dataName).hasMatch());
        QVERIFY(QFile::exists(data::CompanyFiles::resolve(o.databaseFolder, dataName)));
        // The registry is closed before the second install so this attachment does not stay open
        // on it.
        registry.close();

        // A second run never overwrites what is there.
        try {
            // A refused run must throw std::runtime_error whose text holds the refusal phrase.
            // Reaching QFAIL means the install went ahead.
            setup::install(o);
            QFAIL("installed over existing databases");
        } catch (const std::runtime_error &e) {
            QVERIFY(QString::fromUtf8(e.what()).contains(QStringLiteral("üzerine yazılmaz")));
        }
    }

    // Runs the built command-line program as a child process with the demo option, then runs it
    // again over the same folders to see it refuse.
    void commandLineReadsPasswordFromInputAndFillsDemo()
    {
        QTemporaryDir dir;
        QProcess kurulum;
        // KURULUM_EXE is a build-time macro that names the program. Passing "--password -" makes
        // the program read the password from standard input, which the next lines supply.
        kurulum.start(QStringLiteral(KURULUM_EXE),
                      {QStringLiteral("--database-folder"), dir.path() + QStringLiteral("/veri"),
                       QStringLiteral("--settings-folder"), dir.path() + QStringLiteral("/Ayarlar"),
                       QStringLiteral("--admin"), QStringLiteral("demo"), QStringLiteral("--password"), QStringLiteral("-"),
                       QStringLiteral("--company"), QStringLiteral("DEMO"), QStringLiteral("--demo")});
        QVERIFY(kurulum.waitForStarted());
        kurulum.write("Gizli Parola\n");
        // Closing the write channel gives the program end-of-input after the single line, so a
        // read that waits for more input cannot block.
        kurulum.closeWriteChannel();
        QVERIFY(kurulum.waitForFinished(120000));
        QCOMPARE(kurulum.exitCode(), 0);
        const QString out = QString::fromUtf8(kurulum.readAllStandardOutput());
        QVERIFY2(out.contains(QStringLiteral("Örnek veriler yüklendi")), qPrintable(out));
        // The password never appears in what the installer prints.
        QVERIFY(!out.contains(QStringLiteral("Gizli Parola")));

        // The second run passes its password inline. It must end with exit code 1 and a "zaten
        // var" sentence on standard error, because the folder already exists.
        QProcess again;
        again.start(QStringLiteral(KURULUM_EXE), {QStringLiteral("--database-folder"), dir.path() + QStringLiteral("/veri"),
                                                  QStringLiteral("--settings-folder"), dir.path() + QStringLiteral("/Ayarlar"),
                                                  QStringLiteral("--admin"), QStringLiteral("x"), QStringLiteral("--password"), QStringLiteral("y")});
        QVERIFY(again.waitForFinished(60000));
        QCOMPARE(again.exitCode(), 1);
        QVERIFY(QString::fromUtf8(again.readAllStandardError()).contains(QStringLiteral("zaten var")));
    }
};

QTEST_GUILESS_MAIN(TestInstaller)
#include "tst_installer.moc"

// The installer and the sign-in with the database folder on a Firebird server.
//
// The server is named by MIRDANE_TEST_SERVER ("127.0.0.1/PORT") and its
// SYSDBA password by MIRDANE_TEST_SERVER_PASSWORD_FILE; scripts/firebird-server
// start prints both. The server runs on this computer as the same user, so a
// folder made here under a temporary folder is a folder "on the server".
// Without a server the tests are skipped on a developer's computer and fail
// under CI (CI or MIRDANE_REQUIRE_SERVER set).
#include "Installer.h"
#include "Maintenance.h"

#include "AppPaths.h"
#include "CompanyDatabase.h"
#include "CompanyFiles.h"
#include "Crypto.h"
#include "Db.h"
#include "DbSettings.h"
#include "IniFile.h"
#include "MessageRecorder.h"
#include "SchemaUpgrade.h"
#include "Backup.h"
#include "TFrm_DataModule.h"
#include "TFrm_DataModule_Firma.h"
#include "TFrm_Giris.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {

const QString kAdmin = QStringLiteral("yönetici");
// These administrator credentials are used by every install in this file and by the sign-in test.
const QString kAdminPassword = QStringLiteral("Gizli.123");

// One database folder per test: "<temporary folder>/veri" on this computer,
// named "<server>:<temporary folder>/veri" for the programs.
struct ServerFolder
{
    // Owns the temporary directory, which is removed together with the ServerFolder.
    QTemporaryDir dir;
    QString server;

    // local is the path this computer sees. remote is the same path prefixed with "server:", the
    // form the programs are given. settings lies under program/, which signsInThroughTheServer
    // sets as the program folder.
    QString local() const { return dir.path() + QStringLiteral("/veri"); }
    QString remote() const { return server + u':' + local(); }
    QString settings() const { return dir.path() + QStringLiteral("/program/Ayarlar"); }
    // The folders an administrator makes on the server before installing.
    void makeFolders() const { QVERIFY(QDir().mkpath(local() + QStringLiteral("/Bos_Data"))); }
};

// True when the attachment reached the database through the network, not the embedded engine.
bool throughServer(db::Database &database)
{
    // Reads MON$REMOTE_PROTOCOL for the current attachment only. It is trimmed because the column
    // is space-padded, and a network attachment reports a value starting with TCP. The function
    // returns false if the query cannot be opened.
    db::Transaction tr(&database);
    db::Query q(&tr, QStringLiteral("select trim(MON$REMOTE_PROTOCOL) from MON$ATTACHMENTS "
                                    "where MON$ATTACHMENT_ID = current_connection"));
    return q.open() && q.value(0).toString().startsWith(QLatin1String("TCP"));
}

int userTables(db::Database &database)
{
    db::Transaction tr(&database);
    // Counts relations whose RDB$SYSTEM_FLAG is 0 or null, meaning user tables. The result is -1
    // when the query fails.
    db::Query q(&tr, QStringLiteral("select count(*) from RDB$RELATIONS where coalesce(RDB$SYSTEM_FLAG, 0) = 0"));
    return q.open() ? q.value(0).toInt() : -1;
}

} // namespace

class TestServerInstall : public QObject
{
    Q_OBJECT
private:
    QString m_server;
    // Holds the server's SYSDBA password read from the password file. It serves as the database
    // password for every install and attachment.
    QString m_password;

    // Every install gets the remote form of the folder. companyCode stays empty when no company is
    // passed, as in createsCompanyDatabase.
    setup::InstallOptions options(const ServerFolder &f, const QString &company = QString()) const
    {
        setup::InstallOptions o;
        o.databaseFolder = f.remote();
        o.settingsFolder = f.settings();
        o.adminName = kAdmin;
        o.adminPassword = kAdminPassword;
        o.dbPassword = m_password;
        o.companyCode = company;
        return o;
    }

    // Returned through unique_ptr because QTemporaryDir cannot be copied. Each call makes a new,
    // empty temporary directory.
    std::unique_ptr<ServerFolder> folder() const
    {
        auto f = std::make_unique<ServerFolder>();
        f->server = m_server;
        return f;
    }

    void open(db::Database &database, const QString &path) const
    {
        database.setFileName(path);
        database.setPassword(m_password);
        database.open();
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_server = qEnvironmentVariable("MIRDANE_TEST_SERVER");
        if (m_server.isEmpty()) {
            // With CI or the require variable set, a missing server fails the run. Otherwise QSKIP
            // in initTestCase skips every test in the class.
            if (qEnvironmentVariableIsSet("CI") || qEnvironmentVariableIsSet("MIRDANE_REQUIRE_SERVER"))
                QFAIL("MIRDANE_TEST_SERVER is not set: scripts/test starts the test server (scripts/firebird-server start).");
            QSKIP("MIRDANE_TEST_SERVER is not set: run `eval \"$(scripts/firebird-server start)\"` first to test against a server.");
        }
        QFile passwordFile(qEnvironmentVariable("MIRDANE_TEST_SERVER_PASSWORD_FILE"));
        QVERIFY2(passwordFile.open(QIODevice::ReadOnly), "MIRDANE_TEST_SERVER_PASSWORD_FILE cannot be read");
        // trimmed drops the trailing newline the file may hold. An empty password fails the setup.
        m_password = QString::fromUtf8(passwordFile.readAll()).trimmed();
        QVERIFY(!m_password.isEmpty());
        // Test mode points QStandardPaths at test locations, so the sign-in test does not touch
        // the user's own files.
        QStandardPaths::setTestModeEnabled(true);
    }

    void installsThroughTheServer()
    {
        const auto f = folder();
        // The folders are made first because, as refusedInstallCreatesNothing shows, install
        // refuses a folder without Bos_Data.
        f->makeFolders();
        const setup::InstallOptions o = options(*f, QStringLiteral("ABC"));
        setup::install(o);

        // The settings name the server folder as it was given.
        const ui::IniFile ini(f->settings() + QStringLiteral("/Db_Ayar.ini"));
        QCOMPARE(ini.readString(QStringLiteral("DB_YOL"), QStringLiteral("Veri Tabani Yol")), f->remote());
        QCOMPARE(ini.readString(QStringLiteral("DB_YOL"), QStringLiteral("Veri Tabanı Yol")), f->remote());

        db::Database registry;
        open(registry, data::CompanyFiles::registryPath(f->remote()));
        // The registry must be reached over the network even though the file lies on this
        // computer.
        QVERIFY(throughServer(registry));
        QString dataName;
        {
            db::Transaction tr(&registry);
            db::Query user(&tr, QStringLiteral("select KULLANICI_ADI, SIFRE from KULLANICI"));
            QVERIFY(user.open());
            QCOMPARE(user.value(0).toString(), kAdmin);
            QVERIFY(crypto::verifyPassword(user.value(1).toString(), kAdminPassword));
            db::Query company(&tr, QStringLiteral("select FIRMA_KODU, DATA_YOL from FIRMA_TANIM"));
            QVERIFY(company.open());
            QCOMPARE(company.value(0).toString(), QStringLiteral("ABC"));
            dataName = company.value(1).toString();
            QVERIFY(!company.next());
        }
        registry.close();

        // The company database was built from the schema: it has what the template has.
        db::Database templ;
        open(templ, data::CompanyFiles::templatePath(f->remote()));
        db::Database company;
        open(company, data::CompanyFiles::resolve(f->remote(), dataName));
        QVERIFY(throughServer(company));
        // Checking > 0 first keeps two failed counts, each -1, from passing the equality that
        // follows.
        QVERIFY(userTables(company) > 0);
        QCOMPARE(userTables(company), userTables(templ));
        company.close();
        templ.close();

        // A second run writes over nothing and says why.
        try {
            // The second install must throw. The registry must still hold exactly one user and one
            // company, so nothing was added twice.
            setup::install(o);
            QFAIL("installed over existing databases on the server");
        } catch (const std::runtime_error &e) {
            QVERIFY2(QString::fromUtf8(e.what()).contains(QStringLiteral("üzerine yazılmaz")), e.what());
        }
        open(registry, data::CompanyFiles::registryPath(f->remote()));
        db::Transaction tr(&registry);
        // RDB$DATABASE has exactly one row, so both counts come back in a single row.
        db::Query rows(&tr, QStringLiteral("select (select count(*) from KULLANICI), (select count(*) from FIRMA_TANIM) from RDB$DATABASE"));
        QVERIFY(rows.open());
        QCOMPARE(rows.value(0).toInt(), 1);
        QCOMPARE(rows.value(1).toInt(), 1);
    }

    void refusedInstallCreatesNothing_data()
    {
        QTest::addColumn<QString>("prepare"); // which folders exist on the server
        QTest::addColumn<QString>("pathOnServer"); // appended to "<server>:"; empty: the test folder
        QTest::addColumn<bool>("wrongPassword");
        QTest::addColumn<QString>("message");
        QTest::newRow("no folder") << "" << "" << false << "Bos_Data klasörü yok";
        QTest::newRow("no template folder") << "veri" << "" << false << "Bos_Data klasörü yok";
        QTest::newRow("relative path") << "both" << "veri" << false << "tam yol";
        QTest::newRow("wrong password") << "both" << "" << true << "şifre yanlış";
    }

    void refusedInstallCreatesNothing()
    {
        QFETCH(QString, prepare);
        QFETCH(QString, pathOnServer);
        QFETCH(bool, wrongPassword);
        QFETCH(QString, message);
        const auto f = folder();
        // prepare "" makes no folder, "veri" makes only the database folder, and "both" also makes
        // Bos_Data.
        if (prepare == QLatin1String("veri"))
            QVERIFY(QDir().mkpath(f->local()));
        else if (prepare == QLatin1String("both"))
            f->makeFolders();
        setup::InstallOptions o = options(*f, QStringLiteral("ABC"));
        if (!pathOnServer.isEmpty())
            o.databaseFolder = m_server + u':' + pathOnServer;
        if (wrongPassword)
            o.dbPassword = m_password + QStringLiteral("x");
        try {
            setup::install(o);
            QFAIL("the install went through");
        } catch (const std::runtime_error &e) {
            QVERIFY2(QString::fromUtf8(e.what()).contains(message), e.what());
        }
        // Whatever the reason for refusal, there must be no registry, no template and no settings
        // file.
        QVERIFY(!QFile::exists(f->local() + QStringLiteral("/FIRMA.FDB")));
        QVERIFY(!QFile::exists(f->local() + QStringLiteral("/Bos_Data/DATA.FDB")));
        QVERIFY(!QFile::exists(f->settings() + QStringLiteral("/Db_Ayar.ini")));
    }

    // The one step that makes a company's database, for a folder on this computer and on a server.
    void createsCompanyDatabase_data()
    {
        QTest::addColumn<bool>("onServer");
        QTest::newRow("local folder") << false;
        QTest::newRow("server folder") << true;
    }

    void createsCompanyDatabase()
    {
        QFETCH(bool, onServer);
        const auto f = folder();
        f->makeFolders();
        setup::InstallOptions o = options(*f);
        // The local row swaps the remote form for the plain local path. Both name the same files,
        // so the file check below holds either way.
        if (!onServer)
            o.databaseFolder = f->local();
        setup::install(o);

        // A fixed data name in the generated 4-2-2-2 shape.
        const QString dataName = QStringLiteral("2026_10_11_12");
        const QString path = data::createCompanyDatabase(o.databaseFolder, dataName, m_password);
        QCOMPARE(path, data::CompanyFiles::pathForNew(o.databaseFolder, dataName));
        // The book is created with the .Fdb extension in the local view of the folder.
        QVERIFY(QFile::exists(f->local() + QStringLiteral("/2026_10_11_12.Fdb")));
        db::Database company;
        open(company, path);
        // Only a book created in a server folder is attached through TCP.
        QCOMPARE(throughServer(company), onServer);
        {
            // A working company database: an account card takes its key from the generator.
            db::Transaction tr(&company);
            db::Query::exec(&tr, QStringLiteral("insert into CARI_KART (ID, CARI_KODU, UNVANI) values (gen_id(GEN_CARI_KART_ID, 1), 'C1', 'Deneme')"));
            tr.commit();
        }
        company.close();

        // Another company under the same name never replaces it, whatever the letter case.
        for (const QString &name : {dataName, dataName.toLower()}) {
            try {
                data::createCompanyDatabase(o.databaseFolder, name, m_password);
                QFAIL("a company database was created over an existing one");
            } catch (const std::runtime_error &e) {
                QVERIFY2(QString::fromUtf8(e.what()).contains(QStringLiteral("zaten var")), e.what());
            }
        }
        // The card count is still 1, showing the refused creates left the existing book untouched.
        open(company, path);
        db::Transaction tr(&company);
        db::Query kept(&tr, QStringLiteral("select count(*) from CARI_KART"));
        QVERIFY(kept.open());
        QCOMPARE(kept.value(0).toInt(), 1);
    }

    void signsInThroughTheServer()
    {
        const auto f = folder();
        f->makeFolders();
        setup::install(options(*f, QStringLiteral("DEMO")));
        data::AppPaths::setProgramFolderForTests(f->dir.path() + QStringLiteral("/program"));

        // The recorder collects the messages the window would show. The list must stay empty, and
        // its last entry explains a failed sign-in.
        ui::MessageRecorder recorder;
        TFrm_Giris window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.cxComboBox1->count(), 1);
        QCOMPARE(window.cxComboBox1->itemText(0), QStringLiteral("DEMO"));
        window.cxComboBox1->setEditText(QStringLiteral("DEMO"));
        window.cxTextEdit1->setText(kAdmin);
        window.cxTextEdit2->setText(kAdminPassword);
        QTest::mouseClick(window.cxButton1, Qt::LeftButton);
        // The main window is taken into a unique_ptr, so the test deletes it at the end. A null
        // result means the sign-in failed.
        const std::unique_ptr<QWidget> mainWindow(TFrm_Giris::mainWindow());
        QVERIFY2(mainWindow, qPrintable(recorder.last().text + u'\n' + recorder.last().detail));
        QVERIFY(recorder.messages().isEmpty());
        QVERIFY(Frm_DataModule->IBDatabase->isOpen());
        // The registry attachment must lie under the remote folder and use the network. The
        // company attachment must also carry the server prefix.
        QVERIFY(Frm_DataModule->IBDatabase->fileName().startsWith(f->remote() + u'/'));
        QVERIFY(throughServer(*Frm_DataModule->IBDatabase));
        QVERIFY(Frm_DataModule_Firma->IBDatabase->fileName().startsWith(m_server + u':'));
    }

    void backupRestoreAndUpgradeThroughTheServer()
    {
        const auto f = folder();
        f->makeFolders();
        setup::install(options(*f, QStringLiteral("ABC")));
        const QString file = f->dir.path() + QStringLiteral("/yedek/abc.fbk");
        QVERIFY(QDir().mkpath(f->dir.path() + QStringLiteral("/yedek")));

        // The server makes the backup and it travels to this computer's file.
        setup::backupCompanyTo(f->remote(), m_password, QStringLiteral("ABC"), file);
        QVERIFY(QFileInfo(file).size() > 0);
        // Restores the file as KOPYA. The first report line must name the new company.
        const QStringList restored = setup::restoreCompanyFrom(f->remote(), m_password, file, QStringLiteral("KOPYA"));
        QVERIFY(restored.first().contains(QStringLiteral("KOPYA")));
        db::Database registry;
        open(registry, data::CompanyFiles::registryPath(f->remote()));
        QString dataName;
        {
            db::Transaction tr(&registry);
            dataName = db::Query::scalar(&tr, QStringLiteral("select DATA_YOL from FIRMA_TANIM where FIRMA_KODU = 'KOPYA'")).toString();
        }
        db::Database book;
        open(book, data::CompanyFiles::resolve(f->remote(), dataName));
        QVERIFY(throughServer(book));
        QCOMPARE(data::schemaVersion(book), data::programSchemaVersion(data::SchemaKind::Company));

        // A damaged file: refused, and the server keeps no database of it.
        const QStringList before = QDir(f->local()).entryList(QDir::Files);
        QFile bad(f->dir.path() + QStringLiteral("/yedek/bozuk.fbk"));
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write(QByteArray(50000, 'x'));
        bad.close();
        QVERIFY_THROWS_EXCEPTION(data::BackupError, setup::restoreCompanyFrom(f->remote(), m_password, bad.fileName(),
                                                                              QStringLiteral("BOZUK")));
        QCOMPARE(QDir(f->local()).entryList(QDir::Files), before);

        // Books and the registry of an earlier build are brought up through the server.
        {
            db::Transaction tr(&book);
            // Emptying SEMA_SURUMU makes KOPYA's book look like one from an earlier build, so the
            // upgrade has real work to do on it.
            db::Query::exec(&tr, QStringLiteral("delete from SEMA_SURUMU"));
            tr.commit();
        }
        // Both attachments are closed before the upgrade, since a book in use is skipped, as
        // tst_maintenance shows.
        book.close();
        registry.close();
        const setup::UpgradeReport report = setup::upgradeFolder(f->remote(), m_password);
        QVERIFY2(!report.failed, qPrintable(report.lines.join(u'\n')));
        QVERIFY2(report.lines.join(u'\n').contains(QStringLiteral("KOPYA (") ), qPrintable(report.lines.join(u'\n')));
        open(book, data::CompanyFiles::resolve(f->remote(), dataName));
        // After the upgrade, the book must be back at the program's company schema version.
        QCOMPARE(data::schemaVersion(book), data::programSchemaVersion(data::SchemaKind::Company));
    }
};

QTEST_MAIN(TestServerInstall)
#include "tst_serverinstall.moc"

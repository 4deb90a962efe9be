// The year-end transfer with the database folder on a Firebird server
// (MIRDANE_TEST_SERVER, see tests/setup/tst_serverinstall.cpp): the new
// company database is made through the server, a failure drops it there, a
// source another client uses is refused naming that client's address, and
// what a killed run left is dropped through the server by the next one.
#include "Installer.h"

#include "CompanyDatabase.h"
#include "CompanyFiles.h"
#include "Db.h"
#include "TFrm_DataModule.h"
#include "UnfinishedDatabases.h"
#include "YearEndTransfer.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>
#include <QtTest>

// Runs against the server named in MIRDANE_TEST_SERVER. Slots run in declaration order and share
// the registry that `initTestCase` installs, so later counts depend on earlier transfers.
class TestServerTransfer : public QObject
{
    Q_OBJECT
private:
    QString m_server;
    QString m_password;
    QTemporaryDir m_dir;
    QString m_folder; // "<server>:<local path>"
    // Registry ID of the ESKI company made at install.
    int m_source = 0;
    // Server path of ESKI's database, the transfer source.
    QString m_sourcePath;

    // Counts the registry's company rows through a new attachment, so only committed rows count.
    int companies()
    {
        db::Database registry;
        registry.setFileName(data::CompanyFiles::registryPath(m_folder));
        registry.setPassword(m_password);
        registry.open();
        db::Transaction tr(&registry);
        return db::Query::scalar(&tr, QStringLiteral("select count(*) from FIRMA_TANIM")).toInt();
    }

    // A fresh transfer data module, with the registry open, for each test.
    std::unique_ptr<transfer::TFrm_DataModule> module()
    {
        auto m = std::make_unique<transfer::TFrm_DataModule>();
        m->openRegistry(m_folder, m_password);
        return m;
    }

    // Reads through a new attachment, with the server password, what has been committed to `path`.
    QVariant value(const QString &path, const QString &sql)
    {
        db::Database database;
        database.setFileName(path);
        database.setPassword(m_password);
        database.open();
        db::Transaction tr(&database);
        return db::Query::scalar(&tr, sql);
    }

    QVariant registryValue(const QString &sql) { return value(data::CompanyFiles::registryPath(m_folder), sql); }

    // Whether the server still keeps a connection of process `pid` to the
    // registry, the source or a database no company names.
    bool stillAttached(qint64 pid)
    {
        QStringList paths{data::CompanyFiles::registryPath(m_folder), m_sourcePath};
        for (const QString &file : unregisteredFiles())
            paths << m_folder + u'/' + file;
        for (const QString &path : std::as_const(paths))
            if (value(path, QStringLiteral("select count(*) from MON$ATTACHMENTS where MON$REMOTE_PID = %1").arg(pid)).toInt() > 0)
                return true;
        return false;
    }

    // The server's database files in the folder (the test server runs on this
    // computer) that no company row names, FIRMA.FDB apart.
    QStringList unregisteredFiles()
    {
        // The folder without the "<server>:" prefix, read directly from disk.
        const QString local = m_dir.path() + QStringLiteral("/veri");
        // Joins each DATA_YOL as "<name>.fdb" with '|', for example "ESKI.fdb|2026.fdb". Case
        // folding makes the match ignore the case of the file names.
        const QStringList registered =
            registryValue(QStringLiteral("select list(trim(DATA_YOL) || '.fdb', '|') from FIRMA_TANIM")).toString().toCaseFolded().split(u'|');
        QStringList stray;
        for (const QString &file : QDir(local).entryList({QStringLiteral("*.fdb")}, QDir::Files))
            if (file.compare(QLatin1String("FIRMA.FDB"), Qt::CaseInsensitive) != 0 && !registered.contains(file.toCaseFolded()))
                stray << file;
        return stray;
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_server = qEnvironmentVariable("MIRDANE_TEST_SERVER");
        if (m_server.isEmpty()) {
            // On CI, or when a server is required, a missing server fails the run; otherwise the
            // tests are skipped.
            if (qEnvironmentVariableIsSet("CI") || qEnvironmentVariableIsSet("MIRDANE_REQUIRE_SERVER"))
                QFAIL("MIRDANE_TEST_SERVER is not set: scripts/test starts the test server (scripts/firebird-server start).");
            QSKIP("MIRDANE_TEST_SERVER is not set: run `eval \"$(scripts/firebird-server start)\"` first to test against a server.");
        }
        QFile passwordFile(qEnvironmentVariable("MIRDANE_TEST_SERVER_PASSWORD_FILE"));
        QVERIFY(passwordFile.open(QIODevice::ReadOnly));
        // Trimmed so a trailing newline in the file does not become part of the password.
        m_password = QString::fromUtf8(passwordFile.readAll()).trimmed();
        // The folder and its Bos_Data subfolder must exist before the install writes into them.
        QVERIFY(QDir().mkpath(m_dir.path() + QStringLiteral("/veri/Bos_Data")));
        m_folder = m_server + u':' + m_dir.path() + QStringLiteral("/veri");
        setup::InstallOptions o;
        o.databaseFolder = m_folder;
        o.settingsFolder = m_dir.path() + QStringLiteral("/Ayarlar");
        o.adminName = QStringLiteral("yönetici");
        o.adminPassword = QStringLiteral("Gizli.123");
        o.dbPassword = m_password;
        o.companyCode = QStringLiteral("ESKI");
        // The install creates the registry and the single company ESKI.
        setup::install(o);

        db::Database registry;
        registry.setFileName(data::CompanyFiles::registryPath(m_folder));
        registry.setPassword(m_password);
        registry.open();
        db::Transaction rtr(&registry);
        // Only the first row is read; after the install it is ESKI's.
        db::Query q(&rtr, QStringLiteral("select ID, DATA_YOL from FIRMA_TANIM"));
        QVERIFY(q.open());
        m_source = q.value(0).toInt();
        m_sourcePath = data::CompanyFiles::resolve(m_folder, q.value(1).toString());
        q.close();

        db::Database source;
        source.setFileName(m_sourcePath);
        source.setPassword(m_password);
        source.open();
        db::Transaction tr(&source);
        db::Query::exec(&tr, QStringLiteral("insert into CARI_GRUP (PR_ID, PR_PARENT, PR_NAME) values (5, -1, 'Müşteriler')"));
        // 400 accounts with one 1.25 movement each, 'B' for even i and 'A' for odd: 200 × 1.25
        // gives 250.00 on each side.
        db::Query::exec(&tr, QStringLiteral("execute block as declare i int = 0; begin while (i < 400) do begin "
                                            "insert into CARI_KART (ID, CARI_GRUP_ID, CARI_KODU, UNVANI) values (:i + 1, 5, 'K' || :i, 'Cari ' || :i); "
                                            "insert into CARI_HAREKET (CARI_KART_ID, TARIH, BORC_ALACAK, TUTAR) values (:i + 1, current_date, "
                                            "iif(mod(:i, 2) = 0, 'B', 'A'), 1.25); i = i + 1; end end"));
        tr.commit();
    }

    void transfersThroughTheServer()
    {
        auto m = module();
        const transfer::TransferResult r = transfer::runTransfer(*m, {m_source, QStringLiteral("2026")});
        QCOMPARE(r.accounts, 400);
        QCOMPARE(r.movements, 400);
        QCOMPARE(r.debitTotal.toString(), QStringLiteral("250.00"));
        QCOMPARE(r.creditTotal.toString(), QStringLiteral("250.00"));
        // The new database is named through the server, not as a local path.
        QVERIFY(r.databasePath.startsWith(m_server + u':'));
        db::Database target;
        target.setFileName(r.databasePath);
        target.setPassword(m_password);
        target.open();
        db::Transaction tr(&target);
        QCOMPARE(db::Query::scalar(&tr, QStringLiteral("select count(*) from CARI_KART where CARI_GRUP_ID = 5")).toInt(), 400);
        // The new database is reached over TCP; only the first three letters are compared, so both
        // the v4 and v6 forms pass.
        QCOMPARE(db::Query::scalar(&tr, QStringLiteral("select trim(MON$REMOTE_PROTOCOL) from MON$ATTACHMENTS "
                                                       "where MON$ATTACHMENT_ID = current_connection")).toString().left(3),
                 QStringLiteral("TCP"));
        // ESKI plus the company for 2026 made above.
        QCOMPARE(companies(), 2);
    }

    void failureDropsTheDatabaseOnTheServer()
    {
        const int before = companies();
        auto m = module();
        QString path;
        try {
            // The progress callback notes the target file while it exists and throws once 250
            // items are done. The transfer must report that error as a TransferError carrying its
            // message.
            transfer::runTransfer(*m, {m_source, QStringLiteral("2027")}, [&](int done, int) {
                path = m->IBDatabase->fileName();
                if (done >= 250)
                    throw std::runtime_error("durduruldu");
            });
            QFAIL("the transfer went through");
        } catch (const transfer::TransferError &e) {
            QCOMPARE(e.detail(), QStringLiteral("durduruldu"));
        }
        QVERIFY(!path.isEmpty());
        // The half-made database must be gone from the server, not just closed.
        QVERIFY(!data::databaseExists(path, m_password));
        QCOMPARE(companies(), before);
    }

    // A database recorded as being made by a connection that has gone is dropped
    // through the server; one whose connection is still attached stays until it goes.
    void leftoverIsDroppedThroughTheServer()
    {
        const QString stopped = QStringLiteral("2030_01_01_01");
        const QString running = QStringLiteral("2030_01_01_02");
        db::Database gone;
        gone.setFileName(data::CompanyFiles::registryPath(m_folder));
        gone.setPassword(m_password);
        gone.open();
        { data::UnfinishedDatabase record(&gone, stopped); }
        gone.close();
        db::Database live;
        live.setFileName(data::CompanyFiles::registryPath(m_folder));
        live.setPassword(m_password);
        live.open();
        data::UnfinishedDatabase record(&live, running);
        const QString stoppedPath = data::createCompanyDatabase(m_folder, stopped, m_password);
        const QString runningPath = data::createCompanyDatabase(m_folder, running, m_password);

        auto m = module();
        const transfer::LeftoverCleanup first = transfer::removeLeftoverDatabases(*m);
        QVERIFY2(first.warning.isEmpty(), qPrintable(first.warning + u'\n' + first.detail));
        // Only the database whose recording connection is gone is dropped; the other is reported
        // as left.
        QCOMPARE(first.removed, QStringList{stoppedPath});
        QCOMPARE(first.left, QStringList{runningPath});
        QVERIFY(!data::databaseExists(stoppedPath, m_password));
        QVERIFY(data::databaseExists(runningPath, m_password));

        // With its connection gone, the second cleanup drops `running` too and leaves no records.
        live.close();
        QCOMPARE(transfer::removeLeftoverDatabases(*m).removed, QStringList{runningPath});
        QVERIFY(!data::databaseExists(runningPath, m_password));
        QCOMPARE(registryValue(QStringLiteral("select count(*) from YARIM_VERI_TABANI")).toInt(), 0);
    }

    // The transfer program killed at a random moment: once the server has let
    // go of its connections, the next run drops what it left and transfers.
    void killedTransferThroughTheServer()
    {
        // Runs the transfer program from ESKI into `target`, with the test's settings folder.
        const auto start = [&](QProcess &p, const QString &target) {
            p.start(QStringLiteral(SORVEL_EXE), {QStringLiteral("--source"), QStringLiteral("ESKI"), QStringLiteral("--target"), target,
                                                 QStringLiteral("--settings-folder"), m_dir.path() + QStringLiteral("/Ayarlar")});
            return p.waitForStarted();
        };
        // Returns -1 when the program does not start, runs over 120 s or crashes; otherwise
        // returns its exit code, with its output in `out`.
        const auto run = [&](const QString &target, QString *out) {
            QProcess p;
            if (!start(p, target) || !p.waitForFinished(120000))
                return -1;
            *out = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
            return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        };
        QString out;
        QElapsedTimer whole;
        whole.start();
        // A full run is timed to choose when to kill the next one.
        QCOMPARE(run(QStringLiteral("S_ILK"), &out), 0);
        const qint64 runTime = whole.elapsed();

        // One kill keeps the test short; the local test kills at every stage of a run.
        const quint32 seed = QRandomGenerator::global()->generate();
        // Between a quarter and the whole of a run: for a 2000 ms run, 500 + [0, 1500] ms. The
        // printed seed fixes the delay.
        const qint64 delay = runTime / 4 + QRandomGenerator(seed).bounded(int(runTime * 3 / 4) + 1);
        QProcess killed;
        QVERIFY(start(killed, QStringLiteral("S_KILL")));
        // Taken while the process runs; once it has finished `processId()` gives 0.
        const qint64 pid = killed.processId();
        QThread::msleep(static_cast<unsigned long>(delay));
        killed.kill();
        QVERIFY(killed.waitForFinished());
        qInfo("seed %u, run of %lld ms killed after %lld ms: %lld unregistered file(s) left", seed, runTime, delay,
              static_cast<long long>(unregisteredFiles().size()));
        // The server notices a client gone when its sockets close, in its own time.
        QTRY_VERIFY_WITH_TIMEOUT(!stillAttached(pid), 30000);

        // The next run must drop what the killed one left and still succeed.
        QCOMPARE(run(QStringLiteral("S_SONRA"), &out), 0);
        QVERIFY2(unregisteredFiles().isEmpty(), qPrintable(unregisteredFiles().join(u' ') + u'\n' + out));
        QCOMPARE(registryValue(QStringLiteral("select count(*) from YARIM_VERI_TABANI")).toInt(), 0);
    }

    void sourceInUseNamesTheClient()
    {
        // A second attachment keeps the source in use during the transfer.
        db::Database other;
        other.setFileName(m_sourcePath);
        other.setPassword(m_password);
        other.open();
        const int before = companies();
        auto m = module();
        try {
            transfer::runTransfer(*m, {m_source, QStringLiteral("2028")});
            QFAIL("the transfer went through");
        } catch (const transfer::TransferError &e) {
            QVERIFY2(e.sentence().contains(QStringLiteral("şu anda kullanılıyor")), qPrintable(e.sentence()));
            QVERIFY2(e.sentence().contains(QStringLiteral("adres 127.0.0.1")), qPrintable(e.sentence()));
            QVERIFY2(e.sentence().contains(QStringLiteral("program tst_servertransfer")), qPrintable(e.sentence()));
        }
        // A refused transfer registers no company.
        QCOMPARE(companies(), before);
    }
};

QTEST_GUILESS_MAIN(TestServerTransfer)
#include "tst_servertransfer.moc"

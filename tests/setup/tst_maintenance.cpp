// Kurulum's upkeep of a database folder on real databases: a backup taken
// while another connection keeps adding movements, restored as a new company
// whose totals equal its movements; damaged and foreign files refused without
// a trace; a folder of books made by an earlier build upgraded, a book in use
// left alone; and the same through the command line.
#include "Installer.h"
#include "Maintenance.h"

#include "CompanyBackup.h"
#include "CompanyFiles.h"
#include "Db.h"
#include "SchemaUpgrade.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QtTest>

#include <atomic>
#include <thread>

namespace {

// This database password is set as dbPassword in initTestCase, so the registry and every book made
// there accept it. Every attachment in this file uses it.
const QString kPassword = QStringLiteral("gizli");

// Each call makes its own attachment and its own transaction, reads one value and commits. The
// result therefore shows only committed data and never shares an attachment with one the test
// holds open.
QVariant scalar(const QString &path, const QString &sql)
{
    db::Database database;
    database.setFileName(path);
    database.setPassword(kPassword);
    database.open();
    db::Transaction tr(&database);
    const QVariant v = db::Query::scalar(&tr, sql);
    tr.commit();
    return v;
}

// Reads an SQL script from FIXTURES_DIR, a build-time path. The result of open is not checked, so
// a missing file gives an empty string.
QString fixture(const QString &name)
{
    QFile f(QStringLiteral(FIXTURES_DIR "/") + name);
    f.open(QIODevice::ReadOnly);
    return QString::fromUtf8(f.readAll());
}

} // namespace

class TestMaintenance : public QObject
{
    Q_OBJECT
private:
    // The directory lives as long as the test object, so every slot works on the one folder
    // installed in initTestCase. Companies added by earlier slots, such as YEDEK, are still there
    // in later ones.
    QTemporaryDir m_dir;
    QString m_folder;

    // Looks up DATA_YOL for the code in the registry and resolves it to the book's file path. The
    // code is pasted into the SQL by arg, so it must contain no quote.
    QString companyPath(const QString &code)
    {
        return data::CompanyFiles::resolve(
            m_folder, scalar(data::CompanyFiles::registryPath(m_folder),
                             QStringLiteral("select DATA_YOL from FIRMA_TANIM where FIRMA_KODU = '%1'").arg(code))
                          .toString());
    }
    // What the folder holds besides its backups: the database files and the registry's records.
    QStringList folderState()
    {
        // Three extension spellings are listed because name filters are case-sensitive on Linux
        // and this folder holds both FIRMA.FDB and books ending in .Fdb. Sorting by name makes two
        // snapshots of an unchanged folder compare equal.
        QStringList state = QDir(m_folder).entryList({QStringLiteral("*.fdb"), QStringLiteral("*.FDB"), QStringLiteral("*.Fdb")},
                                                     QDir::Files, QDir::Name);
        const QString registry = data::CompanyFiles::registryPath(m_folder);
        // list() joins all company codes into one string, and the second value counts the rows of
        // YARIM_VERI_TABANI. Both registry values must stay the same across a refused operation.
        state << scalar(registry, QStringLiteral("select list(FIRMA_KODU) from FIRMA_TANIM")).toString()
              << scalar(registry, QStringLiteral("select count(*) from YARIM_VERI_TABANI")).toString();
        return state;
    }

private Q_SLOTS:
    // Runs once before the other slots. It installs the shared folder with demo data under company
    // ANA, which gives the backup tests accounts and movements to copy.
    void initTestCase()
    {
        m_folder = m_dir.path() + QStringLiteral("/veri");
        setup::InstallOptions o;
        o.databaseFolder = m_folder;
        o.settingsFolder = m_dir.path() + QStringLiteral("/Ayarlar");
        o.adminName = QStringLiteral("yonetici");
        o.adminPassword = QStringLiteral("x");
        o.dbPassword = kPassword;
        o.companyCode = QStringLiteral("ANA");
        o.demo = true;
        setup::install(o);
    }

    void backupWhileOthersWorkThenRestore()
    {
        const QString book = companyPath(QStringLiteral("ANA"));
        // Another computer keeps posting movements during the backup.
        std::atomic<bool> stop{false};
        std::atomic<int> posted{0};
        // The writer uses its own attachment. It takes the smallest CARI_KART ID and inserts one
        // 1.25 movement per transaction, committing each, until stop is set. The atomics let the
        // main thread's stop and the writer's count cross threads.
        std::thread writer([&] {
            db::Database other;
            other.setFileName(book);
            other.setPassword(kPassword);
            other.open();
            const qint64 account =
                [&] { db::Transaction tr(&other); return db::Query::scalar(&tr, QStringLiteral("select min(ID) from CARI_KART")).toLongLong(); }();
            while (!stop) {
                db::Transaction tr(&other);
                db::Query::exec(&tr, QStringLiteral("insert into CARI_HAREKET (CARI_KART_ID, TARIH, BORC_ALACAK, TUTAR, ISLEM_YERI) "
                                                    "values (:A, current_date, 'B', 1.25, 'CH')"),
                                {{QStringLiteral("A"), account}});
                tr.commit();
                ++posted;
            }
        });
        QStringList lines;
        // The first member of the braced pair collects progress lines. The second is left empty,
        // whereas aStoppedBackupLeavesNoFile passes a function returning true there to stop the
        // backup.
        const QString file = data::backupCompany(book, kPassword, QStringLiteral("ANA"), m_dir.path() + QStringLiteral("/yedek"),
                                                 {[&](const QString &line) { lines << line; }, {}});
        // stop is set only after the backup returns, so the writer runs through the whole backup.
        // posted > 0 shows that inserts really ran alongside it.
        stop = true;
        writer.join();
        QVERIFY(posted > 0);
        QVERIFY(!lines.isEmpty());
        QVERIFY(QFileInfo(file).fileName().startsWith(QStringLiteral("ANA_")));
        QVERIFY(file.endsWith(QStringLiteral(".fbk")));

        db::Database registry;
        registry.setFileName(data::CompanyFiles::registryPath(m_folder));
        registry.setPassword(kPassword);
        registry.open();
        // Restores the backup as a new company YEDEK. The returned databasePath must match what
        // the registry now resolves for YEDEK.
        const data::NewCompany restored = data::restoreCompany(registry, m_folder, kPassword, file, QStringLiteral("YEDEK"));
        QCOMPARE(companyPath(QStringLiteral("YEDEK")), restored.databasePath);
        // The restored book opens and its totals are its movements' sums.
        QCOMPARE(scalar(restored.databasePath, QStringLiteral("select count(*) from CARI_KART k where k.TOPLAM_BAKIYE <> "
                                                              "(select coalesce(sum(BORC_TUTAR - ALACAK_TUTAR), 0) from CARI_HAREKET h "
                                                              "where h.CARI_KART_ID = k.ID)"))
                     .toInt(),
                 0);
        QVERIFY(scalar(restored.databasePath, QStringLiteral("select count(*) from CARI_HAREKET")).toInt() > 0);
        // The restored book must carry the program's current company schema version.
        QCOMPARE(scalar(restored.databasePath, QStringLiteral("select max(SURUM) from SEMA_SURUMU")).toInt(),
                 data::programSchemaVersion(data::SchemaKind::Company));
        // The same code again is refused before anything is made.
        const QStringList before = folderState();
        QVERIFY_THROWS_EXCEPTION(data::BackupError,
                                 data::restoreCompany(registry, m_folder, kPassword, file, QStringLiteral("YEDEK")));
        QCOMPARE(folderState(), before);
    }

    // kind chooses how the bad file is made. message is the text that BackupError::sentence must
    // contain.
    void damagedOrForeignFilesLeaveNothing_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("not a backup") << "garbage" << "geri yüklenemedi";
        QTest::newRow("cut short") << "truncated" << "geri yüklenemedi";
        QTest::newRow("another program's database") << "foreign" << "Bu yedek bir firma veri tabanının yedeği değil";
    }
    void damagedOrForeignFilesLeaveNothing()
    {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        const QString file = m_dir.path() + QStringLiteral("/bozuk_%1.fbk").arg(kind);
        // Removing the file first matters because backupDatabase refuses to write over an existing
        // file, as aStoppedBackupLeavesNoFile checks, and a file left by an earlier row would get
        // in the way.
        QFile::remove(file);
        if (kind == QLatin1String("garbage")) {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // This writes 100000 'x' bytes with no backup structure at all.
            f.write(QByteArray(100000, 'x'));
        } else if (kind == QLatin1String("truncated")) {
            const QString whole = m_dir.path() + QStringLiteral("/tam.fbk");
            QFile::remove(whole);
            data::backupDatabase(companyPath(QStringLiteral("ANA")), kPassword, whole);
            QFile in(whole);
            QVERIFY(in.open(QIODevice::ReadOnly));
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly));
            // Keeps the first two thirds of a real backup. For example, a 300000-byte backup
            // becomes a 200000-byte file.
            out.write(in.read(in.size() * 2 / 3));
        } else {
            // The registry's backup is a good Firebird backup, but no company book.
            data::backupDatabase(data::CompanyFiles::registryPath(m_folder), kPassword, file);
        }
        // The snapshot is taken before the registry attachment below is opened, so the comparison
        // afterwards covers everything the refused restore could have made.
        const QStringList before = folderState();
        db::Database registry;
        registry.setFileName(data::CompanyFiles::registryPath(m_folder));
        registry.setPassword(kPassword);
        registry.open();
        try {
            data::restoreCompany(registry, m_folder, kPassword, file, QStringLiteral("BOZUK"));
            QFAIL("a bad file was restored");
        } catch (const data::BackupError &e) {
            QVERIFY2(e.sentence.contains(message), qPrintable(e.sentence));
        }
        registry.close();
        QCOMPARE(folderState(), before);
    }

    void aStoppedBackupLeavesNoFile()
    {
        const QString file = m_dir.path() + QStringLiteral("/durdurulan.fbk");
        try {
            // The stop function returns true, so the backup stops at its first check. It must
            // throw the fixed sentence and remove the partly written file.
            data::backupDatabase(companyPath(QStringLiteral("ANA")), kPassword, file, {{}, [] { return true; }});
            QFAIL("a stopped backup went on");
        } catch (const data::BackupError &e) {
            QCOMPARE(e.sentence, QStringLiteral("İşlem durduruldu; yarım kalan dosya silindi."));
        }
        QVERIFY(!QFile::exists(file));
        // An existing file is never written over.
        QFile taken(file);
        QVERIFY(taken.open(QIODevice::WriteOnly));
        taken.write("mine");
        taken.close();
        // A 4-byte file already sits at the target. The backup must throw, and the size check
        // afterwards shows the file was not touched.
        QVERIFY_THROWS_EXCEPTION(data::BackupError, data::backupDatabase(companyPath(QStringLiteral("ANA")), kPassword, file));
        QCOMPARE(taken.size(), 4);
    }

    // Builds a folder with the old schema from SQL fixtures: a registry and two books registered
    // as BIR and IKI. It upgrades while IKI is held open, then upgrades again after IKI is
    // released.
    void upgradeFolderBringsEveryBookUpAndLeavesOneInUse()
    {
        // A folder as an earlier build made it: registry and two books of the old schema.
        QTemporaryDir dir;
        const QString folder = dir.path();
        const auto make = [&](const QString &path, const QString &script) {
            db::Database::create(path, QStringLiteral("SYSDBA"), kPassword, {16384, false});
            db::Database d;
            d.setFileName(path);
            d.setPassword(kPassword);
            d.open();
            db::runScript(d, script);
        };
        make(data::CompanyFiles::registryPath(folder), fixture(QStringLiteral("registry_before_versions.sql")));
        // Both books come from the same old-schema script. Their file names match the DATA_YOL
        // values registered just below.
        make(folder + QStringLiteral("/2025_01_01_01.Fdb"), fixture(QStringLiteral("company_before_versions.sql")));
        make(folder + QStringLiteral("/2025_01_01_02.Fdb"), fixture(QStringLiteral("company_before_versions.sql")));
        {
            db::Database registry;
            registry.setFileName(data::CompanyFiles::registryPath(folder));
            registry.setPassword(kPassword);
            registry.open();
            db::Transaction tr(&registry);
            db::Query::exec(&tr, QStringLiteral("insert into FIRMA_TANIM (FIRMA_KODU, DATA_YOL) values ('BIR', '2025_01_01_01')"));
            db::Query::exec(&tr, QStringLiteral("insert into FIRMA_TANIM (FIRMA_KODU, DATA_YOL) values ('IKI', '2025_01_01_02')"));
            tr.commit();
        }
        // Holding this attachment on IKI's book during the upgrade makes the upgrader find another
        // connection, so it must skip that book.
        db::Database inUse;
        inUse.setFileName(folder + QStringLiteral("/2025_01_01_02.Fdb"));
        inUse.setPassword(kPassword);
        inUse.open();

        setup::UpgradeReport report = setup::upgradeFolder(folder, kPassword);
        // The run counts as failed because IKI was skipped. BIR's line must still report a move
        // from schema version 1 to the program's version.
        QVERIFY(report.failed);
        const QString all = report.lines.join(u'\n');
        QVERIFY2(all.contains(QStringLiteral("BIR (")) && all.contains(QStringLiteral("şema sürümü 1 → %1")
                                                                          .arg(data::programSchemaVersion(data::SchemaKind::Company))),
                 qPrintable(all));
        QVERIFY2(all.contains(QStringLiteral("IKI (")) && all.contains(QStringLiteral("bağlı başka programlar var")), qPrintable(all));
        // IKI's book still has no SEMA_SURUMU table, which shows the skipped book was left
        // untouched.
        QCOMPARE(scalar(folder + QStringLiteral("/2025_01_01_02.Fdb"), QStringLiteral("select count(*) from RDB$RELATIONS "
                                                                                     "where RDB$RELATION_NAME = 'SEMA_SURUMU'")).toInt(), 0);
        inUse.close();

        // Once the other program has gone, a second run finishes the work.
        report = setup::upgradeFolder(folder, kPassword);
        QVERIFY2(!report.failed, qPrintable(report.lines.join(u'\n')));
        QCOMPARE(scalar(folder + QStringLiteral("/2025_01_01_02.Fdb"), QStringLiteral("select max(SURUM) from SEMA_SURUMU")).toInt(),
                 data::programSchemaVersion(data::SchemaKind::Company));
        QVERIFY(report.lines.join(u'\n').contains(QStringLiteral("BIR (") ));
    }

    // Runs backup, restore, a backup of an unknown company and an upgrade through the program
    // against the shared folder. One QProcess is reused, each start coming after the previous run
    // has finished.
    void commandLine()
    {
        const QString file = m_dir.path() + QStringLiteral("/komut.fbk");
        QProcess kurulum;
        kurulum.start(QStringLiteral(KURULUM_EXE),
                      {QStringLiteral("--database-folder"), m_folder, QStringLiteral("--db-password"), kPassword,
                       QStringLiteral("--backup"), QStringLiteral("ANA"), QStringLiteral("--to"), file});
        QVERIFY(kurulum.waitForFinished(120000));
        QCOMPARE(kurulum.exitCode(), 0);
        QVERIFY(QString::fromUtf8(kurulum.readAllStandardOutput()).contains(QStringLiteral("ANA firması yedeklendi")));

        kurulum.start(QStringLiteral(KURULUM_EXE),
                      {QStringLiteral("--database-folder"), m_folder, QStringLiteral("--db-password"), kPassword,
                       QStringLiteral("--restore"), file, QStringLiteral("--company"), QStringLiteral("KOMUT")});
        QVERIFY(kurulum.waitForFinished(120000));
        QCOMPARE(kurulum.exitCode(), 0);
        QVERIFY(QFile::exists(companyPath(QStringLiteral("KOMUT"))));

        // A company that does not exist: exit code 1 and a Turkish sentence.
        kurulum.start(QStringLiteral(KURULUM_EXE),
                      {QStringLiteral("--database-folder"), m_folder, QStringLiteral("--db-password"), kPassword,
                       QStringLiteral("--backup"), QStringLiteral("YOK"), QStringLiteral("--to"), file + QStringLiteral("2")});
        QVERIFY(kurulum.waitForFinished(120000));
        QCOMPARE(kurulum.exitCode(), 1);
        QVERIFY(QString::fromUtf8(kurulum.readAllStandardError()).contains(QStringLiteral("YOK kodlu bir firma yok.")));

        kurulum.start(QStringLiteral(KURULUM_EXE),
                      {QStringLiteral("--database-folder"), m_folder, QStringLiteral("--db-password"), kPassword,
                       QStringLiteral("--upgrade")});
        QVERIFY(kurulum.waitForFinished(120000));
        QCOMPARE(kurulum.exitCode(), 0);
        QVERIFY(QString::fromUtf8(kurulum.readAllStandardOutput()).contains(QStringLiteral("ANA (")));
    }
};

QTEST_MAIN(TestMaintenance)
#include "tst_maintenance.moc"

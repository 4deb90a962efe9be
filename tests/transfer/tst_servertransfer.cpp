// The year-end transfer with the database folder on a Firebird server
// (MIRDANE_TEST_SERVER, see tests/setup/tst_serverinstall.cpp): the new
// company database is made through the server, a failure drops it there, and
// a source another client uses is refused naming that client's address.
#include "Installer.h"

#include "CompanyDatabase.h"
#include "CompanyFiles.h"
#include "Db.h"
#include "TFrm_DataModule.h"
#include "YearEndTransfer.h"

#include <QtTest>

class TestServerTransfer : public QObject
{
    Q_OBJECT
private:
    QString m_server;
    QString m_password;
    QTemporaryDir m_dir;
    QString m_folder; // "<server>:<local path>"
    int m_source = 0;
    QString m_sourcePath;

    int companies()
    {
        db::Database registry;
        registry.setFileName(data::CompanyFiles::registryPath(m_folder));
        registry.setPassword(m_password);
        registry.open();
        db::Transaction tr(&registry);
        return db::Query::scalar(&tr, QStringLiteral("select count(*) from FIRMA_TANIM")).toInt();
    }

    std::unique_ptr<transfer::TFrm_DataModule> module()
    {
        auto m = std::make_unique<transfer::TFrm_DataModule>();
        m->openRegistry(m_folder, m_password);
        return m;
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_server = qEnvironmentVariable("MIRDANE_TEST_SERVER");
        if (m_server.isEmpty()) {
            if (qEnvironmentVariableIsSet("CI") || qEnvironmentVariableIsSet("MIRDANE_REQUIRE_SERVER"))
                QFAIL("MIRDANE_TEST_SERVER is not set: scripts/test starts the test server (scripts/firebird-server start).");
            QSKIP("MIRDANE_TEST_SERVER is not set: run `eval \"$(scripts/firebird-server start)\"` first to test against a server.");
        }
        QFile passwordFile(qEnvironmentVariable("MIRDANE_TEST_SERVER_PASSWORD_FILE"));
        QVERIFY(passwordFile.open(QIODevice::ReadOnly));
        m_password = QString::fromUtf8(passwordFile.readAll()).trimmed();
        QVERIFY(QDir().mkpath(m_dir.path() + QStringLiteral("/veri/Bos_Data")));
        m_folder = m_server + u':' + m_dir.path() + QStringLiteral("/veri");
        setup::InstallOptions o;
        o.databaseFolder = m_folder;
        o.settingsFolder = m_dir.path() + QStringLiteral("/Ayarlar");
        o.adminName = QStringLiteral("yönetici");
        o.adminPassword = QStringLiteral("Gizli.123");
        o.dbPassword = m_password;
        o.companyCode = QStringLiteral("ESKI");
        setup::install(o);

        db::Database registry;
        registry.setFileName(data::CompanyFiles::registryPath(m_folder));
        registry.setPassword(m_password);
        registry.open();
        db::Transaction rtr(&registry);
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
        QVERIFY(r.databasePath.startsWith(m_server + u':'));
        db::Database target;
        target.setFileName(r.databasePath);
        target.setPassword(m_password);
        target.open();
        db::Transaction tr(&target);
        QCOMPARE(db::Query::scalar(&tr, QStringLiteral("select count(*) from CARI_KART where CARI_GRUP_ID = 5")).toInt(), 400);
        QCOMPARE(db::Query::scalar(&tr, QStringLiteral("select trim(MON$REMOTE_PROTOCOL) from MON$ATTACHMENTS "
                                                       "where MON$ATTACHMENT_ID = current_connection")).toString().left(3),
                 QStringLiteral("TCP"));
        QCOMPARE(companies(), 2);
    }

    void failureDropsTheDatabaseOnTheServer()
    {
        const int before = companies();
        auto m = module();
        QString path;
        try {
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
        QVERIFY(!data::databaseExists(path, m_password));
        QCOMPARE(companies(), before);
    }

    void sourceInUseNamesTheClient()
    {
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
        QCOMPARE(companies(), before);
    }
};

QTEST_GUILESS_MAIN(TestServerTransfer)
#include "tst_servertransfer.moc"

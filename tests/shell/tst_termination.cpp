// The program ended by the system: pending work is undone, windows are left as
// "Vazgeç" leaves them, the database is let go and the program asked to quit.
#include "CompanyFixture.h"
#include "Termination.h"

#include "Db.h"
#include "MessageRecorder.h"
#include "TFrm_DataModule.h"

#include <QSignalSpy>
#include <QtTest>

#include <csignal>

using namespace db;

namespace {

volatile std::sig_atomic_t g_terms = 0;
extern "C" void countTerm(int)
{
    g_terms = g_terms + 1;
}

void (*termHandler())(int)
{
    struct sigaction current = {};
    ::sigaction(SIGTERM, nullptr, &current);
    return current.sa_handler;
}

} // namespace

class TestTermination : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<testsupport::CompanyFixture> m_company;
    TFrm_DataModule *dm() const { return m_company->module(); }
    bool m_handlerKeptThroughEngineLoad = false;

private Q_SLOTS:
    void initTestCase()
    {
        // The first attachment of the process loads the embedded engine, which installs
        // signal handlers of its own: the program's handler must still be the one in force.
        struct sigaction counting = {};
        counting.sa_handler = countTerm;
        sigemptyset(&counting.sa_mask);
        struct sigaction before = {};
        ::sigaction(SIGTERM, &counting, &before);
        m_company = std::make_unique<testsupport::CompanyFixture>();
        m_company->reset();
        m_handlerKeptThroughEngineLoad = termHandler() == countTerm;
        ::raise(SIGTERM);
        m_handlerKeptThroughEngineLoad = m_handlerKeptThroughEngineLoad && g_terms == 1;
        ::sigaction(SIGTERM, &before, nullptr);
    }

    void engineLoadKeepsTheProgramsSignalHandler() { QVERIFY(m_handlerKeptThroughEngineLoad); }
    void init() { m_company->reset(); }

    void terminationUndoesPendingWorkAndQuits()
    {
        m_company->exec(QStringLiteral("insert into CARI_KART (ID, UNVANI) values (1, 'Akın Ticaret')"));
        // A movement posted but not saved.
        Query::exec(dm()->IBTransaction, QStringLiteral(
            "insert into CARI_HAREKET (ID, CARI_KART_ID, TARIH, BORC_ALACAK, TUTAR, ISLEM_YERI) values (1, 1, current_date, 'B', 10, 'CH')"));
        bool quit = false;
        QObject owner;
        shell::installTerminationHandling(&owner, [&] { quit = true; });
        ::raise(SIGTERM);
        QTRY_VERIFY(quit);
        QVERIFY(!dm()->IBDatabase->isOpen());
        QCOMPARE(m_company->committed(QStringLiteral("select count(*) from CARI_HAREKET")).toInt(), 0);
        dm()->IBDatabase->open();
    }

    // The connection ended under the program (the server ended the attachment): the loss
    // is recognised, said once, and the user either connects again or closes.
    void lostConnectionReconnectsOrCloses_data()
    {
        QTest::addColumn<bool>("reconnect");
        QTest::newRow("Evet: connect again") << true;
        QTest::newRow("Hayır: close") << false;
    }
    void lostConnectionReconnectsOrCloses()
    {
        QFETCH(bool, reconnect);
        m_company->exec(QStringLiteral("insert into CARI_KART (ID, UNVANI) values (1, 'Akın Ticaret')"));
        const qint64 attachment =
            Query::scalar(dm()->IBTransaction, QStringLiteral("select current_connection from rdb$database")).toLongLong();
        {
            Database admin;
            admin.setFileName(dm()->IBDatabase->fileName());
            admin.open();
            Transaction tr(&admin);
            Query::exec(&tr, QStringLiteral("delete from mon$attachments where mon$attachment_id = %1").arg(attachment));
            tr.commit();
        }
        try {
            Query::scalar(dm()->IBTransaction, QStringLiteral("select count(*) from CARI_KART"));
            QFAIL("the ended connection still answered");
        } catch (const DbError &e) {
            QVERIFY2(e.isConnectionLost(), qPrintable(e.text()));
            ui::MessageRecorder recorder;
            recorder.queueAnswer(reconnect ? ui::MsgAnswer::Yes : ui::MsgAnswer::No);
            bool reloaded = false, quit = false;
            shell::handleLostConnection(e, [&] { reloaded = true; }, [&] { quit = true; });
            QCOMPARE(recorder.messages().size(), 1);
            QVERIFY(recorder.last().text.startsWith(QStringLiteral("Veritabanı bağlantısı koptu.")));
            QCOMPARE(reloaded, reconnect);
            QCOMPARE(quit, !reconnect);
        }
        if (reconnect) {
            QCOMPARE(Query::scalar(dm()->IBTransaction, QStringLiteral("select count(*) from CARI_KART")).toInt(), 1);
        } else {
            QVERIFY(!dm()->IBDatabase->isOpen());
            dm()->IBDatabase->open();
        }
    }
};

QTEST_MAIN(TestTermination)
#include "tst_termination.moc"

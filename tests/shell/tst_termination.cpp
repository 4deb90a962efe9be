// The program ended by the system: pending work is undone, windows are left as
// "Vazgeç" leaves them, the database is let go and the program asked to quit.
#include "CompanyFixture.h"
#include "Termination.h"

#include "Db.h"
#include "TFrm_DataModule.h"

#include <QDialog>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <csignal>

using namespace db;

class TestTermination : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<testsupport::CompanyFixture> m_company;
    TFrm_DataModule *dm() const { return m_company->module(); }

private Q_SLOTS:
    void initTestCase() { m_company = std::make_unique<testsupport::CompanyFixture>(); }
    void init() { m_company->reset(); }

    void terminationUndoesPendingWorkAndQuits()
    {
        m_company->exec(QStringLiteral("insert into CARI_KART (ID, UNVANI) values (1, 'Akın Ticaret')"));
        // A movement posted but not saved, and a modal window open over it.
        Query::exec(dm()->IBTransaction, QStringLiteral(
            "insert into CARI_HAREKET (ID, CARI_KART_ID, TARIH, BORC_ALACAK, TUTAR, ISLEM_YERI) values (1, 1, current_date, 'B', 10, 'CH')"));
        bool quit = false;
        QObject owner;
        shell::installTerminationHandling(&owner, [&] { quit = true; });
        bool dialogRejected = false;
        QTimer::singleShot(0, this, [] { ::raise(SIGTERM); });
        QDialog dialog;
        connect(&dialog, &QDialog::rejected, this, [&] { dialogRejected = true; });
        dialog.exec(); // left by the termination
        QTRY_VERIFY(quit);
        QVERIFY(dialogRejected);
        QVERIFY(!dm()->IBDatabase->isOpen());
        QCOMPARE(m_company->committed(QStringLiteral("select count(*) from CARI_HAREKET")).toInt(), 0);
        dm()->IBDatabase->open();
    }
};

QTEST_MAIN(TestTermination)
#include "tst_termination.moc"

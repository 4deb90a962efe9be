// The movement audit dialog: the add and change stamps of the current movement.
#include "CompanyFixture.h"

#include "AuditDialog.h"
#include "Db.h"
#include "TFrm_DataModule.h"
#include "TFrm_Kayit_Bilgisi.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using namespace db;

// Each test writes stamp values into CARI_HAREKET, makes a movement current in the data module's
// Tbl_Cari_Hareket, shows a TFrm_Kayit_Bilgisi and compares what its rows display.
class TestKayitBilgisi : public QObject
{
    Q_OBJECT
private:
    // Built once in initTestCase and reset in init; dm() and every test go through it, so it must
    // exist before any test slot runs.
    std::unique_ptr<testsupport::CompanyFixture> m_company;
    TFrm_DataModule *dm() const { return m_company->module(); }

    // Rows 1 to 4 are, in this order, add date, adder, change date and changer, as the data rows
    // of showsTheStampsInTheProgramFormats expect.
    static QStringList shownRows(const TFrm_Kayit_Bilgisi &w)
    {
        return {w.rowText(1), w.rowText(2), w.rowText(3), w.rowText(4)};
    }

private Q_SLOTS:
    void initTestCase() { m_company = std::make_unique<testsupport::CompanyFixture>(); }

    void init()
    {
        // The reset and the single execute block give each test the same start: card 1 with
        // movement 1 and no stamps, which later tests update or add movement 2 beside.
        m_company->reset();
        m_company->exec(QStringLiteral(
            "execute block as begin "
            "insert into CARI_KART (ID, UNVANI) values (1, 'Akın Ticaret'); "
            "insert into CARI_HAREKET (ID, CARI_KART_ID, ACIKLAMA) values (1, 1, 'Açılış'); "
            "end"));
    }

    void showsTheStampsInTheProgramFormats_data()
    {
        QTest::addColumn<QVariant>("added");
        QTest::addColumn<QVariant>("adder");
        QTest::addColumn<QVariant>("changed");
        QTest::addColumn<QVariant>("changer");
        QTest::addColumn<QStringList>("shown");
        // A null QVariant binds a database null, and a null stamp is expected to show as an empty
        // string.
        const QVariant none;
        // Single-digit parts keep their leading zeros; midnight is shown, not left out.
        const QDateTime added(QDate(2026, 3, 5), QTime(9, 7, 3));
        const QDateTime changed(QDate(2026, 12, 31), QTime(0, 0, 0));
        QTest::newRow("never stamped") << none << none << none << none
                                       << QStringList{QString(), QString(), QString(), QString()};
        QTest::newRow("added only") << QVariant(added) << QVariant(QStringLiteral("AYŞE")) << none << none
                                    << QStringList{QStringLiteral("05.03.2026 09:07:03"), QStringLiteral("AYŞE"),
                                                   QString(), QString()};
        QTest::newRow("added and changed")
            << QVariant(added) << QVariant(QStringLiteral("AYŞE")) << QVariant(changed) << QVariant(QStringLiteral("İSMAİL"))
            << QStringList{QStringLiteral("05.03.2026 09:07:03"), QStringLiteral("AYŞE"),
                           QStringLiteral("31.12.2026 00:00:00"), QStringLiteral("İSMAİL")};
        // A copied row carries the change stamp of its original and no add stamp of its own yet.
        QTest::newRow("change stamp only") << none << none << QVariant(changed) << QVariant(QStringLiteral("İSMAİL"))
                                           << QStringList{QString(), QString(), QStringLiteral("31.12.2026 00:00:00"),
                                                          QStringLiteral("İSMAİL")};
    }

    void showsTheStampsInTheProgramFormats()
    {
        QFETCH(QVariant, added);
        QFETCH(QVariant, adder);
        QFETCH(QVariant, changed);
        QFETCH(QVariant, changer);
        QFETCH(QStringList, shown);
        // Movement 2 gets the row's four values through the named parameters a to d, so a null
        // column stays null in the database.
        m_company->exec(QStringLiteral("insert into CARI_HAREKET (ID, CARI_KART_ID, EKLEME_TARIH, EKLEYEN, "
                                       "DUZENLEME_TARIH, DUZENLEYEN) values (2, 1, :a, :b, :c, :d)"),
                        {{QStringLiteral("a"), added},
                         {QStringLiteral("b"), adder},
                         {QStringLiteral("c"), changed},
                         {QStringLiteral("d"), changer}});
        // Reopening the list with the latest-movements query makes the row just inserted visible;
        // locate then makes ID 2 current, and the dialog shows the current row.
        dm()->pointMovementsToLatest(TFrm_DataModule::kLatestMovementsSql);
        QVERIFY(dm()->Tbl_Cari_Hareket->locate(QStringLiteral("ID"), 2));

        TFrm_Kayit_Bilgisi w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // For example 2026-03-05 09:07:03 must read "05.03.2026 09:07:03": day, month, four-digit
        // year, then 24-hour time with seconds.
        QCOMPARE(shownRows(w), shown);
    }

    void followsTheCurrentMovement()
    {
        m_company->exec(QStringLiteral("update CARI_HAREKET set EKLEYEN = 'AYŞE', "
                                       "EKLEME_TARIH = '2026-01-02 03:04:05' where ID = 1"));
        dm()->pointMovementsToLatest(TFrm_DataModule::kLatestMovementsSql);
        QVERIFY(dm()->Tbl_Cari_Hareket->locate(QStringLiteral("ID"), 1));

        // Just inserted with "İşlem Ekle" and not saved: no stamps yet, whatever the row before had.
        dm()->Tbl_Cari_Hareket->insert();
        {
            // The inner block destroys this dialog before cancel, so the second dialog below is
            // built fresh on the restored row.
            TFrm_Kayit_Bilgisi w;
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            QCOMPARE(shownRows(w), (QStringList{QString(), QString(), QString(), QString()}));
        }
        // Cancelling the insert returns the table to movement 1, which the ID check confirms
        // before its stamps are compared.
        dm()->Tbl_Cari_Hareket->cancel();
        QCOMPARE(dm()->Tbl_Cari_Hareket->field(QStringLiteral("ID")).asInteger(), 1);
        TFrm_Kayit_Bilgisi w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // The stored '2026-01-02 03:04:05' is shown in the day-first form.
        QCOMPARE(w.rowText(1), QStringLiteral("02.01.2026 03:04:05"));
        QCOMPARE(w.rowText(2), QStringLiteral("AYŞE"));
    }

    // No pointMovementsToLatest call here, unlike the other tests.
    void withoutAMovementShowsEmptyRows()
    {
        // The movement list not open at all.
        TFrm_Kayit_Bilgisi w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(shownRows(w), (QStringList{QString(), QString(), QString(), QString()}));
    }

    void isAFixedReadOnlyDialogWithKapatFocused()
    {
        dm()->pointMovementsToLatest(TFrm_DataModule::kLatestMovementsSql);
        TFrm_Kayit_Bilgisi w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.windowTitle(), QStringLiteral("Kullanıcı Kayıt Bilgisi"));
        // Equal minimum and maximum sizes mean the dialog cannot be resized from 358 by 161.
        QCOMPARE(w.size(), QSize(358, 161));
        QCOMPARE(w.minimumSize(), w.maximumSize());
        QVERIFY(!(w.windowFlags() & Qt::WindowCloseButtonHint));
        QVERIFY(!w.cxDBVerticalGrid1->isEnabled());
        // QTRY_COMPARE waits while events are processed, since the focus can arrive after the
        // window is exposed.
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w.cxButton1));
        // Nothing in the grid takes the focus.
        for (QWidget *child : w.cxDBVerticalGrid1->findChildren<QWidget *>())
            QVERIFY(!child->isEnabled());
        // Clicking the button hides the dialog, and this is the only way out checked here, as it
        // has no close button.
        w.cxButton1->click();
        QVERIFY(!w.isVisible());
    }

    void openAuditDialogIsModalAndFreesItself()
    {
        m_company->exec(QStringLiteral("update CARI_HAREKET set EKLEYEN = 'AYŞE', EKLEME_TARIH = '2026-12-01 10:15:00', "
                                       "DUZENLEYEN = 'MEHMET', DUZENLEME_TARIH = '2026-12-13 14:02:45' where ID = 1"));
        dm()->pointMovementsToLatest(TFrm_DataModule::kLatestMovementsSql);
        QPointer<TFrm_Kayit_Bilgisi> seenDialog;
        QString changer;
        // openAuditDialog blocks in the dialog's own event loop, so the check runs from a zero
        // timer that fires inside that loop; it reads the changer row, saves a screenshot to /tmp
        // and closes the dialog with Escape.
        QTimer::singleShot(0, this, [&] {
            seenDialog = qobject_cast<TFrm_Kayit_Bilgisi *>(QApplication::activeModalWidget());
            if (seenDialog) {
                changer = seenDialog->rowText(4);
                seenDialog->grab().save(QStringLiteral("/tmp/kayit.png"));
                QTest::keyClick(seenDialog.data(), Qt::Key_Escape);
            }
        });
        movements::openAuditDialog();
        // If no modal dialog was found, changer stays empty and this comparison fails.
        QCOMPARE(changer, QStringLiteral("MEHMET"));
        // Running pending deferred deletes first lets the QPointer show that the dialog freed
        // itself with deleteLater after closing.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(seenDialog.isNull());
    }
};

// QTEST_MAIN creates the application object and runs this class; the moc include is needed because
// the Q_OBJECT class lives in this source file.
QTEST_MAIN(TestKayitBilgisi)
#include "tst_tfrm_kayit_bilgisi.moc"

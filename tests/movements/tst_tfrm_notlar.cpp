// The notes window on a real company database: what each source edits, the
// viewing and editing states, and the commit or rollback of the movement transaction.
#include "CompanyFixture.h"

#include "Db.h"
#include "Notes.h"
#include "TFrm_DataModule.h"
#include "TFrm_Notlar.h"

#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using namespace db;
using movements::NotesSource;

// Registers NotesSource with Qt's meta-type system so it can serve as a QTest data column and be
// read back with QFETCH.
Q_DECLARE_METATYPE(movements::NotesSource)

class TestNotlar : public QObject
{
    Q_OBJECT
private:
    // Created once in initTestCase; init resets its database before each test, so every test
    // starts from the same rows.
    std::unique_ptr<testsupport::CompanyFixture> m_company;
    TFrm_DataModule *dm() const { return m_company->module(); }

    // Reads through the fixture's own connection, outside the movement transaction, so only
    // committed data shows; seen() is the counterpart that includes pending changes.
    QVariant committed(const QString &sql) const { return m_company->committed(sql); }
    // A value as the movement transaction sees it, uncommitted changes included.
    QVariant seen(const QString &sql) { return Query::scalar(dm()->IBTransaction, sql); }

    // The source is a static member of the window class, so it is set before the window is built.
    // Returns null when the window is never exposed, which is why every caller verifies the
    // pointer.
    std::unique_ptr<TFrm_Notlar> openWindow(NotesSource source)
    {
        TFrm_Notlar::kaynak = source;
        auto w = std::make_unique<TFrm_Notlar>();
        w->show();
        if (!QTest::qWaitForWindowExposed(w.get()))
            return nullptr;
        return w;
    }

    // "Düzenle" is clicked first because the memo is read-only while viewing. Selecting all before
    // inserting replaces the whole note, so an empty text clears it.
    void typeNote(TFrm_Notlar &w, const QString &text)
    {
        w.btnDuzenle->click();
        w.cxDBMemo1->selectAll();
        w.cxDBMemo1->insertPlainText(text);
    }

    // Checks the viewing state: memo read-only, only "Düzenle" and "Kapat" usable. The editing
    // state checked in opensViewingAndSwitchesStates is its exact mirror.
    void expectViewing(TFrm_Notlar &w)
    {
        QVERIFY(!w.isEditing());
        QVERIFY(w.cxDBMemo1->isReadOnly());
        QVERIFY(w.btnDuzenle->isEnabled());
        QVERIFY(w.btnKapat->isEnabled());
        QVERIFY(!w.btnKaydet->isEnabled());
        QVERIFY(!w.btnVazgec->isEnabled());
    }

private Q_SLOTS:
    void initTestCase() { m_company = std::make_unique<testsupport::CompanyFixture>(); }

    // Runs before every test, so rows changed or committed by one test never reach the next.
    void init()
    {
        m_company->reset();
        // Two accounts: Akın without notes, Beta with one. Movement 10 belongs to Akın and
        // carries its own note, movement 11 to Beta.
        m_company->exec(QStringLiteral(
            "execute block as begin "
            "insert into CARI_GRUP (PR_ID, PR_PARENT, PR_NAME) values (1, -1, 'Müşteriler'); "
            "insert into CARI_KART (ID, UNVANI, CARI_GRUP_ID) values (1, 'Akın Ticaret', 1); "
            "insert into CARI_KART (ID, UNVANI, CARI_GRUP_ID, NOTLAR) values (2, 'Beta Ltd. Şti.', 1, 'Vade 30 gün'); "
            "insert into CARI_HAREKET (ID, CARI_KART_ID, ACIKLAMA, NOTLAR) values (10, 1, 'Satış', 'Çek ile ödenecek'); "
            "insert into CARI_HAREKET (ID, CARI_KART_ID, ACIKLAMA) values (11, 2, 'Tahsilat'); "
            "end"));
        // The accounts page stands on Beta, the movement list on movement 10 (account Akın).
        dm()->Tbl_Cari_Grup_Liste->open();
        // Both accounts must be in the list before locate can move to Beta.
        dm()->Tbl_Cari_Liste->open();
        QVERIFY(dm()->Tbl_Cari_Liste->locate(QStringLiteral("ID"), 2));
        // The movement list is filled from its own query, independent of the accounts page, so it
        // can stand on Akın's movement while the page stands on Beta.
        dm()->pointMovementsToLatest(TFrm_DataModule::kLatestMovementsSql);
        QVERIFY(dm()->Tbl_Cari_Hareket->locate(QStringLiteral("ID"), 10));
        // The movement's account dataset follows the current movement, not the accounts page:
        // account 1, not 2.
        QCOMPARE(dm()->Tbl_Cari_Hareket_Cari->field(QStringLiteral("ID")).asInteger(), 1);
    }

    // "untouched" is a flat list of pairs: a query, then the text it must still return. An empty
    // QString stands for Akın's missing note, since a null value reads back as an empty string.
    void eachSourceEditsItsRowAndColumn_data()
    {
        QTest::addColumn<NotesSource>("source");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("edited");   // the row the note goes to
        QTest::addColumn<QStringList>("untouched"); // rows that keep their note, with it
        const QString akin = QStringLiteral("select NOTLAR from CARI_KART where ID = 1");
        const QString beta = QStringLiteral("select NOTLAR from CARI_KART where ID = 2");
        const QString movement = QStringLiteral("select NOTLAR from CARI_HAREKET where ID = 10");
        QTest::newRow("1 accounts list") << NotesSource::AccountList
                                         << QStringLiteral("Notlar: Beta Ltd. Şti. ait notlar.")
                                         << QStringLiteral("Vade 30 gün") << beta
                                         << QStringList{akin, QString(), movement, QStringLiteral("Çek ile ödenecek")};
        // The caption names the movement's account, not the movement.
        QTest::newRow("2 movement") << NotesSource::Movement
                                    << QStringLiteral("Notlar: Akın Ticaret ait cari hareket notları.")
                                    << QStringLiteral("Çek ile ödenecek") << movement
                                    << QStringList{akin, QString(), beta, QStringLiteral("Vade 30 gün")};
        // Akın has no note, so the memo starts empty for this source.
        QTest::newRow("3 movement's account") << NotesSource::MovementAccount
                                              << QStringLiteral("Notlar: Akın Ticaret ait notlar.") << QString() << akin
                                              << QStringList{movement, QStringLiteral("Çek ile ödenecek"), beta,
                                                             QStringLiteral("Vade 30 gün")};
    }

    // For each source, the test opens the window, edits and saves, then checks that the note
    // reached its own row and that the other two rows kept theirs.
    void eachSourceEditsItsRowAndColumn()
    {
        QFETCH(NotesSource, source);
        QFETCH(QString, caption);
        QFETCH(QString, shown);
        QFETCH(QString, edited);
        QFETCH(QStringList, untouched);

        auto w = openWindow(source);
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), caption);
        QCOMPARE(w->cxDBMemo1->toPlainText(), shown);

        const QString note = QStringLiteral("Yeni not: İşyeri taşındı.\nŞubat'ta arayın.");
        typeNote(*w, note);
        // The window edits through the dataset that sourceDataset gives for the source; being in
        // Edit state shows the typing went there.
        QCOMPARE(TFrm_Notlar::sourceDataset(source)->state(), DatasetState::Edit);
        w->btnKaydet->click();

        // Committed: another connection reads it; nothing else changed.
        QCOMPARE(committed(edited).toString(), note);
        // Steps by two over the query/text pairs.
        for (int i = 0; i < untouched.size(); i += 2)
            QCOMPARE(committed(untouched[i]).toString(), untouched[i + 1]);
        QCOMPARE(w->cxDBMemo1->toPlainText(), note);
        // After the save, the source dataset holds the saved note as well as the database.
        QCOMPARE(TFrm_Notlar::sourceDataset(source)->field(QStringLiteral("NOTLAR")).asString(), note);
    }

    void opensViewingAndSwitchesStates()
    {
        auto w = openWindow(NotesSource::MovementAccount);
        QVERIFY(w);
        expectViewing(*w);
        // Viewing, typing does not reach the note.
        w->cxDBMemo1->setFocus();
        QTest::keyClicks(w->cxDBMemo1, "abc");
        // A read-only memo ignores key presses, so the note stays empty.
        QCOMPARE(w->cxDBMemo1->toPlainText(), QString());

        w->btnDuzenle->click();
        QVERIFY(w->isEditing());
        QVERIFY(!w->cxDBMemo1->isReadOnly());
        QVERIFY(w->btnKaydet->isEnabled());
        QVERIFY(w->btnVazgec->isEnabled());
        QVERIFY(!w->btnDuzenle->isEnabled());
        QVERIFY(!w->btnKapat->isEnabled());
        // QTRY_COMPARE keeps polling because focus may reach the memo only after pending events
        // are processed.
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w->cxDBMemo1));
        QCOMPARE(dm()->Tbl_Cari_Hareket_Cari->state(), DatasetState::Edit);
        QTest::keyClicks(w->cxDBMemo1, "abc");
        QCOMPARE(w->cxDBMemo1->toPlainText(), QStringLiteral("abc"));

        // While editing neither Escape nor a close request leaves the window.
        QTest::keyClick(w.get(), Qt::Key_Escape);
        // Escape is swallowed while editing.
        QVERIFY(w->isVisible());
        w->close();
        // A close request is refused while editing, so the window stays visible.
        QVERIFY(w->isVisible());

        w->btnVazgec->click();
        expectViewing(*w);
        // Cancel discards "abc" and returns the memo to the empty note.
        QCOMPARE(w->cxDBMemo1->toPlainText(), QString());
        QCOMPARE(dm()->Tbl_Cari_Hareket_Cari->state(), DatasetState::Browse);
        w->btnDuzenle->click();
        QTest::keyClicks(w->cxDBMemo1, "abc");
        w->btnKaydet->click();
        expectViewing(*w);
        QCOMPARE(w->cxDBMemo1->toPlainText(), QStringLiteral("abc"));

        // Viewing, Escape is "Kapat".
        QTest::keyClick(w.get(), Qt::Key_Escape);
        // In the viewing state, Escape closes the window like "Kapat".
        QVERIFY(!w->isVisible());
    }

    void kapatCloses()
    {
        // Any source does here; the window closes straight from the viewing state.
        auto w = openWindow(NotesSource::AccountList);
        QVERIFY(w);
        w->btnKapat->click();
        QVERIFY(!w->isVisible());
    }

    // The update on movement 11 is made in the same transaction before the window opens.
    // Cancelling the note must undo it too, which shows the rollback covers the whole transaction,
    // not just the note.
    void cancelRollsBackTheWholeMovementTransaction()
    {
        // Something else pending in the movement transaction, besides the note.
        Query::exec(dm()->IBTransaction, QStringLiteral("update CARI_HAREKET set ACIKLAMA = 'Değişti' where ID = 11"));
        auto w = openWindow(NotesSource::Movement);
        QVERIFY(w);
        typeNote(*w, QStringLiteral("vazgeçilecek"));
        w->btnVazgec->click();

        expectViewing(*w);
        QCOMPARE(w->cxDBMemo1->toPlainText(), QStringLiteral("Çek ile ödenecek"));
        QCOMPARE(seen(QStringLiteral("select NOTLAR from CARI_HAREKET where ID = 10")).toString(),
                 QStringLiteral("Çek ile ödenecek"));
        QCOMPARE(seen(QStringLiteral("select ACIKLAMA from CARI_HAREKET where ID = 11")).toString(),
                 QStringLiteral("Tahsilat"));
        // The list is re-read and still stands on the movement.
        QCOMPARE(dm()->Tbl_Cari_Hareket->field(QStringLiteral("NOTLAR")).asString(), QStringLiteral("Çek ile ödenecek"));
        // After the rollback the list is read again and must still stand on movement 10.
        QCOMPARE(dm()->Tbl_Cari_Hareket->field(QStringLiteral("ID")).asInteger(), 10);
    }

    // Counterpart of the cancel test: saving a note from any source also commits the pending
    // change to movement 11.
    void saveCommitsTheWholeMovementTransaction()
    {
        Query::exec(dm()->IBTransaction, QStringLiteral("update CARI_HAREKET set ACIKLAMA = 'Değişti' where ID = 11"));
        auto w = openWindow(NotesSource::AccountList);
        QVERIFY(w);
        typeNote(*w, QStringLiteral("x"));
        w->btnKaydet->click();
        QCOMPARE(committed(QStringLiteral("select ACIKLAMA from CARI_HAREKET where ID = 11")).toString(),
                 QStringLiteral("Değişti"));
    }

    // NOT_GOSTER is 1 only for a note with something other than blanks. The blank-only rows cover
    // spaces, newlines and tabs.
    void notGosterFollowsTheNote_data()
    {
        QTest::addColumn<NotesSource>("source");
        QTest::addColumn<QString>("note");
        QTest::addColumn<int>("notGoster");
        QTest::newRow("list, text") << NotesSource::AccountList << QStringLiteral("ara") << 1;
        QTest::newRow("list, cleared") << NotesSource::AccountList << QString() << 0;
        QTest::newRow("list, blanks only") << NotesSource::AccountList << QStringLiteral("  \n\t ") << 0;
        QTest::newRow("movement's account, text") << NotesSource::MovementAccount << QStringLiteral("ara") << 1;
        QTest::newRow("movement's account, blanks only") << NotesSource::MovementAccount << QStringLiteral(" \n") << 0;
    }

    void notGosterFollowsTheNote()
    {
        QFETCH(NotesSource, source);
        QFETCH(QString, note);
        QFETCH(int, notGoster);
        // Start from the opposite, so that a stale value shows.
        Dataset *ds = TFrm_Notlar::sourceDataset(source);
        auto w = openWindow(source);
        QVERIFY(w);
        // The first save deliberately stores the opposite state: an empty note when 1 is expected,
        // "dolu" when 0 is expected. A window that failed to update the flag would then fail the
        // second comparison.
        typeNote(*w, notGoster ? QString() : QStringLiteral("dolu"));
        w->btnKaydet->click();
        QCOMPARE(ds->field(QStringLiteral("NOT_GOSTER")).asInteger(), 1 - notGoster);

        w->btnDuzenle->click();
        w->cxDBMemo1->setPlainText(note);
        w->btnKaydet->click();
        ds = TFrm_Notlar::sourceDataset(source);
        QCOMPARE(ds->field(QStringLiteral("NOT_GOSTER")).asInteger(), notGoster);
        const int id = ds->field(QStringLiteral("ID")).asInteger();
        // Both sources in the data rows edit a CARI_KART row, so the committed flag is read from
        // that table by the dataset's ID.
        QCOMPARE(committed(QStringLiteral("select NOT_GOSTER from CARI_KART where ID = %1").arg(id)).toInt(), notGoster);
        // A note of blanks is stored as none at all.
        QCOMPARE(committed(QStringLiteral("select count(*) from CARI_KART where ID = %1 and NOTLAR is null").arg(id)).toInt(),
                 1 - notGoster);
    }

    // The other connection's change cannot show until the list is re-read. Saving a note of the
    // movement's account must trigger that re-read, keep the list on movement 10, and leave the
    // account dataset open on account 1 with the new note and its flag.
    void savingTheMovementsAccountRereadsTheMovementList()
    {
        // Someone else changes movement 10; the list shows it only after a re-read.
        {
            // The block ends the lifetime of the second connection and its transaction before the
            // window opens.
            Database other;
            other.setFileName(dm()->IBDatabase->fileName());
            other.open();
            Transaction tr(&other);
            Query::exec(&tr, QStringLiteral("update CARI_HAREKET set ACIKLAMA = 'Başka kullanıcı' where ID = 10"));
            tr.commit();
        }
        // The list still shows the old description: nothing has re-read it yet.
        QCOMPARE(dm()->Tbl_Cari_Hareket->field(QStringLiteral("ACIKLAMA")).asString(), QStringLiteral("Satış"));
        auto w = openWindow(NotesSource::MovementAccount);
        QVERIFY(w);
        typeNote(*w, QStringLiteral("Borcu var"));
        w->btnKaydet->click();
        QCOMPARE(dm()->Tbl_Cari_Hareket->field(QStringLiteral("ID")).asInteger(), 10);
        QCOMPARE(dm()->Tbl_Cari_Hareket->field(QStringLiteral("ACIKLAMA")).asString(), QStringLiteral("Başka kullanıcı"));
        QVERIFY(dm()->Tbl_Cari_Hareket_Cari->isActive());
        QCOMPARE(dm()->Tbl_Cari_Hareket_Cari->field(QStringLiteral("ID")).asInteger(), 1);
        QCOMPARE(dm()->Tbl_Cari_Hareket_Cari->field(QStringLiteral("NOTLAR")).asString(), QStringLiteral("Borcu var"));
        QCOMPARE(dm()->Tbl_Cari_Hareket_Cari->field(QStringLiteral("NOT_GOSTER")).asInteger(), 1);
    }

    // openNotes runs the window modally and blocks. The zero-delay timer fires inside that modal
    // loop, records the window and its caption, then clicks "Kapat" so openNotes returns.
    void openNotesSetsTheSourceAndFreesTheWindow()
    {
        QPointer<TFrm_Notlar> seenWindow;
        QString title;
        QTimer::singleShot(0, this, [&] {
            seenWindow = qobject_cast<TFrm_Notlar *>(QApplication::activeModalWidget());
            if (seenWindow) {
                title = seenWindow->windowTitle();
                seenWindow->btnKapat->click();
            }
        });
        movements::openNotes(NotesSource::Movement);
        QCOMPARE(TFrm_Notlar::kaynak, NotesSource::Movement);
        QCOMPARE(title, QStringLiteral("Notlar: Akın Ticaret ait cari hareket notları."));
        // The QPointer is null once the window object is deleted, so this shows openNotes frees
        // the window after it closes.
        QVERIFY(seenWindow.isNull());
    }

    // Captures the editing state. "Vazgeç" afterwards leaves the source dataset out of Edit before
    // the window is destroyed.
    void screenshot()
    {
        auto w = openWindow(NotesSource::Movement);
        QVERIFY(w);
        w->btnDuzenle->click();
        w->grab().save(QStringLiteral("/tmp/notlar.png"));
        w->btnVazgec->click();
    }
};

QTEST_MAIN(TestNotlar)
#include "tst_tfrm_notlar.moc"

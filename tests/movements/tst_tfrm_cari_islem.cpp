// Movement entry on a real company database: what "Kaydet" commits and
// stamps, what "Vazgeç" undoes, the header following the amount and the
// recent-value files.
#include "CompanyFixture.h"
#include "TempDatabase.h"

#include "Db.h"
#include "MessageRecorder.h"
#include "MovementEntry.h"
#include "RecentLists.h"
#include "RecentValueEdit.h"
#include "Schema.h"
#include "TFrm_Cari_Islem.h"
#include "TFrm_DataModule.h"
#include "TFrm_DataModule_Firma.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

using namespace db;
using movements::EntryContext;
using movements::EntryMode;

namespace {

// Account 1's movements in entry order, which gives IDs 1 and 2 for the two seeded rows.
const QString kAccountMovementsSql =
    QStringLiteral("select * from CARI_HAREKET where CARI_KART_ID = :id order by ID");

} // namespace

// Each test opens the entry window on account 1's movements, with user AYŞE signed in to a fresh
// registry. Tests that open the window for adding first post a blank movement, as the movement
// window's own opener does.
class TestCariIslem : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<testsupport::CompanyFixture> m_company;
    // The registry schema is built once for the run; init copies it into a new temporary directory
    // for every test.
    std::unique_ptr<testsupport::TemplateDatabase> m_registryTemplate;
    std::unique_ptr<QTemporaryDir> m_registryDir;
    std::unique_ptr<TFrm_DataModule_Firma> m_registry;
    TFrm_DataModule *dm() const { return m_company->module(); }

    QVariant committed(const QString &sql) const { return m_company->committed(sql); }
    // Values inside the window's transaction, committed or not.
    QVariant pending(const QString &sql) { return Query::scalar(dm()->IBTransaction, sql); }

    // What the account movement window's "İşlem Ekle" does before opening the window.
    void openerAddsMovement()
    {
        // Posts a blank movement with no side or amount, so the count through the window's
        // transaction becomes 3 while the committed count stays 2.
        Dataset *ds = dm()->Tbl_Cari_Hareket;
        ds->insert();
        ds->setValue(QStringLiteral("CARI_KART_ID"), 1);
        ds->setValue(QStringLiteral("TARIH"), QDate::currentDate());
        ds->setValue(QStringLiteral("ISLEM_YERI"), QStringLiteral("CH"));
        ds->post();
    }

    static void show(TFrm_Cari_Islem &w)
    {
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
    }

    static void chooseSide(TFrm_Cari_Islem &w, const QString &side)
    {
        // Looks the side up by its stored code (B, A or -). A missing code fails the calling test
        // through QVERIFY.
        const int index = w.ed2->findData(side);
        QVERIFY(index >= 0);
        w.ed2->setCurrentIndex(index);
        // activated is emitted by hand because setCurrentIndex does not emit it, and the side is
        // written on that signal.
        Q_EMIT w.ed2->activated(index);
    }

    static void typeAmount(TFrm_Cari_Islem &w, const QString &text)
    {
        // setText does not emit editingFinished, so the signal is raised to make the window take
        // the amount as if the user had left the editor.
        w.ed5->setText(text);
        Q_EMIT w.ed5->editingFinished();
    }

    // What "İşlem Güncelle" does before opening the window: the movement current and in edit.
    void openerChangesMovement(int id)
    {
        // The mode is set before the row is put in edit, matching what the movement window does
        // before opening the entry window.
        movements::entryMode = EntryMode::Change;
        QVERIFY(dm()->Tbl_Cari_Hareket->locate(QStringLiteral("ID"), id));
        dm()->Tbl_Cari_Hareket->edit();
    }

    static void typeText(QLineEdit *edit, const QString &text)
    {
        edit->setText(text);
        // Raised by hand because setText does not emit textEdited, the signal for a user's own
        // change.
        Q_EMIT edit->textEdited(text);
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_company = std::make_unique<testsupport::CompanyFixture>();
        m_registryTemplate = std::make_unique<testsupport::TemplateDatabase>(data::registrySchemaSql());
    }

    void init()
    {
        // The previous registry module is released before the next step replaces its temporary
        // directory, which deletes the old directory.
        m_registry.reset();
        m_company->reset();
        // The signed-in user: the current row of the registry's users.
        m_registryDir = std::make_unique<QTemporaryDir>();
        m_registryTemplate->copyTo(m_registryDir->path(), QStringLiteral("FIRMA.FDB"));
        m_registry = std::make_unique<TFrm_DataModule_Firma>();
        m_registry->openRegistry(m_registryDir->path());
        Query::exec(m_registry->IBTransaction,
                    QStringLiteral("insert into KULLANICI (KULLANICI_ADI, SIFRE) values ('AYŞE', 'x')"));
        m_registry->Tbl_Kullanicilar->open();
        QVERIFY(m_registry->Tbl_Kullanicilar->locate(QStringLiteral("KULLANICI_ADI"), QStringLiteral("AYŞE")));

        // The two movements take IDs 1 and 2 from the generator: debit 100 and credit 30. Custom
        // field 2 has an empty caption, so Label14 shows nothing.
        m_company->exec(QStringLiteral(
            "execute block as begin "
            "insert into CARI_KART (ID, UNVANI) values (1, 'Akın Ticaret'); "
            "insert into CARI_HAREKET (ID, CARI_KART_ID, TARIH, ACIKLAMA, BORC_ALACAK, TUTAR, ISLEM_YERI) "
            "values (gen_id(GEN_CARI_HAREKET_ID, 1), 1, '2026-12-01', 'Açılış', 'B', 100, 'CH'); "
            "insert into CARI_HAREKET (ID, CARI_KART_ID, TARIH, ACIKLAMA, BORC_ALACAK, TUTAR, ISLEM_YERI) "
            "values (gen_id(GEN_CARI_HAREKET_ID, 1), 1, '2026-12-02', 'Tahsilat', 'A', 30, 'CH'); "
            "update TANIMLAR set CARI_HAREKET_OZEL_ALAN_1 = 'Proje', CARI_HAREKET_OZEL_ALAN_2 = ''; "
            "end"));
        dm()->Tbl_Tanimlar->open();
        // Every test starts in the account movements context and in add mode; tests that need
        // another context or mode set it after this.
        dm()->pointMovementsToAccount(1, kAccountMovementsSql);
        movements::entryContext = EntryContext::AccountMovements;
        movements::entryMode = EntryMode::Add;
    }

    // Only the context is reset here; init sets the mode again before the next test.
    void cleanup() { movements::entryContext = EntryContext::None; }

    void editorsOfferTheirListsAndCaptions()
    {
        QVERIFY(dm()->Tbl_Cari_Hareket->locate(QStringLiteral("ID"), 1));
        TFrm_Cari_Islem w;
        show(w);
        QCOMPARE(w.windowTitle(), QStringLiteral("Cari Hareket - İşlemler"));
        // A fixed size, and no close button in the title bar, so the window can be left only
        // through its own commands.
        QCOMPARE(w.size(), QSize(753, 554));
        QVERIFY(!(w.windowFlags() & Qt::WindowCloseButtonHint));
        QStringList kinds;
        for (int i = 0; i < w.ed3->count(); ++i)
            kinds << w.ed3->itemText(i);
        // Twenty kinds of document, with ALIŞ first, ÇEK at index 16 and MAKBUZ last.
        QCOMPARE(kinds.size(), 20);
        QCOMPARE(kinds.first(), QStringLiteral("ALIŞ"));
        QCOMPARE(kinds.at(16), QStringLiteral("ÇEK"));
        QCOMPARE(kinds.last(), QStringLiteral("MAKBUZ"));
        QCOMPARE(w.ed3->placeholderText(), QStringLiteral("Seçiniz ..."));
        QCOMPARE(w.ed2->currentText(), QStringLiteral("Borç İşlemi"));
        // Movement 1's amount of 100 is shown with a decimal comma and two decimals.
        QCOMPARE(w.ed5->text(), QStringLiteral("100,00"));
        QCOMPARE(w.Label11->text(), QStringLiteral("Proje"));
        QCOMPARE(w.Label14->text(), QString());
        QCOMPARE(w.lblUnvani->text(), QStringLiteral("Akın Ticaret"));
        QCOMPARE(w.lblBorc->text(), QStringLiteral("100,00 "));
        QCOMPARE(w.lblAlacak->text(), QStringLiteral("30,00 "));
        QCOMPARE(w.lblBakiyeDurum->text(), QStringLiteral("BİZE BORÇLU"));
        // Both grids are shown but disabled.
        QVERIFY(!w.cxGrid1->isEnabled() && !w.cxGrid2->isEnabled());
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w.ed1));
        // Delete clears the side; the empty side shows the prompt.
        QTest::keyClick(w.ed2, Qt::Key_Delete);
        // Delete on the side combo leaves it with no choice, and the movement's BORC_ALACAK field
        // becomes null, not merely blank on screen.
        QCOMPARE(w.ed2->currentIndex(), -1);
        QCOMPARE(w.ed2->placeholderText(), QStringLiteral("Seçiniz ..."));
        QVERIFY(dm()->Tbl_Cari_Hareket->field(QStringLiteral("BORC_ALACAK")).isNull());
        // ...and the header follows at once: the debit total loses the 100.
        QCOMPARE(w.lblBorc->text(), QStringLiteral("0,00 "));
        // "Vazgeç" undoes the cleared side before the next test.
        w.cxButton5->click();
    }

    void balanceStateTexts_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("closed") << "K" << "KAPALI";
        QTest::newRow("owes us") << "B" << "BİZE BORÇLU";
        QTest::newRow("we owe") << "A" << "BİZDEN ALACAKLI";
        // Codes other than K, B and A are shown as stored, so an empty code stays empty.
        QTest::newRow("other value as stored") << "X" << "X";
        QTest::newRow("empty") << "" << "";
    }

    void balanceStateTexts()
    {
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        QCOMPARE(TFrm_Cari_Islem::balanceStateText(stored), shown);
    }

    void enterMovesInTabOrder()
    {
        QVERIFY(dm()->Tbl_Cari_Hareket->locate(QStringLiteral("ID"), 1));
        TFrm_Cari_Islem w;
        show(w);
        const QList<QWidget *> order = {w.ed1, w.ed2, w.ed3, w.ed4, w.ed5, w.ed6, w.ed7, w.ed8, w.ed9, w.ed10,
                                        w.ed11, w.ed12, w.ed13, w.ed14, w.ed15, w.ed16, w.ed17, w.ed18, w.ed19};
        // Maps the focused widget to the editor that contains it, so a combo's inner line edit
        // counts as the combo itself.
        auto owner = [&](QWidget *focus) -> QWidget * {
            for (QWidget *editor : order)
                if (focus == editor || editor->isAncestorOf(focus))
                    return editor;
            return focus;
        };
        w.ed1->setFocus();
        QTRY_COMPARE(owner(QApplication::focusWidget()), w.ed1);
        // Each Return moves exactly one step along the listed order, from ed1 through ed19.
        for (int i = 1; i < order.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QCOMPARE(owner(QApplication::focusWidget()), order[i]);
        }
        w.cxButton5->click();
    }

    void addThenVazgecLeavesNothing()
    {
        openerAddsMovement();
        TFrm_Cari_Islem w;
        show(w);
        chooseSide(w, QStringLiteral("B"));
        typeAmount(w, QStringLiteral("75"));
        // The opener's blank row and the typed amount are pending in the window's transaction;
        // nothing is committed yet.
        QCOMPARE(pending(QStringLiteral("select count(*) from CARI_HAREKET")).toInt(), 3);
        w.cxButton5->click();
        QCOMPARE(w.result(), int(QDialog::Rejected));
        // Closing resets the entry context to None.
        QCOMPARE(movements::entryContext, EntryContext::None);
        QCOMPARE(pending(QStringLiteral("select count(*) from CARI_HAREKET")).toInt(), 2);
        QCOMPARE(committed(QStringLiteral("select count(*) from CARI_HAREKET")).toInt(), 2);
        QCOMPARE(dm()->Tbl_Cari_Hareket->recordCount(), 2);
        // The account's debit total is back to movement 1's 100, so the 75 no longer counts.
        QCOMPARE(dm()->Tbl_Cari_Hareket_Cari->field(QStringLiteral("TOPLAM_BORC")).asDecimal(), Decimal::fromInt(100));
    }

    void threeAddsThenCloseStampsOnlyTheCurrent_data()
    {
        QTest::addColumn<bool>("save");
        QTest::addColumn<int>("movements");
        // One blank from the opener plus three from "İşlem Ekle" is four new movements. Kept, that
        // makes 2 + 4 = 6; "Vazgeç" leaves the 2 seeded rows.
        QTest::newRow("Kaydet keeps all") << true << 6;
        QTest::newRow("Vazgeç removes all") << false << 2;
    }

    void threeAddsThenCloseStampsOnlyTheCurrent()
    {
        QFETCH(bool, save);
        QFETCH(int, movements);
        openerAddsMovement();
        TFrm_Cari_Islem w;
        show(w);
        chooseSide(w, QStringLiteral("A"));
        for (int i = 0; i < 3; ++i)
            w.cxButton1->click();
        // Each new movement is the account's, dated today, plain, and in edit.
        Dataset *ds = dm()->Tbl_Cari_Hareket;
        QCOMPARE(ds->field(QStringLiteral("CARI_KART_ID")).asInteger(), 1);
        QCOMPARE(ds->field(QStringLiteral("TARIH")).asDate(), QDate::currentDate());
        QCOMPARE(ds->field(QStringLiteral("ISLEM_YERI")).asString(), QStringLiteral("CH"));
        QCOMPARE(w.ed1->text(), QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));
        // Each new movement starts with no side, even after side A was chosen on an earlier one.
        QCOMPARE(w.ed2->currentIndex(), -1);
        chooseSide(w, QStringLiteral("-"));
        const int current = ds->field(QStringLiteral("ID")).asInteger();
        (save ? w.cxButton4 : w.cxButton5)->click();
        // Either button closes the window.
        QVERIFY(!w.isVisible());
        QCOMPARE(committed(QStringLiteral("select count(*) from CARI_HAREKET")).toInt(), movements);
        if (!save)
            return;
        // Only the movement current at "Kaydet" gets the insert stamps, with user AYŞE and a time.
        QCOMPARE(committed(QStringLiteral("select list(ID) from CARI_HAREKET where EKLEYEN = 'AYŞE' "
                                          "and EKLEME_TARIH is not null")).toString(), QString::number(current));
        // AND binds tighter than OR, so the check counts rows with any change stamp, or with an
        // insert stamp on a movement other than the current one; there must be none.
        QCOMPARE(committed(QStringLiteral("select count(*) from CARI_HAREKET where DUZENLEYEN is not null "
                                          "or EKLEME_TARIH is not null and ID <> %1").arg(current)).toInt(), 0);
        // The side '-' is saved as such and counts on neither side.
        QCOMPARE(committed(QStringLiteral("select BORC_ALACAK || BORC_TUTAR || '/' || ALACAK_TUTAR from CARI_HAREKET "
                                          "where ID = %1").arg(current)).toString(), QStringLiteral("-0.00/0.00"));
    }

    void changeModeStampsTheCurrentMovementWithTheChangeColumns()
    {
        openerChangesMovement(1);
        Dataset *ds = dm()->Tbl_Cari_Hareket;
        TFrm_Cari_Islem w;
        show(w);
        w.ed6->setText(QStringLiteral("A-1"));
        Q_EMIT w.ed6->textEdited(w.ed6->text());
        // Moving to movement 2 keeps the A-1 typed for movement 1: both document numbers are
        // committed by the one "Kaydet".
        w.navNext->click();
        QCOMPARE(ds->field(QStringLiteral("ID")).asInteger(), 2);
        QCOMPARE(w.ed4->text(), QStringLiteral("Tahsilat"));
        w.ed6->setText(QStringLiteral("A-2"));
        Q_EMIT w.ed6->textEdited(w.ed6->text());
        w.cxButton4->click();
        QCOMPARE(committed(QStringLiteral("select list(EVRAK_NO, ',') from (select EVRAK_NO from CARI_HAREKET order by ID)"))
                     .toString(),
                 QStringLiteral("A-1,A-2"));
        // The change stamps go to movement 2 only, the movement current at "Kaydet". Movement 1's
        // change is stored without a stamp.
        QCOMPARE(committed(QStringLiteral("select list(ID) from CARI_HAREKET where DUZENLEYEN = 'AYŞE' "
                                          "and DUZENLEME_TARIH is not null")).toString(), QStringLiteral("2"));
        QCOMPARE(committed(QStringLiteral("select count(*) from CARI_HAREKET where EKLEYEN is not null")).toInt(), 0);
    }

    void addInChangeModeIsStampedAsAChange()
    {
        movements::entryMode = EntryMode::Change;
        QVERIFY(dm()->Tbl_Cari_Hareket->locate(QStringLiteral("ID"), 1));
        TFrm_Cari_Islem w;
        show(w);
        w.cxButton1->click();
        chooseSide(w, QStringLiteral("B"));
        const int added = dm()->Tbl_Cari_Hareket->field(QStringLiteral("ID")).asInteger();
        w.cxButton4->click();
        // The added movement has no EKLEYEN but DUZENLEYEN AYŞE: the stamp columns follow the
        // entry mode, not whether the row is new.
        QCOMPARE(committed(QStringLiteral("select coalesce(EKLEYEN, '') || '/' || DUZENLEYEN from CARI_HAREKET "
                                          "where ID = %1").arg(added)).toString(), QStringLiteral("/AYŞE"));
    }

    // Alt+F4 or the window manager's close is "Vazgeç": the blank movement is not left pending.
    void closingAnyOtherWayIsVazgec()
    {
        // The window is closed through close() here rather than through its buttons.
        openerAddsMovement();
        TFrm_Cari_Islem w;
        show(w);
        chooseSide(w, QStringLiteral("B"));
        typeAmount(w, QStringLiteral("40,00"));
        QCOMPARE(pending(QStringLiteral("select count(*) from CARI_HAREKET")).toInt(), 3);
        // The amount editor keeps the focus and a new text: leaving it as the window goes must not store it.
        w.ed5->setFocus();
        // The text in the editor is changed without editingFinished, so leaving the editor is the
        // only way 77 could be written.
        w.ed5->setText(QStringLiteral("77,00"));
        // close() is accepted, and the blank movement is removed as by "Vazgeç".
        QVERIFY(w.close());
        QCOMPARE(pending(QStringLiteral("select count(*) from CARI_HAREKET")).toInt(), 2);
        dm()->IBTransaction->commitRetaining();
        QCOMPARE(committed(QStringLiteral("select count(*) from CARI_HAREKET")).toInt(), 2);
        // Neither 40 nor 77 reached the account: its debit total is still movement 1's 100.
        QCOMPARE(committed(QStringLiteral("select TOPLAM_BORC from CARI_KART where ID = 1")).value<Decimal>(), Decimal(100, 0));
    }

    // A database error in "İşlem Ekle" leaves no blank movement behind and the window still
    // takes the user's input afterwards.
    void failedAddLeavesNothingPendingAndKeepsEditing()
    {
        // The trigger refuses inserts only while the session's OLMAZ context value is '1', so only
        // this test's attempt fails.
        m_company->exec(QStringLiteral("create exception EKLEME_OLMAZ 'olmaz'"));
        m_company->exec(QStringLiteral(
            "create trigger CARI_HAREKET_OLMAZ for CARI_HAREKET before insert as begin "
            "if (rdb$get_context('USER_SESSION', 'OLMAZ') = '1') then exception EKLEME_OLMAZ; end"));
        QVERIFY(dm()->Tbl_Cari_Hareket->locate(QStringLiteral("ID"), 1));
        TFrm_Cari_Islem w;
        show(w);
        // The context is set through the window's own transaction, so it applies to the connection
        // that makes the insert.
        Query::scalar(dm()->IBTransaction, QStringLiteral("select rdb$set_context('USER_SESSION', 'OLMAZ', '1') from rdb$database"));
        // The slot is called directly so the DbError reaches the test's exception check.
        QVERIFY_THROWS_EXCEPTION(DbError, w.cxButton1Click());
        Query::scalar(dm()->IBTransaction, QStringLiteral("select rdb$set_context('USER_SESSION', 'OLMAZ', null) from rdb$database"));
        // The failed insert left the dataset out of insert state, with still only the two rows.
        QVERIFY(dm()->Tbl_Cari_Hareket->state() != DatasetState::Insert);
        QCOMPARE(dm()->Tbl_Cari_Hareket->recordCount(), 2);
        // The editors still reach the movement.
        QVERIFY(dm()->Tbl_Cari_Hareket->locate(QStringLiteral("ID"), 1));
        dm()->Tbl_Cari_Hareket->edit();
        // Reloads the editors from the current row after it is put back in edit.
        w.loadRecord();
        typeAmount(w, QStringLiteral("120,00"));
        QCOMPARE(dm()->Tbl_Cari_Hareket->field(QStringLiteral("TUTAR")).asDecimal(), Decimal(120, 0));
        w.cxButton4->click();
        QCOMPARE(committed(QStringLiteral("select count(*) from CARI_HAREKET")).toInt(), 2);
        // The debit total is now 120: the only debit movement's 100 was replaced by the typed 120.
        QCOMPARE(committed(QStringLiteral("select TOPLAM_BORC from CARI_KART where ID = 1")).value<Decimal>(), Decimal(120, 0));
    }

    // An accepted amount re-reads the account's row only: the movement list is not re-opened,
    // so a filtered list stays on the movement being edited.
    void acceptedAmountRereadsOnlyTheAccountRow()
    {
        Dataset *m = dm()->Tbl_Cari_Hareket;
        // The filter leaves only credit movements, so movement 2 is the current row.
        m->setFilter([](const RowView &row) { return values::toText(row.value(QStringLiteral("BORC_ALACAK"))) == QStringLiteral("A"); });
        QCOMPARE(m->field(QStringLiteral("ID")).asInteger(), 2);
        m->edit();
        TFrm_Cari_Islem w;
        show(w);
        // Counts reopenings of the movement dataset; the amount must not trigger any.
        QSignalSpy reopened(m, &Dataset::afterOpen);
        typeAmount(w, QStringLiteral("45,00"));
        QCOMPARE(reopened.count(), 0);
        QCOMPARE(m->field(QStringLiteral("ID")).asInteger(), 2);
        // The credit total now shows the new 45 in place of movement 2's 30.
        QCOMPARE(w.lblAlacak->text(), QStringLiteral("45,00 "));
        w.cxButton5->click();
        // The filter is removed after "Vazgeç".
        m->clearFilter();
    }

    void amountChangeMovesTheHeaderBeforeSaving()
    {
        movements::entryMode = EntryMode::Change;
        QVERIFY(dm()->Tbl_Cari_Hareket->locate(QStringLiteral("ID"), 1));
        dm()->Tbl_Cari_Hareket->edit();
        TFrm_Cari_Islem w;
        show(w);
        QCOMPARE(w.lblBorc->text(), QStringLiteral("100,00 "));
        // The dot groups thousands and the comma marks decimals, so "1.250,5" is 1250.50 and is
        // shown with two decimals.
        typeAmount(w, QStringLiteral("1.250,5"));
        QCOMPARE(w.ed5->text(), QStringLiteral("1.250,50"));
        QCOMPARE(w.lblBorc->text(), QStringLiteral("1.250,50 "));
        // Balance: debit 1250.50 minus credit 30 gives 1220.50.
        QCOMPARE(w.lblBakiye->text(), QStringLiteral("1.220,50 "));
        QCOMPARE(dm()->Tbl_Cari_Hareket->field(QStringLiteral("BORC_TUTAR")).asDecimal(), *Decimal::parse(u"1250.50"));
        // Not committed yet.
        QCOMPARE(committed(QStringLiteral("select cast(TOPLAM_BORC as varchar(20)) from CARI_KART")).toString(), QStringLiteral("100.00"));
        w.cxButton5->click();
        // "Vazgeç" puts back both the account's debit total and the movement's amount of 100.
        QCOMPARE(dm()->Tbl_Cari_Hareket_Cari->field(QStringLiteral("TOPLAM_BORC")).asDecimal(), Decimal::fromInt(100));
        QCOMPARE(dm()->Tbl_Cari_Hareket->field(QStringLiteral("TUTAR")).asDecimal(), Decimal::fromInt(100));
    }

    // Text an editor cannot read stays in it with the focus and one message; neither
    // leaving it, "Kaydet", "İşlem Ekle" nor the navigator writes anything meanwhile.
    void refusedInputKeepsTheTextAndWritesNothing_data()
    {
        // Each row gives an editor, the text it refuses, and the warning text expected; the second
        // row's point is followed by two digits, not a group of three.
        QTest::addColumn<QString>("editor");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("letters in the amount") << "ed5" << "yüz" << "'yüz' geçerli bir sayı değil.";
        QTest::newRow("a point that groups nothing") << "ed5" << "987.65" << "'987.65' geçerli bir sayı değil.";
        QTest::newRow("no such movement date") << "ed1" << "31.02.2026" << "'31.02.2026' geçerli bir tarih değil.";
        QTest::newRow("due date typed in part") << "ed7" << "12.03.202" << "'12.03.202' geçerli bir tarih değil.";
        QTest::newRow("quantity with five decimals")
            << "ed13" << "1,23456" << "'1,23456': en çok 4 ondalık hane yazılabilir.";
    }

    void refusedInputKeepsTheTextAndWritesNothing()
    {
        QFETCH(QString, editor);
        QFETCH(QString, text);
        QFETCH(QString, message);
        // One text for movement 1's date, due date, amount and quantity, compared before and after
        // to show nothing was written.
        const QString row = QStringLiteral(
            "select TARIH || '/' || coalesce(VADE_TARIHI, '') || '/' || TUTAR || '/' || coalesce(MIKTAR, '') "
            "from CARI_HAREKET where ID = 1");
        const QString before = committed(row).toString();
        QVERIFY(dm()->Tbl_Cari_Hareket->locate(QStringLiteral("ID"), 1));
        dm()->Tbl_Cari_Hareket->edit();
        TFrm_Cari_Islem w;
        show(w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        auto *edit = w.findChild<QLineEdit *>(editor);
        QVERIFY(edit);
        ui::MessageRecorder recorder;
        edit->setFocus();
        edit->setText(text);
        // Enter moves on as Tab does, so the editor is left and its text is checked.
        QTest::keyClick(edit, Qt::Key_Return); // Enter moves on as Tab does
        QCOMPARE(recorder.messages().size(), 1);
        QCOMPARE(recorder.last().text, message);
        QCOMPARE(recorder.last().caption, QStringLiteral("Uyarı"));
        QCOMPARE(edit->text(), text);
        // The focus stays in the refused editor.
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(edit));

        w.cxButton4->click(); // the same attempt: no second box
        w.cxButton1->click();
        // Navigator button 2 moves the list; like "Kaydet" and "İşlem Ekle", it does nothing while
        // the refused text stays.
        w.NavigatorButtonClick(2);
        QCOMPARE(recorder.messages().size(), 1);
        QVERIFY(w.isVisible());
        QCOMPARE(edit->text(), text);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(edit));
        // The list is still on movement 1, and neither the pending nor the committed values
        // changed.
        QCOMPARE(dm()->Tbl_Cari_Hareket->field(QStringLiteral("ID")).asInteger(), 1);
        QCOMPARE(pending(row).toString(), before);
        QCOMPARE(pending(QStringLiteral("select count(*) from CARI_HAREKET")).toInt(), 2);
        QCOMPARE(committed(row).toString(), before);

        // Corrected, it is taken.
        edit->setText(editor == QLatin1String("ed5") || editor == QLatin1String("ed13") ? QStringLiteral("1.234")
                                                                                        : QStringLiteral("3102026"));
        // The corrections are taken: "1.234" is one thousand two hundred thirty-four, and
        // "3102026" is 03.10.2026. Either one changes the compared row, and the window closes.
        w.cxButton4->click();
        QVERIFY(!w.isVisible());
        QVERIFY(committed(row).toString() != before);
    }

    // What a Turkish user types lands as the value meant.
    void shortFormsAreTaken()
    {
        QVERIFY(dm()->Tbl_Cari_Hareket->locate(QStringLiteral("ID"), 1));
        dm()->Tbl_Cari_Hareket->edit();
        TFrm_Cari_Islem w;
        show(w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        ui::MessageRecorder recorder;
        w.ed7->setFocus();
        w.ed7->setCursorPosition(0);
        // Typed at position 0, "3102026" is read as day 3, month 10, year 2026.
        QTest::keyClicks(w.ed7, QStringLiteral("3102026"));
        QTest::keyClick(w.ed7, Qt::Key_Tab);
        QCOMPARE(w.ed7->text(), QStringLiteral("03.10.2026"));
        w.ed1->setFocus();
        w.ed1->selectAll(); // as reaching it with Tab does
        // With the editor's old text selected, "3.9.26" replaces it and is read as 3 September
        // 2026.
        QTest::keyClicks(w.ed1, QStringLiteral("3.9.26"));
        QTest::keyClick(w.ed1, Qt::Key_Tab);
        typeAmount(w, QStringLiteral("1234"));
        // A plain "1234" is shown with a thousands point and two decimals.
        QCOMPARE(w.ed5->text(), QStringLiteral("1.234,00"));
        w.cxButton4->click();
        QCOMPARE(committed(QStringLiteral("select TARIH || '/' || VADE_TARIHI || '/' || TUTAR from CARI_HAREKET where ID = 1"))
                     .toString(),
                 QStringLiteral("2026-09-03/2026-10-03/1234.00"));
        // None of the short forms produced a message.
        QVERIFY(recorder.messages().isEmpty());
    }

    void noteOfBlanksIsStoredAsNone()
    {
        m_company->exec(QStringLiteral("update CARI_HAREKET set NOTLAR = 'eski not' where ID = 1"));
        // The list is read again, so the dataset holds the note just written to movement 1.
        dm()->pointMovementsToAccount(1, kAccountMovementsSql);
        QVERIFY(dm()->Tbl_Cari_Hareket->locate(QStringLiteral("ID"), 1));
        dm()->Tbl_Cari_Hareket->edit();
        TFrm_Cari_Islem w;
        show(w);
        w.ed20->setPlainText(QStringLiteral(" \n\n\t "));
        w.cxButton4->click();
        // A note of nothing but spaces, tabs and line breaks is stored as NULL, replacing 'eski
        // not'.
        QCOMPARE(committed(QStringLiteral("select count(*) from CARI_HAREKET where ID = 1 and NOTLAR is null")).toInt(), 1);
    }

    // Ctrl+S is "Kaydet" and Ins is "İşlem Ekle" from any editor; the tooltips say so.
    void keysForSaveAndAdd()
    {
        QVERIFY(dm()->Tbl_Cari_Hareket->locate(QStringLiteral("ID"), 1));
        dm()->Tbl_Cari_Hareket->edit();
        TFrm_Cari_Islem w;
        show(w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QCOMPARE(w.cxButton1->toolTip(), QStringLiteral("İşlem Ekle (Ins)"));
        QCOMPARE(w.cxButton4->toolTip(), QStringLiteral("Kaydet (Ctrl+S)"));
        w.ed4->setFocus();
        // Insert from the description editor adds a movement (pending count 3) and moves the focus
        // to the date editor.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Insert);
        QCOMPARE(pending(QStringLiteral("select count(*) from CARI_HAREKET")).toInt(), 3);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w.ed1));
        chooseSide(w, QStringLiteral("A"));
        // The amount still in its editor is taken by the key as by the button.
        w.ed5->setFocus();
        w.ed5->setText(QStringLiteral("75"));
        // Ctrl+S is pressed while 75 is still in the amount editor, without editingFinished.
        QTest::keyClick(w.ed5, Qt::Key_S, Qt::ControlModifier);
        QVERIFY(!w.isVisible());
        QCOMPARE(committed(QStringLiteral("select count(*) from CARI_HAREKET")).toInt(), 3);
        // The credit total is the seeded 30 plus the saved 75, which is 105.
        QCOMPARE(committed(QStringLiteral("select TOPLAM_ALACAK from CARI_KART where ID = 1")).value<Decimal>(),
                 Decimal::fromInt(105));
    }

    void savingNeedsASide_data()
    {
        QTest::addColumn<bool>("deleteIt");
        QTest::newRow("new movement without side") << false;
        QTest::newRow("only movement deleted") << true;
    }

    void savingNeedsASide()
    {
        QFETCH(bool, deleteIt);
        if (deleteIt) {
            // With movement 2 deleted and the list read again, account 1 has movement 1 only.
            m_company->exec(QStringLiteral("delete from CARI_HAREKET where ID = 2"));
            dm()->pointMovementsToAccount(1, kAccountMovementsSql);
        } else {
            openerAddsMovement();
        }
        TFrm_Cari_Islem w;
        show(w);
        ui::MessageRecorder recorder;
        if (deleteIt) {
            // Deleting movement 1 empties the list, but the deletion is not committed.
            w.cxButton2->click(); // answered Yes
            QCOMPARE(recorder.last().text, QStringLiteral("01.12.2026\n\rAçılış\n\rbu kaydı silmek istiyor musunuz?"));
            QCOMPARE(recorder.last().buttons, ui::MsgButtons::YesNo);
            QVERIFY(dm()->Tbl_Cari_Hareket->isEmpty());
            recorder.clear();
        } else {
            typeAmount(w, QStringLiteral("10"));
        }
        w.cxButton4->click();
        // "Kaydet" with no side shows one message, and the window keeps the focus on the side
        // combo.
        QCOMPARE(recorder.messages().size(), 1);
        QCOMPARE(recorder.last().text, QStringLiteral("İşlem Türü Seçiniz !"));
        QCOMPARE(recorder.last().caption, QStringLiteral("Uyarı"));
        QCOMPARE(recorder.last().icon, ui::MsgIcon::Information);
        QVERIFY(w.isVisible());
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w.ed2));
        // The committed count is unchanged: 1 after the delete case (movement 1 is still stored),
        // 2 after the add case.
        const int before = deleteIt ? 1 : 2;
        QCOMPARE(committed(QStringLiteral("select count(*) from CARI_HAREKET")).toInt(), before);
        // Only "Vazgeç" leaves: the deleted movement comes back, the new one goes.
        w.cxButton5->click();
        // "Vazgeç" brings the pending count back to the committed one: the deleted movement 1
        // returns, or the new movement goes.
        QCOMPARE(pending(QStringLiteral("select count(*) from CARI_HAREKET")).toInt(), before);
    }

    void deleteWithEmptyListWarns()
    {
        m_company->exec(QStringLiteral("delete from CARI_HAREKET"));
        dm()->pointMovementsToAccount(1, kAccountMovementsSql);
        TFrm_Cari_Islem w;
        show(w);
        ui::MessageRecorder recorder;
        w.cxButton2->click();
        QCOMPARE(recorder.messages().size(), 1);
        QCOMPARE(recorder.last().text, QStringLiteral("Silinecek kayıt bulunamadı."));
        QCOMPARE(recorder.last().caption, QStringLiteral("Dikkat"));
        // With nothing to delete, the entry window warns with caption "Dikkat".
        QCOMPARE(recorder.last().icon, ui::MsgIcon::Warning);
        w.cxButton5->click();
    }

    void recentValuesReachTheirFilesOnKaydetOnly_data()
    {
        QTest::addColumn<bool>("save");
        QTest::newRow("Kaydet") << true;
        QTest::newRow("Vazgeç") << false;
    }

    void recentValuesReachTheirFilesOnKaydetOnly()
    {
        QFETCH(bool, save);
        const QString bankFile = movements::recentListFile(movements::MruBanka);
        // The bank list file does not exist yet, so its state after the window is due to this test
        // alone.
        QVERIFY(!QFile::exists(bankFile));
        openerAddsMovement();
        TFrm_Cari_Islem w;
        show(w);
        // Opening made every missing list file, empty.
        for (int list = 1; list <= 8; ++list)
            QVERIFY2(QFile::exists(movements::recentListFile(list)), qPrintable(movements::recentListFile(list)));
        // The newly made bank list is empty, so the combo offers nothing.
        QCOMPARE(w.ed16->comboBox()->count(), 0);
        w.ed16->comboBox()->lineEdit()->setText(QStringLiteral("Ziraat"));
        Q_EMIT w.ed16->comboBox()->lineEdit()->textEdited(QStringLiteral("Ziraat"));
        w.ed16->acceptValue(QStringLiteral("Ziraat"));
        // acceptValue puts Ziraat first in the list in memory; the file is not written yet.
        QCOMPARE(w.ed16->list().entries().value(0), QStringLiteral("Ziraat"));
        chooseSide(w, QStringLiteral("B"));
        (save ? w.cxButton4 : w.cxButton5)->click();
        // The file holds Ziraat only after "Kaydet"; after "Vazgeç" it stays empty.
        QCOMPARE(ui::RecentList::loadOrCreate(bankFile).entries(), save ? QStringList{QStringLiteral("Ziraat")} : QStringList{});
        if (save)
            QCOMPARE(committed(QStringLiteral("select max(BANKA) from CARI_HAREKET")).toString(), QStringLiteral("Ziraat"));
    }

    void ellipsisSavesTheListBeforeTheListEditorOpens()
    {
        openerAddsMovement();
        TFrm_Cari_Islem w;
        show(w);
        w.ed16->comboBox()->lineEdit()->setText(QStringLiteral("Vakıf"));
        Q_EMIT w.ed16->comboBox()->lineEdit()->textEdited(QStringLiteral("Vakıf"));
        w.ed16->acceptValue(QStringLiteral("Vakıf"));
        QStringList seenInFile;
        // Queued before the ellipsis click, so it runs inside the modal list editor's event loop.
        // It reads the file while the editor is open, then closes the editor.
        QTimer::singleShot(0, this, [&] {
            seenInFile = ui::RecentList::loadOrCreate(movements::recentListFile(movements::MruBanka)).entries();
            if (QWidget *editor = QApplication::activeModalWidget(); editor && editor != &w)
                editor->close();
        });
        QTest::mouseClick(w.ed16->ellipsisButton(), Qt::LeftButton);
        // The file already held Vakıf while the list editor was open.
        QCOMPARE(seenInFile, QStringList{QStringLiteral("Vakıf")});
        // The pending value was posted by the refresh and is still shown.
        QCOMPARE(pending(QStringLiteral("select max(BANKA) from CARI_HAREKET")).toString(), QStringLiteral("Vakıf"));
        QCOMPARE(w.ed16->text(), QStringLiteral("Vakıf"));
        // A value the ellipsis saved survives "Vazgeç"; the movement does not.
        w.cxButton5->click();
        // The list file keeps Vakıf after "Vazgeç", but no movement keeps the bank, because the
        // blank movement was removed.
        QCOMPARE(ui::RecentList::loadOrCreate(movements::recentListFile(movements::MruBanka)).entries(),
                 QStringList{QStringLiteral("Vakıf")});
        QCOMPARE(pending(QStringLiteral("select count(*) from CARI_HAREKET where BANKA is not null")).toInt(), 0);
    }

    void addOnTheMovementsPageGoesThroughTheAccountSearch_data()
    {
        QTest::addColumn<bool>("chosen");
        QTest::newRow("account chosen") << true;
        QTest::newRow("search closed") << false;
    }

    void addOnTheMovementsPageGoesThroughTheAccountSearch()
    {
        QFETCH(bool, chosen);
        m_company->exec(QStringLiteral("insert into CARI_KART (ID, UNVANI) values (2, 'Bora Gıda')"));
        // The movements page shows the latest movements of all accounts, not one account's list.
        dm()->pointMovementsToLatest(TFrm_DataModule::kLatestMovementsSql);
        movements::entryContext = EntryContext::MovementsPage;
        Dataset *ds = dm()->Tbl_Cari_Hareket;
        QVERIFY(ds->locate(QStringLiteral("CARI_KART_ID"), 1));
        const int before = ds->field(QStringLiteral("ID")).asInteger();
        int searches = 0;
        // What the search does in its movement-insert mode when an account is chosen.
        movements::chooseAccountForNewMovement = [&](QWidget *) {
            // Stands in for the account search. Closing it returns false and adds nothing;
            // choosing an account posts a blank movement for account 2 and returns true.
            ++searches;
            if (!chosen)
                return false;
            ds->insert();
            ds->setValue(QStringLiteral("CARI_KART_ID"), 2);
            ds->setValue(QStringLiteral("TARIH"), QDate::currentDate());
            ds->setValue(QStringLiteral("ISLEM_YERI"), QStringLiteral("CH"));
            ds->post();
            return true;
        };
        TFrm_Cari_Islem w;
        show(w);
        QCOMPARE(w.lblUnvani->text(), QStringLiteral("Akın Ticaret"));
        w.cxButton1->click();
        // The hook is cleared right after the click so later tests do not use it.
        movements::chooseAccountForNewMovement = nullptr;
        QCOMPARE(searches, 1);
        // The header follows the new movement's account only when one was chosen; otherwise the
        // row and the header stay as they were.
        QCOMPARE(w.lblUnvani->text(), chosen ? QStringLiteral("Bora Gıda") : QStringLiteral("Akın Ticaret"));
        QCOMPARE(ds->field(QStringLiteral("ID")).asInteger() == before, !chosen);
        // The mode stays Add in both cases.
        QCOMPARE(movements::entryMode, EntryMode::Add);
        w.cxButton5->click();
        // "Vazgeç" leaves only the two seeded movements.
        QCOMPARE(pending(QStringLiteral("select count(*) from CARI_HAREKET")).toInt(), 2);
    }

    void openMovementEntryIsModalAndFreesItself()
    {
        QVERIFY(dm()->Tbl_Cari_Hareket->locate(QStringLiteral("ID"), 1));
        QPointer<TFrm_Cari_Islem> seen;
        EntryContext contextWhileOpen = EntryContext::None;
        // Runs inside the modal window's event loop, while openMovementEntry has not yet returned.
        QTimer::singleShot(0, this, [&] {
            seen = qobject_cast<TFrm_Cari_Islem *>(QApplication::activeModalWidget());
            contextWhileOpen = movements::entryContext;
            if (seen) {
                seen->grab().save(QStringLiteral("/tmp/islem.png"));
                QTest::keyClick(seen.data(), Qt::Key_Escape); // no way out by Esc
                // Escape does not close the window; only "Vazgeç" does.
                QVERIFY(seen->isVisible());
                seen->cxButton5->click();
            }
        });
        movements::openMovementEntry(EntryContext::MovementsPage, EntryMode::Change);
        QCOMPARE(contextWhileOpen, EntryContext::MovementsPage);
        // After the window closes, the mode keeps the value it was opened with and the context is
        // back to None.
        QCOMPARE(movements::entryMode, EntryMode::Change);
        QCOMPARE(movements::entryContext, EntryContext::None);
        // Running the deferred deletions is enough to free the window, so openMovementEntry must
        // have scheduled it with deleteLater.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(seen.isNull());
    }

    // Another user saved the same movement while it was open here: "Kaydet" writes
    // nothing, the window shows the stored values and names the fields the other user
    // changed; the user's own change elsewhere stays in its editor, and only a second
    // "Kaydet", on what the user now sees, stores it.
    void conflictShowsTheStoredMovementAndWritesNothingUnseen()
    {
        // Movement 1 is in edit. The user changes its description and document number, then the
        // other user commits a new description and amount for the same row.
        openerChangesMovement(1);
        TFrm_Cari_Islem w;
        show(w);
        typeText(w.ed4->comboBox()->lineEdit(), QStringLiteral("Benim açıklamam"));
        typeText(w.ed6, QStringLiteral("A-1"));
        m_company->execAsOtherUser(QStringLiteral("update CARI_HAREKET set ACIKLAMA = 'Öteki açıklama', TUTAR = 250 where ID = 1"));

        ui::MessageRecorder messages;
        w.cxButton4->click();
        QVERIFY(w.isVisible());
        QCOMPARE(messages.messages().size(), 1);
        const QString text = messages.last().text;
        // The message names only the fields the other user changed and quotes the user's own
        // description; the document number, changed only here, is not mentioned.
        QVERIFY2(text.contains(QStringLiteral("Diğer kullanıcının değiştirdiği alanlar: İşlem Açıklama, İşlem Tutarı.")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("İşlem Açıklama: \u201cBenim açıklamam\u201d")), qPrintable(text));
        QVERIFY2(!text.contains(QStringLiteral("Evrak No")), qPrintable(text));
        // The window shows what is stored now, with the own change the other user left alone.
        QCOMPARE(w.ed4->text(), QStringLiteral("Öteki açıklama"));
        QCOMPARE(w.ed5->text(), QStringLiteral("250,00"));
        QCOMPARE(w.ed6->text(), QStringLiteral("A-1"));
        // The first "Kaydet" wrote nothing: no document number and no change stamp in the stored
        // row.
        QCOMPARE(committed(QStringLiteral("select ACIKLAMA || '/' || TUTAR || '/' || coalesce(EVRAK_NO, '-') || '/' || "
                                          "coalesce(DUZENLEYEN, '-') from CARI_HAREKET where ID = 1")).toString(),
                 QStringLiteral("Öteki açıklama/250.00/-/-"));

        w.cxButton4->click();
        QVERIFY(!w.isVisible());
        // The second "Kaydet" stores the user's A-1 over the other user's values and stamps the
        // change with AYŞE.
        QCOMPARE(committed(QStringLiteral("select ACIKLAMA || '/' || TUTAR || '/' || EVRAK_NO || '/' || DUZENLEYEN "
                                          "from CARI_HAREKET where ID = 1")).toString(),
                 QStringLiteral("Öteki açıklama/250.00/A-1/AYŞE"));
    }

    // The movement was deleted by another user while it was open here: the window says
    // so and closes; the edit never moves to the neighbouring movement.
    void deletedByAnotherUserClosesWithoutTouchingTheNeighbour()
    {
        openerChangesMovement(1);
        TFrm_Cari_Islem w;
        show(w);
        typeText(w.ed6, QStringLiteral("A-1"));
        m_company->execAsOtherUser(QStringLiteral("delete from CARI_HAREKET where ID = 1"));

        ui::MessageRecorder messages;
        w.cxButton4->click();
        // The window closes as rejected, after its single message.
        QVERIFY(!w.isVisible());
        QCOMPARE(w.result(), int(QDialog::Rejected));
        QCOMPARE(messages.messages().size(), 1);
        QCOMPARE(messages.last().text, QStringLiteral("Bu hareket başka bir kullanıcı tarafından silinmiş. "
                                                      "Penceredeki kaydedilmemiş değişiklikler geri alındı; pencere kapatılıyor."));
        // No movement got A-1 or a change stamp, neither committed nor pending, so movement 2, the
        // neighbour, was not edited in movement 1's place.
        QCOMPARE(committed(QStringLiteral("select count(*) from CARI_HAREKET where EVRAK_NO is not null or DUZENLEYEN is not null"))
                     .toInt(), 0);
        QCOMPARE(pending(QStringLiteral("select count(*) from CARI_HAREKET where EVRAK_NO is not null or DUZENLEYEN is not null"))
                     .toInt(), 0);
    }
};

QTEST_MAIN(TestCariIslem)
#include "tst_tfrm_cari_islem.moc"

// The account card editor on a real company database.
#include "CompanyFixture.h"

#include "Accounts.h"
#include "Db.h"
#include "MessageRecorder.h"
#include "RecentValueEdit.h"
#include "TFrm_Cari_Kart.h"
#include "TFrm_DataModule.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using namespace db;

// Each slot starts from a reset database with two groups and the accounts page standing on group
// 2. The card row comes from prepareNewAccount or openerChangesAccount5.
class TestCariKart : public QObject
{
    Q_OBJECT
private:
    // Built once in initTestCase and reset before each test in init.
    std::unique_ptr<testsupport::CompanyFixture> m_company;
    TFrm_DataModule *dm() const { return m_company->module(); }

    // Committed rows as another reader sees them.
    int committedAccounts()
    {
        // A separate connection on the same database file, with its own transaction, so rows the
        // window's transaction posted but did not commit stay out of the count.
        Database reader;
        reader.setFileName(dm()->IBDatabase->fileName());
        reader.open();
        Transaction tr(&reader);
        return Query::scalar(&tr, QStringLiteral("select count(*) from CARI_KART")).toInt();
    }

    // What the accounts page's "Cari Ekle" does before opening the window.
    void prepareNewAccount()
    {
        // The blank row is posted before the window opens, so the window works on a stored,
        // uncommitted row; cancelling therefore has to delete it rather than just drop an insert.
        dm()->Tbl_Cari_Kart->open();
        dm()->Tbl_Cari_Kart->insert();
        dm()->Tbl_Cari_Kart->post();
    }

    // Account 5 of group 2 stored and current in the card dataset, as the accounts page leaves it before opening the card.
    void openerChangesAccount5()
    {
        m_company->exec(QStringLiteral("insert into CARI_KART (ID, UNVANI, CARI_GRUP_ID, IL) values (5, 'Güneş Kırtasiye', 2, 'Bursa')"));
        // The dataset must be closed before its select SQL and parameter change; opening it then
        // makes account 5 the current card row.
        dm()->Tbl_Cari_Kart->close();
        dm()->Tbl_Cari_Kart->setSelectSql(QStringLiteral("Select * from CARI_KART where  ID = :ID"));
        dm()->Tbl_Cari_Kart->setParam(QStringLiteral("ID"), 5);
        dm()->Tbl_Cari_Kart->open();
    }

    // Reopens with the same SQL and parameter, so the card dataset reads account 5 afresh, with
    // what the last window saved.
    void openerChangesAccount5Again()
    {
        dm()->Tbl_Cari_Kart->close();
        dm()->Tbl_Cari_Kart->open();
    }

    void type(TFrm_Cari_Kart &w, const char *field, const QString &text)
    {
        QLineEdit *edit = w.textEditor(QString::fromLatin1(field));
        edit->setText(text);
        // setText alone does not emit editingFinished; emitting it hands the value over the way
        // leaving the editor does, and the window posts it then.
        Q_EMIT edit->editingFinished();
    }

private Q_SLOTS:
    void initTestCase() { m_company = std::make_unique<testsupport::CompanyFixture>(); }

    void init()
    {
        m_company->reset();
        // The flag is static, so a value set by an earlier test would otherwise carry into this
        // one.
        TFrm_Cari_Kart::groupPreset = false;
        m_company->exec(QStringLiteral(
            "execute block as begin "
            "insert into CARI_GRUP (PR_ID, PR_PARENT, PR_NAME) values (1, -1, 'Müşteriler'); "
            "insert into CARI_GRUP (PR_ID, PR_PARENT, PR_NAME) values (2, 1, 'İstanbul Müşterileri'); "
            "update TANIMLAR set CARI_KART_OZEL_ALAN_1 = 'Sektör', CARI_KART_OZEL_ALAN_2 = ''; "
            "end"));
        dm()->Tbl_Tanimlar->open();
        // The accounts page stands on group 2.
        dm()->Tbl_Cari_Grup_Liste->open();
        dm()->Tbl_Cari_Liste->open();
        // Locating group 2 makes it the group that a preset new account takes.
        QVERIFY(dm()->Tbl_Cari_Grup_Liste->locate(QStringLiteral("PR_ID"), 2));
    }

    // Enter walks through "Notlar" as through every row: no line break is left as a
    // note. A note of blanks and line breaks is stored as none, so "Notu Var" stays dark.
    void notesOfBlanksAreNoNote_data()
    {
        QTest::addColumn<QString>("typed");
        // A NULL NOTLAR is expected as an empty string here, matching the coalesce in the check.
        QTest::addColumn<QString>("stored"); // empty for NULL
        QTest::newRow("Enter only") << "" << "";
        QTest::newRow("blanks and line breaks") << " \n\t\n " << "";
        QTest::newRow("a note") << "Ara ödeme\n" << "Ara ödeme\n";
    }

    void notesOfBlanksAreNoNote()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        prepareNewAccount();
        TFrm_Cari_Kart w;
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.grupEditor->setCurrentIndex(0);
        // setCurrentIndex does not emit activated, so the signal is sent by hand, as a user's pick
        // would send it. This gives the account group 1 so it can be saved.
        Q_EMIT w.grupEditor->activated(0);
        QLineEdit *web = w.textEditor(QStringLiteral("WEB"));
        web->setFocus();
        QTest::keyClick(web, Qt::Key_Return); // Özel Alan 1..3 to Notlar
        // Each Return moves focus to the next field; four of them lead from WEB over the three
        // Özel Alan fields into Notlar.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w.notlarEditor));
        w.notlarEditor->insertPlainText(typed);
        // Return in Notlar moves focus on instead of breaking the line, so the text stays exactly
        // as typed.
        QTest::keyClick(w.notlarEditor, Qt::Key_Return);
        QVERIFY(QApplication::focusWidget() != w.notlarEditor);
        QCOMPARE(w.notlarEditor->toPlainText(), typed);
        w.cxButton2Click();
        QCOMPARE(w.result(), int(QDialog::Accepted));
        // For example, "Ara ödeme\n" stores "Ara ödeme\n/1", while blanks and line breaks store
        // "/0", with NOTLAR NULL rather than empty.
        QCOMPARE(m_company->committed(QStringLiteral("select coalesce(NOTLAR, '') || '/' || NOT_GOSTER from CARI_KART"))
                     .toString(),
                 stored + QStringLiteral("/") + (stored.isEmpty() ? QStringLiteral("0") : QStringLiteral("1")));
        QCOMPARE(m_company->committed(QStringLiteral("select count(*) from CARI_KART where NOTLAR is null")).toInt(),
                 stored.isEmpty() ? 1 : 0);
    }

    // Ins is "Cari Ekle" and Ctrl+S is "Kaydet"; the tooltips say so.
    void keysForAddAndSave()
    {
        prepareNewAccount();
        TFrm_Cari_Kart::groupPreset = true;
        TFrm_Cari_Kart w;
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QCOMPARE(w.cxButton1->toolTip(), QStringLiteral("Cari Ekle (Ins)"));
        QCOMPARE(w.cxButton2->toolTip(), QStringLiteral("Kaydet (Ctrl+S)"));
        QLineEdit *title = w.textEditor(QStringLiteral("UNVANI"));
        title->setText(QStringLiteral("Birinci"));
        // Insert posts the current card and adds a second one in the window's transaction; focus
        // goes back to the title for the new card.
        QTest::keyClick(title, Qt::Key_Insert);
        QCOMPARE(Query::scalar(dm()->IBTransaction1, QStringLiteral("select count(*) from CARI_KART")).toInt(), 2);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(title));
        title->setText(QStringLiteral("İkinci"));
        // Ctrl+S saves and closes the window; both cards are committed, in ID order.
        QTest::keyClick(title, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QCOMPARE(m_company->committed(QStringLiteral("select list(UNVANI, ',') from (select UNVANI from CARI_KART order by ID)"))
                     .toString(),
                 QStringLiteral("Birinci,İkinci"));
    }

    void newAccountTakesThePresetGroupAndSaves()
    {
        prepareNewAccount();
        TFrm_Cari_Kart::groupPreset = true;
        TFrm_Cari_Kart w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // With the preset, the new account takes group 2, where init left the page.
        QCOMPARE(dm()->Tbl_Cari_Kart->field(QStringLiteral("CARI_GRUP_ID")).asInteger(), 2);
        QCOMPARE(w.grupEditor->currentText(), QStringLiteral("İstanbul Müşterileri"));
        QCOMPARE(w.ozelAlanCaption[0]->text(), QStringLiteral("Sektör"));
        QCOMPARE(w.ozelAlanCaption[1]->text(), QString());
        type(w, "UNVANI", QStringLiteral("Şahin Oto Yedek Parça"));
        // Each accepted value is posted at once (uncommitted) and re-read.
        QCOMPARE(Query::scalar(dm()->IBTransaction1, QStringLiteral("select UNVANI from CARI_KART")).toString(),
                 QStringLiteral("Şahin Oto Yedek Parça"));
        QCOMPARE(committedAccounts(), 0);
        // These two values are set without editingFinished, yet "Kaydet" stores them too.
        w.textEditor(QStringLiteral("CARI_KODU"))->setText(QStringLiteral("120.01.001"));
        w.ozelKodEditor->setText(QStringLiteral("TOPTAN"));
        QTest::mouseClick(w.cxButton2, Qt::LeftButton);
        QCOMPARE(w.result(), int(QDialog::Accepted));
        // Clicking cxButton2, which is "Kaydet", commits the card.
        QCOMPARE(committedAccounts(), 1);
        QCOMPARE(Query::scalar(dm()->IBTransaction1, QStringLiteral("select CARI_KODU || '/' || OZEL_KOD from CARI_KART")).toString(),
                 QStringLiteral("120.01.001/TOPTAN"));
        // The page lists the account's group with the account focused.
        QCOMPARE(dm()->Tbl_Cari_Grup_Liste->field(QStringLiteral("PR_ID")).asInteger(), 2);
        QCOMPARE(dm()->Tbl_Cari_Liste->field(QStringLiteral("UNVANI")).asString(), QStringLiteral("Şahin Oto Yedek Parça"));
        // Saving also leaves Cari_Ozel_Kod.ini in the fixture's settings folder.
        QVERIFY(QFile::exists(m_company->settingsFolder() + QStringLiteral("/Cari_Ozel_Kod.ini")));
        // The card dataset is closed once the window is done.
        QVERIFY(!dm()->Tbl_Cari_Kart->isActive());
    }

    // An account that receives e-invoices needs its label; without the box ticked any label (or none) goes.
    void eInvoiceUserNeedsALabel_data()
    {
        QTest::addColumn<bool>("user");
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("saved");
        // A label is accepted only when it starts with "urn:mail:" and contains an "@": the
        // address alone and the prefix without "@" are both refused.
        QTest::newRow("user, label") << true << "urn:mail:defaultpk@sahinoto.com.tr" << true;
        QTest::newRow("user, no label") << true << "" << false;
        QTest::newRow("user, address only") << true << "defaultpk@sahinoto.com.tr" << false;
        QTest::newRow("user, no @") << true << "urn:mail:defaultpk" << false;
        QTest::newRow("not a user, no label") << false << "" << true;
    }
    void eInvoiceUserNeedsALabel()
    {
        QFETCH(bool, user);
        QFETCH(QString, label);
        QFETCH(bool, saved);
        openerChangesAccount5();
        TFrm_Cari_Kart w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(!w.efaturaKullaniciEditor->isChecked());
        ui::MessageRecorder recorder;
        if (user)
            QTest::mouseClick(w.efaturaKullaniciEditor, Qt::LeftButton);
        type(w, "EFATURA_ETIKETI", label);
        QTest::mouseClick(w.cxButton2, Qt::LeftButton);
        const auto stored = [this] {
            return m_company->committed(QStringLiteral("select EFATURA_KULLANICI || '/' || coalesce(EFATURA_ETIKETI, '') "
                                                       "from CARI_KART where ID = 5"))
                .toString();
        };
        // Refused: the committed row still holds 0 and no label, and the window stays open with
        // focus on the label editor.
        if (!saved) {
            QCOMPARE(stored(), QStringLiteral("0/"));
            QCOMPARE(recorder.messages().size(), 1);
            QCOMPARE(recorder.last().text, QStringLiteral("e-Fatura kullanıcısı olan carinin e-Fatura etiketini "
                                                          "«urn:mail:posta@alanadi.com.tr» biçiminde giriniz."));
            QVERIFY(w.isVisible());
            QCOMPARE(w.focusWidget(), static_cast<QWidget *>(w.textEditor(QStringLiteral("EFATURA_ETIKETI"))));
            return;
        }
        QVERIFY(recorder.messages().isEmpty());
        QCOMPARE(stored(), QStringLiteral("%1/%2").arg(user ? 1 : 0).arg(label));
        // Opened again, the box shows what was stored.
        openerChangesAccount5Again();
        TFrm_Cari_Kart again;
        again.show();
        QCOMPARE(again.efaturaKullaniciEditor->isChecked(), user);
        // cxButton3 is "Vazgeç", so the second window leaves without saving.
        QTest::mouseClick(again.cxButton3, Qt::LeftButton);
    }

    void savingWithoutGroupIsRefused()
    {
        // Without the preset, the new row has no group, as the next check confirms.
        prepareNewAccount(); // as the search window does: the preset is not set
        TFrm_Cari_Kart w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(dm()->Tbl_Cari_Kart->field(QStringLiteral("CARI_GRUP_ID")).isNull());
        ui::MessageRecorder recorder;
        type(w, "UNVANI", QStringLiteral("Grupsuz"));
        QTest::mouseClick(w.cxButton2, Qt::LeftButton);
        QCOMPARE(recorder.messages().size(), 1);
        QCOMPARE(recorder.last().text, QStringLiteral("Bir cari grup seçiniz."));
        QCOMPARE(recorder.last().caption, QStringLiteral("Uyarı"));
        QCOMPARE(recorder.last().icon, ui::MsgIcon::Warning);
        QVERIFY(w.isVisible());
        // Nothing is committed while the warning keeps the window open.
        QCOMPARE(committedAccounts(), 0);
        // Picking a group lets it save.
        w.grupEditor->setCurrentIndex(0);
        Q_EMIT w.grupEditor->activated(0);
        QTest::mouseClick(w.cxButton2, Qt::LeftButton);
        QCOMPARE(committedAccounts(), 1);
        // The group changed in the window is the one the page now shows.
        QCOMPARE(dm()->Tbl_Cari_Grup_Liste->field(QStringLiteral("PR_ID")).asInteger(), 1);
    }

    void cancelAfterAddingInsideRemovesBoth()
    {
        prepareNewAccount();
        TFrm_Cari_Kart::groupPreset = true;
        TFrm_Cari_Kart w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        type(w, "UNVANI", QStringLiteral("Birinci"));
        // cxButton1, "Cari Ekle", posts Birinci, starts a blank card and gives it the preset group
        // 2 again.
        QTest::mouseClick(w.cxButton1, Qt::LeftButton);
        QCOMPARE(w.textEditor(QStringLiteral("UNVANI"))->text(), QString());
        QCOMPARE(dm()->Tbl_Cari_Kart->field(QStringLiteral("CARI_GRUP_ID")).asInteger(), 2);
        type(w, "UNVANI", QStringLiteral("İkinci"));
        QCOMPARE(Query::scalar(dm()->IBTransaction1, QStringLiteral("select count(*) from CARI_KART")).toInt(), 2);
        QTest::mouseClick(w.cxButton3, Qt::LeftButton);
        QCOMPARE(w.result(), int(QDialog::Rejected));
        // "Vazgeç" removes both the first card and the one added inside the window.
        QCOMPARE(Query::scalar(dm()->IBTransaction1, QStringLiteral("select count(*) from CARI_KART")).toInt(), 0);
    }

    // Alt+F4 or the window manager's close is "Vazgeç": the blank account goes, its row lock with it.
    void closingAnyOtherWayIsVazgec()
    {
        prepareNewAccount();
        TFrm_Cari_Kart w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        type(w, "UNVANI", QStringLiteral("Yarım"));
        QCOMPARE(Query::scalar(dm()->IBTransaction1, QStringLiteral("select count(*) from CARI_KART")).toInt(), 1);
        // close() returning true shows that the close is not refused.
        QVERIFY(w.close());
        QCOMPARE(w.result(), int(QDialog::Rejected));
        QCOMPARE(Query::scalar(dm()->IBTransaction1, QStringLiteral("select count(*) from CARI_KART")).toInt(), 0);
        // A later save elsewhere in the same transaction does not bring it back.
        dm()->IBTransaction1->commitRetaining();
        QCOMPARE(m_company->committed(QStringLiteral("select count(*) from CARI_KART")).toInt(), 0);
    }

    void changingKeepsGroupAndOtherFields()
    {
        openerChangesAccount5();
        TFrm_Cari_Kart w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.textEditor(QStringLiteral("UNVANI"))->text(), QStringLiteral("Güneş Kırtasiye"));
        QCOMPARE(w.textEditor(QStringLiteral("IL"))->text(), QStringLiteral("Bursa"));
        type(w, "ILCE", QStringLiteral("Nilüfer"));
        QTest::mouseClick(w.cxButton2, Qt::LeftButton);
        // The city and the group, never touched in the window, survive the change of district.
        QCOMPARE(Query::scalar(dm()->IBTransaction, QStringLiteral("select IL || '/' || ILCE || '/' || CARI_GRUP_ID from CARI_KART where ID = 5")).toString(),
                 QStringLiteral("Bursa/Nilüfer/2"));
    }

    // "Satır Kopyala": everything but the key and the balances, saved through the card editor.
    void copyLeavesKeyAndBalancesBehind()
    {
        // Account 7 has a note and a movement of 500 marked 'B'.
        m_company->exec(QStringLiteral(
            "execute block as begin "
            "insert into CARI_KART (ID, UNVANI, CARI_KODU, IL, CARI_GRUP_ID, NOTLAR) values (7, 'Yıldız Tekstil', '120.02', 'İzmir', 2, 'not'); "
            "insert into CARI_HAREKET (ID, CARI_KART_ID, TARIH, BORC_ALACAK, TUTAR, ISLEM_YERI) values (1, 7, current_date, 'B', 500, 'CH'); "
            "end"));
        // The page's list is read again so account 7 can be located in it.
        dm()->Tbl_Cari_Liste->fullRefresh();
        QVERIFY(dm()->Tbl_Cari_Liste->locate(QStringLiteral("ID"), 7));
        // copyAccount opens the card modally and returns only after the window closes. Pressing
        // "Kaydet" is therefore scheduled beforehand, and it runs inside the window's event loop.
        QTimer::singleShot(0, this, [] {
            auto *w = qobject_cast<TFrm_Cari_Kart *>(QApplication::activeModalWidget());
            QVERIFY(w);
            QCOMPARE(w->textEditor(QStringLiteral("UNVANI"))->text(), QStringLiteral("Yıldız Tekstil"));
            w->cxButton2->click();
        });
        QVERIFY(accounts::copyAccount(dm()->Tbl_Cari_Liste));
        // Every row other than 7 is a copy; next() failing below shows there is exactly one.
        Query copy(dm()->IBTransaction, QStringLiteral("select UNVANI, CARI_KODU, IL, CARI_GRUP_ID, TOPLAM_BORC, BAKIYE_DURUM, NOT_GOSTER from CARI_KART where ID <> 7"));
        QVERIFY(copy.open());
        QCOMPARE(copy.value(0).toString(), QStringLiteral("Yıldız Tekstil"));
        QCOMPARE(copy.value(2).toString(), QStringLiteral("İzmir"));
        QCOMPARE(copy.value(3).toInt(), 2);
        // The balance fields start over, with TOPLAM_BORC at 0.00 and BAKIYE_DURUM at "K",
        // although account 7 has a movement of 500.
        QCOMPARE(values::toText(copy.value(4)), QStringLiteral("0.00"));
        QCOMPARE(copy.value(5).toString(), QStringLiteral("K"));
        // NOT_GOSTER is 1 on the copy, which was made from an account with a note.
        QCOMPARE(copy.value(6).toInt(), 1);
        QVERIFY(!copy.next());

        // With no row there is nothing to copy.
        ui::MessageRecorder recorder;
        // Group 1 has no accounts of its own, so the page's list becomes empty.
        dm()->Tbl_Cari_Grup_Liste->locate(QStringLiteral("PR_ID"), 1);
        QVERIFY(dm()->Tbl_Cari_Liste->isEmpty());
        QVERIFY(!accounts::copyAccount(dm()->Tbl_Cari_Liste));
        QCOMPARE(recorder.last().text, QStringLiteral("Kayıt bulunamadı."));
        QCOMPARE(recorder.last().caption, QStringLiteral("Bilgi"));
    }

    // Another user changed the card's title while it was open here: the title typed
    // here is not stored over it, neither when it is handed over nor by "Kaydet"
    // afterwards; the card shows the stored title and says whose change it is.
    void conflictShowsTheStoredCardAndWritesNothingUnseen_data()
    {
        // true hands the typed title over through editingFinished; false leaves it in the editor
        // for "Kaydet" to pick up.
        QTest::addColumn<bool>("leaveTheEditor"); // the typed title handed over as the editor is left, or by "Kaydet"
        QTest::newRow("editor left") << true;
        QTest::newRow("Kaydet") << false;
    }
    void conflictShowsTheStoredCardAndWritesNothingUnseen()
    {
        QFETCH(bool, leaveTheEditor);
        openerChangesAccount5();
        TFrm_Cari_Kart w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Another connection commits a new title after the window has read account 5.
        m_company->execAsOtherUser(QStringLiteral("update CARI_KART set UNVANI = 'Güneş Kırtasiye A.Ş.' where ID = 5"));

        ui::MessageRecorder messages;
        QLineEdit *title = w.textEditor(QStringLiteral("UNVANI"));
        if (leaveTheEditor) {
            type(w, "UNVANI", QStringLiteral("Güneş Ltd."));
        } else {
            title->setText(QStringLiteral("Güneş Ltd."));
            QTest::mouseClick(w.cxButton2, Qt::LeftButton);
            // "Kaydet" was refused, so the window stays open.
            QVERIFY(w.isVisible()); // nothing was saved
        }
        // Either way, exactly one message appears.
        QCOMPARE(messages.messages().size(), 1);
        QVERIFY2(messages.last().text.contains(QStringLiteral("Diğer kullanıcının değiştirdiği alanlar: Cari Ünvanı.")),
                 qPrintable(messages.last().text));
        // The message names the changed field by its caption and quotes the title typed here in
        // curly quotes.
        QVERIFY2(messages.last().text.contains(QStringLiteral("Cari Ünvanı: \u201cGüneş Ltd.\u201d")), qPrintable(messages.last().text));
        // The editor now shows the title the other user stored.
        QCOMPARE(title->text(), QStringLiteral("Güneş Kırtasiye A.Ş."));

        // The events from the first click are handled before the second click is sent.
        QCoreApplication::processEvents(); // the user reads the message before pressing again
        // The second "Kaydet" finds no conflict and closes the window; the other user's title and
        // the untouched city are committed.
        QTest::mouseClick(w.cxButton2, Qt::LeftButton);
        QVERIFY(!w.isVisible());
        QCOMPARE(m_company->committed(QStringLiteral("select UNVANI || '/' || IL from CARI_KART where ID = 5")).toString(),
                 QStringLiteral("Güneş Kırtasiye A.Ş./Bursa"));
    }
};

QTEST_MAIN(TestCariKart)
#include "tst_tfrm_cari_kart.moc"

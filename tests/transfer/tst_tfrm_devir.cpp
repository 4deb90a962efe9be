// The window of the transfer program: what it shows, a transfer from it, and
// a refused transfer that leaves the window usable.
#include "TransferFixture.h"

#include "AliasRegistry.h"
#include "MessageRecorder.h"
#include "TFrm_DataModule.h"
#include "TFrm_Devir.h"
#include "UnfinishedDatabases.h"

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QScreen>
#include <QtTest>

using testsupport::TransferFolder;

// Each slot builds its own company folder and window, so the slots do not depend on one another;
// only the alias store set up in initTestCase is shared.
class TestTFrmDevir : public QObject
{
    Q_OBJECT
private:
    // Holds the alias store file for every slot; it is removed with the test object, so aliases
    // written here never reach the user's real store.
    QTemporaryDir m_dir;

    // Seeds a source company with one group and 700 accounts, each with a single credit movement
    // of 2.5. That gives the transfer enough rows to report progress more than once.
    static void fill(db::Transaction &tr)
    {
        db::Query::exec(&tr, QStringLiteral("insert into CARI_GRUP (PR_ID, PR_PARENT, PR_NAME) values (1, -1, 'Müşteriler')"));
        // One block inserts all 700 accounts and their movements server-side, which is much faster
        // than 1400 separate statements. Account IDs run from 1 to 700 and codes from K0 to K699.
        db::Query::exec(&tr, QStringLiteral("execute block as declare i int = 0; begin while (i < 700) do begin "
                                            "insert into CARI_KART (ID, CARI_GRUP_ID, CARI_KODU, UNVANI) values (:i + 1, 1, 'K' || :i, 'Cari ' || :i); "
                                            "insert into CARI_HAREKET (CARI_KART_ID, TARIH, BORC_ALACAK, TUTAR) values (:i + 1, current_date, 'A', 2.5); "
                                            "i = i + 1; end end"));
    }

private Q_SLOTS:
    // Both settings must be in place before any window is built, because the window reads and
    // changes aliases as soon as it is constructed.
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        ui::AliasRegistry::setStorePathForTests(m_dir.path() + QStringLiteral("/aliases.ini"));
    }

    // Checks what the window shows right after it opens, and that building it clears only its own
    // alias.
    void showsTheCompaniesAndTheYear()
    {
        // The two aliases are written before the window exists, so the checks just after the
        // constructor show what the constructor itself removed.
        ui::AliasRegistry::setAlias(QStringLiteral("Velmora_Cari_Devir_Kaynak_200"), {{QStringLiteral("DatabaseName"), QStringLiteral("x")}});
        ui::AliasRegistry::setAlias(QStringLiteral("Velmora_Cari_200"), {{QStringLiteral("DatabaseName"), QStringLiteral("y")}});
        TransferFolder f;
        f.addCompany(QStringLiteral("ESKI"), QStringLiteral("2025_09_00_00"), fill);
        // A second company, with no accounts, makes the grid hold two rows; the first row is
        // checked against the settings fixture's data.
        f.addCompany(QStringLiteral("DİĞER"), QStringLiteral("2025_09_00_01"));
        transfer::TFrm_Devir w(f.settingsFile());
        // Only the program's own aliases go; the application's stay.
        QVERIFY(!ui::AliasRegistry::hasAlias(QStringLiteral("Velmora_Cari_Devir_Kaynak_200")));
        QVERIFY(ui::AliasRegistry::hasAlias(QStringLiteral("Velmora_Cari_200")));
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.windowTitle(), QStringLiteral("Devir Programı - Sürüm : 1.0.1"));
        // The size is exact, so any change to the layout has to update this value.
        QCOMPARE(w.size(), QSize(661, 344));
        // In the middle of the screen.
        const QPoint middle = w.screen()->availableGeometry().center();
        // Allows a 2-pixel difference, to absorb rounding when the frame is centred on a screen of
        // odd width or height. The failure message prints the centre that was actually found.
        QVERIFY2((w.frameGeometry().center() - middle).manhattanLength() <= 2,
                 qPrintable(QStringLiteral("%1,%2").arg(w.frameGeometry().center().x()).arg(w.frameGeometry().center().y())));
        QCOMPARE(w.cxGrid1->rowCount(), 2);
        QCOMPARE(w.cxGrid1->item(0, 0)->text(), QStringLiteral("ESKI"));
        QCOMPARE(w.cxGrid1->item(0, 1)->text(), QStringLiteral("Örnek Ticaret Ltd. Şti."));
        // The year field is expected to open filled with the current calendar year.
        QCOMPARE(w.cxTextEdit1->text(), QString::number(QDate::currentDate().year()));
        QCOMPARE(w.cxLabel_Yol->text(), QStringLiteral("..."));
        QVERIFY(w.cxLabel_Durum->text().isEmpty());
        QVERIFY(w.findChild<QLabel *>(QStringLiteral("cxLabel_Uyari"))->text().contains(
            QStringLiteral("2-  Birden fazla bilgisayarda kullanıyorsanız diğer bilgisayarlardaki programıda kapatınız.")));
        QCOMPARE(w.cxButton1->text(), QStringLiteral("Devir İşlemini Başlat"));
        QCOMPARE(w.cxButton2->text(), QStringLiteral("&Kapat"));
        // The screenshot only records the window for inspection; nothing compares it.
        w.grab().save(QStringLiteral("/tmp/tfrm_devir.png"));
    }

    // Runs one transfer through the button, then repeats the same company code, which must be
    // refused.
    void transfersAndThenRefusesTheSameCode()
    {
        TransferFolder f;
        f.addCompany(QStringLiteral("ESKI"), QStringLiteral("2025_09_00_00"), fill);
        ui::MessageRecorder messages;
        transfer::TFrm_Devir w(f.settingsFile());
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.cxGrid1->selectRow(0);
        // 2027 is a code no company in the folder has yet, so the first click has to succeed.
        w.cxTextEdit1->setText(QStringLiteral("2027"));
        // While it runs the window is locked and shows the accounts copied.
        QList<int> seen;
        // Records a progress value only while the bar is visible, both buttons are disabled and
        // the status says to wait. The later check therefore also shows the window stayed locked
        // while the bar moved.
        QObject::connect(w.ProgressBar1, &QProgressBar::valueChanged, &w, [&](int v) {
            if (w.ProgressBar1->isVisible() && !w.cxButton1->isEnabled() && !w.cxButton2->isEnabled()
                && w.cxLabel_Durum->text() == QStringLiteral("Lütfen Bekleyiniz ..."))
                seen << v;
        });
        QTest::mouseClick(w.cxButton1, Qt::LeftButton);
        QCOMPARE(w.cxLabel_Durum->text(), QStringLiteral("Devir İşlemi Tamamlandı."));
        // 700 is the last account. Seeing 250 as well shows the bar moved before the end and did
        // not simply jump to the total.
        QVERIFY(seen.contains(250) && seen.contains(700));
        // The maximum matches the 700 accounts seeded by fill.
        QCOMPARE(w.ProgressBar1->maximum(), 700);
        QVERIFY(!w.ProgressBar1->isVisible());
        // The tooltip holds the full path of the new database, inside the company folder. The
        // label text only needs to end with the same file suffix.
        QVERIFY(w.cxLabel_Yol->toolTip().startsWith(f.folder()));
        QVERIFY(w.cxLabel_Yol->toolTip().endsWith(QStringLiteral(".Fdb")));
        QVERIFY(QFile::exists(w.cxLabel_Yol->toolTip()));
        QVERIFY(w.cxLabel_Yol->text().endsWith(QStringLiteral(".Fdb")));
        // Two rows means the source company and the new company are both listed.
        QCOMPARE(w.cxGrid1->rowCount(), 2);
        QVERIFY(w.cxButton1->isEnabled() && w.cxButton2->isEnabled() && w.cxGrid1->isEnabled());
        // A successful run shows its result only in the status label and pops up no message box.
        QVERIFY(messages.messages().isEmpty());
        w.grab().save(QStringLiteral("/tmp/tfrm_devir_done.png"));

        // The same code again: refused with the reason, nothing made, the window usable.
        const QStringList files = f.files();
        // The files are listed first, so the check after the refusal can show that no database
        // file was created.
        QTest::mouseClick(w.cxButton1, Qt::LeftButton);
        QVERIFY2(w.cxLabel_Durum->text().startsWith(QStringLiteral("Devir yapılamadı: \"2027\" firma kodu başka bir firmada kullanılıyor.")),
                 qPrintable(w.cxLabel_Durum->text()));
        // A refusal produces exactly one message box and also writes the reason into the status
        // label.
        QCOMPARE(messages.messages().size(), 1);
        QVERIFY(messages.last().text.contains(QStringLiteral("başka bir firmada kullanılıyor")));
        QVERIFY(w.cxButton1->isEnabled() && w.cxButton2->isEnabled() && w.cxGrid1->isEnabled());
        QCOMPARE(f.files(), files);
        QCOMPARE(w.cxGrid1->rowCount(), 2);
        w.grab().save(QStringLiteral("/tmp/tfrm_devir_refused.png"));

        // The close button hides the window.
        QTest::mouseClick(w.cxButton2, Qt::LeftButton);
        QVERIFY(!w.isVisible());
    }

    // The code field holds as many characters as the registry's column: a code
    // typed longer is cut there, and a code of 30 Turkish letters goes through.
    void codeFieldHoldsThirtyCharacters()
    {
        TransferFolder f;
        f.addCompany(QStringLiteral("ESKI"), QStringLiteral("2025_09_00_00"), fill);
        ui::MessageRecorder messages;
        transfer::TFrm_Devir w(f.settingsFile());
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // The limit of 30 matches the code column of the registry.
        QCOMPARE(w.cxTextEdit1->maxLength(), 30);
        w.cxTextEdit1->clear();
        // Twelve letters repeated three times make 36 characters, so the last 6 typed keys must be
        // dropped by the field.
        const QString typed = QStringLiteral("ĞÜŞİÖÇğüşıöç").repeated(3);
        for (const QChar c : typed)
            QTest::sendKeyEvent(QTest::Click, w.cxTextEdit1, Qt::Key_unknown, QString(c), Qt::NoModifier);
        const QString code = typed.left(30);
        QCOMPARE(w.cxTextEdit1->text(), code);
        QTest::mouseClick(w.cxButton1, Qt::LeftButton);
        QVERIFY2(messages.messages().isEmpty(), qPrintable(messages.last().text + u'\n' + messages.last().detail));
        QCOMPARE(w.cxLabel_Durum->text(), QStringLiteral("Devir İşlemi Tamamlandı."));
        // Looks the code up in the registry to show all 30 non-ASCII letters were stored as typed.
        QCOMPARE(f.scalar(f.registryPath(), QStringLiteral("select count(*) from FIRMA_TANIM where FIRMA_KODU = '%1'").arg(code)).toInt(), 1);
    }

    // A new company database whose program stopped before registering it is
    // gone once the window has opened the registry.
    void showRemovesWhatAStoppedRunLeft()
    {
        TransferFolder f;
        f.addCompany(QStringLiteral("ESKI"), QStringLiteral("2025_09_00_00"));
        // Creates the file directly, as a run would before registering it, so the registry has no
        // company row for it.
        const QString path = data::createCompanyDatabase(f.folder(), QStringLiteral("2026_10_20_30"), QString());
        {
            // The record is made through a connection that closes when this block ends, which is
            // how a run that stopped would leave it.
            db::Database gone;
            gone.setFileName(f.registryPath());
            gone.open();
            data::UnfinishedDatabase record(&gone, QStringLiteral("2026_10_20_30"));
        }
        ui::MessageRecorder messages;
        transfer::TFrm_Devir w(f.settingsFile());
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // The file is already gone once the window is shown, so cleanup runs while the window
        // opens.
        QVERIFY(!QFile::exists(path));
        QVERIFY(messages.messages().isEmpty());
        // One row only: the leftover database was never registered, so it must not appear as a
        // company.
        QCOMPARE(w.cxGrid1->rowCount(), 1);
    }

    void withoutDatabaseFolderSaysSo()
    {
        // An empty temporary folder means the settings file the window is given does not exist.
        QTemporaryDir dir;
        ui::MessageRecorder messages;
        transfer::TFrm_Devir w(dir.path() + QStringLiteral("/Ayarlar/Db_Ayar.ini"));
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY2(w.cxLabel_Durum->text().contains(QStringLiteral("Veri tabanı klasörü ayarlanmamış")), qPrintable(w.cxLabel_Durum->text()));
        // Without a database folder, starting a transfer stays disabled, while the window can
        // still be closed.
        QVERIFY(!w.cxButton1->isEnabled());
        QVERIFY(w.cxButton2->isEnabled());
        QCOMPARE(messages.messages().size(), 1);
    }
};

QTEST_MAIN(TestTFrmDevir)
#include "tst_tfrm_devir.moc"

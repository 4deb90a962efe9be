// The first-start window: with no database folder set it prepares one through
// the installer and the sign-in then opens it; refused or failed, it leaves
// nothing behind.
#include "DbSettings.h"
#include "MessageRecorder.h"
#include "AppPaths.h"
#include "TFrm_Giris.h"
#include "TFrm_Ilk_Kurulum.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

// Each test function and data row gets a fresh temporary directory from init. Every folder handed
// to the window is a path inside it, so what one row creates cannot change what the next row
// finds.
class TestFirstStart : public QObject
{
    Q_OBJECT
private:
    // Replaced in init before every row. The old directory is then removed with its contents, and
    // the folders that refusals and failureLeavesNothing check start out absent unless the test
    // creates them.
    std::unique_ptr<QTemporaryDir> m_dir;

    // Builds an absolute path under the current temporary directory. m_dir must already be set,
    // which init does before any test body runs.
    QString path(const QString &relative) const { return m_dir->path() + u'/' + relative; }

    // The user name is always the same one that makesFolderThatSignInOpens later types into the
    // sign-in. Only the folder and the two password fields vary between rows.
    void fill(TFrm_Ilk_Kurulum &w, const QString &folder, const QString &password, const QString &again)
    {
        w.edKlasor->setText(folder);
        w.edKullanici->setText(QStringLiteral("yönetici"));
        w.edSifre->setText(password);
        w.edSifreTekrar->setText(again);
    }

private Q_SLOTS:
    // Qt's test mode sends QStandardPaths to test-only locations, so settings the window writes do
    // not land among the real user's files.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        // The program folder is pointed into the fresh directory and then created, so each row
        // sees an existing, empty program folder.
        data::AppPaths::setProgramFolderForTests(path(QStringLiteral("program")));
        QDir().mkpath(path(QStringLiteral("program")));
    }

    // Deletes the main window that a successful sign-in leaves behind. Deleting a null pointer
    // does nothing, so tests that never sign in pass through too.
    void cleanup() { delete TFrm_Giris::mainWindow(); }

    void makesFolderThatSignInOpens_data()
    {
        QTest::addColumn<bool>("demo");
        QTest::addColumn<QString>("company");
        QTest::newRow("empty company") << false << "FIRMA";
        QTest::newRow("demo company") << true << "DEMO";
    }
    void makesFolderThatSignInOpens()
    {
        QFETCH(bool, demo);
        QFETCH(QString, company);
        // Precondition: a fresh environment has no database folder set, so the first-start window
        // is still needed.
        QVERIFY(TFrm_Ilk_Kurulum::needed());
        ui::MessageRecorder recorder;
        {
            TFrm_Ilk_Kurulum w;
            w.show();
            QCOMPARE(w.windowTitle(), QStringLiteral("İlk Kurulum"));
            QCOMPARE(w.edKlasor->text(), QDir::homePath() + QStringLiteral("/Mirdane/veri"));
            fill(w, path(QStringLiteral("Mirdane/veri")), QStringLiteral("Yeni şifre 1"), QStringLiteral("Yeni şifre 1"));
            // The demo choice sets the company code field: unchecked gives FIRMA, checked gives
            // DEMO, as the two data rows expect.
            w.rbOrnekFirma->setChecked(demo);
            QCOMPARE(w.edFirmaKodu->text(), company);
            QTest::mouseClick(w.btnKur, Qt::LeftButton);
            QCOMPARE(w.result(), int(QDialog::Accepted));
        }
        // The window is destroyed when the block above closes, before these checks run. If a
        // message was shown, its text and detail are printed as the failure reason.
        QVERIFY2(recorder.messages().isEmpty(), qPrintable(recorder.last().text + recorder.last().detail));
        QVERIFY(!TFrm_Ilk_Kurulum::needed());
        QCOMPARE(data::DbSettings::databaseFolder(), path(QStringLiteral("Mirdane/veri")));

        TFrm_Giris signIn;
        signIn.show();
        QVERIFY(recorder.messages().isEmpty());
        // The new folder holds exactly one company, and its code is the one chosen before
        // installing.
        QCOMPARE(signIn.cxComboBox1->count(), 1);
        QCOMPARE(signIn.cxComboBox1->itemText(0), company);
        signIn.cxComboBox1->setEditText(company);
        signIn.cxTextEdit1->setText(QStringLiteral("yönetici"));
        signIn.cxTextEdit2->setText(QStringLiteral("Yeni şifre 1"));
        QTest::mouseClick(signIn.cxButton1, Qt::LeftButton);
        // A sign-in that opens the company leaves a main window, which cleanup deletes.
        QVERIFY2(TFrm_Giris::mainWindow(), qPrintable(recorder.last().text));
    }

    // What cannot be installed is said before anything is made.
    void refusals_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("again");
        QTest::addColumn<QString>("message");
        QTest::newRow("passwords differ") << "veri" << "bir" << "iki" << "Yazılan iki şifre aynı değil.";
        QTest::newRow("no password") << "veri" << "" << "" << "Yöneticinin şifresini yazın.";
        QTest::newRow("folder not empty") << "dolu" << "bir" << "bir" << "klasörü boş değil";
        QTest::newRow("folder on a server") << "sunucu:/srv/veri" << "bir" << "bir" << "Kurulum programını kullanın";
    }
    void refusals()
    {
        QFETCH(QString, folder);
        QFETCH(QString, password);
        QFETCH(QString, again);
        QFETCH(QString, message);
        // Created in every row. Only the "folder not empty" row points the window at it; the other
        // rows check that it survives untouched.
        QDir().mkpath(path(QStringLiteral("dolu/eski")));
        // A path with a colon is passed as typed, as a server-style location. Every other folder
        // becomes absolute inside the temporary directory.
        const QString full = folder.contains(u':') ? folder : path(folder);
        ui::MessageRecorder recorder;
        TFrm_Ilk_Kurulum w;
        w.show();
        fill(w, full, password, again);
        QTest::mouseClick(w.btnKur, Qt::LeftButton);
        // A refusal keeps the window open, shows exactly one message titled like the window,
        // creates no folder, keeps the old content, and writes no settings file.
        QVERIFY(w.isVisible());
        QCOMPARE(recorder.messages().size(), 1);
        QVERIFY2(recorder.last().text.contains(message), qPrintable(recorder.last().text));
        QCOMPARE(recorder.last().caption, QStringLiteral("İlk Kurulum"));
        QVERIFY(!QFileInfo::exists(path(QStringLiteral("veri"))));
        QVERIFY(QFileInfo::exists(path(QStringLiteral("dolu/eski"))));
        QVERIFY(!QFileInfo::exists(data::DbSettings::filePath()));
    }

    // The settings cannot be written once the databases are made (Db_Ayar.ini is a folder):
    // the databases and the folders made for them go, an existing empty folder stays empty.
    void failureLeavesNothing_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("existing");
        QTest::newRow("new folders") << "yeni/alt/veri" << "";
        QTest::newRow("existing empty folder") << "bos" << "bos";
    }
    void failureLeavesNothing()
    {
        QFETCH(QString, folder);
        QFETCH(QString, existing);
        // Only the "existing empty folder" row creates its target beforehand, to check that a
        // failed install empties it but keeps it.
        if (!existing.isEmpty())
            QDir().mkpath(path(existing));
        // Checked because if mkpath failed, the settings file could be written and the row would
        // not test a failure at all.
        QVERIFY(QDir().mkpath(data::DbSettings::filePath()));
        ui::MessageRecorder recorder;
        TFrm_Ilk_Kurulum w;
        w.show();
        fill(w, path(folder), QStringLiteral("bir"), QStringLiteral("bir"));
        QTest::mouseClick(w.btnKur, Qt::LeftButton);
        QVERIFY(w.isVisible());
        QCOMPARE(recorder.messages().size(), 1);
        QVERIFY2(recorder.last().text.startsWith(QStringLiteral("Veri tabanı klasörü hazırlanamadı")), qPrintable(recorder.last().text));
        QCOMPARE(recorder.last().caption, QStringLiteral("Hata"));
        if (existing.isEmpty()) {
            // The topmost of the new folders is gone as well, not only the innermost one the
            // databases went into.
            QVERIFY(!QFileInfo::exists(path(QStringLiteral("yeni"))));
        } else {
            QVERIFY(QFileInfo(path(existing)).isDir());
            // The emptiness check counts hidden entries too, so nothing the install made may
            // remain.
            QVERIFY(QDir(path(existing)).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
        }
        QVERIFY(QFileInfo(data::DbSettings::filePath()).isDir());
    }
};

QTEST_MAIN(TestFirstStart)
#include "tst_tfrm_ilk_kurulum.moc"

// The sign-in window against a real registry and company database.
#include "ShellFixture.h"

#include "CredentialScrambler.h"
#include "Crypto.h"
#include "Db.h"
#include "DbSettings.h"
#include "IniFile.h"
#include "MessageRecorder.h"
#include "ShellRecorder.h"
#include "SignIn.h"
#include "TFrm_DataModule.h"
#include "TFrm_DataModule_Firma.h"
#include "TFrm_Giris.h"
#include "BookMaintenance.h"
#include "CompanyFiles.h"
#include "SchemaUpgrade.h"

#include <QCheckBox>
#include <QLabel>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QDir>
#include <QPointer>
#include <QUrlQuery>
#include <QtTest>

// Each test signs in on a fresh copy of the installed folder. The window is made by `openWindow`,
// and `cleanup` deletes any main window a sign-in opened before it deletes the dialog.
class TestSignIn : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<testsupport::InstalledFolder> m_folder;
    std::unique_ptr<TFrm_Giris> m_window;

    void openWindow()
    {
        m_window = std::make_unique<TFrm_Giris>();
        m_window->show();
        // A window that is never exposed would make the later focus and key checks meaningless, so
        // the test stops here if that happens.
        QVERIFY2(QTest::qWaitForWindowExposed(m_window.get()), "sign-in window not shown");
    }

    void fill(const QString &company, const QString &user, const QString &password)
    {
        m_window->cxComboBox1->setEditText(company);
        m_window->cxTextEdit1->setText(user);
        m_window->cxTextEdit2->setText(password);
    }

    QString acilis(const QString &key) const
    {
        // Reads one key from the ACILIS section of Acilis.ini in the settings folder, where the
        // window keeps its remembered sign-in.
        return ui::IniFile(data::AppPaths::settingsFile(QStringLiteral("Acilis.ini"))).readString(QStringLiteral("ACILIS"), key);
    }

    // The ID comes from the `GEN_FIRMA_TANIM_ID` generator. `commitRetaining` makes the row
    // visible to the sign-in while keeping the module's transaction open.
    void addUser(const QString &name, const QString &storedPassword, const QString &admin)
    {
        db::Query::exec(Frm_DataModule_Firma->IBTransaction,
                        QStringLiteral("insert into KULLANICI (ID, KULLANICI_ADI, SIFRE, YONETICI) values (gen_id(GEN_FIRMA_TANIM_ID, 1), :a, :s, :y)"),
                        {{QStringLiteral("a"), name}, {QStringLiteral("s"), storedPassword}, {QStringLiteral("y"), admin}});
        Frm_DataModule_Firma->IBTransaction->commitRetaining();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true); // the remembered-password key goes to a test folder
        m_folder = std::make_unique<testsupport::InstalledFolder>();
    }

    // A fresh copy for every test, so remembered settings, added users and damage from one test
    // never reach another.
    void init() { m_folder->freshCopy(); }

    void cleanup()
    {
        // The main window is deleted before the dialog that opened it, and `mainWindow()` is null
        // again for the next test's checks.
        delete TFrm_Giris::mainWindow();
        m_window.reset();
    }

    void showListsCompaniesAndCreatesModules()
    {
        openWindow();
        // Showing the sign-in window is enough to create both data modules.
        QVERIFY(Frm_DataModule_Firma && Frm_DataModule);
        QCOMPARE(m_window->cxComboBox1->count(), 1);
        QCOMPARE(m_window->cxComboBox1->itemText(0), QStringLiteral("DEMO"));
        QVERIFY(!m_window->cb1->isChecked());
        QCOMPARE(m_window->windowTitle(), QStringLiteral("Velmora Yazılım  - Tilvara Programı 2.0.0"));
    }

    // The three rows with an empty message are refused without any message: the company code is
    // matched with its case, and an empty field stops the sign-in quietly. A user name in another
    // case or a wrong password gets its own message, and the focus goes to the field to correct.
    void checks_data()
    {
        QTest::addColumn<QString>("company");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focused");
        QTest::newRow("company in other case") << "demo" << "yonetici" << "Gizli.123" << "" << "";
        QTest::newRow("empty user") << "DEMO" << "" << "Gizli.123" << "" << "";
        QTest::newRow("empty password") << "DEMO" << "yonetici" << "" << "" << "";
        QTest::newRow("user in other case") << "DEMO" << "Yonetici" << "Gizli.123" << "Yanlış Kullanıcı Adı" << "cxTextEdit1";
        QTest::newRow("wrong password") << "DEMO" << "yonetici" << "gizli.123" << "Yanlış Şifre" << "cxTextEdit2";
    }
    void checks()
    {
        QFETCH(QString, company);
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QString, message);
        QFETCH(QString, focused);
        openWindow();
        ui::MessageRecorder recorder;
        fill(company, user, password);
        QTest::mouseClick(m_window->cxButton1, Qt::LeftButton);
        QVERIFY(!TFrm_Giris::mainWindow());
        QVERIFY(m_window->isVisible());
        // One message when a text is expected, none otherwise.
        QCOMPARE(recorder.messages().size(), message.isEmpty() ? 0 : 1);
        if (!message.isEmpty()) {
            QCOMPARE(recorder.last().text, message);
            QCOMPARE(recorder.last().caption, QStringLiteral("Uyarı"));
            QCOMPARE(recorder.last().icon, ui::MsgIcon::Error);
            QCOMPARE(QApplication::focusWidget()->objectName(), focused);
        }
        // The entered values stay for another try.
        QCOMPARE(m_window->cxTextEdit1->text(), user);
    }

    // Covers three starts in a row on the same settings: remembering, reusing what was remembered,
    // and forgetting.
    void rememberedSignInFillsTheNextStart()
    {
        openWindow();
        fill(QStringLiteral("DEMO"), QStringLiteral("yonetici"), QStringLiteral("Gizli.123"));
        m_window->cb1->setChecked(true);
        QTest::mouseClick(m_window->cxButton1, Qt::LeftButton);
        QVERIFY(TFrm_Giris::mainWindow());
        QCOMPARE(Frm_DataModule_Firma->Tbl_Firmalar->field(QStringLiteral("FIRMA_KODU")).asString(), QStringLiteral("DEMO"));
        QCOMPARE(Frm_DataModule_Firma->Tbl_Kullanicilar->field(QStringLiteral("KULLANICI_ADI")).asString(), QStringLiteral("yonetici"));
        QVERIFY(Frm_DataModule->IBDatabase->isOpen());
        QCOMPARE(acilis(QStringLiteral("ANIMSA")), QStringLiteral("True"));
        QCOMPARE(acilis(QStringLiteral("FIRMA")), QStringLiteral("DEMO"));
        // The settings file alone does not give the password away.
        const QString stored = acilis(QStringLiteral("SIFRE"));
        QVERIFY(!stored.isEmpty());
        // Even after the old scramble is undone, the stored text does not contain the password.
        QVERIFY(!shell::unscramble(stored).contains(QStringLiteral("Gizli")));
        delete TFrm_Giris::mainWindow();

        // Next start: everything filled in, the focus on "Tamam", so Enter alone signs in.
        openWindow();
        QVERIFY(m_window->cb1->isChecked());
        QCOMPARE(m_window->cxComboBox1->currentText(), QStringLiteral("DEMO"));
        QCOMPARE(m_window->cxTextEdit1->text(), QStringLiteral("yonetici"));
        QCOMPARE(m_window->cxTextEdit2->text(), QStringLiteral("Gizli.123"));
        // With every field filled, the focus sits on `cxButton1`, so a single Return signs in.
        QCOMPARE(QApplication::focusWidget(), m_window->cxButton1);
        QTest::keyClick(m_window->cxButton1, Qt::Key_Return);
        QVERIFY(TFrm_Giris::mainWindow());
        delete TFrm_Giris::mainWindow();

        // Unticking forgets company, user and password.
        openWindow();
        // Unticking and signing in writes ANIMSA False and clears company, user and password.
        m_window->cb1->setChecked(false);
        QTest::mouseClick(m_window->cxButton1, Qt::LeftButton);
        QVERIFY(TFrm_Giris::mainWindow());
        QCOMPARE(acilis(QStringLiteral("ANIMSA")), QStringLiteral("False"));
        QCOMPARE(acilis(QStringLiteral("FIRMA")), QString());
        QCOMPARE(acilis(QStringLiteral("KULLANICI")), QString());
        QCOMPARE(acilis(QStringLiteral("SIFRE")), QString());
    }

    // An older file with ANIMSA written as lowercase "true" reads as `Unchanged`, not `Checked`.
    // Its scrambled plain password is still read back.
    void rememberedFileVariants()
    {
        QTemporaryDir dir;
        const QString path = dir.path() + QStringLiteral("/Acilis.ini");
        ui::IniFile ini(path);
        ini.writeString(QStringLiteral("ACILIS"), QStringLiteral("ANIMSA"), QStringLiteral("true"));
        // A password remembered by an older installation: scrambled plain text.
        ini.writeString(QStringLiteral("ACILIS"), QStringLiteral("SIFRE"), shell::scramble(QStringLiteral("eski")));
        const shell::RememberedSignInFile file(path, dir.path() + QStringLiteral("/anahtar.key"));
        QCOMPARE(file.read().tick, shell::RememberedSignIn::Tick::Unchanged);
        QCOMPARE(file.read().password, QStringLiteral("eski"));
        // Our own form survives a round trip and needs the user's key.
        file.write(true, QStringLiteral("DEMO"), QStringLiteral("ali"), QStringLiteral("şifre 1"));
        QCOMPARE(file.read().password, QStringLiteral("şifre 1"));
        QCOMPARE(file.read().tick, shell::RememberedSignIn::Tick::Checked);
        // Once the key file is gone, the password written in the new form can no longer be read,
        // and an empty string comes back.
        QVERIFY(QFile::remove(dir.path() + QStringLiteral("/anahtar.key")));
        QCOMPARE(file.read().password, QString());
    }

    // A row holding a plain password still signs in, and the sign-in replaces it with a hash that
    // verifies against the same password.
    void plainPasswordRowIsUpgradedOnSignIn()
    {
        openWindow();
        addUser(QStringLiteral("muhasebe"), QStringLiteral("düz şifre"), QStringLiteral("False"));
        fill(QStringLiteral("DEMO"), QStringLiteral("muhasebe"), QStringLiteral("düz şifre"));
        QTest::mouseClick(m_window->cxButton1, Qt::LeftButton);
        QVERIFY(TFrm_Giris::mainWindow());
        const QString stored = db::Query::scalar(Frm_DataModule_Firma->IBTransaction,
                                                 QStringLiteral("select SIFRE from KULLANICI where KULLANICI_ADI = 'muhasebe'")).toString();
        QVERIFY(crypto::isPasswordHash(stored));
        QVERIFY(crypto::verifyPassword(stored, QStringLiteral("düz şifre")));
    }

    void keysMoveBetweenFields()
    {
        openWindow();
        m_window->cxComboBox1->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), m_window->cxTextEdit1);
        QTest::keyClick(m_window->cxTextEdit1, Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), m_window->cxTextEdit2);
        QTest::keyClick(m_window->cxTextEdit2, Qt::Key_Up);
        QCOMPARE(QApplication::focusWidget(), m_window->cxTextEdit1);
        QTest::keyClick(m_window->cxTextEdit1, Qt::Key_Up);
        // An editable combo box can hand its focus to its inner line edit, so either widget
        // counts.
        QVERIFY(m_window->cxComboBox1->hasFocus() || m_window->cxComboBox1->lineEdit()->hasFocus());
        fill(QStringLiteral("DEMO"), QStringLiteral("yonetici"), QStringLiteral("Gizli.123"));
        QTest::keyClick(m_window->cxTextEdit2, Qt::Key_Return);
        QVERIFY(TFrm_Giris::mainWindow());
    }

    void linksAndCancel()
    {
        openWindow();
        ui::ShellRecorder shell;
        // The link opens through the recorded shell. Only its mailto scheme and its decoded
        // subject are checked.
        QTest::mouseClick(m_window->Label25, Qt::LeftButton);
        QCOMPARE(shell.urls().size(), 1);
        QCOMPARE(shell.urls().first().scheme(), QStringLiteral("mailto"));
        QCOMPARE(QUrlQuery(shell.urls().first()).queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded),
                 QStringLiteral("Velmora Tilvara"));
        QTest::mouseClick(m_window->cxButton2, Qt::LeftButton);
        // `cxButton2` rejects the dialog without opening a main window.
        QCOMPARE(m_window->result(), int(QDialog::Rejected));
        QVERIFY(!TFrm_Giris::mainWindow());
    }

    // A database folder that cannot be read: a Turkish sentence saying what and where, the
    // engine's text under it, and an empty company list.
    void unreadableDatabaseFolderIsExplained_data()
    {
        // Each row damages the setup in a different place before the window opens. Every case must
        // lead to one "Hata" message that names Db_Ayar.ini and carries the engine's details.
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("sentence");
        QTest::newRow("no settings file") << "settings" << "Veritabanı klasörü ayarlanmamış.";
        QTest::newRow("folder missing") << "folder" << "Veritabanı klasörü bulunamadı: ";
        QTest::newRow("no company list") << "registry" << "Veritabanı klasöründe firma listesi (FIRMA.FDB) yok: ";
        QTest::newRow("not a database") << "garbage" << "bir veritabanı dosyası değil ya da bozuk.";
    }
    void unreadableDatabaseFolderIsExplained()
    {
        QFETCH(QString, damage);
        QFETCH(QString, sentence);
        const QString registry = m_folder->databaseFolder() + QStringLiteral("/FIRMA.FDB");
        if (damage == QLatin1String("settings"))
            QFile::remove(data::DbSettings::filePath());
        else if (damage == QLatin1String("folder"))
            QDir(m_folder->databaseFolder()).removeRecursively();
        else if (damage == QLatin1String("registry"))
            QFile::remove(registry);
        else {
            QFile f(registry);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            // 8192 bytes of 'x' replace the company list, so the file exists but is not a
            // database.
            f.write(QByteArray(8192, 'x'));
        }
        ui::MessageRecorder recorder;
        openWindow();
        QCOMPARE(m_window->cxComboBox1->count(), 0);
        QCOMPARE(recorder.messages().size(), 1);
        QVERIFY2(recorder.last().text.contains(sentence), qPrintable(recorder.last().text));
        QVERIFY2(recorder.last().text.contains(QStringLiteral("Db_Ayar.ini")), qPrintable(recorder.last().text));
        QVERIFY(!recorder.last().detail.isEmpty());
        QCOMPARE(recorder.last().caption, QStringLiteral("Hata"));
    }

    // Remembering the sign-in fails (Acilis.ini cannot be written): a warning over the one main
    // window; the sign-in is over and a second "Tamam" opens nothing more.
    void unwritableSettingsStillSignInOnce()
    {
        const QString acilisPath = data::AppPaths::settingsFile(QStringLiteral("Acilis.ini"));
        QFile::remove(acilisPath);
        // A folder at the file's path makes writing Acilis.ini fail.
        QVERIFY(QDir().mkpath(acilisPath)); // a folder where the file should go
        openWindow();
        ui::MessageRecorder recorder;
        fill(QStringLiteral("DEMO"), QStringLiteral("yonetici"), QStringLiteral("Gizli.123"));
        QTest::mouseClick(m_window->cxButton1, Qt::LeftButton);
        QPointer<QWidget> first = TFrm_Giris::mainWindow();
        QVERIFY(first);
        QCOMPARE(m_window->result(), int(QDialog::Accepted));
        QCOMPARE(recorder.messages().size(), 1);
        QCOMPARE(recorder.last().caption, QStringLiteral("Uyarı"));
        // Calling the handler again after a successful sign-in must neither replace nor add a main
        // window.
        m_window->cxButton1Click();
        QCOMPARE(TFrm_Giris::mainWindow(), first.data());
        const QWidgetList tops = QApplication::topLevelWidgets();
        // Exactly one top-level window of class TFRMANAFORM exists.
        QCOMPARE(std::count_if(tops.begin(), tops.end(), [](QWidget *w) { return w->inherits("TFRMANAFORM"); }), 1);
        // The folder is removed so that later tests can write Acilis.ini again.
        QDir(acilisPath).removeRecursively();
    }

    // --- a book of another schema version

    void aBookOfAnotherVersion_data()
    {
        QTest::addColumn<QString>("book");     // "older" or "newer"
        QTest::addColumn<bool>("administrator");
        QTest::addColumn<int>("answer");        // to the question, when asked
        QTest::addColumn<bool>("otherAttached");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("message");   // the beginning of the last message
        // Only an administrator who answers Yes, with no other attachment, gets an upgraded book
        // and a sign-in. Every other row stays on the sign-in window with its own message.
        QTest::newRow("older, administrator agrees") << "older" << true << int(ui::MsgAnswer::Yes) << false << true
                                                     << "DEMO firmasının veri tabanı güncellendi";
        QTest::newRow("older, administrator declines") << "older" << true << int(ui::MsgAnswer::No) << false << false
                                                       << "DEMO firmasının veri tabanı programın eski bir sürümüne ait";
        QTest::newRow("older, not an administrator") << "older" << false << int(ui::MsgAnswer::Yes) << false << false
                                                     << "DEMO firmasının veri tabanı programın eski bir sürümüne ait";
        QTest::newRow("older, another program attached") << "older" << true << int(ui::MsgAnswer::Yes) << true << false
                                                         << "Veri tabanı başka programlar kullanırken güncellenemez";
        QTest::newRow("newer") << "newer" << true << int(ui::MsgAnswer::Yes) << false << false
                               << "Bu veri tabanı programın daha yeni bir sürümüyle güncellenmiş";
    }
    void aBookOfAnotherVersion()
    {
        QFETCH(QString, book);
        QFETCH(bool, administrator);
        QFETCH(int, answer);
        QFETCH(bool, otherAttached);
        QFETCH(bool, signedIn);
        QFETCH(QString, message);
        openWindow();
        const QString folder = data::DbSettings::databaseFolder();
        // The company book is opened directly, through its own connection, using the path and
        // password the program would use.
        const QString path = data::CompanyFiles::resolve(folder, Frm_DataModule_Firma->Tbl_Firmalar->field(QStringLiteral("DATA_YOL")).asString());
        const int program = data::programSchemaVersion(data::SchemaKind::Company);
        db::Database other;
        other.setFileName(path);
        other.setPassword(data::DbSettings::databasePassword());
        other.open();
        {
            db::Transaction tr(&other);
            if (book == QLatin1String("older"))
                db::Query::exec(&tr, QStringLiteral("delete from SEMA_SURUMU")); // as made before versions
            else
                db::Query::exec(&tr, QStringLiteral("insert into SEMA_SURUMU (SURUM) values (%1)").arg(program + 1));
            tr.commit();
        }
        // Leaving this connection open stands for another program attached, and the upgrade must
        // refuse in that case.
        if (!otherAttached)
            other.close();
        if (!administrator)
            addUser(QStringLiteral("kasa"), crypto::hashPassword(QStringLiteral("Kasa.123")), QStringLiteral("False"));

        ui::MessageRecorder recorder;
        // The answer is queued in every row, even when no question is asked.
        recorder.queueAnswer(ui::MsgAnswer(answer));
        if (administrator)
            fill(QStringLiteral("DEMO"), QStringLiteral("yonetici"), QStringLiteral("Gizli.123"));
        else
            fill(QStringLiteral("DEMO"), QStringLiteral("kasa"), QStringLiteral("Kasa.123"));
        QTest::mouseClick(m_window->cxButton1, Qt::LeftButton);
        QCOMPARE(bool(TFrm_Giris::mainWindow()), signedIn);
        QVERIFY2(recorder.last().text.startsWith(message), qPrintable(recorder.last().text));
        // The direct connection is closed before the book is opened again to read its version.
        other.close();

        db::Database check;
        check.setFileName(path);
        check.setPassword(data::DbSettings::databasePassword());
        check.open();
        const int version = data::schemaVersion(check);
        // Backups of the DEMO book are looked up as DEMO_*.fbk in the folder that
        // `backupFolderFor` gives.
        const QStringList backups = QDir(shell::backupFolderFor(folder)).entryList({QStringLiteral("DEMO_*.fbk")});
        if (signedIn) {
            // Upgraded, after a backup of the book as it was.
            QCOMPARE(version, program);
            QCOMPARE(backups.size(), 1);
            // The success message names the backup file that was made.
            QVERIFY(recorder.last().text.contains(backups.first()));
            QVERIFY(Frm_DataModule->IBDatabase->isOpen());
        } else {
            // A refused book keeps its version: 1 for the unversioned one, program + 1 for the
            // newer one. No backup is made.
            QCOMPARE(version, book == QLatin1String("older") ? 1 : program + 1);
            QVERIFY(backups.isEmpty());
            QVERIFY(m_window->isVisible());
        }
        if (book == QLatin1String("newer"))
            QVERIFY(recorder.last().text.contains(QString::number(program + 1)));
    }
};

QTEST_MAIN(TestSignIn)
#include "tst_tfrm_giris.moc"

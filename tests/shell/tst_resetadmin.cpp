// Kurulum --reset-admin: a forgotten administrator password set anew from
// standard input; the sign-in then takes the new password and not the old one.
#include "ShellFixture.h"

#include "Db.h"
#include "MessageRecorder.h"
#include "TFrm_Giris.h"

#include <QComboBox>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QtTest>

// Each test runs the setup executable as a separate process against a fresh copy of the installed
// folder, then checks the result by signing in through the real window.
class TestResetAdmin : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<testsupport::InstalledFolder> m_folder;

    struct Run
    {
        int exitCode;
        QString out;
        QString err;
    };
    // The input is written to the child's standard input, and the write channel is then closed so
    // the child sees the end of input after the password line. The wait is capped at 60 s, and
    // both outputs are decoded as UTF-8.
    Run resetAdmin(const QString &name, const QByteArray &input)
    {
        QProcess kurulum;
        kurulum.start(QStringLiteral(KURULUM_EXE), {QStringLiteral("--reset-admin"), name, QStringLiteral("--database-folder"),
                                                    m_folder->databaseFolder()});
        kurulum.waitForStarted();
        kurulum.write(input);
        kurulum.closeWriteChannel();
        kurulum.waitForFinished(60000);
        return {kurulum.exitCode(), QString::fromUtf8(kurulum.readAllStandardOutput()),
                QString::fromUtf8(kurulum.readAllStandardError())};
    }

    // Signs in through the window; the message shown when it refuses.
    QString signIn(const QString &user, const QString &password)
    {
        ui::MessageRecorder recorder;
        TFrm_Giris w;
        w.show();
        w.cxComboBox1->setEditText(QStringLiteral("DEMO"));
        w.cxTextEdit1->setText(user);
        w.cxTextEdit2->setText(password);
        QTest::mouseClick(w.cxButton1, Qt::LeftButton);
        // A main window exists only if the sign-in succeeded. It is deleted at once so the next
        // `signIn` call starts with none.
        const bool in = TFrm_Giris::mainWindow();
        delete TFrm_Giris::mainWindow();
        // The recorder's last message is read only on refusal; a successful sign-in returns an
        // empty string.
        return in ? QString() : recorder.last().text;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Switches the standard paths to test mode so the settings the sign-in writes go to a test
        // location.
        QStandardPaths::setTestModeEnabled(true);
        m_folder = std::make_unique<testsupport::InstalledFolder>();
    }

    void init()
    {
        // Each test starts from its own copy, so a password reset in one test does not reach the
        // next. The non-administrator 'muhasebe' with password 'eski' is committed here for the
        // refusal rows and for the sign-in check in `refused`.
        m_folder->freshCopy();
        db::Database registry;
        registry.setFileName(m_folder->databaseFolder() + QStringLiteral("/FIRMA.FDB"));
        registry.open();
        db::Transaction tr(&registry);
        db::Query::exec(&tr, QStringLiteral("insert into KULLANICI (KULLANICI_ADI, SIFRE, EKLE) values ('muhasebe', :s, 'True')"),
                        {{QStringLiteral("s"), QStringLiteral("eski")}});
        tr.commit();
    }

    void newPasswordSignsInOldDoesNot()
    {
        const Run r = resetAdmin(QStringLiteral("yonetici"), "Yeni.Şifre 9\n");
        QCOMPARE(r.exitCode, 0);
        QVERIFY2(r.out.contains(QStringLiteral("Yöneticinin şifresi değiştirildi: yonetici")), qPrintable(r.out + r.err));
        // The new password must not be echoed to standard output.
        QVERIFY(!r.out.contains(QStringLiteral("Yeni.Şifre")));
        QCOMPARE(signIn(QStringLiteral("yonetici"), QStringLiteral("Yeni.Şifre 9")), QString());
        QCOMPARE(signIn(QStringLiteral("yonetici"), QString::fromUtf16(testsupport::InstalledFolder::kPassword)),
                 QStringLiteral("Yanlış Şifre"));
    }

    // Refused: the password stays as it was, the reason is said in Turkish, exit code 1.
    void refused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("message");
        QTest::newRow("not an administrator") << "muhasebe" << QByteArray("yeni\n") << "\"muhasebe\" yönetici değil";
        QTest::newRow("no such user") << "yok" << QByteArray("yeni\n") << "\"yok\" adında bir kullanıcı yok.";
        // The name is matched with its case: "Yonetici" is reported as not existing, not as a
        // wrong password.
        QTest::newRow("name in other case") << "Yonetici" << QByteArray("yeni\n") << "\"Yonetici\" adında bir kullanıcı yok.";
        QTest::newRow("empty password") << "yonetici" << QByteArray("\n") << "Yeni şifre boş olamaz.";
    }
    void refused()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, input);
        QFETCH(QString, message);
        const Run r = resetAdmin(name, input);
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.startsWith(QStringLiteral("Şifre değiştirilemedi: ") + message), qPrintable(r.err));
        // After every refusal, both existing accounts still sign in with their old passwords.
        QCOMPARE(signIn(QStringLiteral("yonetici"), QString::fromUtf16(testsupport::InstalledFolder::kPassword)), QString());
        QCOMPARE(signIn(QStringLiteral("muhasebe"), QStringLiteral("eski")), QString());
    }
};

QTEST_MAIN(TestResetAdmin)
#include "tst_resetadmin.moc"

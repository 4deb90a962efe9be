// The users window on a real registry database.
#include "RegistryFixture.h"

#include "Crypto.h"
#include "DataGrid.h"
#include "MessageRecorder.h"
#include "SignIn.h"
#include "TFrm_Kullanici.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

#include <optional>
#include <thread>

using testsupport::RegistryFixture;

// Drives the users window against a fresh registry: adding, changing and deleting users, and the
// rules that keep at least one administrator. Separate connections stand in for other computers to
// test the database's own constraints.
class TestKullanici : public QObject
{
    Q_OBJECT
private:
    RegistryFixture m_fx;

    // Counts committed users with exactly this name, with the name bound as a parameter.
    int committedUsers(const QString &name)
    {
        return m_fx.committed(QStringLiteral("select count(*) from KULLANICI where KULLANICI_ADI = :a"),
                              {{QStringLiteral("a"), name}})
            .toInt();
    }

    // Fills the four editors of the user page without saving.
    static void fill(TFrm_Kullanici &w, const QString &name, const QString &password, const QString &again, bool admin)
    {
        w.edKullaniciAdi->setText(name);
        w.edSifre->setText(password);
        w.edSifreTekrar->setText(again);
        w.cbYonetici->setChecked(admin);
    }

    // A sign-in as the sign-in window makes it, on datasets of a fresh registry module.
    shell::SignInResult signIn(const QString &user, const QString &password)
    {
        // Both datasets are refreshed first because the fixture opened them before the window
        // changed any rows.
        TFrm_DataModule_Firma *registry = m_fx.registry();
        registry->Tbl_Firmalar->fullRefresh();
        registry->Tbl_Kullanicilar->fullRefresh();
        return shell::checkSignIn(*registry->Tbl_Firmalar, *registry->Tbl_Kullanicilar, QStringLiteral("DEMO"), user,
                                  password);
    }

    // Another computer on the same registry: an attachment and a transaction of its own.
    struct OtherComputer
    {
        db::Database database;
        std::unique_ptr<db::Transaction> tr;
        // The third transaction option is wait. It chooses whether a conflicting write blocks
        // until the other transaction ends, which lastAdministratorSurvivesTwoComputers relies on.
        OtherComputer(const QString &path, bool wait)
        {
            database.setFileName(path);
            database.setPassword(data::DbSettings::databasePassword());
            database.open();
            tr = std::make_unique<db::Transaction>(&database, db::Transaction::Options{true, true, wait});
        }
    };

    // One administrator removed as the window would: the row deleted or the right taken.
    static void removeAdministrator(db::Transaction *tr, const QString &name, bool deleting)
    {
        // Both forms leave the user without the administrator right, so both meet the same
        // last-administrator rule.
        db::Query::exec(tr,
                        deleting ? QStringLiteral("delete from KULLANICI where KULLANICI_ADI = :a")
                                 : QStringLiteral("update KULLANICI set YONETICI = 'False' where KULLANICI_ADI = :a"),
                        {{QStringLiteral("a"), name}});
    }

    // Administrators are rows whose YONETICI text is 'True', counted among committed rows.
    int committedAdministrators()
    {
        return m_fx.committed(QStringLiteral("select count(*) from KULLANICI where YONETICI = 'True'")).toInt();
    }

private Q_SLOTS:
    void init() { m_fx.reset(); }
    void cleanup() { m_fx.release(); }

    void addedUserIsStoredHashedAndSignsIn()
    {
        TFrm_Kullanici w;
        w.show();
        ui::MessageRecorder messages;
        QTest::mouseClick(w.cxButton1, Qt::LeftButton);
        QCOMPARE(w.mode(), TFrm_Kullanici::Mode::Add);
        // Adding switches to the edit page, and cxButton6 is disabled while editing.
        QCOMPARE(w.cxPageControl1->currentWidget(), w.cxTabSheet2);
        QVERIFY(!w.cxButton6->isEnabled());
        QVERIFY(!w.cbYonetici->isChecked()); // not an administrator until ticked
        QCOMPARE(w.edSifre->echoMode(), QLineEdit::Password);
        fill(w, QStringLiteral("Ayşe"), QStringLiteral("Gül.2026"), QStringLiteral("Gül.2026"), false);
        // In this window cxButton4 saves, cxButton5 cancels and cxButton3 deletes.
        QTest::mouseClick(w.cxButton4, Qt::LeftButton);
        QVERIFY2(messages.messages().isEmpty(), qPrintable(messages.last().text));
        QCOMPARE(w.mode(), TFrm_Kullanici::Mode::None);
        QCOMPARE(w.cxPageControl1->currentWidget(), w.cxTabSheet1);
        QVERIFY(w.cxButton6->isEnabled());

        QCOMPARE(committedUsers(QStringLiteral("Ayşe")), 1);
        const QString stored = m_fx.committed(QStringLiteral("select SIFRE from KULLANICI where KULLANICI_ADI = 'Ayşe'")).toString();
        // SIFRE holds a password hash, not the typed text.
        QVERIFY(crypto::isPasswordHash(stored));
        QVERIFY(!stored.contains(QStringLiteral("Gül")));
        QCOMPARE(m_fx.committed(QStringLiteral("select YONETICI from KULLANICI where KULLANICI_ADI = 'Ayşe'")).toString(),
                 QStringLiteral("False"));
        // The list never shows the stored text.
        QVERIFY(w.cxGrid1->model()->index(0, 1).data().toString().startsWith(QStringLiteral("●")));
        // The sign-in datasets were re-read, the signed-in administrator still current.
        QCOMPARE(m_fx.registry()->Tbl_Kullanicilar->field(QStringLiteral("KULLANICI_ADI")).asString(), RegistryFixture::kAdmin);
        // The new user is also in the sign-in dataset, since it was read again.
        QVERIFY(m_fx.registry()->Tbl_Kullanicilar->locate(QStringLiteral("KULLANICI_ADI"), QStringLiteral("Ayşe")));
        w.close();

        // Passwords are compared case-sensitively: the same text with a lower-case first letter is
        // refused.
        QCOMPARE(signIn(QStringLiteral("Ayşe"), QStringLiteral("gül.2026")), shell::SignInResult::WrongPassword);
        QCOMPARE(signIn(QStringLiteral("Ayşe"), QStringLiteral("Gül.2026")), shell::SignInResult::Ok);
    }

    // Every row is refused before anything is written. Names are compared with their blanks
    // stripped, so a blank name counts as empty and " yonetici " clashes with the administrator.
    void refusedSaves_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("again");
        QTest::addColumn<QString>("message");
        // Kept exactly as the window shows it, including the double space.
        const QString empty = QStringLiteral("Kullanıcı Adı ve Şifre  Boş Bırakılamaz !");
        QTest::newRow("empty name") << "" << "abc" << "abc" << empty;
        QTest::newRow("blank name") << "   " << "abc" << "abc" << empty;
        QTest::newRow("empty password") << "ali" << "" << "" << empty;
        QTest::newRow("passwords differ") << "ali" << "abc" << "abd"
                                          << "Girilen iki şifre aynı değil. Şifreyi iki kez aynı yazınız.";
        QTest::newRow("name in use") << " yonetici " << "abc" << "abc"
                                     << "Bu kullanıcı adı zaten var. Lütfen başka bir kullanıcı adı giriniz.";
    }
    void refusedSaves()
    {
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(QString, again);
        QFETCH(QString, message);
        TFrm_Kullanici w;
        w.show();
        ui::MessageRecorder messages;
        QTest::mouseClick(w.cxButton1, Qt::LeftButton);
        // The administrator box is ticked in every row, so no refusal depends on that flag.
        fill(w, name, password, again, true);
        QTest::mouseClick(w.cxButton4, Qt::LeftButton);
        QCOMPARE(messages.messages().size(), 1);
        QCOMPARE(messages.last().text, message);
        QCOMPARE(messages.last().caption, QStringLiteral("Bilgi"));
        // Still adding, nothing committed; "Vazgeç" leaves no row.
        QCOMPARE(w.mode(), TFrm_Kullanici::Mode::Add);
        // Still one committed user: the fixture's administrator.
        QCOMPARE(m_fx.committed(QStringLiteral("select count(*) from KULLANICI")).toInt(), 1);
        QTest::mouseClick(w.cxButton5, Qt::LeftButton);
        QCOMPARE(w.mode(), TFrm_Kullanici::Mode::None);
        // After cancelling, the window's dataset holds only the administrator, so the pending row
        // was removed.
        QCOMPARE(m_fx.registry()->Tbl_Kullanici->recordCount(), 1);
        w.close();
        QCOMPARE(m_fx.committed(QStringLiteral("select count(*) from KULLANICI")).toInt(), 1);
    }

    void changeKeepsOrReplacesThePassword()
    {
        TFrm_Kullanici w;
        w.show();
        ui::MessageRecorder messages;
        QTest::mouseClick(w.cxButton2, Qt::LeftButton);
        QCOMPARE(w.mode(), TFrm_Kullanici::Mode::Change);
        QCOMPARE(w.edKullaniciAdi->text(), RegistryFixture::kAdmin);
        QVERIFY(w.edSifre->text().isEmpty()); // the stored hash never reaches an editor
        // Both password fields left empty: the name changes, the password stays.
        w.edKullaniciAdi->setText(QStringLiteral("patron"));
        // Saving with both password fields empty keeps the stored hash, so the fixture's password
        // still signs in under the new name.
        QTest::mouseClick(w.cxButton4, Qt::LeftButton);
        QVERIFY(messages.messages().isEmpty());
        QCOMPARE(signIn(QStringLiteral("patron"), QString::fromUtf16(testsupport::InstalledFolder::kPassword)),
                 shell::SignInResult::Ok);

        // A second change of the same row, this time with both password fields filled, replaces
        // the hash.
        QTest::mouseClick(w.cxButton2, Qt::LeftButton);
        w.edSifre->setText(QStringLiteral("Yeni.1"));
        w.edSifreTekrar->setText(QStringLiteral("Yeni.1"));
        QTest::mouseClick(w.cxButton4, Qt::LeftButton);
        QVERIFY(messages.messages().isEmpty());
        QCOMPARE(signIn(QStringLiteral("patron"), QStringLiteral("Yeni.1")), shell::SignInResult::Ok);
        // The old password no longer works.
        QCOMPARE(signIn(QStringLiteral("patron"), QString::fromUtf16(testsupport::InstalledFolder::kPassword)),
                 shell::SignInResult::WrongPassword);
    }

    void deletionIsCommittedAndTheLastAdministratorStays()
    {
        // A second user who is not an administrator, so a delete can succeed before the
        // single-user rule applies.
        m_fx.exec(QStringLiteral("insert into KULLANICI (KULLANICI_ADI, SIFRE, YONETICI) values ('ali', 'x', 'False')"));
        TFrm_Kullanici w;
        w.show();
        ui::MessageRecorder messages;
        db::Dataset *users = m_fx.registry()->Tbl_Kullanici;

        // The only administrator keeps the flag...
        QVERIFY(users->locate(QStringLiteral("KULLANICI_ADI"), RegistryFixture::kAdmin));
        QTest::mouseClick(w.cxButton2, Qt::LeftButton);
        w.cbYonetici->setChecked(false);
        // Unticking the right is refused while no other administrator exists.
        QTest::mouseClick(w.cxButton4, Qt::LeftButton);
        QCOMPARE(messages.last().text, QStringLiteral("Son yöneticinin yönetici yetkisi kaldırılamaz. Önce başka bir "
                                                      "kullanıcıyı yönetici yapınız."));
        // The box is ticked again after the refusal.
        QVERIFY(w.cbYonetici->isChecked());
        QTest::mouseClick(w.cxButton5, Qt::LeftButton);
        // ... and cannot be deleted.
        messages.clear();
        // Deleting the only administrator is refused outright, without the confirmation question.
        QTest::mouseClick(w.cxButton3, Qt::LeftButton);
        QCOMPARE(messages.messages().size(), 1);
        QCOMPARE(messages.last().text, QStringLiteral("Son yönetici silinemez. Önce başka bir kullanıcıyı yönetici yapınız."));
        QCOMPARE(committedUsers(RegistryFixture::kAdmin), 1);

        // A plain user goes at once after "Evet", committed without any further save.
        QVERIFY(users->locate(QStringLiteral("KULLANICI_ADI"), QStringLiteral("ali")));
        messages.clear();
        // Answers No to the first confirmation only. The second click has no answer queued, and
        // the count below shows that it leads to the delete.
        messages.queueAnswer(ui::MsgAnswer::No);
        QTest::mouseClick(w.cxButton3, Qt::LeftButton);
        QCOMPARE(messages.last().text, QStringLiteral("Kullanıcı kaydını silmek istiyor musunuz ?"));
        QCOMPARE(committedUsers(QStringLiteral("ali")), 1);
        QTest::mouseClick(w.cxButton3, Qt::LeftButton);
        // Committed by the delete itself, without any save being clicked.
        QCOMPARE(committedUsers(QStringLiteral("ali")), 0);
        QCOMPARE(users->recordCount(), 1);

        // The last user of all.
        messages.clear();
        // The only user left is also the only administrator, yet the single-user message is the
        // one shown, so that check comes first.
        QTest::mouseClick(w.cxButton3, Qt::LeftButton);
        QCOMPARE(messages.last().text, QStringLiteral("Tek Kullanıcıda Silme İşlemi Yapılamaz !"));
    }

    void signedInUserIsNotDeleted()
    {
        // Another administrator exists, so only the sign-in keeps this one.
        m_fx.exec(QStringLiteral("insert into KULLANICI (KULLANICI_ADI, SIFRE, YONETICI) values ('mudur', 'x', 'True')"));
        TFrm_Kullanici w;
        w.show();
        ui::MessageRecorder messages;
        QVERIFY(m_fx.registry()->Tbl_Kullanici->locate(QStringLiteral("KULLANICI_ADI"), RegistryFixture::kAdmin));
        QTest::mouseClick(w.cxButton3, Qt::LeftButton);
        // The sign-in check refuses this delete even though another administrator exists.
        QCOMPARE(messages.last().text, QStringLiteral("Programa giriş yapmış olan kullanıcı silinemez."));
        QCOMPARE(committedUsers(RegistryFixture::kAdmin), 1);
        // Its flag may go now that another administrator remains; the next check reads it.
        QTest::mouseClick(w.cxButton2, Qt::LeftButton);
        w.cbYonetici->setChecked(false);
        messages.clear();
        QTest::mouseClick(w.cxButton4, Qt::LeftButton);
        QVERIFY(messages.messages().isEmpty());
        // The sign-in dataset follows the saved change, so the current user's row now reads False.
        QCOMPARE(m_fx.registry()->Tbl_Kullanicilar->field(QStringLiteral("YONETICI")).asString(), QStringLiteral("False"));
    }

    void closingWhileAddingUndoesTheRow()
    {
        {
            // Scoped so the window is destroyed before the checks run.
            TFrm_Kullanici w;
            w.show();
            QTest::mouseClick(w.cxButton1, Qt::LeftButton);
            fill(w, QStringLiteral("yarim"), QStringLiteral("a"), QStringLiteral("a"), false);
            w.close(); // the window manager's close: undone as "Vazgeç"
        }
        QCOMPARE(m_fx.committed(QStringLiteral("select count(*) from KULLANICI")).toInt(), 1);
        // Nothing is left pending in the registry transaction after the close.
        QVERIFY(!m_fx.registry()->IBTransaction->hasPendingWrites());
    }

    // Two administrators at two computers each remove the other at the same moment:
    // the database refuses one of them, so an administrator always remains. With a
    // waiting transaction the second computer waits for the first and is refused then.
    void lastAdministratorSurvivesTwoComputers_data()
    {
        // The rows cover each pair of removal kinds. In the waiting rows the conflict surfaces
        // only after the first computer commits.
        QTest::addColumn<bool>("firstDeletes");
        QTest::addColumn<bool>("secondDeletes");
        QTest::addColumn<bool>("secondWaits");
        QTest::newRow("both delete") << true << true << false;
        QTest::newRow("both take the right") << false << false << false;
        QTest::newRow("delete and take the right") << true << false << false;
        QTest::newRow("both delete, the second waiting") << true << true << true;
        QTest::newRow("both take the right, the second waiting") << false << false << true;
    }
    void lastAdministratorSurvivesTwoComputers()
    {
        QFETCH(bool, firstDeletes);
        QFETCH(bool, secondDeletes);
        QFETCH(bool, secondWaits);
        const QString second = QStringLiteral("Ikinci Yönetici");
        // A second administrator, so each computer's removal is allowed on its own and only the
        // pair would leave none.
        m_fx.exec(QStringLiteral("insert into KULLANICI (KULLANICI_ADI, YONETICI) values (:a, 'True')"), {{QStringLiteral("a"), second}});
        QCOMPARE(committedAdministrators(), 2);

        const QString path = m_fx.registry()->IBDatabase->fileName();
        // Two connections of their own, and only b may wait, so a's removal never blocks.
        OtherComputer a(path, false), b(path, secondWaits);
        // a removes the second administrator and does not commit yet.
        removeAdministrator(a.tr.get(), second, firstDeletes);
        std::optional<db::DbError> refused;
        // b runs in a thread because, when waiting, it blocks until a ends. Its error is kept for
        // the main thread to check, and its work is rolled back.
        std::thread other([&] {
            try {
                removeAdministrator(b.tr.get(), RegistryFixture::kAdmin, secondDeletes);
                b.tr->commitRetaining();
            } catch (const db::DbError &e) {
                refused = e;
                b.tr->rollbackRetaining();
            }
        });
        if (secondWaits)
            QTest::qWait(300); // the second computer is waiting on the first one's rows by now
        // a commits, which releases a waiting b, and b must then fail.
        a.tr->commitRetaining();
        other.join();
        QVERIFY2(refused, "both removals were stored");
        // The refusal is either a lock conflict or an exception raised by the database with its
        // own message.
        QVERIFY2(refused->isLockConflict() || !refused->exceptionMessage().isEmpty(), qPrintable(refused->text()));
        // Exactly one removal was stored.
        QCOMPARE(committedAdministrators(), 1);

        // Tried again now, the last administrator is refused by the database's own rule, in Turkish.
        try {
            // With no concurrent change left, b's retry meets the database rule directly;
            // sentence() gives its message.
            removeAdministrator(b.tr.get(), RegistryFixture::kAdmin, secondDeletes);
            QFAIL("the last administrator was removed");
        } catch (const db::DbError &e) {
            QCOMPARE(e.sentence(), QStringLiteral("Son yönetici silinemez ve yönetici yetkisi kaldırılamaz. "
                                                  "Önce başka bir kullanıcıyı yönetici yapınız."));
        }
        // Undoes b's failed statement so its transaction ends clean.
        b.tr->rollbackRetaining();
        QCOMPARE(committedAdministrators(), 1);
    }

    // Two computers adding the same user name or company code: only one is stored,
    // whatever blanks surround the other, even when neither could see the other's row.
    void namesAndCodesAreUniqueAcrossComputers_data()
    {
        // second differs from first only by blanks around it, yet it must clash.
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::newRow("user name") << "insert into KULLANICI (KULLANICI_ADI) values (:a)" << "Ayşe" << " Ayşe ";
        QTest::newRow("company code") << "insert into FIRMA_TANIM (FIRMA_KODU) values (:a)" << "İZMİR" << "İZMİR ";
    }
    void namesAndCodesAreUniqueAcrossComputers()
    {
        QFETCH(QString, sql);
        QFETCH(QString, first);
        QFETCH(QString, second);
        const QString path = m_fx.registry()->IBDatabase->fileName();
        OtherComputer a(path, false), b(path, false);
        // a's insert stays uncommitted.
        db::Query::exec(a.tr.get(), sql, {{QStringLiteral("a"), first}});
        // Neither sees the other's uncommitted row; the index does.
        QVERIFY_THROWS_EXCEPTION(db::DbError, db::Query::exec(b.tr.get(), sql, {{QStringLiteral("a"), second}}));
        a.tr->commitRetaining();
        try {
            // After a commits, b's retry is refused with the database's duplicate message.
            db::Query::exec(b.tr.get(), sql, {{QStringLiteral("a"), second}});
            QFAIL("the same name was stored twice");
        } catch (const db::DbError &e) {
            QCOMPARE(e.sentence(), QStringLiteral("Aynı değerlere sahip bir kayıt zaten var."));
        }
        // Other letter case is another name, as the program compares them.
        db::Query::exec(b.tr.get(), sql, {{QStringLiteral("a"), first.toLower()}});
        // The lower-case value is stored alongside the first one.
        b.tr->commitRetaining();
    }
};

QTEST_MAIN(TestKullanici)
#include "tst_tfrm_kullanici.moc"

/*
 * Drives the main window that a sign-in opens. signIn makes a fresh copy of the installed folder,
 * then opens the registry and company data modules. It can rename the company or add a user with a
 * chosen YONETICI value, places the tables on that company and user, and opens the company's
 * database. Each test then builds a TFRMANAFORM over that state. It works the tree with real
 * double clicks or Enter and swaps the ShellWindows openers and the BookMaintenanceDialogs hooks
 * for lambdas that record calls or return temporary files. cleanup empties the openers and drops
 * both data modules, company first.
 */
#include "AccountsPage.h"
#include "AppPaths.h"
#include "CompanyFiles.h"
#include "GridLayoutCycle.h"
#include "LayoutFile.h"
#include "LogoBanner.h"
#include "MessageRecorder.h"
#include "ModalWindows.h"
#include "NavigationTree.h"
#include "PanelStatusBar.h"
#include "Shell.h"
#include "ShellFixture.h"
#include "ShellRecorder.h"
#include "ShellWindows.h"
#include "TFRMANAFORM.h"
#include "TFrm_Cek_Senet_Portfoy.h"
#include "BookMaintenance.h"
#include "DbSettings.h"
#include "TFrm_DataModule.h"
#include "TFrm_DataModule_Firma.h"
#include "WorkArea.h"

#include <QDir>
#include <QLabel>
#include <QStackedWidget>
#include <QToolButton>
#include <QTemporaryDir>
#include <QPushButton>
#include <QtTest>

#include <optional>

namespace {

// Converts the installer's UTF-16 administrator name once, for comparing with KULLANICI_ADI.
const QString kAdmin = QString::fromUtf16(testsupport::InstalledFolder::kAdmin);
// These two strings are compared with status bar panels 1 and 2 and with what the help entries
// open.
const QString kWeb = QStringLiteral("www.velmorayazilim.com.tr");
const QString kMail = QStringLiteral("destek@velmorayazilim.com.tr");

} // namespace

class TestTFRMANAFORM : public QObject
{
    Q_OBJECT
private:
    // Created once in initTestCase and shared by every test. signIn calls freshCopy, so changes
    // one test makes to the databases do not reach the next.
    std::unique_ptr<testsupport::InstalledFolder> m_installed;
    // Both are replaced by each signIn and reset in cleanup.
    std::unique_ptr<TFrm_DataModule_Firma> m_registry;
    std::unique_ptr<TFrm_DataModule> m_company;

    // The data modules as a sign-in leaves them. With `yonetici` a user "DENEME" with that flag
    // is added and signed in instead of the installer's administrator.
    void signIn(const QString &companyCode = QStringLiteral("DEMO"), std::optional<QString> yonetici = {})
    {
        m_installed->freshCopy();
        m_registry = std::make_unique<TFrm_DataModule_Firma>();
        m_company = std::make_unique<TFrm_DataModule>();
        m_registry->openRegistry(m_installed->databaseFolder());
        // Renames only for codes other than the installer's DEMO. The update has no where clause,
        // so every FIRMA_TANIM row takes the new code.
        if (companyCode != QLatin1String("DEMO"))
            db::Query::exec(m_registry->IBTransaction, QStringLiteral("update FIRMA_TANIM set FIRMA_KODU = :k"),
                            {{QStringLiteral("k"), companyCode}});
        QString user = kAdmin;
        if (yonetici) {
            user = QStringLiteral("DENEME");
            // The YONETICI value is bound as the row's text, so rows can try "True", "true" and
            // "False" exactly as written.
            db::Query::exec(m_registry->IBTransaction,
                            QStringLiteral("insert into KULLANICI (KULLANICI_ADI, SIFRE, YONETICI) values (:ad, 'x', :y)"),
                            {{QStringLiteral("ad"), user}, {QStringLiteral("y"), *yonetici}});
        }
        // The tables are opened after the update and insert, so they see them. The QVERIFYs check
        // that locate finds the renamed company and the chosen user.
        m_registry->Tbl_Firmalar->open();
        m_registry->Tbl_Kullanicilar->open();
        QVERIFY(m_registry->Tbl_Firmalar->locate(QStringLiteral("FIRMA_KODU"), companyCode));
        QVERIFY(m_registry->Tbl_Kullanicilar->locate(QStringLiteral("KULLANICI_ADI"), user));
        // DATA_YOL of the located company is resolved against the installed database folder to
        // find the company database file.
        m_company->openCompany(data::CompanyFiles::resolve(
            m_installed->databaseFolder(), m_registry->Tbl_Firmalar->field(QStringLiteral("DATA_YOL")).asString()));
    }

    static void doubleClick(TFRMANAFORM &w, const QString &node)
    {
        QTreeWidgetItem *item = w.Tree1->node(node);
        QVERIFY2(item, qPrintable(node));
        // visualItemRect is in viewport coordinates, which is why both clicks go to the viewport
        // and not to the tree widget.
        const QPoint at = w.Tree1->visualItemRect(item).center();
        // A real double click starts with a click.
        QTest::mouseClick(w.Tree1->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(w.Tree1->viewport(), Qt::LeftButton, {}, at);
    }

    static void pressEnterOn(TFRMANAFORM &w, const QString &node)
    {
        // Enter goes to the tree itself with the node made current, which is the other way the
        // tree runs its commands.
        w.Tree1->setCurrentItem(w.Tree1->node(node));
        QTest::keyClick(w.Tree1, Qt::Key_Return);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Keeps the application alive when a test's main window closes, as it does after answering
        // Yes to the exit question.
        QApplication::setQuitOnLastWindowClosed(false);
        m_installed = std::make_unique<testsupport::InstalledFolder>();
    }

    void cleanup()
    {
        // Empties every opener so that tests which set none see the "no window yet" state.
        ShellWindows::companies = {};
        ShellWindows::users = {};
        ShellWindows::definitions = {};
        ShellWindows::helpRequest = {};
        ShellWindows::about = {};
        m_company.reset();
        m_registry.reset();
    }

    void showStartsAtHome_data()
    {
        QTest::addColumn<QString>("companyCode");
        QTest::addColumn<int>("companyPanelWidth");
        QTest::newRow("four letters") << QStringLiteral("DEMO") << 90;
        QTest::newRow("eight letters") << QStringLiteral("MERKEZ01") << 130;
    }

    void showStartsAtHome()
    {
        QFETCH(QString, companyCode);
        QFETCH(int, companyPanelWidth);
        signIn(companyCode);
        TFRMANAFORM w;
        w.show();

        QCOMPARE(w.windowTitle(), QStringLiteral("Velmora Yazılım - Tilvara 2.0.0"));
        QVERIFY(Frm_DataModule->Tbl_Tanimlar->isActive());
        QCOMPARE(w.activePage(), 0);
        QCOMPARE(w.cxPageControl1->currentWidget()->objectName(), QStringLiteral("cxTabSheet1"));
        QCOMPARE(w.Tree1->currentItem()->text(0), QStringLiteral("Cari Hesaplar"));
        QCOMPARE(w.focusWidget(), w.Tree1);
        // The parents of both deepest nodes must be expanded, so the whole tree is open at start.
        for (const char16_t *deepest : {u"Tanımlar", u"Programın Çalıştığı Klasör"})
            QVERIFY(w.Tree1->node(QString::fromUtf16(deepest))->parent()->isExpanded());

        PanelStatusBar *bar = w.dxStatusBar1;
        QCOMPARE(bar->panelText(0), QStringLiteral("Velmora Yazılım Cari 2.0.0"));
        QCOMPARE(bar->panelText(4), QStringLiteral("Aktif Firma: ") + companyCode);
        QCOMPARE(bar->panelWidth(4), companyPanelWidth);
        QCOMPARE(bar->panelText(5), QStringLiteral("Kullanıcı: yonetici"));
        QCOMPARE(bar->panelWidth(5), 130);
        // However narrow the screen, the company, the user and the clock stay whole.
        for (int i : {4, 5, 7})
            QVERIFY2(bar->panel(i)->isVisible()
                         && bar->panel(i)->width() >= bar->panel(i)->fontMetrics().horizontalAdvance(bar->panelText(i)),
                     qPrintable(bar->panelText(i)));
    }

    void statusPanelsShareTheBar_data()
    {
        QTest::addColumn<QList<int>>("widths");
        // For each panel, the width its text needs.
        QTest::addColumn<QList<int>>("needed"); // 0: empty panel
        QTest::addColumn<QList<int>>("dropOrder");
        QTest::addColumn<int>("available");
        QTest::addColumn<QList<int>>("expected");
        // Panel 3 is the stretch panel throughout.
        const QList<int> widths{120, 100, 250, 50};
        // With room to spare, the fixed panels sum to 120+100+250=470, so stretch panel 3 gets
        // 800-470=330.
        QTest::newRow("room to spare") << widths << QList<int>{80, 60, 0, 130} << QList<int>{} << 800
                                       << QList<int>{120, 100, 250, 330};
        // Panel 0 grows to its text's 150, and the stretch panel gets 800-(150+100+250)=300.
        QTest::newRow("a text wider than its width") << widths << QList<int>{150, 60, 0, 130} << QList<int>{} << 800
                                                     << QList<int>{150, 100, 250, 300};
        // At 400, the empty panel 2 gives up room first: 120+100+50+130=400, with the stretch
        // panel at its text's 130.
        QTest::newRow("the empty panel gives way first") << widths << QList<int>{80, 60, 0, 130} << QList<int>{} << 400
                                                         << QList<int>{120, 100, 50, 130};
        // At 300, the empty panel reaches 0 and panel 1 drops to its text's 60. Panel 0 keeps
        // 300-60-130=110, still above its 80.
        QTest::newRow("then room beyond a text") << widths << QList<int>{80, 60, 0, 130} << QList<int>{} << 300
                                                 << QList<int>{110, 60, 0, 130};
        // The texts alone need 150+160+130=440, more than 300. Panel 1, named in dropOrder, goes
        // whole to 0, and the stretch panel gets 300-150=150.
        QTest::newRow("then whole panels, as told") << widths << QList<int>{150, 160, 0, 130} << QList<int>{1} << 300
                                                    << QList<int>{150, 0, 0, 150};
        // With no order given, the result is the same: panel 1 goes whole, since panel 2 is
        // already empty.
        QTest::newRow("then from the right") << widths << QList<int>{150, 160, 0, 130} << QList<int>{} << 300
                                             << QList<int>{150, 0, 0, 150};
        // At 100, panel 0 also goes, and the stretch panel is left with all 100, below its text's
        // 130.
        QTest::newRow("the stretch panel is cut last") << widths << QList<int>{150, 160, 0, 130} << QList<int>{1} << 100
                                                       << QList<int>{0, 0, 0, 100};
    }

    void statusPanelsShareTheBar()
    {
        QFETCH(QList<int>, widths);
        QFETCH(QList<int>, needed);
        QFETCH(QList<int>, dropOrder);
        QFETCH(int, available);
        QFETCH(QList<int>, expected);
        // arrange is static, so the sharing rules are checked without a window: widths, needed
        // widths, stretch index 3, drop order and available room.
        QCOMPARE(PanelStatusBar::arrange(widths, needed, 3, dropOrder, available), expected);
    }

    void clockWritesPanel7()
    {
        // Day, month and year are zero-padded and separated by dots, with two spaces before the
        // zero-padded time.
        QCOMPARE(TFRMANAFORM::clockText(QDateTime(QDate(2026, 3, 5), QTime(9, 4, 7))),
                 QStringLiteral("05.03.2026  09:04:07"));

        signIn();
        TFRMANAFORM w;
        w.show();
        // Clearing panel 7 and waiting up to 2500 ms shows that the text comes back on its own
        // after show, not only from show.
        w.dxStatusBar1->setPanelText(7, QString());
        QTRY_VERIFY_WITH_TIMEOUT(!w.dxStatusBar1->panelText(7).isEmpty(), 2500);
        const QString shown = w.dxStatusBar1->panelText(7);
        QVERIFY2(shown.startsWith(QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral("  ")),
                 qPrintable(shown));
        QVERIFY(w.dxStatusBar1->panel(7)->alignment().testFlag(Qt::AlignRight));
    }

    void treeCommandsOpenWindows_data()
    {
        QTest::addColumn<QString>("yonetici");
        QTest::addColumn<QString>("node");
        QTest::addColumn<bool>("openersSet");
        QTest::addColumn<QString>("opened");
        QTest::addColumn<bool>("refused");
        QTest::newRow("administrator: companies") << "True" << "Firma Bilgisi" << true << "companies" << false;
        QTest::newRow("administrator: users") << "True" << "Kullanıcılar" << true << "users" << false;
        QTest::newRow("administrator: definitions") << "True" << "Tanımlar" << true << "definitions" << false;
        QTest::newRow("administrator, no window yet") << "True" << "Tanımlar" << false << "" << false;
        // The lower-case row is refused, so only the exact text "True" counts as an administrator.
        QTest::newRow("lower-case true") << "true" << "Kullanıcılar" << true << "" << true;
        QTest::newRow("False: companies") << "False" << "Firma Bilgisi" << true << "" << true;
        QTest::newRow("False: definitions") << "False" << "Tanımlar" << true << "" << true;
        // A refusal shows its warning even when no opener is set.
        QTest::newRow("False, no window yet") << "False" << "Kullanıcılar" << false << "" << true;
        QTest::newRow("help request needs no rights") << "False" << "Online Yardım İste ..." << true << "helpRequest" << false;
        QTest::newRow("about needs no rights") << "False" << "Velmora Yazılım Cari Hakkında" << true << "about" << false;
    }

    void treeCommandsOpenWindows()
    {
        QFETCH(QString, yonetici);
        QFETCH(QString, node);
        QFETCH(bool, openersSet);
        QFETCH(QString, opened);
        QFETCH(bool, refused);
        signIn(QStringLiteral("DEMO"), yonetici);
        TFRMANAFORM w;
        w.show();

        QStringList calls;
        if (openersSet) {
            // Makes an opener that records its name and checks that the main window is passed as
            // the parent.
            auto opener = [&calls, &w](const char *name) {
                return [&calls, &w, name](QWidget *parent) {
                    QCOMPARE(parent, &w);
                    calls << QString::fromLatin1(name);
                };
            };
            ShellWindows::companies = opener("companies");
            ShellWindows::users = opener("users");
            ShellWindows::definitions = opener("definitions");
            ShellWindows::helpRequest = opener("helpRequest");
            ShellWindows::about = opener("about");
        }
        ui::MessageRecorder messages;
        doubleClick(w, node);

        // At most the one expected opener runs; refused or headless rows expect none.
        QCOMPARE(calls, opened.isEmpty() ? QStringList() : QStringList{opened});
        if (refused) {
            QCOMPARE(messages.messages().size(), 1);
            QCOMPARE(messages.last().text, QStringLiteral("Giriş Yetkiniz Yok !"));
            QCOMPARE(messages.last().caption, QStringLiteral("Uyarı"));
            QCOMPARE(messages.last().icon, ui::MsgIcon::Warning);
        } else {
            QVERIFY(messages.messages().isEmpty());
        }
        // No tree command in these rows switches the page.
        QCOMPARE(w.activePage(), 0);
    }

    void backupAndRestoreFromTheTree_data()
    {
        QTest::addColumn<bool>("administrator");
        QTest::newRow("administrator: the company list too, and a restore") << true;
        QTest::newRow("user: the company only, no restore") << false;
    }
    void backupAndRestoreFromTheTree()
    {
        QFETCH(bool, administrator);
        signIn(QStringLiteral("DEMO"), administrator ? QStringLiteral("True") : QStringLiteral("False"));
        TFRMANAFORM w;
        w.show();
        QTemporaryDir backups;
        const QString file = backups.path() + QStringLiteral("/demo.fbk");
        QString proposed;
        // Records the file name the window proposes and returns a file in the temporary directory
        // instead of asking.
        shell::BookMaintenanceDialogs::chooseBackupFile = [&](QWidget *, const QString &p) {
            proposed = p;
            return file;
        };
        ui::MessageRecorder messages;
        // A screenshot is saved only when SCREENSHOTS is set in the environment.
        if (qEnvironmentVariableIsSet("SCREENSHOTS"))
            w.grab().save(QStringLiteral("/tmp/anaform.png"));
        doubleClick(w, QStringLiteral("Yedekle"));
        // The proposed backup name starts with the company code and an underscore.
        QVERIFY2(QFileInfo(proposed).fileName().startsWith(QStringLiteral("DEMO_")), qPrintable(proposed));
        QVERIFY(QFileInfo(file).size() > 0);
        const QStringList registryBackups = QDir(backups.path()).entryList({QStringLiteral("FIRMA_*.fbk")});
        // Only an administrator also gets a registry backup, named FIRMA_ followed by something,
        // in the same folder.
        QCOMPARE(registryBackups.size(), administrator ? 1 : 0);
        QVERIFY(messages.last().text.contains(QStringLiteral("demo.fbk")) ||
                messages.last().text.contains(registryBackups.value(0, QStringLiteral("-"))));

        shell::BookMaintenanceDialogs::chooseBackupToRestore = [&](QWidget *) { return file; };
        // The answer has spaces around it; the expected message names the code KOPYA without them.
        shell::BookMaintenanceDialogs::askNewCompanyCode = [](QWidget *) { return QStringLiteral(" KOPYA "); };
        messages.clear();
        doubleClick(w, QStringLiteral("Geri Yükle"));
        if (!administrator) {
            QCOMPARE(messages.last().text, QStringLiteral("Giriş Yetkiniz Yok !"));
            return;
        }
        QCOMPARE(messages.last().text, QStringLiteral("Yedek KOPYA firması olarak geri yüklendi ve firma listesine eklendi."));
        // The restored company's DATA_YOL is read from the registry in its own transaction.
        db::Transaction tr(m_registry->IBDatabase);
        const QString dataName =
            db::Query::scalar(&tr, QStringLiteral("select DATA_YOL from FIRMA_TANIM where FIRMA_KODU = 'KOPYA'")).toString();
        tr.commit();
        // The restored database is opened with the settings password. It must hold as many
        // CARI_GRUP rows as the open company it was backed up from.
        db::Database copy;
        copy.setFileName(data::CompanyFiles::resolve(m_installed->databaseFolder(), dataName));
        copy.setPassword(data::DbSettings::databasePassword());
        copy.open();
        db::Transaction read(&copy);
        QCOMPARE(db::Query::scalar(&read, QStringLiteral("select count(*) from CARI_GRUP")).toInt(),
                 db::Query::scalar(m_company->IBTransaction, QStringLiteral("select count(*) from CARI_GRUP")).toInt());
    }

    void headingsDoNothing_data()
    {
        QTest::addColumn<QString>("heading");
        QTest::addColumn<bool>("enter");
        QTest::newRow("Ayarlar") << "Ayarlar" << false;
        QTest::newRow("Yardım") << "Yardım" << false;
        QTest::newRow("root") << "Velmora Tilvara 2.0.0" << false;
        QTest::newRow("Yardım, Enter") << "Yardım" << true;
    }

    void headingsDoNothing()
    {
        QFETCH(QString, heading);
        QFETCH(bool, enter);
        signIn();
        TFRMANAFORM w;
        w.show();
        bool opened = false;
        // Both openers set the same flag, so any window opening from a heading shows up.
        ShellWindows::companies = ShellWindows::about = [&opened](QWidget *) { opened = true; };
        ui::MessageRecorder messages;
        ui::ShellRecorder shell;

        if (enter)
            pressEnterOn(w, heading);
        else
            doubleClick(w, heading);

        // A heading only expands and stays current: no message, no address opened, no window, no
        // page change.
        QCOMPARE(w.Tree1->currentItem()->text(0), heading);
        QVERIFY(w.Tree1->currentItem()->isExpanded());
        QVERIFY(messages.messages().isEmpty());
        QVERIFY(shell.urls().isEmpty());
        QVERIFY(!opened);
        QCOMPARE(w.activePage(), 0);
        QVERIFY(w.isVisible());
    }

    void exitAsksFirst_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<int>("page");
        QTest::addColumn<bool>("yes");
        QTest::newRow("Esc on the accounts page, No") << "escape" << 1 << false;
        QTest::newRow("Esc on the accounts page, Yes") << "escape" << 1 << true;
        QTest::newRow("Esc on the movements page, Yes") << "escape" << 2 << true;
        QTest::newRow("bar button, No") << "button" << 0 << false;
        QTest::newRow("bar button, Yes") << "button" << 0 << true;
        QTest::newRow("tree, Enter, Yes") << "tree" << 0 << true;
    }

    void exitAsksFirst()
    {
        QFETCH(QString, way);
        QFETCH(int, page);
        QFETCH(bool, yes);
        signIn();
        TFRMANAFORM w;
        w.show();
        w.activateWindow();
        // Waits for activation before any key or button is used, so keyboard input goes to this
        // window.
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.activatePage(page, false);
        ui::MessageRecorder messages;
        // The queued answer is what the exit question returns.
        messages.queueAnswer(yes ? ui::MsgAnswer::Yes : ui::MsgAnswer::No);

        if (way == QLatin1String("escape")) {
            // The innermost visible control of the page (menus and tool windows live apart).
            QWidget *target = w.cxPageControl1->currentWidget();
            // Keeps the last visible child that lives in the main window. Widgets with their own
            // top-level window are skipped.
            for (QWidget *child : w.cxPageControl1->currentWidget()->findChildren<QWidget *>())
                if (child->isVisible() && child->window() == &w)
                    target = child;
            QTest::keyClick(target, Qt::Key_Escape);
        } else if (way == QLatin1String("button")) {
            w.dxBarLargeButton4->click();
        } else {
            pressEnterOn(w, QStringLiteral("Programdan Çıkış"));
        }

        QCOMPARE(messages.messages().size(), 1);
        QCOMPARE(messages.last().text, QStringLiteral("Programdan çıkmak istiyor musunuz ?"));
        QCOMPARE(messages.last().caption, QStringLiteral("Uyarı"));
        QCOMPARE(messages.last().icon, ui::MsgIcon::Information);
        QCOMPARE(messages.last().buttons, ui::MsgButtons::YesNo);
        // Yes closes the window and the company database; No leaves both as they were.
        QCOMPARE(w.isVisible(), !yes);
        QCOMPARE(Frm_DataModule->IBDatabase->isOpen(), !yes);
        // Closing brings page 0 back first, so the open page has left.
        QCOMPARE(w.activePage(), yes ? 0 : page);
    }

    void pageSwitchingLeavesThenShows()
    {
        signIn();
        TFRMANAFORM w;
        w.show();
        TFrm_DataModule *dm = Frm_DataModule;

        dm->Tbl_Vade_Listesi->open(); // as the due list leaves it
        // Showing page 1 closes the due list and opens both account lists.
        w.dxBarLargeButton1->click();
        QCOMPARE(w.cxPageControl1->currentIndex(), 1);
        QVERIFY(!dm->Tbl_Vade_Listesi->isActive());
        QVERIFY(dm->Tbl_Cari_Grup_Liste->isActive());
        QVERIFY(dm->Tbl_Cari_Liste->isActive());

        w.dxBarLargeButton1->click(); // the page already shown: no leave, no show
        QVERIFY(dm->Tbl_Cari_Liste->isActive());

        w.dxBarLargeButton5->click();
        QCOMPARE(w.cxPageControl1->currentIndex(), 2);
        // Going to page 2 leaves page 1, which closes its two lists.
        QVERIFY(!dm->Tbl_Cari_Grup_Liste->isActive());
        QVERIFY(!dm->Tbl_Cari_Liste->isActive());

        dm->pointMovementsToLatest(TFrm_DataModule::kLatestMovementsSql); // as the latest movements leave them
        w.dxBarLargeButton3->click();
        QCOMPARE(w.cxPageControl1->currentIndex(), 0);
        // Going back to page 0 closes both movement tables and returns focus to the tree on its
        // first entry.
        QVERIFY(!dm->Tbl_Cari_Hareket->isActive());
        QVERIFY(!dm->Tbl_Cari_Hareket_Cari->isActive());
        QCOMPARE(w.Tree1->currentItem()->text(0), QStringLiteral("Cari Hesaplar"));
        QCOMPARE(w.focusWidget(), w.Tree1);

        // The tree's own entries switch pages like the bar.
        pressEnterOn(w, QStringLiteral("Cari Hareketler"));
        QCOMPARE(w.activePage(), 2);
        w.dxBarLargeButton3->click();
        doubleClick(w, QStringLiteral("Cari Hesaplar"));
        QCOMPARE(w.activePage(), 1);

        // The portfolio opens over the page, and its history opens an account's movements here.
        QString title;
        bool canOpenAccounts = false;
        // The callback runs when a portfolio window shows modally. It records the window's title
        // and whether the movements hook is set, then closes the window so doubleClick can return.
        testsupport::whenModalShows<portfolio::TFrm_Cek_Senet_Portfoy>([&](portfolio::TFrm_Cek_Senet_Portfoy *portfolioWindow) {
            title = portfolioWindow->windowTitle();
            canOpenAccounts = bool(portfolio::TFrm_Cek_Senet_Portfoy::openAccountMovements);
            portfolioWindow->btnKapat->click();
        });
        doubleClick(w, QStringLiteral("Çek / Senet Portföyü"));
        QCOMPARE(title, QStringLiteral("Çek / Senet Portföyü"));
        QVERIFY(canOpenAccounts);

        // The e-invoice windows open over the page too.
        for (const QString &node : {QStringLiteral("e-Fatura / e-Arşiv Gönder"), QStringLiteral("e-Fatura Al")}) {
            QString opened;
            // Any modal window counts here; closing it ends the modal wait, and an empty title
            // means nothing opened.
            testsupport::whenModalShows([&opened](QWidget *window) {
                opened = window->windowTitle();
                window->close();
            });
            doubleClick(w, node);
            QVERIFY2(!opened.isEmpty(), qPrintable(node));
        }
    }

    void layoutKeptWhileShiftHeld()
    {
        signIn();
        TFRMANAFORM w;
        w.show();
        // The cycle for page 1's grid stores its layout in a file named CariTanimlar in the
        // settings folder.
        GridLayoutCycle &cycle = w.cxTabSheet2->layoutCycle();
        int columnWidth = 1;
        QStringList steps;
        QList<QVariantMap> applied;
        // The captured width follows columnWidth, so the file shows whether a later capture
        // overwrote it.
        cycle.captureLayout = [&] {
            steps << QStringLiteral("capture");
            return QVariantMap{{QStringLiteral("width"), columnWidth}};
        };
        cycle.applyLayout = [&](const QVariantMap &layout) { applied << layout; };
        cycle.clearFilter = [&] { steps << QStringLiteral("clearFilter"); };
        QCOMPARE(cycle.filePath(), QDir(m_installed->settingsFolder()).filePath(QStringLiteral("CariTanimlar")));

        // The first visit applies nothing. Leaving clears the filter, then captures and stores
        // width 1.
        w.activatePage(1, false);
        QVERIFY(applied.isEmpty()); // nothing stored yet
        w.activatePage(0, false);
        QCOMPARE(steps, (QStringList{QStringLiteral("clearFilter"), QStringLiteral("capture")}));
        QCOMPARE(ui::LayoutFile::load(cycle.filePath())->value(QStringLiteral("width")).toInt(), 1);

        columnWidth = 2;
        steps.clear();
        // With true, leaving still clears the filter but captures nothing, and entering applies
        // nothing. The file keeps 1 although columnWidth is now 2.
        w.activatePage(1, true);
        w.activatePage(0, true);
        QVERIFY(applied.isEmpty());
        QCOMPARE(steps, QStringList{QStringLiteral("clearFilter")}); // the filter goes all the same
        QCOMPARE(ui::LayoutFile::load(cycle.filePath())->value(QStringLiteral("width")).toInt(), 1);

        // A normal visit applies the stored width 1, not the current 2.
        w.activatePage(1, false);
        QCOMPARE(applied.size(), 1);
        QCOMPARE(applied.first().value(QStringLiteral("width")).toInt(), 1);
    }

    void windowStaysOnWorkArea()
    {
        signIn();
        TFRMANAFORM w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // The window fills the work area exactly.
        const QRect area = ui::workArea(&w);
        QCOMPARE(w.pos(), area.topLeft());
        QCOMPARE(w.size(), area.size());

        // A move snaps back to the work area's corner once events are processed.
        w.move(area.topLeft() + QPoint(60, 40));
        QCoreApplication::processEvents();
        QCOMPARE(w.pos(), area.topLeft());

        // (The test screen is 800 pixels wide; the pages need most of it.)
        w.resize(area.width() - 10, area.height() - 80);
        // A smaller size is kept, but the position stays at the corner.
        QTRY_COMPARE(w.size(), QSize(area.width() - 10, area.height() - 80));
        QCOMPARE(w.pos(), area.topLeft());
    }

    void helpEntries_data()
    {
        QTest::addColumn<QString>("node"); // empty: the banner
        QTest::addColumn<QUrl>("url");
        QTest::addColumn<QString>("message");
        const QUrl web = QUrl::fromUserInput(kWeb);
        QTest::newRow("web page") << "Velmora Yazılım Web Sayfası ..." << web << "";
        QTest::newRow("banner") << "" << web << "";
        QTest::newRow("mail") << "Velmora Yazılım'a E-Mail Gönder ..."
                              << ui::mailtoUrl(kMail, QStringLiteral("Velmora Yazilim Cari 1.0.9 hakkinda..."), QString())
                              << "";
        // The program folder entry shows its path and opens that folder, instead of a web address.
        QTest::newRow("program folder") << "Programın Çalıştığı Klasör" << QUrl() << "Programın Çalıştığı Klasör :\n";
    }

    void helpEntries()
    {
        QFETCH(QString, node);
        QFETCH(QUrl, url);
        QFETCH(QString, message);
        signIn();
        TFRMANAFORM w;
        w.show();
        ui::MessageRecorder messages;
        ui::ShellRecorder shell;

        // An empty node means the banner image is clicked instead.
        if (node.isEmpty())
            QTest::mouseClick(w.Image2, Qt::LeftButton);
        else
            doubleClick(w, node);

        if (message.isEmpty()) {
            QVERIFY(messages.messages().isEmpty());
        } else {
            const QString folder = data::AppPaths::programFolder();
            QCOMPARE(messages.messages().size(), 1);
            QCOMPARE(messages.last().text, message + QDir::toNativeSeparators(folder));
            QCOMPARE(messages.last().caption, QStringLiteral("Bilgi"));
            QCOMPARE(messages.last().icon, ui::MsgIcon::Information);
            // The expected address becomes the cleaned program folder as a local file URL.
            url = QUrl::fromLocalFile(QDir::cleanPath(folder));
        }
        // Exactly one address is opened per entry.
        QCOMPARE(shell.urls(), QList<QUrl>{url});
        // The status bar names the same addresses the entries open.
        QCOMPARE(w.dxStatusBar1->panelText(1), kWeb);
        QCOMPARE(w.dxStatusBar1->panelText(2), kMail);
        // For mail, the fully decoded URL must start with the support address and the subject.
        if (url.scheme() == QLatin1String("mailto"))
            QVERIFY(url.toString(QUrl::FullyDecoded).startsWith(QStringLiteral("mailto:") + kMail
                                                                 + QStringLiteral("?subject=Velmora Yazilim Cari 1.0.9")));
    }
};

QTEST_MAIN(TestTFRMANAFORM)
#include "tst_tfrmanaform.moc"

/*
 * Builds the main window and routes its commands: a fixed button bar, a QStackedWidget holding the
 * home, accounts and movements pages, and a status bar whose clock panel a one-second timer
 * rewrites. Every page switch goes through activatePage, which runs the old page's pageLeave
 * before the new page's pageShow; m_activePage starts at -1, so the first switch has nothing to
 * leave. The first show loads definitions and decimal settings from the data module before showing
 * the home page and the signed-in company and user. Closing returns to home, lets it leave too,
 * then closes the company database.
 */
#include "TFRMANAFORM.h"
#include "BookMaintenance.h"

#include "AccountsPage.h"
#include "AppPaths.h"
#include "CapsLock.h"
#include "Formats.h"
#include "HomePage.h"
#include "LogoBanner.h"
#include "Maker.h"
#include "MessageBox.h"
#include "MovementsPage.h"
#include "NavigationTree.h"
#include "PanelStatusBar.h"
#include "Shell.h"
#include "ShellIcons.h"
#include "EInvoiceWindows.h"
#include "ShellWindows.h"
#include "TFrm_Cek_Senet_Portfoy.h"
#include "TFrm_DataModule.h"
#include "TFrm_DataModule_Firma.h"
#include "TFrm_EFatura_Al.h"
#include "WorkArea.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QGuiApplication>
#include <QShortcut>
#include <QStackedWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace {

// Reads the maker's char16_t constants up to their terminating zero.
QString text(const char16_t *s)
{
    return QString::fromUtf16(s);
}

const QString kCaption = QStringLiteral("Velmora Yazılım - Tilvara 2.0.0");
const QString kProductPanel = QStringLiteral("Velmora Yazılım Cari 2.0.0");
// Plain ASCII as mail programs of the time mangled Turkish letters in a subject.
const QString kMailSubject = QStringLiteral("Velmora Yazilim Cari 1.0.9 hakkinda...");

} // namespace

// Order matters here: the bar, the pages and Tree1 must exist before the connects below. The clock
// starts only at the very end, and FormShow writes its first text.
TFRMANAFORM::TFRMANAFORM(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("FRMANAFORM"));
    setWindowTitle(kCaption);
    setWindowIcon(ShellIcons::program());
    // A fixed frame: minimise and the system menu, no maximise.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    // The bar is not customisable: no menu to hide it.
    setContextMenuPolicy(Qt::NoContextMenu);

    buildButtonBar();
    // The portfolio opens an account's movements as the accounts page does.
    portfolio::TFrm_Cek_Senet_Portfoy::openAccountMovements = [](const QVariant &accountId, QWidget *parent) {
        Frm_DataModule->pointMovementsToAccount(accountId, AccountsPage::kAccountMovementsSql);
        ShellWindows::open(ShellWindows::accountMovements, parent);
    };

    cxPageControl1 = new QStackedWidget(this);
    cxPageControl1->setObjectName(QStringLiteral("cxPageControl1"));
    cxTabSheet1 = new HomePage(cxPageControl1);
    cxTabSheet1->setObjectName(QStringLiteral("cxTabSheet1"));
    cxTabSheet1->setWindowTitle(QStringLiteral("anasayfa"));
    cxTabSheet2 = new AccountsPage(cxPageControl1);
    cxTabSheet2->setObjectName(QStringLiteral("cxTabSheet2"));
    cxTabSheet2->setWindowTitle(QStringLiteral("carihesaplar"));
    cxTabSheet3 = new MovementsPage(cxPageControl1);
    cxTabSheet3->setObjectName(QStringLiteral("cxTabSheet3"));
    cxTabSheet3->setWindowTitle(QStringLiteral("carihareketler"));
    // The order of insertion must match the Page enum (home 0, accounts 1, movements 2), because
    // page() and activatePage work by index.
    cxPageControl1->addWidget(cxTabSheet1);
    cxPageControl1->addWidget(cxTabSheet2);
    cxPageControl1->addWidget(cxTabSheet3);
    setCentralWidget(cxPageControl1);
    // These are aliases of widgets owned by the home page, kept so the connects below can reach
    // them directly.
    Image2 = cxTabSheet1->Image2;
    Tree1 = cxTabSheet1->Tree1;

    buildStatusBar();

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // One tick per second drives Timer1Timer, which rewrites the clock panel.
    Timer1->setInterval(1000);

    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // Esc leads to the same confirm-and-close handler as the exit button, but only while this
    // window is the active one.
    escape->setContext(Qt::WindowShortcut);

    connect(dxBarLargeButton3, &QToolButton::clicked, this, &TFRMANAFORM::dxBarLargeButton3Click);
    connect(dxBarLargeButton1, &QToolButton::clicked, this, &TFRMANAFORM::dxBarLargeButton1Click);
    connect(dxBarLargeButton5, &QToolButton::clicked, this, &TFRMANAFORM::dxBarLargeButton5Click);
    connect(dxBarLargeButton4, &QToolButton::clicked, this, &TFRMANAFORM::dxBarLargeButton4Click);
    connect(escape, &QShortcut::activated, this, &TFRMANAFORM::dxBarLargeButton4Click);
    connect(Tree1, &NavigationTree::itemDoubleClicked, this, &TFRMANAFORM::Tree1DblClick);
    connect(Tree1, &NavigationTree::enterPressed, this, &TFRMANAFORM::Tree1KeyPress);
    connect(Image2, &LogoBanner::clicked, this, &TFRMANAFORM::Image2Click);
    connect(Timer1, &QTimer::timeout, this, &TFRMANAFORM::Timer1Timer);

    // Runs while the window is still hidden, so placeOnWorkArea sets m_fixedPos before moveEvent
    // starts holding the window there.
    FormCreate();
    Timer1->start();
}

TFRMANAFORM::~TFRMANAFORM() = default;

void TFRMANAFORM::buildButtonBar()
{
    dxBarManager1Bar1 = new QToolBar(this);
    dxBarManager1Bar1->setObjectName(QStringLiteral("dxBarManager1Bar1"));
    dxBarManager1Bar1->setMovable(false);
    dxBarManager1Bar1->setFloatable(false);
    dxBarManager1Bar1->setIconSize(QSize(24, 24));
    dxBarManager1Bar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    dxBarManager1Bar1->setStyleSheet(QStringLiteral(
        "QToolBar { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #fbfcfe, stop:1 #e4e9f0);"
        " border-bottom: 1px solid #c9d0da; spacing: 2px; padding: 2px 4px; }"
        "QToolButton { min-width: 92px; padding: 3px 6px; border: 1px solid transparent; border-radius: 4px; }"
        "QToolButton:hover { background: #dbe7fa; border-color: #9bbbe9; }"
        "QToolButton:pressed { background: #c3d7f6; }"));
    addToolBar(Qt::TopToolBarArea, dxBarManager1Bar1);

    auto makeButton = [this](const char *name, const QString &caption, const QIcon &icon) {
        auto *button = new QToolButton(dxBarManager1Bar1);
        button->setObjectName(QString::fromLatin1(name));
        button->setText(caption);
        button->setToolTip(caption);
        button->setIcon(icon);
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setAutoRaise(true);
        // NoFocus keeps a click on the bar from taking keyboard focus away from the page's fields.
        button->setFocusPolicy(Qt::NoFocus);
        return button;
    };
    dxBarLargeButton3 = makeButton("dxBarLargeButton3", QStringLiteral("Ana Sayfa"), ShellIcons::home());
    dxBarLargeButton1 = makeButton("dxBarLargeButton1", QStringLiteral("Cari Hesaplar"), ShellIcons::accounts());
    dxBarLargeButton5 = makeButton("dxBarLargeButton5", QStringLiteral("Cari Hareketler"), ShellIcons::movements());
    dxBarLargeButton4 = makeButton("dxBarLargeButton4", QStringLiteral("Programdan Çıkış"), ShellIcons::exitDoor());

    dxBarManager1Bar1->addWidget(dxBarLargeButton3);
    dxBarManager1Bar1->addWidget(dxBarLargeButton1);
    dxBarManager1Bar1->addWidget(dxBarLargeButton5);
    // An expanding spacer pushes the separator and the exit button to the far right of the bar.
    auto *spacer = new QWidget(dxBarManager1Bar1);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    dxBarManager1Bar1->addWidget(spacer);
    dxBarManager1Bar1->addSeparator();
    dxBarManager1Bar1->addWidget(dxBarLargeButton4);
}

void TFRMANAFORM::buildStatusBar()
{
    dxStatusBar1 = new PanelStatusBar(PanelCount, PanelClock, this);
    dxStatusBar1->setObjectName(QStringLiteral("dxStatusBar1"));
    // Widths follow the Panel enum by index. The company and user panels start at 0 and get their
    // real width in showSignedIn, once the sign-in is known.
    const int widths[PanelCount] = {120, 100, 100, 10, 0, 0, 250, 50};
    for (int i = 0; i < PanelCount; ++i)
        dxStatusBar1->setPanelWidth(i, widths[i]);
    dxStatusBar1->setPanelText(PanelProduct, kProductPanel);
    dxStatusBar1->setPanelText(PanelWeb, text(shell::maker::kWebAddress));
    dxStatusBar1->setPanelText(PanelMail, text(shell::maker::kSupportMail));
    dxStatusBar1->setPanelAlignment(PanelClock, Qt::AlignRight | Qt::AlignVCenter);
    // On a narrow screen the maker's own entries make way for the company, the user and the clock.
    dxStatusBar1->setDropOrder({PanelWeb, PanelMail, PanelProduct});
    setStatusBar(dxStatusBar1);
}

MainPage *TFRMANAFORM::page(int index) const
{
    // The static_cast relies on each widget in cxPageControl1 being a MainPage, as the three added
    // in the constructor are.
    return static_cast<MainPage *>(cxPageControl1->widget(index));
}

bool TFRMANAFORM::shiftHeld()
{
    // Reads the live keyboard state rather than an event's, so it works in slots and the close
    // handler alike. The result is handed to each page's show and leave steps.
    return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier);
}

// ------------------------------------------------------------------ life cycle

void TFRMANAFORM::FormCreate()
{
    ui::applyProgramConventions();
    placeOnWorkArea();
    // Codes are typed in capitals here.
    ui::switchCapsLockOn();
}

void TFRMANAFORM::placeOnWorkArea()
{
    const QRect area = ui::workArea(this);
    // With no work area found, the window stays where Qt put it, and m_fixedPos is left unchanged.
    if (area.isEmpty())
        return;
    // m_placing makes moveEvent return early, so this move is not pulled back to the old
    // m_fixedPos.
    m_placing = true;
    move(area.topLeft());
    resize(area.size());
    m_placing = false;
    // The new corner becomes the position that moveEvent holds the window to from now on.
    m_fixedPos = area.topLeft();
}

void TFRMANAFORM::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // The window is shown once and never hidden; a restore from the task bar is no new show.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TFRMANAFORM::FormShow()
{
    // These data-module steps come before activatePage, so the home page's first show step runs
    // with the definitions open and the decimal settings read.
    Frm_DataModule->Tbl_Tanimlar->open();
    Frm_DataModule->Para_Ondalik();
    Frm_DataModule->Miktar_Ondalik();
    // On this first call m_activePage is still -1, so no leave step runs.
    activatePage(PageHome, shiftHeld());
    Tree1->showHome();
    showSignedIn();
    // Called directly so the clock panel has text at once, not only after the first one-second
    // tick.
    Timer1Timer();
}

void TFRMANAFORM::showSignedIn()
{
    const QString company = Frm_DataModule_Firma->Tbl_Firmalar->field(QStringLiteral("FIRMA_KODU")).asString();
    const QString user = Frm_DataModule_Firma->Tbl_Kullanicilar->field(QStringLiteral("KULLANICI_ADI")).asString();
    // panelWidthFor gives 10 per character plus 50, so a 5-character company code gets a panel 100
    // wide. The width is taken from the value alone, not from the caption added before it.
    dxStatusBar1->setPanelWidth(PanelCompany, panelWidthFor(company));
    dxStatusBar1->setPanelText(PanelCompany, QStringLiteral("Aktif Firma: ") + company);
    dxStatusBar1->setPanelWidth(PanelUser, panelWidthFor(user));
    dxStatusBar1->setPanelText(PanelUser, QStringLiteral("Kullanıcı: ") + user);
}

void TFRMANAFORM::closeEvent(QCloseEvent *event)
{
    FormClose();
    // Always accepted. The confirmation lives in dxBarLargeButton4Click, so closing from the title
    // bar's close button reaches here without a question.
    event->accept();
}

void TFRMANAFORM::FormClose()
{
    // Whatever a page's leave step runs into, the program closes and the database is let go.
    try {
        // From another page, this runs that page's leave step. If home is already visible,
        // activatePage returns at once, which is why the explicit pageLeave follows.
        activatePage(PageHome, shiftHeld());
        // Leaving the home page too keeps its in-place edits before the connection goes.
        page(PageHome)->pageLeave(shiftHeld());
    } catch (const db::DbError &e) {
        ui::showError(QStringLiteral("Program kapanırken son değişiklikler kaydedilemedi."), e, this);
    } catch (const std::exception &e) {
        ui::showError(QStringLiteral("Program kapanırken son değişiklikler kaydedilemedi."), QString::fromUtf8(e.what()), this);
    }
    // Outside the try, so the database is also closed after either caught error has been shown.
    Frm_DataModule->IBDatabase->close();
}

// While hidden, any move is accepted and recorded as the fixed position. Once visible, a move away
// from m_fixedPos is undone by moving back; that move raises one more moveEvent, which finds pos()
// equal and stops.
void TFRMANAFORM::moveEvent(QMoveEvent *event)
{
    QMainWindow::moveEvent(event);
    if (m_placing)
        return;
    if (!isVisible()) {
        m_fixedPos = pos();
        return;
    }
    // The window stays where it was put, whoever tries to move it.
    if (pos() != m_fixedPos)
        move(m_fixedPos);
}

// ------------------------------------------------------------------ pages

void TFRMANAFORM::activatePage(int index, bool shiftHeld)
{
    // Clicking the button of the page already shown therefore neither leaves nor reloads it;
    // reloadActivePage is the way to show it anew.
    if (index == m_activePage)
        return;
    // Skipped only while m_activePage is still -1, before the first page has been shown.
    if (m_activePage >= 0)
        page(m_activePage)->pageLeave(shiftHeld);
    cxPageControl1->setCurrentIndex(index);
    // Set before pageShow, so anything the show step calls already sees the new page as the active
    // one.
    m_activePage = index;
    page(index)->pageShow(shiftHeld);
}

void TFRMANAFORM::reloadActivePage()
{
    // Passes false for Shift, unlike the button handlers, which read the keyboard.
    if (m_activePage >= 0)
        page(m_activePage)->pageShow(false);
}

void TFRMANAFORM::dxBarLargeButton3Click()
{
    activatePage(PageHome, shiftHeld());
    // showHome runs even when home was already visible and activatePage did nothing.
    Tree1->showHome();
}

void TFRMANAFORM::dxBarLargeButton1Click()
{
    activatePage(PageAccounts, shiftHeld());
}

void TFRMANAFORM::dxBarLargeButton5Click()
{
    activatePage(PageMovements, shiftHeld());
}

void TFRMANAFORM::dxBarLargeButton4Click()
{
    // close() leads to closeEvent, so saving and disconnecting happen in FormClose. Answering No
    // leaves everything as it was.
    if (ui::showMessage(QStringLiteral("Programdan çıkmak istiyor musunuz ?"), QStringLiteral("Uyarı"),
                        ui::MsgIcon::Information, ui::MsgButtons::YesNo, this)
        == ui::MsgAnswer::Yes)
        close();
}

// ------------------------------------------------------------------ navigation tree

void TFRMANAFORM::Tree1DblClick()
{
    // Double-click and Enter both run whatever command the tree reports for its current selection.
    runCommand(Tree1->selectedCommand());
}

void TFRMANAFORM::Tree1KeyPress()
{
    runCommand(Tree1->selectedCommand());
}

bool TFRMANAFORM::checkAdministrator()
{
    // Compared with the exact text "True", so an empty value or any other spelling or case denies
    // access.
    if (Frm_DataModule_Firma->Tbl_Kullanicilar->field(QStringLiteral("YONETICI")).asString() == QLatin1String("True"))
        return true;
    ui::showMessage(QStringLiteral("Giriş Yetkiniz Yok !"), QStringLiteral("Uyarı"), ui::MsgIcon::Warning,
                    ui::MsgButtons::Ok, this);
    return false;
}

void TFRMANAFORM::runCommand(int command)
{
    // Values without a case, such as headings, fall to default and do nothing. Companies, users,
    // definitions and restore need an administrator; backup, the portfolio and the e-invoice
    // windows do not.
    switch (command) {
    case NavigationTree::CmdAccounts:
        dxBarLargeButton1Click();
        break;
    case NavigationTree::CmdMovements:
        dxBarLargeButton5Click();
        break;
    case NavigationTree::CmdPortfolio:
        portfolio::openPortfolio(this);
        break;
    case NavigationTree::CmdEFaturaAl:
        efatura::openReceive(this);
        break;
    case NavigationTree::CmdEFaturaGonder:
        efatura::openEBelge(this);
        break;
    case NavigationTree::CmdCompanies:
        if (checkAdministrator())
            ShellWindows::open(ShellWindows::companies, this);
        break;
    case NavigationTree::CmdUsers:
        if (checkAdministrator())
            ShellWindows::open(ShellWindows::users, this);
        break;
    case NavigationTree::CmdDefinitions:
        if (checkAdministrator())
            ShellWindows::open(ShellWindows::definitions, this);
        break;
    case NavigationTree::CmdBackup:
        shell::backupOpenCompany(this);
        break;
    case NavigationTree::CmdRestore:
        if (checkAdministrator())
            shell::restoreCompanyBackup(this);
        break;
    case NavigationTree::CmdWebSite:
        ui::openUrl(text(shell::maker::kWebAddress));
        break;
    case NavigationTree::CmdMail:
        ui::openMail(text(shell::maker::kSupportMail), kMailSubject, QString());
        break;
    case NavigationTree::CmdHelpRequest:
        ShellWindows::open(ShellWindows::helpRequest, this);
        break;
    case NavigationTree::CmdAbout:
        ShellWindows::open(ShellWindows::about, this);
        break;
    case NavigationTree::CmdProgramFolder:
        showProgramFolder();
        break;
    case NavigationTree::CmdExit:
        // Exit from the tree asks the same confirmation as the bar button.
        dxBarLargeButton4Click();
        break;
    default: // headings
        break;
    }
}

void TFRMANAFORM::showProgramFolder()
{
    const QString folder = data::AppPaths::programFolder();
    // The path is shown with native separators first, and the folder is opened only once the box
    // is dismissed.
    ui::showMessage(QStringLiteral("Programın Çalıştığı Klasör :\n") + QDir::toNativeSeparators(folder),
                    QStringLiteral("Bilgi"), ui::MsgIcon::Information, ui::MsgButtons::Ok, this);
    ui::openFolder(folder);
}

void TFRMANAFORM::Image2Click()
{
    ui::openUrl(text(shell::maker::kWebAddress));
}

// ------------------------------------------------------------------ clock

QString TFRMANAFORM::clockText(const QDateTime &moment)
{
    // Static and given the moment as an argument, so it needs no window state: the date and the
    // time in the program's formats, joined by two spaces.
    return ui::formatDate(moment.date()) + QStringLiteral("  ") + ui::formatTime(moment.time());
}

void TFRMANAFORM::Timer1Timer()
{
    dxStatusBar1->setPanelText(PanelClock, clockText(QDateTime::currentDateTime()));
}

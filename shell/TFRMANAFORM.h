#pragma once
// The application's main window, created by a successful sign-in and living
// until the program ends. It carries the bar of large buttons, three pages
// without visible tabs (home with the navigation tree, accounts, movements),
// the status bar and the clock. It covers the screen's work area and cannot
// be moved. Closing it brings page 0 back (so the open page stores its
// state) and disconnects the company database.

#include <QMainWindow>

class AccountsPage;
class HomePage;
class LogoBanner;
class MainPage;
class MovementsPage;
class NavigationTree;
class PanelStatusBar;
class QDateTime;
class QStackedWidget;
class QTimer;
class QToolBar;
class QToolButton;

class TFRMANAFORM : public QMainWindow
{
    Q_OBJECT
public:
    enum Page { PageHome = 0, PageAccounts = 1, PageMovements = 2 };
    enum Panel {
        PanelProduct = 0,
        PanelWeb = 1,
        PanelMail = 2,
        PanelCompany = 4,
        PanelUser = 5,
        PanelClock = 7,
        PanelCount = 8
    };

    explicit TFRMANAFORM(QWidget *parent = nullptr);
    ~TFRMANAFORM() override;

    // Makes `index` the visible page: the page that was visible runs its leave step, then the new one
    // its show step. Asking for the page that is already visible does nothing.
    void activatePage(int index, bool shiftHeld);
    int activePage() const { return m_activePage; }
    // Shows the current page anew, e.g. after the database was connected again.
    void reloadActivePage();

    // Runs a command of the navigation tree (NavigationTree::Command); a heading's does nothing.
    void runCommand(int command);
    // True for a user whose YONETICI is exactly "True"; anyone else is told he may not enter.
    bool checkAdministrator();
    // Status panels 4 and 5: the signed-in company and user.
    void showSignedIn();
    // Top-left corner and size of the screen's work area.
    void placeOnWorkArea();

    static QString clockText(const QDateTime &moment);
    static int panelWidthFor(const QString &value) { return 10 * int(value.size()) + 50; }

    QToolBar *dxBarManager1Bar1;
    QToolButton *dxBarLargeButton3; // "Ana Sayfa"
    QToolButton *dxBarLargeButton1; // "Cari Hesaplar"
    QToolButton *dxBarLargeButton5; // "Cari Hareketler"
    QToolButton *dxBarLargeButton4; // "Programdan Çıkış"
    QStackedWidget *cxPageControl1;
    HomePage *cxTabSheet1;
    AccountsPage *cxTabSheet2;
    MovementsPage *cxTabSheet3;
    LogoBanner *Image2;
    NavigationTree *Tree1;
    PanelStatusBar *dxStatusBar1;
    QTimer *Timer1;

public Q_SLOTS:
    void FormCreate();
    void FormShow();
    void FormClose();
    void dxBarLargeButton3Click();
    void dxBarLargeButton1Click();
    void dxBarLargeButton5Click();
    void dxBarLargeButton4Click();
    void Tree1DblClick();
    void Tree1KeyPress();
    void Image2Click();
    void Timer1Timer();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void moveEvent(QMoveEvent *event) override;

private:
    void buildButtonBar();
    void buildStatusBar();
    MainPage *page(int index) const;
    void showProgramFolder();
    static bool shiftHeld();

    int m_activePage = -1;
    bool m_shown = false;
    bool m_placing = false;
    QPoint m_fixedPos;
};

#pragma once
// Page 1, "carihesaplar": the account group tree on the left, the accounts of
// the chosen group (or of all groups) on the right with their balances, and
// the commands that add, change, delete, find, copy and export accounts and
// lead to their movements, notes, groups, import and reports.

#include "GridLayoutCycle.h"
#include "MainPage.h"

class AccountGroupTree;
class QAction;
class QMenu;
class QPushButton;
class QSplitter;
class QToolButton;

namespace grid {
class DataGrid;
class FooterValues;
}

class AccountsPage : public MainPage
{
    Q_OBJECT
public:
    explicit AccountsPage(QWidget *parent = nullptr);

    void pageShow(bool shiftHeld) override;
    void pageLeave(bool shiftHeld) override;

    // The account grid's layout in Ayarlar/CariTanimlar.
    GridLayoutCycle &layoutCycle() { return m_layout; }
    // True while the group tree is shown ("Tümünü Göster" hides it).
    bool isGrouped() const;

    // The footer balance and state, from the debit and credit sums of the rows that pass the filter.
    static void computeBalanceFooter(grid::FooterValues &footer, bool listHasRows);

    static const QString kAccountMovementsSql;

    grid::DataGrid *cxGrid1;
    AccountGroupTree *cxDBTreeList1;
    QWidget *treePanel;
    QSplitter *splitter;
    QToolButton *Gorunum;
    QToolButton *Raporlar;
    QMenu *gorunumMenu;
    QMenu *raporlarMenu;
    QMenu *gridMenu;
    QAction *TelefonlarAction;
    QAction *BakiyelerAction;
    QAction *TumunuGosterAction;
    QAction *SutunGosterGizleAction;

public Q_SLOTS:
    void CariEkleClick();
    void CariGuncelleClick();
    void CariSilClick();
    void CariAramaClick();
    void NotlarClick();
    void CariIslemlerClick();
    void FiltrelemeIptalClick();
    void SiralamaIptalClick();
    void SatirKopyalaClick();
    void ExceleAktarClick();
    void ExceldenAktarClick();
    void CariGrupIslemlerClick();
    void CariGrupAktarClick();
    void TelefonlarClick();
    void BakiyelerClick();
    void TumunuGosterClick();
    void SutunGosterGizleClick();
    void RaporClick(int number);
    void CiktiTasarlaClick();

private:
    QWidget *buildHeader();
    QWidget *buildTreePanel();
    QWidget *buildListPanel();
    void buildMenus();
    void setUpGrid();
    QPushButton *addButton(QLayout *layout, const QString &text, const char *name, void (AccountsPage::*slot)());
    bool listIsEmpty() const;
    void rebuildTree();
    void setPlainView();

    GridLayoutCycle m_layout{QStringLiteral("CariTanimlar")};
};

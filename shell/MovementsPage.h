#pragma once
// Page 2, "carihareketler": the latest movements of all accounts, newest
// date first, with the commands to add, change, copy and delete them, and
// below the list the telephones and balance of the focused movement's account.

#include "GridLayoutCycle.h"
#include "MainPage.h"

class QLabel;
class QMenu;
class QPushButton;

namespace grid {
class DataGrid;
}
namespace movements {
class AccountPanel;
}

class MovementsPage : public MainPage
{
    Q_OBJECT
public:
    explicit MovementsPage(QWidget *parent = nullptr);
    ~MovementsPage() override;

    void pageShow(bool shiftHeld) override;
    void pageLeave(bool shiftHeld) override;

    // The movement grid's layout in Ayarlar/TopluCariHareket.
    GridLayoutCycle &layoutCycle() { return m_layout; }

    // The statement of a reload button (0 "Son 10 Kayıt" to 5 "Tüm Kayıtlar"), and its status text.
    static QString latestMovementsSql(int number);
    static QString statusText(int number);

    grid::DataGrid *cxGrid1;
    movements::AccountPanel *accountPanel;
    QLabel *Label4; // the list status text
    QPushButton *btnNotuVar;
    QPushButton *btnHareketNotu;
    QMenu *gridMenu;

public Q_SLOTS:
    // Reloads the list by a button's number (0-5).
    void SonKayitlarClick(int number);
    void ExceleAktarClick();
    void IslemEkleClick();
    void FaturaEkleClick();
    void IslemGuncelleClick();
    void IslemSilClick();
    void SatirKopyalaClick();
    void SiralamaIptalClick();
    void FiltrelemeIptalClick();
    void HareketNotuClick();
    void NotuVarClick();
    void KolonGizleGosterClick();
    void updateNoteButtons();

private:
    QWidget *buildHeader();
    QWidget *buildCommandRow();
    void setUpGrid();
    QPushButton *button(const QString &text, const char *name, void (MovementsPage::*slot)());
    void rereadAccount();

    GridLayoutCycle m_layout{QStringLiteral("TopluCariHareket")};
};

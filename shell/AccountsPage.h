#pragma once
// Page 1, "carihesaplar": account groups and the account cards of the chosen group.

#include "GridLayoutCycle.h"
#include "MainPage.h"

class PageSection;

class AccountsPage : public MainPage
{
    Q_OBJECT
public:
    explicit AccountsPage(QWidget *parent = nullptr);

    void pageShow(bool shiftHeld) override;
    void pageLeave(bool shiftHeld) override;

    // The account grid's layout in Ayarlar/CariTanimlar.
    GridLayoutCycle &layoutCycle() { return m_layout; }

    PageSection *accountsSection;

private:
    GridLayoutCycle m_layout{QStringLiteral("CariTanimlar")};
};

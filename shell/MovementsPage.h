#pragma once
// Page 2, "carihareketler": the latest movements of all accounts.

#include "GridLayoutCycle.h"
#include "MainPage.h"

class PageSection;

class MovementsPage : public MainPage
{
    Q_OBJECT
public:
    explicit MovementsPage(QWidget *parent = nullptr);

    void pageShow(bool shiftHeld) override;
    void pageLeave(bool shiftHeld) override;

    // The movement grid's layout in Ayarlar/TopluCariHareket.
    GridLayoutCycle &layoutCycle() { return m_layout; }

    PageSection *movementsSection;

protected:
    // Filled in with the movement grid: the custom-code column captions from OzelAlanlar.ini,
    // and the latest 10 movements into Tbl_Cari_Hareket.
    virtual void setCustomCodeCaptions() {}
    virtual void loadLatestMovements() {}

private:
    GridLayoutCycle m_layout{QStringLiteral("TopluCariHareket")};
};

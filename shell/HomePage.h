#pragma once
// Page 0, "anasayfa": on the left the maker's banner above the navigation
// tree, on the right the movements that fall due today.

#include "MainPage.h"

class LogoBanner;
class NavigationTree;
class PageSection;

class HomePage : public MainPage
{
    Q_OBJECT
public:
    static constexpr int kLeftPanelWidth = 226;

    explicit HomePage(QWidget *parent = nullptr);

    void pageShow(bool shiftHeld) override;
    void pageLeave(bool shiftHeld) override;

    LogoBanner *Image2;
    NavigationTree *Tree1;
    PageSection *dueSection;

protected:
    // "Vadesi Bu Gün": lists today's due movements into the due section. Filled in with the due list.
    virtual void listDueToday() {}
};

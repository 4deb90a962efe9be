#pragma once
// Page 0, "anasayfa": on the left the maker's banner above the navigation
// tree, on the right the due list: the movements due today when the page
// opens, or all of them by due date, or those of a chosen date range.

#include "MainPage.h"

class LogoBanner;
class NavigationTree;
class QLabel;
class QMenu;
class QPushButton;

namespace grid {
class DataGrid;
}

class HomePage : public MainPage
{
    Q_OBJECT
public:
    static constexpr int kLeftPanelWidth = 226;

    explicit HomePage(QWidget *parent = nullptr);

    void pageShow(bool shiftHeld) override;
    void pageLeave(bool shiftHeld) override;

    static const QString kAccountMovementsSql;

    LogoBanner *Image2;
    NavigationTree *Tree1;
    grid::DataGrid *cxGrid1;
    QMenu *gridMenu;
    QLabel *lblGosterilen; // which movements the list shows: today's, all, a date range

public Q_SLOTS:
    void VadesiBuGunClick();
    void TumunuGosterClick();
    void CariIslemeGitClick();
    void KayitAraClick();
    void YazdirClick();
    void ExceleAktarClick();
    void VadeSorgulaClick();
    void CekSenetClick(); // the portfolio, on the papers due that day

private:
    QWidget *buildDuePanel();
    QPushButton *button(const QString &text, const char *name, void (HomePage::*slot)(), bool bold = false);
    // False, after saying so, when the due list has no rows.
    bool requireRows();
    void showWhatIsListed();
};

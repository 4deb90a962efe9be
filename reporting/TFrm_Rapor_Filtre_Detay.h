#pragma once

#include "DetailedFilter.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace ui {
class RecentValueEdit;
}

// "Sorgulama" before the detailed movement reports 18 and 19: a vertical
// grid of movement and due date ranges, the twenty document kinds, the three
// movement custom codes (prefixes) and the side. Every row starts empty.
// "Raporla" builds the account and movement statements from the rows and
// hands them to runDetailedReport, then closes the window.
class TFrm_Rapor_Filtre_Detay : public QDialog
{
    Q_OBJECT
public:
    explicit TFrm_Rapor_Filtre_Detay(QWidget *parent = nullptr);
    ~TFrm_Rapor_Filtre_Detay() override;

    QFrame *cxVerticalGrid1;
    QLineEdit *islemBaslangic; // "İŞLEM TARİHİ" / "Başlangıç Tarihi"
    QLineEdit *islemBitis;     // "İŞLEM TARİHİ" / "Bitiş Tarihi"
    QLineEdit *vadeBaslangic;  // "VADE TARİHİ" / "Başlangıç Tarihi"
    QLineEdit *vadeBitis;      // "VADE TARİHİ" / "Bitiş Tarihi"
    std::array<QCheckBox *, 20> islemSekli{}; // "İŞLEM ŞEKLİ", in the order of documentKinds()
    std::array<ui::RecentValueEdit *, 3> ozelAlan{};
    std::array<QLabel *, 3> ozelAlanCaption{};
    QComboBox *bakiye;         // "Bakiye", in the order of sideChoices()
    QPushButton *btnKapat;
    QPushButton *btnRaporla;

    // The rows as they stand. A date entry that is empty or cannot be read gives no date.
    reporting::DetailedFilter filter() const;

public Q_SLOTS:
    void FormShow();
    void RaporlaClick();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

public:
    // Closing, by any way, ends the detailed filter's hold on the date variables.
    void done(int result) override;

private:
    void buildLayout();
    bool checkDates();

    bool m_shown = false;
};

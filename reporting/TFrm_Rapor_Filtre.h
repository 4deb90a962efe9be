#pragma once

#include "DueList.h"

#include <QDialog>

class QGroupBox;
class QLineEdit;
class QPushButton;

// "Sorgulama": four date editors (movement start and end, due start and end),
// each of which may stay empty; "Raporla" runs the request of the current
// report number with them and closes the window. Number 50 reloads the due
// list; the date-range reports of the "Raporlar" menu (1, 2, 3, 6-11, 16, 17,
// 20-23, 25) build their statements from the dates and show the preview,
// refusing a range that has only one of its two dates.
class TFrm_Rapor_Filtre : public QDialog
{
    Q_OBJECT
public:
    explicit TFrm_Rapor_Filtre(QWidget *parent = nullptr);
    ~TFrm_Rapor_Filtre() override;

    QGroupBox *GroupBox1; // " İşlem Tarihi "
    QGroupBox *GroupBox2; // " Vade Tarihi "
    QLineEdit *ftarih;    // movement start
    QLineEdit *etarih;    // movement end
    QLineEdit *fvtarih;   // due start
    QLineEdit *evtarih;   // due end
    QPushButton *btnKapat;
    QPushButton *btnRaporla;

    // The four dates as typed; an empty or incomplete editor gives no date.
    data::DueRange dates() const;

public Q_SLOTS:
    void RaporlaClick();

private:
    bool checkDates();
    bool checkPairs();
};

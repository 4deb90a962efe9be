#pragma once

#include "DueList.h"

#include <QDialog>

class QGroupBox;
class QLineEdit;
class QPushButton;

// "Sorgulama": four date editors (movement start and end, due start and end),
// each of which may stay empty; "Raporla" runs the request of the current
// report number with them and closes the window.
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
};

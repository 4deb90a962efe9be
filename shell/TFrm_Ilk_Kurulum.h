#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;
class QRadioButton;

// The first-start window ("İlk Kurulum"): with no database folder set it
// prepares one on this computer — the company list, the template, a company
// (empty, or the demo company with its data) and the first administrator —
// through the same installer Kurulum runs, and writes Db_Ayar.ini so that the
// sign-in opens that folder next. A failure leaves neither the folder nor the
// settings behind.
class TFrm_Ilk_Kurulum : public QDialog
{
    Q_OBJECT
public:
    explicit TFrm_Ilk_Kurulum(QWidget *parent = nullptr);

    QLineEdit *edKlasor;        // database folder
    QPushButton *btnKlasor;     // "..." chooses it
    QRadioButton *rbBosFirma;   // an empty company
    QRadioButton *rbOrnekFirma; // the demo company
    QLineEdit *edFirmaKodu;
    QLineEdit *edKullanici;     // the first administrator
    QLineEdit *edSifre;
    QLineEdit *edSifreTekrar;
    QPushButton *btnKur;        // "&Kur"
    QPushButton *btnIptal;      // "İ&ptal"

    // True when the settings name no database folder: the program cannot sign in yet.
    static bool needed();
    // ~/Mirdane/veri
    static QString defaultFolder();

public Q_SLOTS:
    void btnKlasorClick();
    void btnKurClick();

private:
    // Why the entered values cannot be installed, in Turkish; empty when they can.
    QString problem() const;
    void companyKindChanged();
};

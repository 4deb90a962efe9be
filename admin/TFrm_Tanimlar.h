#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTabWidget;

// The definitions record of the open company (the one row of TANIMLAR): the
// captions of the custom fields of accounts and movements, the decimals of
// unit prices and quantities, and the default VAT rate and mode. "Kaydet"
// refuses values outside the offered ranges; what it stores applies at once,
// the decimals to every open window that shows prices or quantities.
class TFrm_Tanimlar : public QDialog
{
    Q_OBJECT
public:
    explicit TFrm_Tanimlar(QWidget *parent = nullptr);
    ~TFrm_Tanimlar() override;

    QTabWidget *cxPageControl1;
    QLineEdit *cariKartOzelAlan[3];    // "Cari Kart": "Özel Alan Başlık n :"
    QLineEdit *cariHareketOzelAlan[3]; // "Cari Hareket": "Özel Alan Başlık n :"
    QComboBox *cbMiktarOndalik;        // "Miktar Ondalık Hane :" 0-4
    QComboBox *cbParaOndalik;          // "Fiyat Ondalık Hane :" 0-6
    QLineEdit *edVarsayilanKdv;        // "Varsayılan Kdv :"
    QComboBox *cbKdvDurum;             // 1 "Hariç", 2 "Dahil"
    QLineEdit *edEFaturaSeri;          // "e-Fatura": "Fatura Seri :" three upper-case letters or digits
    QComboBox *cbEFaturaSenaryo;       // "Senaryo :" TEMELFATURA, TICARIFATURA
    QPushButton *cxButton1;            // "Kaydet"
    QPushButton *cxButton2;            // "Vazgeç"

public Q_SLOTS:
    void FormShow();
    void cxButton1Click();
    void cxButton2Click();

public:
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildLayout();
    void loadRecord();
    void discardPending();

    bool m_shown = false;
    bool m_settled = false;
};

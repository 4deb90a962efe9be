#pragma once

#include "TypedInput.h"

#include "EntryForm.h"
#include <QVariant>

#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace grid {
class DataGrid;
}

namespace ui {
class RecentValueEdit;
}

// "Fatura/Fiş İşlemler": the invoice or slip of the current row of
// Tbl_Cari_Hareket with its lines (Tbl_Hareket_Detay), its account
// (Tbl_Cari_Hareket_Cari) and its VAT breakdown (Tbl_Kdv_Toplam). Every
// change is stored in the movement transaction at once and read back, so the
// line amounts, the totals and the breakdown shown are what the company
// database computed; "Kaydet" commits, "Vazgeç" rolls everything back.
class TFrm_Hareket_Detay : public movements::EntryDialog
{
    Q_OBJECT
public:
    explicit TFrm_Hareket_Detay(QWidget *parent = nullptr);
    ~TFrm_Hareket_Detay() override;

    // The lines' select text, re-attached to the movement each time the window is made.
    static QString linesSql();

    // Header, bound to the movement
    QLineEdit *ed1;             // TARIH
    QComboBox *ed2;             // BORC_ALACAK
    QLineEdit *ed3;             // EVRAK_NO
    QLineEdit *ed4;             // VADE_TARIHI
    ui::RecentValueEdit *ed5;   // OZEL_KOD_1
    ui::RecentValueEdit *ed6;   // OZEL_KOD_2
    ui::RecentValueEdit *ed7;   // OZEL_KOD_3
    QLineEdit *ed8;             // ACIKLAMA
    QLineEdit *edIadeNo;        // IADE_FATURA_NO: a return names the invoice it returns (e-Fatura)
    QLineEdit *edIadeTarihi;    // IADE_FATURA_TARIHI
    QLabel *Label5;             // custom field captions
    QLabel *Label6;
    QLabel *Label7;
    // Account, read only
    QLabel *lblUnvani;
    QLabel *lblAdres1;
    QLabel *lblAdres2;
    QLabel *lblTel1;
    QLabel *lblTel2;
    QLabel *lblFaks;
    QLabel *lblGsm;
    QLabel *lblAlacak;
    QLabel *lblBorc;
    QLabel *lblBakiye;
    QLabel *lblBakiyeDurum;
    // Lines
    QPushButton *btnSatirEkle;    // "Satır Ekle >>"
    QPushButton *btnBosSatirEkle; // "Boş Satır Ekle >>"
    QPushButton *btnSatirSil;     // "<< Satır Sil"
    grid::DataGrid *cxGrid1;      // lines
    // Bottom band
    QPlainTextEdit *edNotlar;     // NOTLAR
    grid::DataGrid *cxGrid2;      // VAT breakdown
    QLineEdit *edToplam;          // TOPLAM
    QLineEdit *edIskontoToplam;   // ISKONTO_TOPLAM
    QLineEdit *edKdvToplam;       // KDV_TOPLAM
    QLineEdit *edGenelToplam;     // TUTAR
    // Button bar
    QPushButton *cxButton1;       // "Yazdır"
    QPushButton *cxButton2;       // "Çıktı Tasarla"
    QPushButton *cxButton3;       // "Kayıt Bilgisi"
    QPushButton *cxButton4;       // "Kaydet"
    QPushButton *cxButton5;       // "Vazgeç"
    QPushButton *btnEFatura;      // "e-Fatura / e-Arşiv XML"

public Q_SLOTS:
    void FormShow() override;
    void SatirEkleClick();
    void BosSatirEkleClick();
    void SatirSilClick();
    void cxButton1Click();
    void cxButton2Click();
    void cxButton3Click();
    void btnEFaturaClick();
    void cxButton4Click();
    void cxButton5Click();
    void RecentPropertiesButtonClick(int listNumber);

public:
    // What every changed cell of a line leads to: the line is stored, and the
    // movement (totals), the account (balance) and the VAT breakdown are read
    // again as the database computed them.
    void lineChanged();
    // Shows the movement's header fields, totals and notes, and the account.
    void loadRecord();
    // Hands what the date editors still hold to the row; false when one holds
    // text that does not read (the message is shown, the focus is on it).
    bool commitOpenEditors();

    void done(int result) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildLayout();
    void wireEditors();
    void setUpLines();
    void setUpBreakdown();
    void setPending(const QString &field, const QVariant &value);
    // Stores the header and reads the movement and its account again.
    void refreshMovementAndAccount();
    void rerunBreakdown();
    void showTotals();
    void loadHeader();
    bool hasMovement() const;
    void discardPending();
    // Before printing, picking and saving: the open cell and the header stored.
    bool settleEdits();
    ui::RecentValueEdit *recentEditor(int listNumber) const;

    struct TypedEditor
    {
        QLineEdit *edit;
        QString field;
    };
    std::vector<TypedEditor> m_dateEditors;
    bool m_loading = false;
    bool m_settled = false;
    bool m_lineQueued = false;
};

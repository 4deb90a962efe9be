#pragma once

#include "InstallmentPlan.h"

#include <QDialog>

#include <array>
#include <optional>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace ui {
class RecentValueEdit;
}

// "Taksit Girişi": splits a sum of the account in Tbl_Cari_Hareket_Cari into
// installments. The terms on the left give a plan on the right
// ("Taksitlendir"), which may be corrected by hand; "Kaydet" writes the full
// sum, the down payment and one movement per installment, with its due date,
// and commits them together. Nothing is written before "Kaydet".
class TFrm_Taksit_Giris : public QDialog
{
    Q_OBJECT
public:
    explicit TFrm_Taksit_Giris(QWidget *parent = nullptr);
    ~TFrm_Taksit_Giris() override;

    // The terms grid, header "CARİ HESAP TAKSİT İŞLEMİ"
    QFrame *cxVerticalGrid1;
    QLineEdit *IslemTarihi;      // "İşlem Tarihi"
    QLineEdit *TaksitTutari;     // "Taksit Tutarı"
    QLineEdit *Pesinat;          // "Peşinat"
    QLineEdit *Aciklama;         // "Açıklama"
    QComboBox *BorcAlacak;       // "B/A"
    QComboBox *Islem;            // "İşlem"
    QLineEdit *IlkTaksitTarihi;  // "İlk Taksit Tarihi"
    QLineEdit *HerAyin;          // "Her Ayın"
    QLineEdit *VadeAraligi;      // "Vade Aralığı"
    QLineEdit *TaksitAdedi;      // "Taksit Adedi"
    QLineEdit *EvrakNo;          // "Evrak No" (under "DİĞER BİLGİLER")
    std::array<ui::RecentValueEdit *, 3> OzelAlan{};
    std::array<QLabel *, 3> OzelAlanCaption{};

    // The plan: "Vade Tarihi", "Taksit Tutarı", with the count and the sum under them.
    QTableWidget *cxGrid1;
    QLabel *footerCount;         // "Taksit Sayısı : n"
    QLabel *footerSum;

    QPushButton *cxButton1;      // "Taksitlendir"
    QPushButton *cxButton2;      // "Kaydet"
    QPushButton *cxButton3;      // "Vazgeç"

    // The plan rows as they stand, the user's corrections included.
    std::vector<movements::Installment> plan() const;

public Q_SLOTS:
    void FormShow();
    void cxButton1Click(); // "Taksitlendir"
    void cxButton2Click(); // "Kaydet"
    void cxButton3Click(); // "Vazgeç"

public:
    // Computes the plan into the list. False, with the plan as it was, when
    // the terms give none (a message says why, except for a sum not above 0).
    bool computePlan();

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    struct Terms
    {
        QDate date;
        db::Decimal total, downPayment;
        QString description, side, kind, documentNo;
        std::array<QString, 3> customCodes;
        movements::InstallmentTerms plan;
    };
    void buildLayout();
    // Every editor read; nothing when one holds text that does not read (it was said).
    std::optional<Terms> readTerms();
    void showPlan(const std::vector<movements::Installment> &rows);
    void updateFooter();
    void warn(const QString &text, QLineEdit *focus);
    // Writes the movements and commits them; on a failure undoes what it posted and rethrows.
    void writeMovements(const Terms &terms, const std::vector<movements::Installment> &rows);

    bool m_shown = false;
};

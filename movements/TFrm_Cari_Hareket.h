#pragma once

#include "GridLayoutCycle.h"

#include <QDialog>

#include <functional>

class QLabel;
class QMenu;
class QPushButton;
class QToolButton;

namespace grid {
class DataGrid;
}

namespace movements {
class AccountPanel;
class RunningBalance;
}

// "Cari Hareket - <title>": lists the movements of Tbl_Cari_Hareket (one
// account's, as its detail) under the account of Tbl_Cari_Hareket_Cari, with
// a running balance in the order shown. Adding and changing happen in the
// entry and invoice windows; deleting happens here and is committed at once.
class TFrm_Cari_Hareket : public QDialog
{
    Q_OBJECT
public:
    explicit TFrm_Cari_Hareket(QWidget *parent = nullptr);
    ~TFrm_Cari_Hareket() override;

    // Whether Shift is held (layout restore and store skip then); tests replace it.
    static std::function<bool()> shiftHeld;

    QLabel *imgBaslik;
    QLabel *lblBaslik;            // "CARİ HESAP HAREKETLERİ"
    QPushButton *btnNotuVar;      // " Notu Var !"
    QToolButton *btnYazdir;       // "Yazdır"
    QToolButton *btnCiktiTasarla; // "Çıktı Tasarla"
    QPushButton *btnExceleAktar;
    QPushButton *btnKapat;        // "<< Kapat"
    QMenu *yazdirMenu;
    QMenu *ciktiTasarlaMenu;
    movements::AccountPanel *accountPanel;

    QPushButton *btnIslemEkle;
    QPushButton *btnFaturaEkle;
    QPushButton *btnIslemGuncelle;
    QPushButton *btnIslemSil;
    QPushButton *btnTumunuSil;
    QPushButton *btnSatirKopyala;
    QPushButton *btnTaksitGirisi;
    QPushButton *btnHareketNotu;  // "Cari Hareket Notu"
    QPushButton *btnKolonGizleGoster;
    QPushButton *btnFiltrelemeIptal;
    QPushButton *btnSiralamaIptal;

    grid::DataGrid *cxGrid1DBBandedTableView1;
    QMenu *gridMenu;
    movements::RunningBalance *runningBalance;
    GridLayoutCycle &layoutCycle() { return m_layout; }

public Q_SLOTS:
    void FormShow();
    void IslemEkleClick();
    void FaturaEkleClick();
    void IslemGuncelleClick();
    void IslemSilClick();
    void TumunuSilClick();
    void SatirKopyalaClick();
    void TaksitGirisiClick();
    void HareketNotuClick();
    void NotuVarClick();
    void KolonGizleGosterClick();
    void FiltrelemeIptalClick();
    void SiralamaIptalClick();
    void ExceleAktarClick();
    void updateNoteButtons();

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    QWidget *buildTitleStrip();
    QWidget *buildToolStrip();
    void setUpGrid();
    QPushButton *button(const QString &text, const char *name, void (TFrm_Cari_Hareket::*slot)());
    void rereadAccount();

    GridLayoutCycle m_layout{QStringLiteral("CariHareket")};
    bool m_shown = false;
};

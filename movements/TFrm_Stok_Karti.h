#pragma once

#include <QDialog>
#include <QTimer>

#include <functional>

class QPushButton;

namespace grid {
class DataGrid;
}

// "Ürün/Hizmet Tanımları": the stock cards of Tbl_Stok_Kart, edited in place
// in the edit transaction, and the pick of a card into the invoice being
// edited. Card work is committed by "&Kaydet" and "<< Kayıt Seç" and undone
// by "&Vazgeç"; a picked line belongs to the invoice and its transaction.
class TFrm_Stok_Karti : public QDialog
{
    Q_OBJECT
public:
    explicit TFrm_Stok_Karti(QWidget *parent = nullptr);
    ~TFrm_Stok_Karti() override;

    // "Excel'den Aktar": the stock import window, opened modally. Set by whoever
    // provides it; while it is empty the button does nothing.
    static std::function<void(QWidget *parent)> importOpener;

    grid::DataGrid *cxGrid1;
    QPushButton *cxButton1; // "Kayıt &Ekle"
    QPushButton *cxButton2; // "Kayıt &Sil"
    QPushButton *cxButton3; // "Excel'den Aktar"
    QPushButton *cxButton4; // "<< Kayıt Seç"
    QPushButton *cxButton5; // "&Kaydet"
    QPushButton *cxButton6; // "&Vazgeç"

public Q_SLOTS:
    void FormShow();
    void cxButton1Click();
    void cxButton2Click();
    void cxButton3Click();
    void cxButton4Click();
    void cxButton5Click();
    void cxButton6Click();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void done(int result) override;

private:
    void discardPending();
    void fetchSome();

    // Reads the rest of the cards a batch at a time while the window is idle, so
    // that the filter row searches all of them, not only those shown first.
    QTimer m_fetch;

    bool m_shown = false;
    bool m_settled = false; // "&Kaydet" stored or "&Vazgeç" undid what was pending
};

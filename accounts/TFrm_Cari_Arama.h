#pragma once

#include <QDialog>

class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;

namespace grid {
class DataGrid;
}

// "Cari Hesap Arama": lists the accounts whose title begins with the typed
// text (Tbl_Cari_Arama) and hands the chosen one on as the search mode of the
// run says: the accounts page moves to it, or a new plain or invoice movement
// is posted for it. "Cari Ekle" starts a new account card from here.
class TFrm_Cari_Arama : public QDialog
{
    Q_OBJECT
public:
    explicit TFrm_Cari_Arama(QWidget *parent = nullptr);
    ~TFrm_Cari_Arama() override;

    QLabel *Label1;         // "Aranacak Cari Ünvan :"
    QLineEdit *Edit1;       // the search text
    QPushButton *Sec;       // "&Seç"
    grid::DataGrid *cxGrid1;
    QPushButton *CariEkle;  // "Cari Ekle"
    QPushButton *Kapat;     // "Kapat"

    // Every way out resets the search mode and closes the search list.
    void done(int result) override;

public Q_SLOTS:
    void FormShow();
    void Edit1Change();
    void SecClick();
    void CariEkleClick();
    void KapatClick();

public:
    // The window sees every key first; true when the key was used up here.
    bool FormKeyDown(QObject *target, QKeyEvent *event);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildLayout();
    QWidget *buildGrid();
    void fitColumns();
    void focusGrid();

    bool m_shown = false;
};

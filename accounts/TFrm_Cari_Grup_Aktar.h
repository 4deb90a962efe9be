#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace accounts {
class GroupTree;
}

namespace grid {
class DataGrid;
}

// "Cari Grup Aktarım": moves accounts from the source group (left tree and
// list) to the target group (right list and tree), the focused one
// ("Tekli Aktar >>", after which the user picks the next one) or every account of the group ("Tümünü Aktar >>"). Each
// move is committed at once; on close the accounts page's list is read again.
class TFrm_Cari_Grup_Aktar : public QDialog
{
    Q_OBJECT
public:
    explicit TFrm_Cari_Grup_Aktar(QWidget *parent = nullptr);
    ~TFrm_Cari_Grup_Aktar() override;

    QLabel *lblBaslik;                // "CARİ HESAP KARTLARI GRUP AKTARIM"
    accounts::GroupTree *cxDBTreeList1; // "Kaynak Cari Grup"
    grid::DataGrid *cxGrid1;          // source accounts
    QPushButton *btnTekliAktar;       // "Tekli Aktar >>"
    QPushButton *btnTumunuAktar;      // "Tümünü Aktar >>"
    grid::DataGrid *cxGrid2;          // target accounts
    accounts::GroupTree *cxDBTreeList2; // "Hedef Cari Grup (Aktarılacak)"
    QLabel *lblNot;
    QPushButton *btnKapat;            // "Kapat"

public Q_SLOTS:
    void FormShow();
    void TekliAktarClick();
    void TumunuAktarClick();

public:
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // Steps 1 and 2 of both moves: false when nothing is to be moved (said when the groups are the same).
    bool mayMove(bool sourceHasAccounts);
    void rereadLists();
    void fitColumns();
    // Whether the user has a row of the source list selected.
    bool hasPickedAccount() const;

    bool m_shown = false;
};

#pragma once

#include <QDialog>

class QAction;
class QMenu;
class QPushButton;
class QToolButton;

namespace accounts {
class GroupTree;
}

// "Cari Grup - İşlemler": the account group tree of Tbl_Cari_Grup, where
// groups are added beside or below the focused one, renamed in place and
// deleted when they hold neither sub-groups nor accounts. Every change is
// posted into the edit transaction at once; "Kaydet" commits them all,
// "Vazgeç" (or any other way of closing) rolls them all back.
class TFrm_Cari_Grup : public QDialog
{
    Q_OBJECT
public:
    explicit TFrm_Cari_Grup(QWidget *parent = nullptr);
    ~TFrm_Cari_Grup() override;

    accounts::GroupTree *cxDBTreeList1;
    QToolButton *btnIslemler;  // "İşlemler"
    QMenu *islemlerMenu;       // also the tree's right-click menu
    QAction *GrupEkle;         // "Grup Ekle"
    QAction *AltGrupEkle;      // "Alt Grup Ekle"
    QAction *GrupSil;          // "Grup Sil"
    QPushButton *cxButton1;    // "Kaydet"
    QPushButton *cxButton2;    // "Vazgeç"

public Q_SLOTS:
    void FormShow();
    void GrupEkleClick();
    void AltGrupEkleClick();
    void GrupSilClick();
    void cxButton1Click(); // "Kaydet"
    void cxButton2Click(); // "Vazgeç"

public:
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // Inserts a group under `parent` (none: top level), posts it and opens its name editor.
    void addGroup(const QVariant &parent);
    void renameGroup(qint64 groupId, const QString &name);
    void discardPending();

    bool m_shown = false;
    bool m_settled = false; // "Kaydet" stored or "Vazgeç" undid what was pending
};

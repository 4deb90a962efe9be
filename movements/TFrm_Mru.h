#pragma once

#include "RecentList.h"

#include <QDialog>

class QLineEdit;
class QListWidget;
class QPushButton;

// The list editor "Otomatik Tamamlama : Ayarlar": the entries of one
// recent-value list, added, changed and deleted by hand. Unlike the
// recent-value editors it never compares entries, so a list may hold the
// same value twice. Closing it, by any way, writes the list box back to the
// list's file.
//
// "Güncelle" and "Sil" set the edit position from the selected entry and
// "Değiştir" writes Edit1 back there. The position is one number for the
// whole run of the program, shared by every list and every window, 0 at
// start: "Değiştir" without a "Güncelle" changes the first entry, and right
// after "Sil" the entry that moved into the deleted one's place.
class TFrm_Mru : public QDialog
{
    Q_OBJECT
public:
    explicit TFrm_Mru(int listNumber, QWidget *parent = nullptr);
    ~TFrm_Mru() override;

    QLineEdit *Edit1;
    QPushButton *btnYeni;     // "Yeni"
    QPushButton *btnGuncelle; // "Güncelle"
    QListWidget *ListBox1;
    QPushButton *btnEkle;     // "Ekle"
    QPushButton *btnDegistir; // "Değiştir"
    QPushButton *btnSil;      // "Sil"
    QPushButton *btnKapat;    // "Kapat"

    int listNumber() const { return m_listNumber; }
    QStringList entries() const;

    static int editPosition();
    // Back to the state at program start (for tests).
    static void resetEditPosition();

public Q_SLOTS:
    void FormShow();
    // Writes the list box to the list's file (nothing for a number that
    // names no list); throws std::runtime_error when it cannot.
    void FormClose();
    void YeniClick();
    void EkleClick();
    void GuncelleClick();
    void DegistirClick();
    void SilClick();
    void KapatClick();

    // Every way of closing ends here: the list is written first, and when it
    // cannot be, the error is shown and the window stays open.
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildLayout();
    // The selected entry's row, -1 with none.
    int selectedRow() const;

    int m_listNumber;
    QString m_path;
    // Keeps the encoding the file was read in for writing it back.
    ui::RecentList m_list;
    bool m_shown = false;
};

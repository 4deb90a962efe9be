#pragma once

#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;

// "Kullanıcı Kayıt Bilgisi": the add and change stamps of the current row of
// Tbl_Cari_Hareket in a disabled four-row grid. The stamps are written by the
// movement windows when they save; a column never stamped shows empty.
class TFrm_Kayit_Bilgisi : public QDialog
{
    Q_OBJECT
public:
    explicit TFrm_Kayit_Bilgisi(QWidget *parent = nullptr);
    ~TFrm_Kayit_Bilgisi() override;

    QFrame *cxDBVerticalGrid1;
    QLabel *cxDBVerticalGrid1EKLEME_TARIH;    // "Ekleme Tarihi"
    QLabel *cxDBVerticalGrid1EKLEYEN;         // "Ekleyen Kullanıcı"
    QLabel *cxDBVerticalGrid1DUZENLEME_TARIH; // "Güncelleme Tarihi"
    QLabel *cxDBVerticalGrid1DUZENLEYEN;      // "Güncelleyen Kullanıcı"
    QPushButton *cxButton1;                   // "Kapat"

    // The shown text of a row (1-4, top to bottom).
    QString rowText(int row) const;

public Q_SLOTS:
    void FormShow();
    void cxButton1Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildLayout();

    bool m_shown = false;
};

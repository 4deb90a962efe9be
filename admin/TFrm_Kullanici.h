#pragma once

#include "RegistryWindow.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QWidget;

namespace admin {
class PropertyRows;
}
namespace grid {
class DataGrid;
}

// The users of every company (KULLANICI in FIRMA.FDB) listed, added, changed
// and deleted, with the administrator flag. Passwords are stored only as
// Argon2id hashes: a password is typed twice when it is set or changed and is
// never shown. At least one administrator always remains, so someone can
// still open these windows.
class TFrm_Kullanici : public admin::RegistryWindow
{
    Q_OBJECT
public:
    explicit TFrm_Kullanici(QWidget *parent = nullptr);
    ~TFrm_Kullanici() override;

    enum class Mode { None, Add, Change };
    Mode mode() const { return m_mode; }

    QTabWidget *cxPageControl1;
    QWidget *cxTabSheet1; // "Kullanıcı Listesi"
    QWidget *cxTabSheet2; // "Kullanıcı Tanımları"
    grid::DataGrid *cxGrid1;
    admin::PropertyRows *cxDBVerticalGrid1;
    QLineEdit *edKullaniciAdi; // "Kullanıcı Adı"
    QLineEdit *edSifre;        // "Şifre"
    QLineEdit *edSifreTekrar;  // "Şifre (Tekrar)"
    QCheckBox *cbYonetici;     // "Yönetici"
    QPushButton *cxButton1;    // "Kullanıcı Ekle"
    QPushButton *cxButton2;    // "Kullanıcı Değiştir"
    QPushButton *cxButton3;    // "Kullanıcı Sil"
    QPushButton *cxButton4;    // "Kaydet"
    QPushButton *cxButton5;    // "Vazgeç"
    QPushButton *cxButton6;    // "Kapat"

public Q_SLOTS:
    void FormShow() override;
    void cxButton1Click();
    void cxButton2Click();
    void cxButton3Click();
    void cxButton4Click();
    void cxButton5Click();
    void cxButton6Click();

public:
    void done(int result) override;

protected:
    bool editingRow() const override;

private:
    void buildLayout();
    admin::RegistryPages pages() const;
    void beginEditing(Mode mode);
    void endEditing();
    void loadRecord();
    void discardPending();
    // Re-reads the list and the sign-in users; the signed-in user stays current there.
    void reread();

    Mode m_mode = Mode::None;
};

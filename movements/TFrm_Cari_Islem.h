#pragma once

#include "EntryForm.h"
#include <QVariant>

#include "ConflictMessage.h"
#include "TypedInput.h"

#include <functional>
#include <vector>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace ui {
class RecentValueEdit;
}

// "Cari Hareket - İşlemler": edits the current row of Tbl_Cari_Hareket and
// shows its account from Tbl_Cari_Hareket_Cari. Every change lands in the
// movement transaction at once; "Kaydet" commits, "Vazgeç" rolls back.
class TFrm_Cari_Islem : public movements::EntryDialog
{
    Q_OBJECT
public:
    explicit TFrm_Cari_Islem(QWidget *parent = nullptr);
    ~TFrm_Cari_Islem() override;

    // The twenty document kinds in the order the list offers them.
    static const QStringList &documentKinds();
    // How the header shows BAKIYE_DURUM.
    static QString balanceStateText(const QString &stored);

    // " İşlem Bilgisi "
    QGroupBox *GroupBox1;
    QLineEdit *ed1;              // TARIH
    QComboBox *ed2;              // BORC_ALACAK
    QComboBox *ed3;              // EVRAK_TIPI
    ui::RecentValueEdit *ed4;    // ACIKLAMA
    QLineEdit *ed5;              // TUTAR
    // " İşlem Detay Bilgileri "
    QGroupBox *GroupBox2;
    QLineEdit *ed6;              // EVRAK_NO
    QLineEdit *ed7;              // VADE_TARIHI
    QLabel *cxDBLabel1;          // VADE
    QLabel *cxDBLabel2;          // VADE_GECEN
    ui::RecentValueEdit *ed8;    // OZEL_KOD_1
    ui::RecentValueEdit *ed9;    // OZEL_KOD_2
    ui::RecentValueEdit *ed10;   // OZEL_KOD_3
    QComboBox *ed11;             // KENDI_CIRO
    QLineEdit *ed12;             // CIRO_EDEN
    QLineEdit *ed13;             // MIKTAR
    ui::RecentValueEdit *ed14;   // BIRIM
    QLineEdit *ed15;             // BIRIM_FIYAT
    ui::RecentValueEdit *ed16;   // BANKA
    ui::RecentValueEdit *ed17;   // SUBE
    QLineEdit *ed18;             // HESAP_NO
    ui::RecentValueEdit *ed19;   // HESAP_SAHIBI
    QPlainTextEdit *ed20;        // NOTLAR
    QLabel *Label11;             // custom field captions
    QLabel *Label14;
    QLabel *Label13;

    // Account header
    QLabel *lblUnvani;
    QLabel *lblAdres1;
    QLabel *lblAdres2;
    QWidget *cxGrid1;            // telephones
    QWidget *cxGrid2;            // totals
    QLabel *lblTel1;
    QLabel *lblTel2;
    QLabel *lblFaks;
    QLabel *lblGsm;
    QLabel *lblAlacak;
    QLabel *lblBorc;
    QLabel *lblBakiye;
    QLabel *lblBakiyeDurum;

    QWidget *cxDBNavigator1;
    QToolButton *navFirst;
    QToolButton *navPrior;
    QToolButton *navNext;
    QToolButton *navLast;

    QPushButton *cxButton1;      // "İşlem Ekle"
    QPushButton *cxButton2;      // "İşlem Sil"
    QPushButton *cxButton3;      // "Kayıt Bilgisi"
    QPushButton *cxButton4;      // "Kaydet"
    QPushButton *cxButton5;      // "Vazgeç"

    // The recent-value editor of a list number (1-8), or null.
    ui::RecentValueEdit *recentEditor(int listNumber) const;

public Q_SLOTS:
    void FormShow() override;
    void cxButton1Click();
    void cxButton2Click();
    void cxButton3Click();
    void cxButton4Click();
    void cxButton5Click();
    void RecentPropertiesButtonClick(int listNumber);
    void NavigatorButtonClick(int button); // 0 first, 1 prior, 2 next, 3 last

public:
    // Shows the current movement and its account in the editors and the header.
    void loadRecord();
    void fillEditors();
    void loadHeader();
    // Hands what the editors of date, amount, quantity, unit price and due date
    // still hold to the row, as accepting them would. False, with the message
    // shown and the focus on the editor, when one holds text that does not read;
    // nothing is handed over then.
    bool commitOpenEditors();
    // Posts the movement, re-reads it and its account (the header follows).
    void refreshMovementAndAccount();
    // Reads the account again, keeping the current movement.
    void rereadAccount();
    // The signed-in user's name for the audit stamps.
    static QString currentUserName();

    void done(int result) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildLayout();
    void wireEditors();
    void setPending(const QString &field, const QVariant &value);
    void acceptRefreshing(const QString &field, const QVariant &value);
    struct TypedEditor
    {
        QLineEdit *edit;
        QString field;
        ui::InputType type;
        bool refreshAfter; // posted and re-read at once, or pending until the next post
    };
    // Hands one typed editor's value to the row; false when its text was refused.
    bool acceptTyped(const TypedEditor &typed);
    // Shows the row's value in a typed editor as the row holds it.
    void showStored(const TypedEditor &typed);
    QString numberFormat(const QString &field) const;
    bool hasMovement() const;
    // Posts the current movement before the cursor leaves it.
    void leaveRow();
    // What "Vazgeç" does to the data: everything since the last commit undone, lists re-read.
    void discardPending();
    void save();
    void addMovement();
    // Runs a step that writes the movement. Another user's change met on the way is
    // explained and the window shows the row as stored (false then), instead of the
    // step going on with values the user never saw.
    bool writeGuarded(const std::function<void()> &step);
    void resolveConflict(const db::RowConflict &conflict);
    // The columns the user edits here, under the captions the window shows.
    QVector<ui::EditedField> editedFields() const;
    QString valueText(const QString &column, const QVariant &value) const;

    bool m_loading = false;
    bool m_settled = false; // "Kaydet" stored or "Vazgeç" undid what was pending
    std::vector<TypedEditor> m_typedEditors;
};

#pragma once

#include "DbError.h"

#include <QDialog>
#include <QHash>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QWidget;

namespace ui {
class RecentValueEdit;
}

// The account card editor: one account (the current row of Tbl_Cari_Kart)
// filled in or changed. Every accepted value is posted and re-read at once
// inside the edit transaction; "Kaydet" commits it, "Vazgeç" rolls back
// everything since the last commit.
class TFrm_Cari_Kart : public QDialog
{
    Q_OBJECT
public:
    explicit TFrm_Cari_Kart(QWidget *parent = nullptr);
    ~TFrm_Cari_Kart() override;

    // Set by the accounts page's "Cari Ekle" and kept for the rest of the run: while set,
    // every account the window opens or adds gets the group selected in the group tree.
    static bool groupPreset;

    QWidget *cxDBVerticalGrid1;
    QComboBox *grupEditor;            // "Cari Grup"
    ui::RecentValueEdit *ozelKodEditor; // "Özel Kod"
    QPlainTextEdit *notlarEditor;     // "Notlar"
    QCheckBox *efaturaKullaniciEditor; // "e-Fatura kullanıcısı"
    QLabel *ozelAlanCaption[3];
    QPushButton *cxButton1;           // "Cari Ekle"
    QPushButton *cxButton2;           // "Kaydet"
    QPushButton *cxButton3;           // "Vazgeç"

    // The text editor of a column (UNVANI, CARI_KODU, ...), or null.
    QLineEdit *textEditor(const QString &field) const;

public Q_SLOTS:
    void FormShow();
    void cxButton1Click();
    void cxButton2Click();
    void cxButton3Click();
    void ozelKodEllipsisClick();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

public:
    // Every way out closes the card dataset.
    void done(int result) override;

private:
    void buildLayout();
    void loadRecord();
    // Posts one field's value and re-reads the row through its refresh statement. False
    // when another user's change stood in the way: the window then shows the card as
    // stored, and says so.
    bool acceptValue(const QString &field, const QVariant &value);
    bool commitOpenEditor();
    void resolveConflict(const db::RowConflict &conflict);
    bool notesChanged() const;
    // A receiver of e-invoices needs a label to send them to; false (and said) when it has none.
    bool eInvoiceLabelAccepted();
    void applyGroupPreset();
    void fillGroups();
    QString recentListPath() const;

    QHash<QString, QLineEdit *> m_textEditors;
    void discardPending();

    bool m_shown = false;
    bool m_loading = false;
    bool m_settled = false; // "Kaydet" stored or "Vazgeç" undid what was pending
    bool m_conflictMet = false; // another user's change stood in the way of a value handed over
};

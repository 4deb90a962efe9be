#pragma once
// The pieces the two movement entry windows ("Cari Hareket - İşlemler" and
// "Fatura/Fiş İşlemler") build alike: captions, the side list, the account
// header's rows, the button bar and the recent-value lists of their editors.
// Internal to movements/.

#include "AccountPanel.h"

#include <QColor>
#include <QDialog>
#include <QString>
#include <QVariant>

#include <functional>
#include <vector>

class QComboBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QWidget;

namespace db {
class Dataset;
}

namespace ui {
class RecentValueEdit;
}

namespace movements {

// A movement entry window: left only through "Kaydet" or "Vazgeç" (no title-bar
// buttons, Esc does nothing); FormShow fills it the first time it is shown.
class EntryDialog : public QDialog
{
public:
    explicit EntryDialog(QWidget *parent = nullptr);

    virtual void FormShow() = 0;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool m_shown = false;
};

} // namespace movements

namespace movements::entry {

// Shows a window modally and frees it once closed.
void runModal(QDialog *window);

// The current movement and its account, as the data module holds them.
db::Dataset *movement();
db::Dataset *account();

bool isEditing(const db::Dataset *ds);
bool hasRow(const db::Dataset *ds);

// A caption left of an editor; bold where the value is required.
QLabel *caption(const QString &text, bool bold = false);
// A right-aligned value label named after its column.
QLabel *valueLabel(const QString &name, const QColor &color = QColor(), bool bold = false);

// "Borç İşlemi", "Alacak İşlemi" and "-" (B, A, -), nothing chosen.
void fillSideBox(QComboBox *combo);

// Makes the telephone and total labels of the account header and lays them
// out in rows under their captions.
// The window's label members the rows are made into.
struct AccountLabelSlots
{
    QLabel **tel1, **tel2, **faks, **gsm;
    QLabel **alacak, **borc, **bakiye, **bakiyeDurum;
};
void addAccountRows(QGridLayout *phones, QGridLayout *totals, const AccountLabelSlots &slots);
// Fills the header: title, two address lines, telephones and totals.
void showAccountHeader(QLabel *title, QLabel *address1, QLabel *address2, const AccountLabels &labels);

// True when there is a movement and its side is chosen; otherwise says
// "İşlem Türü Seçiniz !" and puts the focus on the side list.
bool sideChosen(QComboBox *side, QWidget *parent);
// Reads the movement list again whole and goes back to movement `id`.
void refetchMovement(const QVariant &id);

// The five buttons at the bottom, named cxButton1..5, the first three left and
// the last two right; reached by mouse or key only, never by Tab.
QHBoxLayout *buttonBar(QPushButton *const (&buttons)[5]);

// A recent-value editor and the movement column it writes.
struct RecentField
{
    int list;
    const char *field;
};
using RecentFields = std::vector<RecentField>;
using RecentEditorOf = std::function<ui::RecentValueEdit *(int list)>;

// The captions of custom fields 1-3 as the company named them.
void showCustomCaptions(QLabel *label1, QLabel *label2, QLabel *label3);
void loadRecentLists(const RecentFields &fields, const RecentEditorOf &editorOf);
void saveRecentLists(const RecentFields &fields, const RecentEditorOf &editorOf);
// Typing or choosing in a recent-value editor makes its text pending in the
// row (empty as null); its "..." opens the list.
void wireRecentEditors(QWidget *owner, const RecentFields &fields, const RecentEditorOf &editorOf,
                       const std::function<void(const QString &field, const QVariant &value)> &setPending,
                       const std::function<void(int list)> &openList);

} // namespace movements::entry

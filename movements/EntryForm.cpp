/*
 * Holds the base dialog and the shared helpers for movement entry windows that work on
 * Frm_DataModule's movement and account datasets. EntryDialog runs FormShow on its first show only
 * and ignores Escape. The helpers build parts of the form: account label rows, the debit/credit
 * side combo, the five-button bar and the recent-value editors. They also read and save the shared
 * datasets.
 */
#include "EntryForm.h"

#include "Db.h"
#include "MessageBox.h"
#include "MovementColumns.h"
#include "RecentLists.h"
#include "RecentValueEdit.h"
#include "TFrm_DataModule.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

#include <utility>

namespace movements {

EntryDialog::EntryDialog(QWidget *parent) : QDialog(parent)
{
    // Asking for a title bar with custom hints and no other buttons leaves the window without its
    // close buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
}

void EntryDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Later shows of the same dialog do not run FormShow again.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void EntryDialog::keyPressEvent(QKeyEvent *event)
{
    // Escape is swallowed so that QDialog does not reject the dialog and close it.
    if (event->key() == Qt::Key_Escape)
        return;
    QDialog::keyPressEvent(event);
}

} // namespace movements

namespace movements::entry {

void runModal(QDialog *window)
{
    // The window is freed once it closes, so the caller must not touch the pointer after exec
    // returns.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->exec();
}

db::Dataset *movement()
{
    return Frm_DataModule->Tbl_Cari_Hareket;
}

db::Dataset *account()
{
    return Frm_DataModule->Tbl_Cari_Hareket_Cari;
}

bool isEditing(const db::Dataset *ds)
{
    // True only in the Edit or Insert state.
    return ds->state() == db::DatasetState::Edit || ds->state() == db::DatasetState::Insert;
}

bool hasRow(const db::Dataset *ds)
{
    return ds->isActive() && !ds->isEmpty();
}

namespace {

void makeBold(QWidget *widget)
{
    QFont f = widget->font();
    f.setBold(true);
    widget->setFont(f);
}

} // namespace

QLabel *caption(const QString &text, bool bold)
{
    auto *label = new QLabel(text);
    if (bold)
        makeBold(label);
    return label;
}

QLabel *valueLabel(const QString &name, const QColor &color, bool bold)
{
    auto *label = new QLabel;
    label->setObjectName(name);
    // Always right-aligned. A default, invalid colour leaves the label without a style sheet.
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    if (color.isValid())
        label->setStyleSheet(QStringLiteral("color: %1;").arg(color.name()));
    if (bold)
        makeBold(label);
    return label;
}

void fillSideBox(QComboBox *combo)
{
    QStyle *style = combo->style();
    combo->setPlaceholderText(QStringLiteral("Seçiniz ..."));
    // Item data holds the stored side value: "B" for debit, "A" for credit and "-" for neither.
    combo->addItem(style->standardIcon(QStyle::SP_ArrowRight), QStringLiteral("Borç İşlemi"), QStringLiteral("B"));
    combo->addItem(style->standardIcon(QStyle::SP_ArrowLeft), QStringLiteral("Alacak İşlemi"), QStringLiteral("A"));
    combo->addItem(style->standardIcon(QStyle::SP_DialogNoButton), QStringLiteral("-"), QStringLiteral("-"));
    // No item is selected at first, so the placeholder shows until the user picks a side.
    combo->setCurrentIndex(-1);
}

// Each new label is written both into the caller's slot and into a local AccountLabels. The phone
// labels are plain; the totals are bold and coloured.
void addAccountRows(QGridLayout *phones, QGridLayout *totals, const AccountLabelSlots &slots)
{
    AccountLabels l;
    l.tel1 = *slots.tel1 = new QLabel;
    l.tel2 = *slots.tel2 = new QLabel;
    l.faks = *slots.faks = new QLabel;
    l.gsm = *slots.gsm = new QLabel;
    const std::pair<const char16_t *, QLabel *> phoneRows[] = {
        {u"Telefon 1 :", l.tel1}, {u"Telefon 2 :", l.tel2}, {u"Faks No   :", l.faks}, {u"Gsm No    :", l.gsm}};
    int r = 0;
    for (const auto &[text, label] : phoneRows) {
        phones->addWidget(new QLabel(QString::fromUtf16(text)), r, 0);
        phones->addWidget(label, r++, 1);
    }
    l.alacak = *slots.alacak = valueLabel(QStringLiteral("TOPLAM_ALACAK"), Qt::blue, true);
    l.borc = *slots.borc = valueLabel(QStringLiteral("TOPLAM_BORC"), Qt::red, true);
    l.bakiye = *slots.bakiye = valueLabel(QStringLiteral("TOPLAM_BAKIYE"), QColor(0, 128, 0), true);
    l.bakiyeDurum = *slots.bakiyeDurum = valueLabel(QStringLiteral("BAKIYE_DURUM"));
    const std::pair<const char16_t *, QLabel *> totalRows[] = {
        {u"Alacak :", l.alacak}, {u"Borç :", l.borc}, {u"Bakiye :", l.bakiye}, {u"Bakiye Durum :", l.bakiyeDurum}};
    r = 0;
    for (const auto &[text, label] : totalRows) {
        totals->addWidget(new QLabel(QString::fromUtf16(text)), r, 0);
        totals->addWidget(label, r++, 1);
    }
}

void showAccountHeader(QLabel *title, QLabel *address1, QLabel *address2, const AccountLabels &labels)
{
    // A card opened without its totals (the account movement window's) gets them now.
    Frm_DataModule->readAccountTotals();
    const bool has = hasRow(account());
    auto text = [&](const char *field) {
        return has ? account()->field(QString::fromLatin1(field)).asString() : QString();
    };
    title->setText(text("UNVANI"));
    address1->setText(text("ADRES_1"));
    address2->setText(text("ADRES_2"));
    showAccountValues(account(), labels);
}

// The check reads BORC_ALACAK from the current movement row, not from the combo. With no row, or a
// null side, it warns the user, moves the focus to the combo and returns false.
bool sideChosen(QComboBox *side, QWidget *parent)
{
    if (hasRow(movement()) && !movement()->field(QStringLiteral("BORC_ALACAK")).isNull())
        return true;
    ui::showMessage(QStringLiteral("İşlem Türü Seçiniz !"), QStringLiteral("Uyarı"), ui::MsgIcon::Information,
                    ui::MsgButtons::Ok, parent);
    side->setFocus();
    return false;
}

// After a full refresh the cursor may sit on another row. It is moved back to the given ID only
// when the current row's ID differs.
void refetchMovement(const QVariant &id)
{
    movement()->fullRefresh();
    if (!db::values::equal(movement()->value(QStringLiteral("ID")), id))
        movement()->locate(QStringLiteral("ID"), id);
}

QHBoxLayout *buttonBar(QPushButton *const (&buttons)[5])
{
    int n = 1;
    for (QPushButton *b : buttons) {
        // The buttons are named cxButton1 to cxButton5 in array order.
        b->setObjectName(QStringLiteral("cxButton%1").arg(n++));
        // Not auto-default and focusable only by click, so pressing Enter in a field never presses
        // these buttons.
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::ClickFocus);
        b->setMinimumWidth(95);
    }
    auto *bar = new QHBoxLayout;
    // Buttons 0 to 2 sit on the left and buttons 3 and 4 on the right, with a stretch between
    // them.
    bar->addWidget(buttons[0]);
    bar->addWidget(buttons[1]);
    bar->addWidget(buttons[2]);
    bar->addStretch(1);
    bar->addWidget(buttons[3]);
    bar->addWidget(buttons[4]);
    return bar;
}

void showCustomCaptions(QLabel *label1, QLabel *label2, QLabel *label3)
{
    QLabel *captions[] = {label1, label2, label3};
    // Custom field captions are numbered from 1, so label i shows caption i + 1.
    for (int i = 0; i < 3; ++i)
        captions[i]->setText(customFieldCaption(i + 1));
}

void loadRecentLists(const RecentFields &fields, const RecentEditorOf &editorOf)
{
    // Each recent list is loaded into its editor from its own file; saveRecentLists writes the
    // editors back the same way.
    for (const RecentField &entry : fields)
        editorOf(entry.list)->loadFromFile(recentListFile(entry.list));
}

void saveRecentLists(const RecentFields &fields, const RecentEditorOf &editorOf)
{
    for (const RecentField &entry : fields)
        editorOf(entry.list)->saveToFile(recentListFile(entry.list));
}

void wireRecentEditors(QWidget *owner, const RecentFields &fields, const RecentEditorOf &editorOf,
                       const std::function<void(const QString &, const QVariant &)> &setPending,
                       const std::function<void(int)> &openList)
{
    for (const RecentField &entry : fields) {
        ui::RecentValueEdit *edit = editorOf(entry.list);
        const QString name = QString::fromLatin1(entry.field);
        const int list = entry.list;
        // Typed text and an accepted value both pass through textOrNull to setPending. The
        // connections use owner as their context, so they end when owner is destroyed.
        QObject::connect(edit->comboBox()->lineEdit(), &QLineEdit::textEdited, owner,
                         [setPending, name](const QString &text) { setPending(name, db::values::textOrNull(text)); });
        QObject::connect(edit, &ui::RecentValueEdit::valueAccepted, owner,
                         [setPending, name, edit] { setPending(name, db::values::textOrNull(edit->text())); });
        QObject::connect(edit, &ui::RecentValueEdit::ellipsisClicked, owner, [openList, list] { openList(list); });
    }
}

} // namespace movements::entry

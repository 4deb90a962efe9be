/*
 * Edits one account card row of Tbl_Cari_Kart in a fixed-size modal dialog whose editors are built
 * from the kRows table, one grid row per field. Each editor hands its value over as the user
 * leaves it: acceptValue() edits the row, sets the field and refreshes it, which posts into the
 * shared edit transaction. A row conflict reported there goes to resolveConflict(), which may
 * close the window. m_loading silences the editors' handlers while loadRecord() fills them from
 * the row. "Kaydet" flushes the editors through commitOpenEditor(), checks the group and the
 * e-invoice label, commits retaining and focuses the saved account on the accounts page; "Vazgeç"
 * and any other way of closing roll back through discardPending().
 */
#include "TFrm_Cari_Kart.h"
#include "Accounts.h"

#include "AppPaths.h"
#include "ButtonKey.h"
#include "ConflictMessage.h"
#include "Db.h"
#include "EnterAsTab.h"
#include "MessageBox.h"
#include "Movements.h"
#include "RecentValueEdit.h"
#include "TFrm_DataModule.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

// When set, the shown card and each account added with Cari Ekle take the group current in
// Tbl_Cari_Grup_Liste. It is static and is read by applyGroupPreset().
bool TFrm_Cari_Kart::groupPreset = false;

namespace {

const QString kGroupField = QStringLiteral("CARI_GRUP_ID");
const QString kOzelKodField = QStringLiteral("OZEL_KOD");
const QString kNotesField = QStringLiteral("NOTLAR");
const QString kEInvoiceUserField = QStringLiteral("EFATURA_KULLANICI");
const QString kEInvoiceLabelField = QStringLiteral("EFATURA_ETIKETI");
const QColor kNavy(0, 0, 128);

// Chooses which widget buildLayout() creates for a row: Text a line edit kept in m_textEditors,
// Group the combo, OzelKod the recent-value editor, Notes the memo, Check the checkbox.
enum class Editor { Text, Group, OzelKod, Notes, Check };

// caption is the UTF-16 label text; field is the column name, which also serves as the editor's
// object name and, for text rows, as the key in m_textEditors.
struct CardRow
{
    const char16_t *caption;
    const char *field;
    Editor editor;
};

// The rows of the card, top to bottom; the three custom fields take their captions from the definitions.
const CardRow kRows[] = {
    {u"Cari Ünvanı", "UNVANI", Editor::Text},
    {u"Cari Kodu", "CARI_KODU", Editor::Text},
    {u"Cari Grup", "CARI_GRUP_ID", Editor::Group},
    {u"Yetkili", "YETKILI", Editor::Text},
    {u"Özel Kod", "OZEL_KOD", Editor::OzelKod},
    {u"Adres", "ADRES_1", Editor::Text},
    {u" ", "ADRES_2", Editor::Text},
    {u"İlçe", "ILCE", Editor::Text},
    {u"İl", "IL", Editor::Text},
    {u"Telefon No 1", "TEL_NO_1", Editor::Text},
    {u"Telefon No 2", "TEL_NO_2", Editor::Text},
    {u"Faks No", "FAKS_NO", Editor::Text},
    {u"Gsm No", "GSM_NO", Editor::Text},
    {u"Vergi Dairesi", "VERGI_DAIRESI", Editor::Text},
    {u"Vergi No", "VERGI_NO", Editor::Text},
    {u"e-Fatura", "EFATURA_KULLANICI", Editor::Check},
    {u"e-Fatura etiketi", "EFATURA_ETIKETI", Editor::Text},
    {u"E-Mail Adresi", "EMAIL", Editor::Text},
    {u"Web Adresi", "WEB", Editor::Text},
    {u"Özel Alan 1", "OZEL_ALAN_1", Editor::Text},
    {u"Özel Alan 2", "OZEL_ALAN_2", Editor::Text},
    {u"Özel Alan 3", "OZEL_ALAN_3", Editor::Text},
    {u"Notlar", "NOTLAR", Editor::Notes},
};

// The card dataset shared with the rest of the program; every method here reads and writes the row
// it is on.
db::Dataset *card()
{
    return Frm_DataModule->Tbl_Cari_Kart;
}

} // namespace

// The dialog lives on the stack and is gone as soon as exec() returns.
void accounts::openAccountCard(QWidget *parent)
{
    TFrm_Cari_Kart window(parent);
    window.exec();
}

TFrm_Cari_Kart::TFrm_Cari_Kart(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Frm_Cari_Kart"));
    setWindowTitle(QStringLiteral("Cari Hesap Kartı"));
    // No title-bar buttons: the window is left through its own buttons only.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    buildLayout();
    // The EnterAsTab object is parented to the dialog, so it is deleted together with it.
    new ui::EnterAsTab(this);
    connect(cxButton1, &QPushButton::clicked, this, &TFrm_Cari_Kart::cxButton1Click);
    connect(cxButton2, &QPushButton::clicked, this, &TFrm_Cari_Kart::cxButton2Click);
    connect(cxButton3, &QPushButton::clicked, this, &TFrm_Cari_Kart::cxButton3Click);
    // Insert adds an account and Ctrl+S saves, each through that button's own slot.
    ui::giveKey(cxButton1, QKeySequence(Qt::Key_Insert));
    ui::giveKey(cxButton2, QKeySequence(Qt::CTRL | Qt::Key_S));
    connect(ozelKodEditor, &ui::RecentValueEdit::ellipsisClicked, this, &TFrm_Cari_Kart::ozelKodEllipsisClick);
    // Each handler first compares with the stored value, so leaving an unchanged editor writes
    // nothing to the row; an empty text is stored as null through textOrNull.
    connect(ozelKodEditor, &ui::RecentValueEdit::valueAccepted, this, [this](const QString &value) {
        if (!m_loading && value != card()->field(kOzelKodField).asString())
            acceptValue(kOzelKodField, db::values::textOrNull(value));
    });
    connect(efaturaKullaniciEditor, &QCheckBox::clicked, this, [this](bool checked) {
        if (!m_loading)
            acceptValue(kEInvoiceUserField, checked ? 1 : 0);
    });
    connect(grupEditor, qOverload<int>(&QComboBox::activated), this, [this](int index) {
        if (!m_loading)
            acceptValue(kGroupField, grupEditor->itemData(index));
    });
    // Every text editor gets the same handler; field and editor are captured by value on each
    // pass, so each lambda writes its own column.
    for (auto it = m_textEditors.cbegin(); it != m_textEditors.cend(); ++it) {
        const QString field = it.key();
        QLineEdit *editor = it.value();
        connect(editor, &QLineEdit::editingFinished, this, [this, field, editor] {
            if (!m_loading && editor->text() != card()->field(field).asString())
                acceptValue(field, db::values::textOrNull(editor->text()));
        });
    }
    // QPlainTextEdit has no editingFinished signal, so the memo's focus-out is caught in
    // eventFilter() instead.
    notlarEditor->installEventFilter(this);
}

TFrm_Cari_Kart::~TFrm_Cari_Kart() = default;

// Looks the field up upper-cased, to match the upper-case names in kRows; a field that has no line
// edit gives a null pointer.
QLineEdit *TFrm_Cari_Kart::textEditor(const QString &field) const
{
    return m_textEditors.value(field.toUpper());
}

void TFrm_Cari_Kart::buildLayout()
{
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(6, 6, 6, 6);
    root->setSpacing(6);

    cxDBVerticalGrid1 = new QFrame;
    cxDBVerticalGrid1->setObjectName(QStringLiteral("cxDBVerticalGrid1"));
    auto *gridFrame = static_cast<QFrame *>(cxDBVerticalGrid1);
    gridFrame->setFrameShape(QFrame::StyledPanel);
    gridFrame->setStyleSheet(QStringLiteral(
        "#cxDBVerticalGrid1 { background: white; }"
        "QLabel[rowCaption=\"true\"] { background: #eef1f6; border-bottom: 1px solid #d8dde6; padding-left: 4px; }"
        "QLabel#categoryRow { background: #d9e1ee; font-weight: bold; padding: 3px 4px; }"
        "QLineEdit, QComboBox, QPlainTextEdit { color: #000080; border: none; border-bottom: 1px solid #e3e6ec; }"));
    auto *rows = new QGridLayout(gridFrame);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setHorizontalSpacing(0);
    rows->setVerticalSpacing(0);
    rows->setColumnMinimumWidth(0, 89);
    rows->setColumnStretch(1, 1);

    auto *category = new QLabel(QStringLiteral("CARİ HESAP KARTI :"));
    category->setObjectName(QStringLiteral("categoryRow"));
    rows->addWidget(category, 0, 0, 1, 2);

    // Row 0 holds the category label, so field rows start at 1. customRow counts the OZEL_ALAN_
    // captions in table order, and FormShow() later fills them from the definitions.
    int row = 1;
    int customRow = 0;
    for (const CardRow &cardRow : kRows) {
        auto *caption = new QLabel(QString::fromUtf16(cardRow.caption));
        caption->setProperty("rowCaption", true);
        caption->setFixedWidth(89);
        caption->setMinimumHeight(21);
        rows->addWidget(caption, row, 0);
        const QString field = QString::fromLatin1(cardRow.field);
        QWidget *editor = nullptr;
        switch (cardRow.editor) {
        case Editor::Text: {
            auto *edit = new QLineEdit;
            m_textEditors.insert(field, edit);
            editor = edit;
            // Only these three captions are kept, because their text is replaced on show.
            if (field.startsWith(QLatin1String("OZEL_ALAN_")))
                ozelAlanCaption[customRow++] = caption;
            break;
        }
        case Editor::Group:
            grupEditor = new QComboBox;
            editor = grupEditor;
            break;
        case Editor::OzelKod:
            ozelKodEditor = new ui::RecentValueEdit;
            editor = ozelKodEditor;
            break;
        case Editor::Notes:
            notlarEditor = new QPlainTextEdit;
            notlarEditor->setFixedHeight(64);
            notlarEditor->setTabChangesFocus(true);
            // Enter walks on through the card as everywhere else in it: a habitual Enter
            // must not leave a line break behind as a note. Shift+Enter breaks a line.
            notlarEditor->setProperty("enterAsTab", true);
            editor = notlarEditor;
            break;
        case Editor::Check:
            efaturaKullaniciEditor = new QCheckBox(QStringLiteral("e-Fatura kullanıcısı"));
            editor = efaturaKullaniciEditor;
            break;
        }
        // The field name becomes the editor's object name, so each editor can be found by its
        // column.
        editor->setObjectName(field);
        QPalette pal = editor->palette();
        pal.setColor(QPalette::Text, kNavy);
        editor->setPalette(pal);
        rows->addWidget(editor, row, 1);
        ++row;
    }
    // The stretch after the last row keeps the rows packed at the top when the frame is taller
    // than they are.
    rows->setRowStretch(row, 1);

    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(gridFrame);
    root->addWidget(scroll, 1);

    auto *buttons = new QHBoxLayout;
    cxButton1 = new QPushButton(QStringLiteral("Cari Ekle"));
    cxButton1->setObjectName(QStringLiteral("cxButton1"));
    cxButton2 = new QPushButton(QStringLiteral("Kaydet"));
    cxButton2->setObjectName(QStringLiteral("cxButton2"));
    cxButton3 = new QPushButton(QStringLiteral("Vazgeç"));
    cxButton3->setObjectName(QStringLiteral("cxButton3"));
    for (auto *b : {cxButton1, cxButton2, cxButton3})
        b->setAutoDefault(false);
    buttons->addWidget(cxButton1);
    buttons->addStretch(1);
    buttons->addWidget(cxButton2);
    buttons->addWidget(cxButton3);
    root->addLayout(buttons);
    setFixedSize(353, 494);
}

// The recent Özel Kod values are kept in this settings file: read on show and after the list
// editor, written on save and before the list editor.
QString TFrm_Cari_Kart::recentListPath() const
{
    return data::AppPaths::settingsFile(QStringLiteral("Cari_Ozel_Kod.ini"));
}

void TFrm_Cari_Kart::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TFrm_Cari_Kart::fillGroups()
{
    // The groups flat, in key order, as the list shows them (not as a tree).
    m_loading = true;
    grupEditor->clear();
    db::Query groups(Frm_DataModule->IBTransaction1, QStringLiteral("select PR_ID, PR_NAME from CARI_GRUP order by PR_ID"));
    // open() says whether a first row exists and next() whether another follows. Each group's key
    // is stored as item data, which loadRecord() and the activated handler use.
    for (bool ok = groups.open(); ok; ok = groups.next())
        grupEditor->addItem(groups.value(1).toString(), groups.value(0));
    m_loading = false;
}

void TFrm_Cari_Kart::FormShow()
{
    // The order matters: the groups must be in the combo before applyGroupPreset() and
    // loadRecord() pick one, and loadRecord() runs last so that the editors show the preset group.
    ozelKodEditor->loadFromFile(recentListPath());
    db::Dataset *definitions = Frm_DataModule->Tbl_Tanimlar;
    // With the definitions dataset closed, the three custom captions stay blank.
    for (int i = 0; i < 3; ++i)
        ozelAlanCaption[i]->setText(definitions->isActive()
                                        ? definitions->field(QStringLiteral("CARI_KART_OZEL_ALAN_%1").arg(i + 1)).asString()
                                        : QString());
    fillGroups();
    applyGroupPreset();
    loadRecord();
    textEditor(QStringLiteral("UNVANI"))->setFocus();
}

void TFrm_Cari_Kart::applyGroupPreset()
{
    if (!groupPreset)
        return;
    db::Dataset *groups = Frm_DataModule->Tbl_Cari_Grup_Liste;
    // Without a selected group there is nothing to preset (a key of 0 would name no group).
    if (!groups->isActive() || groups->isEmpty())
        return;
    // The preset is posted into the row right away, inside the edit transaction, so Kaydet stores
    // it and Vazgeç undoes it like any value the user enters.
    card()->edit();
    card()->setValue(kGroupField, groups->field(QStringLiteral("PR_ID")).asInteger());
    card()->post();
}

void TFrm_Cari_Kart::loadRecord()
{
    m_loading = true;
    for (auto it = m_textEditors.cbegin(); it != m_textEditors.cend(); ++it)
        it.value()->setText(card()->field(it.key()).asString());
    ozelKodEditor->setText(card()->field(kOzelKodField).asString());
    notlarEditor->setPlainText(card()->field(kNotesField).asString());
    // Only the value 1 checks the box; null or any other value leaves it clear.
    efaturaKullaniciEditor->setChecked(card()->field(kEInvoiceUserField).asInteger() == 1);
    const QVariant group = card()->value(kGroupField);
    int index = -1;
    // A null group skips the search and leaves index -1, an empty combo; otherwise the last item
    // whose key matches is chosen.
    for (int i = 0; i < grupEditor->count() && !db::values::isNull(group); ++i)
        if (db::values::equal(grupEditor->itemData(i), group))
            index = i;
    grupEditor->setCurrentIndex(index);
    m_loading = false;
}

bool TFrm_Cari_Kart::acceptValue(const QString &field, const QVariant &value)
{
    try {
        card()->edit();
        card()->setValue(field, value);
        // Posts the change inside the edit transaction and re-reads the row.
        card()->refresh();
        return true;
    } catch (const db::ConflictError &e) {
        resolveConflict(e.conflict());
        return false;
    }
}

bool TFrm_Cari_Kart::commitOpenEditor()
{
    // Hands whatever an editor still holds to the record, as leaving it would. After a
    // conflict the editors show the stored card: nothing more is handed over unseen.
    for (auto it = m_textEditors.cbegin(); it != m_textEditors.cend(); ++it)
        if (it.value()->text() != card()->field(it.key()).asString()
            && !acceptValue(it.key(), db::values::textOrNull(it.value()->text())))
            return false;
    if (ozelKodEditor->text() != card()->field(kOzelKodField).asString()
        && !acceptValue(kOzelKodField, db::values::textOrNull(ozelKodEditor->text())))
        return false;
    // The notes are compared and stored through noteOrNull, as in eventFilter(), so a note of
    // blanks stays null.
    if (notesChanged() && !acceptValue(kNotesField, db::values::noteOrNull(notlarEditor->toPlainText())))
        return false;
    return true;
}

void TFrm_Cari_Kart::resolveConflict(const db::RowConflict &conflict)
{
    // Holds for the event being handled (a press of "Kaydet" that took the focus).
    m_conflictMet = true;
    // The zero-delay timer clears the flag once control is back in the event loop, after the event
    // being handled has finished.
    QTimer::singleShot(0, this, [this] { m_conflictMet = false; });
    // A row that is gone cannot be edited any further: the pending changes are rolled back and the
    // window closes.
    if (conflict.rowGone) {
        ui::showRowGone(QStringLiteral("Bu cari kart"), this);
        discardPending();
        reject();
        return;
    }
    // Builds a caption for every field in card order, so the conflict message names fields as the
    // card shows them; the custom fields use their defined captions when these are not blank.
    QVector<ui::EditedField> fields;
    for (const CardRow &row : kRows) {
        const QString field = QString::fromLatin1(row.field);
        QString caption = QString::fromUtf16(row.caption).trimmed();
        if (field == QLatin1String("ADRES_2"))
            caption = QStringLiteral("Adres 2"); // shown captionless under "Adres"
        for (int i = 0; i < 3; ++i)
            if (field == QStringLiteral("OZEL_ALAN_%1").arg(i + 1) && !ozelAlanCaption[i]->text().trimmed().isEmpty())
                caption = ozelAlanCaption[i]->text().trimmed();
        fields.append({field, caption});
    }
    // Own changes the other user left alone go back into the card, shown, for "Kaydet".
    const auto kept = ui::keptChanges(conflict, fields);
    // Example: if this user changed Telefon No 1 and the other user changed only Adres, the phone
    // number is set again on top of the reread row.
    if (!kept.isEmpty()) {
        card()->edit();
        for (const auto &[column, value] : kept)
            card()->setValue(column, value);
    }
    loadRecord();
    // The group is shown by its name taken from the combo; a key that is not in the combo shows as
    // empty.
    const auto valueText = [this](const QString &column, const QVariant &value) {
        if (column != kGroupField)
            return ui::plainValueText(column, value);
        const int index = grupEditor->findData(value);
        return index >= 0 ? grupEditor->itemText(index) : QString();
    };
    ui::showConflict(conflict, fields, valueText, this);
}

bool TFrm_Cari_Kart::notesChanged() const
{
    // A note of blanks and line breaks is stored as no note.
    return !db::values::equal(db::values::noteOrNull(notlarEditor->toPlainText()),
                              db::values::noteOrNull(card()->field(kNotesField).asString()));
}

void TFrm_Cari_Kart::cxButton1Click()
{
    // Text still in an editor goes to the current account first; a conflict there stops the new
    // account from being added.
    if (!commitOpenEditor())
        return;
    // A new blank row is inserted and posted at once, so the new account exists in the edit
    // transaction before anything is typed; Kaydet commits it and Vazgeç rolls it back.
    card()->refresh();
    card()->insert();
    card()->post();
    applyGroupPreset();
    loadRecord();
    textEditor(QStringLiteral("UNVANI"))->setFocus();
}

void TFrm_Cari_Kart::cxButton2Click()
{
    // Pressing the button or moving the focus hands the editor left over to the card:
    // a conflict met there stops the save as one met by commitOpenEditor does.
    if (m_conflictMet)
        return;
    // Moving the focus to Cari Kodu makes the editor being left hand its text over through its own
    // handler, which may meet a conflict and set m_conflictMet.
    textEditor(QStringLiteral("CARI_KODU"))->setFocus();
    if (m_conflictMet || !commitOpenEditor())
        return;
    // A group is required: the save stops before any commit and the combo takes the focus.
    if (card()->field(kGroupField).isNull()) {
        ui::showMessage(QStringLiteral("Bir cari grup seçiniz."), QStringLiteral("Uyarı"), ui::MsgIcon::Warning,
                        ui::MsgButtons::Ok, this);
        grupEditor->setFocus();
        return;
    }
    if (!eInvoiceLabelAccepted())
        return;
    // A row still in Edit or Insert is posted so that the commit covers it.
    if (card()->state() == db::DatasetState::Edit || card()->state() == db::DatasetState::Insert)
        card()->post();
    Frm_DataModule->IBTransaction1->commitRetaining();
    ozelKodEditor->saveToFile(recentListPath());

    // Set after the commit so that done() does not roll the saved card back.
    m_settled = true;

    // The accounts page shows the account's group (in the grouped view) with the account focused.
    const QVariant group = card()->value(kGroupField);
    const QVariant id = card()->value(QStringLiteral("ID"));
    db::Dataset *groups = Frm_DataModule->Tbl_Cari_Grup_Liste;
    db::Dataset *list = Frm_DataModule->Tbl_Cari_Liste;
    // The list is closed before the group is located, so it opens again on the account's group;
    // nothing is reopened when neither dataset of the page is open.
    if (groups->isActive() || list->isActive()) {
        list->close();
        if (groups->isActive())
            groups->locate(QStringLiteral("Pr_Id"), group);
        list->open();
        list->locate(QStringLiteral("Id"), id);
    }
    accept();
}

bool TFrm_Cari_Kart::eInvoiceLabelAccepted()
{
    // Only e-invoice users, whose field holds 1, need a label; every other card passes without a
    // check.
    if (card()->field(kEInvoiceUserField).asInteger() != 1)
        return true;
    // "urn:mail:" and an e-mail-like address, as the registry of e-invoice users gives them.
    static const QRegularExpression label(QStringLiteral("^urn:mail:[^@\\s]+@[^@\\s]+$"),
                                          QRegularExpression::CaseInsensitiveOption);
    // The text is trimmed and matched without regard to case: after the prefix there must be
    // exactly one @, with no blanks on either side of it.
    if (label.match(card()->field(kEInvoiceLabelField).asString().trimmed()).hasMatch())
        return true;
    ui::showMessage(QStringLiteral("e-Fatura kullanıcısı olan carinin e-Fatura etiketini «urn:mail:posta@alanadi.com.tr» "
                                   "biçiminde giriniz."),
                    QStringLiteral("Uyarı"), ui::MsgIcon::Warning, ui::MsgButtons::Ok, this);
    textEditor(kEInvoiceLabelField)->setFocus();
    return false;
}

void TFrm_Cari_Kart::cxButton3Click()
{
    discardPending();
    reject();
}

// Cancels the edit that is not posted, then rolls back retaining, which undoes everything posted
// since the last commit (an inserted blank account too), and refreshes the row.
void TFrm_Cari_Kart::discardPending()
{
    m_settled = true;
    card()->cancel();
    Frm_DataModule->IBTransaction1->rollbackRetaining();
    card()->refresh();
}

// The recent list is saved before the list editor runs and read back after it, so both use the
// same file; the row is then refreshed and shown again.
void TFrm_Cari_Kart::ozelKodEllipsisClick()
{
    ozelKodEditor->saveToFile(recentListPath());
    movements::openRecentListEditor(9, this);
    card()->refresh();
    ozelKodEditor->loadFromFile(recentListPath());
    loadRecord();
}

bool TFrm_Cari_Kart::eventFilter(QObject *watched, QEvent *event)
{
    // The notes memo hands its text to the record when it is left.
    if (watched == notlarEditor && event->type() == QEvent::FocusOut && !m_loading && notesChanged())
        acceptValue(kNotesField, db::values::noteOrNull(notlarEditor->toPlainText()));
    // The event is never consumed here, so the memo still receives its focus-out.
    return QDialog::eventFilter(watched, event);
}

void TFrm_Cari_Kart::keyPressEvent(QKeyEvent *event)
{
    // Esc does not close the card: it is left only through "Kaydet" or "Vazgeç".
    if (event->key() == Qt::Key_Escape)
        return;
    QDialog::keyPressEvent(event);
}

void TFrm_Cari_Kart::done(int result)
{
    // The window is going: an editor that hands its text over as it loses the focus
    // must not reach the record (after an undo it would start a new account).
    m_loading = true;
    // Closed any other way than "Kaydet" or "Vazgeç" (Alt+F4, the window manager): the
    // blank or changed account is undone exactly as "Vazgeç" does, its row lock released.
    if (!m_settled)
        ui::undoOnClose([this] { discardPending(); }, this);
    QDialog::done(result);
    // The card dataset is closed after the dialog has finished, whichever way it ended.
    card()->close();
}

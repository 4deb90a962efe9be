/*
 * Shows, read only, the four add and change stamps of the current Tbl_Cari_Hareket row. kRows
 * drives both steps: buildLayout makes one caption and value label per entry, in table order, and
 * stores each value label in the member pointer at the same index. FormShow then fills those
 * labels once, on the first show, from the field each entry names. openAuditDialog is the entry
 * point; it runs the dialog modally and lets it delete itself on close.
 */
#include "TFrm_Kayit_Bilgisi.h"
#include "AuditDialog.h"

#include "Db.h"
#include "TFrm_DataModule.h"

#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// One grid row: the caption on the left and the movement column it reads.
struct AuditRow
{
    const char16_t *caption;
    const char *field;
};

// The order here must match the four value-label arrays in buildLayout, rowText and FormShow,
// which are indexed by position; a fifth entry needs a fifth label pointer in each.
const AuditRow kRows[] = {
    {u"Ekleme Tarihi", "EKLEME_TARIH"},
    {u"Ekleyen Kullanıcı", "EKLEYEN"},
    {u"Güncelleme Tarihi", "DUZENLEME_TARIH"},
    {u"Güncelleyen Kullanıcı", "DUZENLEYEN"},
};

} // namespace

void movements::openAuditDialog(QWidget *parent)
{
    // Without a parent the active window is used, so the modal dialog still has an owner window;
    // the dialog is freed when it closes, not by the caller.
    auto *dialog = new TFrm_Kayit_Bilgisi(parent ? parent : QApplication::activeWindow());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->exec();
}

TFrm_Kayit_Bilgisi::TFrm_Kayit_Bilgisi(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Frm_Kayit_Bilgisi"));
    setWindowTitle(QStringLiteral("Kullanıcı Kayıt Bilgisi"));
    // No title-bar buttons; "Kapat" (or Escape) closes it.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    buildLayout();
    connect(cxButton1, &QPushButton::clicked, this, &TFrm_Kayit_Bilgisi::cxButton1Click);
}

TFrm_Kayit_Bilgisi::~TFrm_Kayit_Bilgisi() = default;

void TFrm_Kayit_Bilgisi::buildLayout()
{
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(6, 6, 6, 6);
    root->setSpacing(6);

    cxDBVerticalGrid1 = new QFrame;
    cxDBVerticalGrid1->setObjectName(QStringLiteral("cxDBVerticalGrid1"));
    cxDBVerticalGrid1->setFrameShape(QFrame::StyledPanel);
    cxDBVerticalGrid1->setStyleSheet(QStringLiteral(
        "#cxDBVerticalGrid1 { background: white; }"
        "QLabel[rowCaption=\"true\"] { background: #eef1f6; color: black; border-bottom: 1px solid #d8dde6;"
        " border-right: 1px solid #d8dde6; padding-left: 4px; }"
        "QLabel[rowValue=\"true\"] { color: #000080; border-bottom: 1px solid #e3e6ec; padding-left: 4px; }"));
    auto *rows = new QGridLayout(cxDBVerticalGrid1);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setHorizontalSpacing(0);
    rows->setVerticalSpacing(0);
    rows->setColumnStretch(1, 1);
    // Addresses of the members, so the loop can assign the label it creates for row n to the nth
    // member.
    QLabel **values[] = {&cxDBVerticalGrid1EKLEME_TARIH, &cxDBVerticalGrid1EKLEYEN, &cxDBVerticalGrid1DUZENLEME_TARIH,
                         &cxDBVerticalGrid1DUZENLEYEN};
    int row = 0;
    for (const AuditRow &entry : kRows) {
        auto *caption = new QLabel(QString::fromUtf16(entry.caption));
        caption->setProperty("rowCaption", true);
        caption->setFixedWidth(150);
        caption->setMinimumHeight(22);
        rows->addWidget(caption, row, 0);
        auto *value = new QLabel;
        value->setObjectName(QString::fromLatin1(entry.field));
        value->setProperty("rowValue", true);
        value->setMinimumHeight(22);
        rows->addWidget(value, row, 1);
        *values[row] = value;
        rows->setRowStretch(row, 1); // the four rows share the grid's height
        ++row;
    }
    // The grid is only looked at: nothing in it takes the focus or changes.
    cxDBVerticalGrid1->setEnabled(false);
    root->addWidget(cxDBVerticalGrid1, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    cxButton1 = new QPushButton(QStringLiteral("Kapat"));
    cxButton1->setObjectName(QStringLiteral("cxButton1"));
    cxButton1->setMinimumWidth(85);
    buttons->addWidget(cxButton1);
    root->addLayout(buttons);
    setFixedSize(358, 161);
}

QString TFrm_Kayit_Bilgisi::rowText(int row) const
{
    const QLabel *values[] = {cxDBVerticalGrid1EKLEME_TARIH, cxDBVerticalGrid1EKLEYEN, cxDBVerticalGrid1DUZENLEME_TARIH,
                              cxDBVerticalGrid1DUZENLEYEN};
    // Rows count from 1, so row 2 gives values[1], the "Ekleyen Kullanıcı" text; 0, 5 or any other
    // value gives an empty string.
    return row >= 1 && row <= 4 ? values[row - 1]->text() : QString();
}

void TFrm_Kayit_Bilgisi::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The stamps are read on the first show only; a later show keeps the text read then.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TFrm_Kayit_Bilgisi::FormShow()
{
    db::Dataset *movement = Frm_DataModule->Tbl_Cari_Hareket;
    // An inactive or empty dataset has no current row to read, so every value is cleared instead.
    const bool hasRow = movement->isActive() && !movement->isEmpty();
    QLabel *values[] = {cxDBVerticalGrid1EKLEME_TARIH, cxDBVerticalGrid1EKLEYEN, cxDBVerticalGrid1DUZENLEME_TARIH,
                        cxDBVerticalGrid1DUZENLEYEN};
    int i = 0;
    for (const AuditRow &row : kRows)
        values[i++]->setText(hasRow ? movement->field(QString::fromLatin1(row.field)).asString() : QString());
    cxButton1->setFocus();
}

void TFrm_Kayit_Bilgisi::cxButton1Click()
{
    close();
}

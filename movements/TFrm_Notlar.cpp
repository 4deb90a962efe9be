/*
 * Shows and edits the NOTLAR field of the current record in one of three data-module datasets. The
 * dataset is picked by the static kaynak, which openNotes sets before the window is built and
 * FormShow reads on the first show. The window opens read-only; "Not Düzenle" puts the dataset
 * into edit and switches the buttons. "Kaydet" posts and commits IBTransaction while keeping it
 * open, and "Vazgeç" cancels and rolls it back. After either one the movement datasets are re-read
 * and the memo is reloaded from the dataset. m_editing is the single flag that setEditing, done
 * and the Escape handling all check, so the window cannot be closed while a note is open for edit.
 */
#include "TFrm_Notlar.h"

#include "Db.h"
#include "TFrm_DataModule.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

// This is the source until openNotes first runs. After that every window uses the value the last
// openNotes call stored, including a window built directly.
movements::NotesSource TFrm_Notlar::kaynak = movements::NotesSource::AccountList;

namespace {

const QString kNotesField = QStringLiteral("NOTLAR");
const QString kNameField = QStringLiteral("UNVANI");

} // namespace

// kaynak must be set before exec, because FormShow reads it only on the first show. The window
// lives on the stack and is destroyed when exec returns. Without a parent, the active window is
// used instead.
void movements::openNotes(NotesSource source, QWidget *parent)
{
    TFrm_Notlar::kaynak = source;
    TFrm_Notlar window(parent ? parent : QApplication::activeWindow());
    window.exec();
}

TFrm_Notlar::TFrm_Notlar(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Frm_Notlar"));
    setWindowTitle(QStringLiteral("Notlar"));
    // No title-bar buttons: the window is left through "Kapat" (or Escape) only.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    buildLayout();
    connect(btnDuzenle, &QPushButton::clicked, this, &TFrm_Notlar::btnDuzenleClick);
    connect(btnKaydet, &QPushButton::clicked, this, &TFrm_Notlar::btnKaydetClick);
    connect(btnVazgec, &QPushButton::clicked, this, &TFrm_Notlar::btnVazgecClick);
    connect(btnKapat, &QPushButton::clicked, this, &TFrm_Notlar::btnKapatClick);
    setEditing(false);
}

TFrm_Notlar::~TFrm_Notlar() = default;

void TFrm_Notlar::buildLayout()
{
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    auto *header = new QFrame;
    header->setObjectName(QStringLiteral("pnlBaslik"));
    header->setStyleSheet(QStringLiteral("#pnlBaslik { background: white; border-bottom: 1px solid #c8ced8; }"));
    auto *headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(10, 8, 10, 8);
    headerLayout->setSpacing(10);
    imgBaslik = new QLabel;
    imgBaslik->setObjectName(QStringLiteral("imgBaslik"));
    imgBaslik->setPixmap(style()->standardIcon(QStyle::SP_FileDialogDetailedView).pixmap(32, 32));
    imgBaslik->setFixedSize(32, 32);
    headerLayout->addWidget(imgBaslik, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    lblBaslik = new QLabel(QStringLiteral("Notlar Bölümü :"));
    lblBaslik->setObjectName(QStringLiteral("lblBaslik"));
    QFont bold = lblBaslik->font();
    bold.setBold(true);
    lblBaslik->setFont(bold);
    lblAciklama = new QLabel(QStringLiteral("Cari hesaplara ait notların incelendiği bölümdür."));
    lblAciklama->setObjectName(QStringLiteral("lblAciklama"));
    texts->addWidget(lblBaslik);
    texts->addWidget(lblAciklama);
    headerLayout->addLayout(texts, 1);
    root->addWidget(header);

    auto *body = new QVBoxLayout;
    body->setContentsMargins(6, 6, 6, 6);
    cxDBMemo1 = new QPlainTextEdit;
    cxDBMemo1->setObjectName(QStringLiteral("cxDBMemo1"));
    cxDBMemo1->setTabChangesFocus(true);
    body->addWidget(cxDBMemo1, 1);
    root->addLayout(body, 1);

    auto *bar = new QFrame;
    bar->setObjectName(QStringLiteral("pnlAlt"));
    bar->setStyleSheet(QStringLiteral("#pnlAlt { border-top: 1px solid #c8ced8; }"));
    auto *buttons = new QHBoxLayout(bar);
    buttons->setContentsMargins(6, 6, 6, 6);
    btnDuzenle = new QPushButton(QStringLiteral("Not Düzenle"));
    btnDuzenle->setObjectName(QStringLiteral("btnDuzenle"));
    btnKaydet = new QPushButton(QStringLiteral("Kaydet"));
    btnKaydet->setObjectName(QStringLiteral("btnKaydet"));
    btnVazgec = new QPushButton(QStringLiteral("Vazgeç"));
    btnVazgec->setObjectName(QStringLiteral("btnVazgec"));
    btnKapat = new QPushButton(QStringLiteral("Kapat"));
    btnKapat->setObjectName(QStringLiteral("btnKapat"));
    for (auto *b : {btnDuzenle, btnKaydet, btnVazgec, btnKapat}) {
        b->setAutoDefault(false);
        b->setMinimumWidth(85);
    }
    buttons->addWidget(btnDuzenle);
    buttons->addWidget(btnKaydet);
    buttons->addWidget(btnVazgec);
    buttons->addStretch(1);
    buttons->addWidget(btnKapat);
    root->addWidget(bar);
    resize(480, 340);
}

// Returns nullptr only for a value outside the three enumerators.
db::Dataset *TFrm_Notlar::sourceDataset(movements::NotesSource source)
{
    switch (source) {
    case movements::NotesSource::AccountList:
        return Frm_DataModule->Tbl_Cari_Liste;
    case movements::NotesSource::Movement:
        return Frm_DataModule->Tbl_Cari_Hareket;
    case movements::NotesSource::MovementAccount:
        return Frm_DataModule->Tbl_Cari_Hareket_Cari;
    }
    return nullptr;
}

QString TFrm_Notlar::captionFor(movements::NotesSource source)
{
    // The caption names the account also for a movement's notes.
    switch (source) {
    case movements::NotesSource::AccountList:
        return QStringLiteral("Notlar: ") + Frm_DataModule->Tbl_Cari_Liste->field(kNameField).asString()
             + QStringLiteral(" ait notlar.");
    case movements::NotesSource::Movement:
        return QStringLiteral("Notlar: ") + Frm_DataModule->Tbl_Cari_Hareket_Cari->field(kNameField).asString()
             + QStringLiteral(" ait cari hareket notları.");
    case movements::NotesSource::MovementAccount:
        return QStringLiteral("Notlar: ") + Frm_DataModule->Tbl_Cari_Hareket_Cari->field(kNameField).asString()
             + QStringLiteral(" ait notlar.");
    }
    return QString();
}

// FormShow runs once per window, on the first show. Showing the window again does not reload the
// dataset or the memo.
void TFrm_Notlar::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

// The dataset is chosen before loadMemo runs, because loadMemo reads m_dataset.
void TFrm_Notlar::FormShow()
{
    m_dataset = sourceDataset(kaynak);
    setWindowTitle(captionFor(kaynak));
    setEditing(false);
    loadMemo();
}

void TFrm_Notlar::loadMemo()
{
    // With no dataset, or a closed one, the memo is emptied rather than left with text from
    // before.
    cxDBMemo1->setPlainText(m_dataset && m_dataset->isActive() ? m_dataset->field(kNotesField).asString() : QString());
}

// Kaydet and Vazgeç are enabled exactly when Not Düzenle and Kapat are disabled. Together with
// done this keeps the only way out of editing through saving or cancelling.
void TFrm_Notlar::setEditing(bool editing)
{
    m_editing = editing;
    cxDBMemo1->setReadOnly(!editing);
    btnDuzenle->setEnabled(!editing);
    btnKapat->setEnabled(!editing);
    btnKaydet->setEnabled(editing);
    btnVazgec->setEnabled(editing);
}

void TFrm_Notlar::btnDuzenleClick()
{
    // Covers a press before the first show, when m_dataset is still unset.
    if (!m_dataset)
        FormShow();
    m_dataset->edit();
    setEditing(true);
    cxDBMemo1->setFocus();
    cxDBMemo1->moveCursor(QTextCursor::End);
}

// The memo text is taken first, stored through db::values::noteOrNull, posted and committed.
// Reloading the memo after the refresh shows the value as the database now holds it.
void TFrm_Notlar::btnKaydetClick()
{
    const QString text = cxDBMemo1->toPlainText();
    m_dataset->edit(); // no-op when already editing
    m_dataset->setValue(kNotesField, db::values::noteOrNull(text));
    m_dataset->post();
    Frm_DataModule->IBTransaction->commitRetaining();
    rereadMovements();
    loadMemo();
    setEditing(false);
}

// The rollback undoes everything pending in IBTransaction, not only the note. The reload then
// shows the stored value again.
void TFrm_Notlar::btnVazgecClick()
{
    m_dataset->cancel();
    Frm_DataModule->IBTransaction->rollbackRetaining();
    rereadMovements();
    loadMemo();
    setEditing(false);
}

// Only open datasets are refreshed, so a source that is closed is not opened as a side effect.
void TFrm_Notlar::rereadMovements()
{
    if (Frm_DataModule->Tbl_Cari_Hareket->isActive())
        Frm_DataModule->Tbl_Cari_Hareket->fullRefresh();
    if (Frm_DataModule->Tbl_Cari_Hareket_Cari->isActive())
        Frm_DataModule->Tbl_Cari_Hareket_Cari->fullRefresh();
}

void TFrm_Notlar::btnKapatClick()
{
    close();
}

// Escape goes through the Kapat button's enabled state, so it has no effect in edit mode.
void TFrm_Notlar::keyPressEvent(QKeyEvent *event)
{
    // Escape is "Kapat", and like it does nothing while a note is being edited.
    if (event->key() == Qt::Key_Escape) {
        if (btnKapat->isEnabled())
            btnKapatClick();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Closing by any route, such as reject or close, is ignored while editing. The window stays open
// until Kaydet or Vazgeç clears m_editing.
void TFrm_Notlar::done(int result)
{
    if (m_editing)
        return;
    QDialog::done(result);
}

/*
 * Runs the user list over the company data module's Tbl_Kullanici dataset. The constructor opens
 * the dataset and binds the grid; the list-page buttons start adding, changing or deleting a user.
 * Kaydet checks the editors, then writes the row and commits through registry(). m_mode records
 * whether a row is being edited: beginEditing loads the current row into the editors, and
 * endEditing clears the passwords and returns to the list. Adding posts a row before the editors
 * open, so Vazgeç, or closing while editing, rolls the transaction back and reopens the dataset.
 * Each commit is followed by reread, which refreshes both this list and Tbl_Kullanicilar.
 */
#include "TFrm_Kullanici.h"
#include "Admin.h"
#include "PropertyRows.h"
#include "RegistryWindow.h"

#include "CompanyRegistry.h"
#include "Crypto.h"
#include "DataGrid.h"
#include "Db.h"
#include "EnterAsTab.h"
#include "MessageBox.h"
#include "TFrm_DataModule_Firma.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

const QString kName = QStringLiteral("KULLANICI_ADI");
const QString kPassword = QStringLiteral("SIFRE");
const QString kAdmin = QStringLiteral("YONETICI");
// YONETICI is stored as the text "True" or "False"; each check compares against these strings.
const QString kTrue = QStringLiteral("True");
const QString kFalse = QStringLiteral("False");
// What the list shows for every password: never anything derived from it.
const QString kHidden = QStringLiteral("●●●●●●");

// Every method reaches the dataset through Frm_DataModule_Firma, so the data module must exist
// before this window is built.
db::Dataset *users()
{
    return Frm_DataModule_Firma->Tbl_Kullanici;
}

using admin::info;
using admin::registry;

} // namespace

void admin::openUsers(QWidget *parent)
{
    TFrm_Kullanici window(parent);
    window.exec();
}

TFrm_Kullanici::TFrm_Kullanici(QWidget *parent) : admin::RegistryWindow(parent)
{
    setObjectName(QStringLiteral("Frm_Kullanici"));
    setWindowTitle(QStringLiteral("Kullanıcı Bilgisi"));
    buildLayout();
    new ui::EnterAsTab(this);
    connect(cxButton1, &QPushButton::clicked, this, &TFrm_Kullanici::cxButton1Click);
    connect(cxButton2, &QPushButton::clicked, this, &TFrm_Kullanici::cxButton2Click);
    connect(cxButton3, &QPushButton::clicked, this, &TFrm_Kullanici::cxButton3Click);
    connect(cxButton4, &QPushButton::clicked, this, &TFrm_Kullanici::cxButton4Click);
    connect(cxButton5, &QPushButton::clicked, this, &TFrm_Kullanici::cxButton5Click);
    connect(cxButton6, &QPushButton::clicked, this, &TFrm_Kullanici::cxButton6Click);
    // The dataset is opened here and closed in done(), so it stays open only while the window
    // lives.
    users()->open();
    cxGrid1->setDataset(users());
    // The window starts on the list page with m_mode None.
    endEditing();
}

TFrm_Kullanici::~TFrm_Kullanici() = default;

void TFrm_Kullanici::buildLayout()
{
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(6, 6, 6, 6);
    cxPageControl1 = new QTabWidget;
    cxPageControl1->setObjectName(QStringLiteral("cxPageControl1"));
    root->addWidget(cxPageControl1, 1);

    cxTabSheet1 = new QWidget;
    cxTabSheet1->setObjectName(QStringLiteral("cxTabSheet1"));
    auto *listPage = new QVBoxLayout(cxTabSheet1);
    cxGrid1 = new grid::DataGrid;
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    grid::Column name(kName, QStringLiteral("Kullanıcı Adı"), 180);
    grid::Column password(kPassword, QStringLiteral("Şifre"), 120);
    // The provider ignores the stored value, so the column shows the same mask for every row.
    password.textProvider = [](const QVariant &) { return kHidden; };
    password.filterable = false;
    cxGrid1->setColumns({name, password});
    cxGrid1->setFilterRowVisible(false);
    cxGrid1->setFooterVisible(false);
    listPage->addWidget(cxGrid1, 1);
    cxButton1 = new QPushButton(QStringLiteral("Kullanıcı Ekle"));
    cxButton2 = new QPushButton(QStringLiteral("Kullanıcı Değiştir"));
    cxButton3 = new QPushButton(QStringLiteral("Kullanıcı Sil"));
    listPage->addLayout(admin::listButtonRow({cxButton1, cxButton2, cxButton3}));
    cxPageControl1->addTab(cxTabSheet1, QStringLiteral("Kullanıcı Listesi"));

    cxTabSheet2 = new QWidget;
    cxTabSheet2->setObjectName(QStringLiteral("cxTabSheet2"));
    auto *editPage = new QVBoxLayout(cxTabSheet2);
    auto *note = new QLabel(QStringLiteral("Uyarı : Tam erişim için \"Yönetici\" seçeneğini işaretleyiniz."));
    note->setObjectName(QStringLiteral("lblUyari"));
    note->setStyleSheet(QStringLiteral("background: #fff8d8; border: 1px solid #e8d890; padding: 4px;"));
    editPage->addWidget(note);
    cxDBVerticalGrid1 = new admin::PropertyRows(110);
    edKullaniciAdi = new QLineEdit;
    edKullaniciAdi->setObjectName(kName);
    edKullaniciAdi->setMaxLength(50);
    edSifre = new QLineEdit;
    edSifre->setObjectName(kPassword);
    edSifreTekrar = new QLineEdit;
    edSifreTekrar->setObjectName(QStringLiteral("SIFRE_TEKRAR"));
    for (QLineEdit *e : {edSifre, edSifreTekrar}) {
        e->setEchoMode(QLineEdit::Password);
        e->setMaxLength(128);
    }
    cbYonetici = new QCheckBox;
    cbYonetici->setObjectName(kAdmin);
    cxDBVerticalGrid1->addRow(QStringLiteral("Kullanıcı Adı"), edKullaniciAdi, admin::PropertyRows::kRequired);
    cxDBVerticalGrid1->addRow(QStringLiteral("Şifre"), edSifre, admin::PropertyRows::kRequired);
    cxDBVerticalGrid1->addRow(QStringLiteral("Şifre (Tekrar)"), edSifreTekrar, admin::PropertyRows::kRequired);
    cxDBVerticalGrid1->addRow(QStringLiteral("Yönetici"), cbYonetici, admin::PropertyRows::kRequired);
    cxDBVerticalGrid1->finish();
    editPage->addWidget(cxDBVerticalGrid1, 1);
    editPage->addLayout(admin::saveCancelRow(&cxButton4, &cxButton5));
    cxPageControl1->addTab(cxTabSheet2, QStringLiteral("Kullanıcı Tanımları"));

    root->addLayout(admin::closeRow(&cxButton6));

    admin::nameButtons({cxButton1, cxButton2, cxButton3, cxButton4, cxButton5, cxButton6});
    resize(420, 330);
}

void TFrm_Kullanici::FormShow()
{
    cxGrid1->setFocus();
}

void TFrm_Kullanici::loadRecord()
{
    edKullaniciAdi->setText(users()->field(kName).asString());
    // The stored hash never reaches an editor: empty fields keep the password as it is.
    edSifre->clear();
    edSifreTekrar->clear();
    // Any stored value other than "True", null included, leaves the box unticked.
    cbYonetici->setChecked(users()->field(kAdmin).asString() == kTrue);
}

void TFrm_Kullanici::beginEditing(Mode mode)
{
    m_mode = mode;
    admin::showEditing(pages(), true);
    loadRecord();
    edKullaniciAdi->setFocus();
    edKullaniciAdi->selectAll();
}

void TFrm_Kullanici::endEditing()
{
    m_mode = Mode::None;
    edSifre->clear();
    edSifreTekrar->clear();
    admin::showEditing(pages(), false);
}

void TFrm_Kullanici::cxButton1Click()
{
    // The new row is posted at once and takes its key; it is not an administrator until ticked.
    try {
        users()->insert();
        users()->setValue(kAdmin, kFalse);
        users()->post();
    } catch (const db::DbError &e) {
        // Cancel drops the insert that could not be posted, so the dataset does not stay in insert
        // state.
        users()->cancel();
        ui::showError(QStringLiteral("Yeni kullanıcı eklenemedi."), e, this);
        return;
    }
    beginEditing(Mode::Add);
}

void TFrm_Kullanici::cxButton2Click()
{
    if (users()->isEmpty()) {
        info(QStringLiteral("Değiştirilecek kullanici kaydı bulunamadı !"), this);
        return;
    }
    beginEditing(Mode::Change);
}

void TFrm_Kullanici::cxButton3Click()
{
    // A lone user cannot be deleted. With a recordCount of 1, only the message appears.
    if (users()->recordCount() < 2) {
        info(QStringLiteral("Tek Kullanıcıda Silme İşlemi Yapılamaz !"), this);
        return;
    }
    const QVariant id = users()->value(QStringLiteral("ID"));
    // Runs only when the current row is an administrator. A count of 0 for the other
    // administrators means this row is the last one, so deletion is refused.
    if (users()->field(kAdmin).asString() == kTrue && data::administratorCount(registry(), id) == 0) {
        info(QStringLiteral("Son yönetici silinemez. Önce başka bir kullanıcıyı yönetici yapınız."), this);
        return;
    }
    // Tbl_Kullanicilar's current row is the signed-in user, so its ID is compared with the row
    // about to be deleted.
    if (db::values::equal(Frm_DataModule_Firma->Tbl_Kullanicilar->value(QStringLiteral("ID")), id)) {
        info(QStringLiteral("Programa giriş yapmış olan kullanıcı silinemez."), this);
        return;
    }
    if (ui::showMessage(QStringLiteral("Kullanıcı kaydını silmek istiyor musunuz ?"), QStringLiteral("Bilgi"),
                        ui::MsgIcon::Warning, ui::MsgButtons::YesNo, this)
        != ui::MsgAnswer::Yes)
        return;
    // A confirmed deletion lasts: it is committed at once, not left for some later save.
    try {
        users()->deleteRecord();
        registry()->commitRetaining();
    } catch (const db::DbError &e) {
        // After the rollback, fullRefresh brings the grid back in line with the database,
        // including the row that could not be deleted.
        registry()->rollbackRetaining();
        users()->fullRefresh();
        ui::showError(QStringLiteral("Kullanıcı silinemedi."), e, this);
        return;
    }
    reread();
}

void TFrm_Kullanici::cxButton4Click()
{
    const QString name = edKullaniciAdi->text().trimmed();
    const QString password = edSifre->text();
    // The password is kept only in change mode with both fields empty. Changing with both empty
    // keeps it. Changing with the first field empty and "x" in the second refuses the save on the
    // next check. Adding with both empty is refused too.
    const bool keepPassword = m_mode == Mode::Change && password.isEmpty() && edSifreTekrar->text().isEmpty();
    if (name.isEmpty() || (password.isEmpty() && !keepPassword)) {
        info(QStringLiteral("Kullanıcı Adı ve Şifre  Boş Bırakılamaz !"), this);
        edKullaniciAdi->setFocus();
        return;
    }
    // Skipped when the password is kept. Otherwise the repeat must match exactly; no trimming is
    // done here.
    if (!keepPassword && password != edSifreTekrar->text()) {
        info(QStringLiteral("Girilen iki şifre aynı değil. Şifreyi iki kez aynı yazınız."), this);
        edSifreTekrar->clear();
        edSifre->setFocus();
        edSifre->selectAll();
        return;
    }
    // The ID is read before the save, so the row can be found again after reread.
    const QVariant id = users()->value(QStringLiteral("ID"));
    // The current row's ID is passed so that a user keeping their own name does not count as a
    // clash.
    if (data::userNameInUse(registry(), name, id)) {
        info(QStringLiteral("Bu kullanıcı adı zaten var. Lütfen başka bir kullanıcı adı giriniz."), this);
        edKullaniciAdi->setFocus();
        edKullaniciAdi->selectAll();
        return;
    }
    // Applies only when an administrator is being unticked. The box is ticked again below, so a
    // retry does not hit the same refusal.
    if (!cbYonetici->isChecked() && users()->field(kAdmin).asString() == kTrue
        && data::administratorCount(registry(), id) == 0) {
        info(QStringLiteral("Son yöneticinin yönetici yetkisi kaldırılamaz. Önce başka bir kullanıcıyı yönetici yapınız."),
             this);
        cbYonetici->setChecked(true);
        cbYonetici->setFocus();
        return;
    }
    try {
        users()->edit();
        users()->setValue(kName, name);
        if (!keepPassword)
            users()->setValue(kPassword, crypto::hashPassword(password));
        users()->setValue(kAdmin, cbYonetici->isChecked() ? kTrue : kFalse);
        users()->post();
        // Committed at once, so the new name, password and flag take effect without any later
        // save.
        registry()->commitRetaining();
    } catch (const db::DbError &e) {
        // The row stays as it was posted before this press; the user may try again or undo.
        users()->cancel();
        ui::showError(QStringLiteral("Kullanıcı kaydedilemedi."), e, this);
        return;
    }
    endEditing();
    reread();
    // reread may move the current row, so the saved user is located again by the ID read earlier.
    users()->locate(QStringLiteral("ID"), id);
}

void TFrm_Kullanici::cxButton5Click()
{
    discardPending();
    endEditing();
}

void TFrm_Kullanici::discardPending()
{
    // Cancel, rollback, then close and reopen. An added row that was posted but never committed
    // disappears from the dataset as well as from the transaction.
    users()->cancel();
    registry()->rollbackRetaining();
    users()->close();
    users()->open();
}

void TFrm_Kullanici::reread()
{
    users()->fullRefresh();
    // The sign-in dataset is re-read too, so renames and new passwords reach it, while its current
    // row stays on the signed-in user.
    admin::rereadKeepingCurrent(Frm_DataModule_Firma->Tbl_Kullanicilar);
}

void TFrm_Kullanici::cxButton6Click()
{
    // The window cannot be closed with Kapat while the list has no users.
    if (users()->isEmpty()) {
        ui::showMessage(QStringLiteral("Kullanıcı ekleyiniz"), QString(), ui::MsgIcon::Information, ui::MsgButtons::Ok,
                        this);
        return;
    }
    accept();
}

admin::RegistryPages TFrm_Kullanici::pages() const
{
    return {cxPageControl1, cxTabSheet1, cxTabSheet2, cxDBVerticalGrid1, cxButton4, cxButton5, cxButton6};
}

bool TFrm_Kullanici::editingRow() const
{
    return m_mode != Mode::None;
}

void TFrm_Kullanici::done(int result)
{
    // Closed another way while adding or changing: undone as "Vazgeç" does.
    if (m_mode != Mode::None) {
        ui::undoOnClose([this] { discardPending(); }, this);
        // m_mode is cleared before QDialog::done, so editingRow() reports false from here on.
        m_mode = Mode::None;
    }
    QDialog::done(result);
    // Closed only after the dialog has finished, matching the open in the constructor.
    users()->close();
}

/*
 * Runs the companies window over the data module's Tbl_Firma_Tim dataset, with a list page of
 * companies and an edit page of their fields. Adding posts an empty row first, then opens the edit
 * page. Saving checks the code, creates a database file under a recorded name for a new company,
 * writes the row and commits retaining in the registry transaction. Cancelling, or closing while
 * editing, rolls back what is pending and reopens the list. m_mode says whether a row is being
 * added or changed, and it decides which page and buttons are live.
 */
#include "TFrm_Firma_Tanimlari.h"
#include "Admin.h"
#include "PropertyRows.h"
#include "RegistryWindow.h"

#include "CompanyDatabase.h"
#include "CompanyFiles.h"
#include "CompanyRegistry.h"
#include "DataGrid.h"
#include "Db.h"
#include "DbSettings.h"
#include "EnterAsTab.h"
#include "MessageBox.h"
#include "TFrm_DataModule_Firma.h"
#include "UnfinishedDatabases.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <memory>
#include <stdexcept>

namespace {

const QString kCode = QStringLiteral("FIRMA_KODU");
const QString kDataName = QStringLiteral("DATA_YOL");
const QString kNotes = QStringLiteral("NOTLAR");

// One edit-page row: its caption and the table column it edits. The column name also becomes the
// editor's object name and its key in m_editors.
struct Row
{
    const char16_t *caption;
    const char *field;
};

// The rows of the edit page, top to bottom (district, province, postcode and the
// second phone are kept in the table but not offered here).
const Row kRows[] = {
    {u"Firma Kodu", "FIRMA_KODU"},       {u"Firma Ünvanı", "UNVANI"},        {u"Adresi", "ADRES_1"},
    {u"Adres Devamı", "ADRES_2"},        {u"Telefon No", "TELEFON_1"},       {u"Faks No", "FAKS"},
    {u"Gsm No", "GSM"},                  {u"Vergi Dairesi", "VERGI_DAIRESI"}, {u"Vergi No", "VERGI_NO"},
    {u"Web Adresi", "WEB_ADRESI"},       {u"E-Mail Adresi", "EMAIL_ADRESI"}, {u"Banka Adı", "OZEL_ALAN_1"},
    {u"Banka Şube", "OZEL_ALAN_2"},      {u"Şube Kodu", "OZEL_ALAN_3"},      {u"Hesap No", "OZEL_ALAN_4"},
    {u"Notlar", "NOTLAR"},               {u"Veri Tabanı Adı", "DATA_YOL"},
};

// The dataset belongs to the data module, not to this window; done closes it on the way out.
db::Dataset *companies()
{
    return Frm_DataModule_Firma->Tbl_Firma_Tanim;
}

using admin::info;
using admin::registry;

} // namespace

// The window lives on the stack, so it is destroyed as soon as exec returns.
void admin::openCompanies(QWidget *parent)
{
    TFrm_Firma_Tanimlari window(parent);
    window.exec();
}

TFrm_Firma_Tanimlari::TFrm_Firma_Tanimlari(QWidget *parent) : admin::RegistryWindow(parent)
{
    setObjectName(QStringLiteral("Frm_Firma_Tanimlari"));
    setWindowTitle(QStringLiteral("Firma Bilgisi"));
    buildLayout();
    new ui::EnterAsTab(this);
    connect(cxButton1, &QPushButton::clicked, this, &TFrm_Firma_Tanimlari::cxButton1Click);
    connect(cxButton2, &QPushButton::clicked, this, &TFrm_Firma_Tanimlari::cxButton2Click);
    connect(cxButton3, &QPushButton::clicked, this, &TFrm_Firma_Tanimlari::cxButton3Click);
    connect(cxButton4, &QPushButton::clicked, this, &TFrm_Firma_Tanimlari::cxButton4Click);
    connect(cxButton5, &QPushButton::clicked, this, &TFrm_Firma_Tanimlari::cxButton5Click);
    // The dataset is opened before the grid is bound to it. endEditing then starts the window on
    // the list page with only the list side live.
    companies()->open();
    cxGrid1->setDataset(companies());
    endEditing();
}

TFrm_Firma_Tanimlari::~TFrm_Firma_Tanimlari() = default;

QLineEdit *TFrm_Firma_Tanimlari::editor(const QString &field) const
{
    // Keys are stored upper-case, as kRows spells them, so a lower-case field name finds the same
    // editor. NOTLAR and unknown names give null.
    return m_editors.value(field.toUpper());
}

void TFrm_Firma_Tanimlari::buildLayout()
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
    cxGrid1->setColumns({grid::Column(kCode, QStringLiteral("Firma Kodu"), 100),
                         grid::Column(QStringLiteral("UNVANI"), QStringLiteral("Firma Ünvanı"), 260),
                         grid::Column(kDataName, QStringLiteral("Veri Tabanı Adı"), 140)});
    cxGrid1->setFilterRowVisible(false);
    cxGrid1->setFooterVisible(false);
    listPage->addWidget(cxGrid1, 1);
    cxButton1 = new QPushButton(QStringLiteral("Firma Ekle"));
    cxButton2 = new QPushButton(QStringLiteral("Firma Değiştir"));
    listPage->addLayout(admin::listButtonRow({cxButton1, cxButton2}));
    cxPageControl1->addTab(cxTabSheet1, QStringLiteral("Firma Listesi"));

    cxTabSheet2 = new QWidget;
    cxTabSheet2->setObjectName(QStringLiteral("cxTabSheet2"));
    auto *editPage = new QVBoxLayout(cxTabSheet2);
    cxDBVerticalGrid1 = new admin::PropertyRows(110);
    for (const Row &row : kRows) {
        const QString field = QString::fromLatin1(row.field);
        const QString caption = QString::fromUtf16(row.caption);
        // NOTLAR gets a multi-line editor kept out of m_editors, so loadRecord and storeRecord
        // handle it on their own. Tab moves focus instead of inserting a tab.
        if (field == kNotes) {
            notlarEditor = new QPlainTextEdit;
            notlarEditor->setObjectName(kNotes);
            notlarEditor->setFixedHeight(54);
            notlarEditor->setTabChangesFocus(true);
            cxDBVerticalGrid1->addRow(caption, notlarEditor);
            continue;
        }
        auto *edit = new QLineEdit;
        edit->setObjectName(field);
        m_editors.insert(field, edit);
        QColor header;
        // The code gets a red header and a length cap. The database name is display-only and never
        // takes focus; only the save path sets it.
        if (field == kCode) {
            header = admin::PropertyRows::kRequired;
            edit->setMaxLength(data::kCompanyCodeLength);
        } else if (field == kDataName) {
            header = admin::PropertyRows::kReadOnly;
            edit->setReadOnly(true);
            edit->setFocusPolicy(Qt::NoFocus);
        }
        cxDBVerticalGrid1->addRow(caption, edit, header);
    }
    cxDBVerticalGrid1->finish();
    editPage->addWidget(cxDBVerticalGrid1, 1);
    auto *note = new QLabel(QStringLiteral("Uyarı : Firma Kodunu boş bırakmayınız."));
    note->setObjectName(QStringLiteral("lblUyari"));
    note->setStyleSheet(QStringLiteral("color: #c00000;"));
    editPage->addWidget(note);
    editPage->addLayout(admin::saveCancelRow(&cxButton3, &cxButton4));
    cxPageControl1->addTab(cxTabSheet2, QStringLiteral("Firma Tanımları"));

    root->addLayout(admin::closeRow(&cxButton5));

    admin::nameButtons({cxButton1, cxButton2, cxButton3, cxButton4, cxButton5});
    resize(520, 560);
}

void TFrm_Firma_Tanimlari::FormShow()
{
    // The folder is read once per opening and serves both the leftover cleanup and new database
    // files.
    m_folder = data::DbSettings::databaseFolder();
    // Databases left by an add that stopped before its commit are removed here, and any that could
    // not be removed are reported.
    removeLeftovers(true);
    cxGrid1->setFocus();
}

void TFrm_Firma_Tanimlari::removeLeftovers(bool report)
{
    try {
        const data::UnfinishedCleanup done =
            data::removeUnfinishedDatabases(registry()->database(), m_folder, data::DbSettings::databasePassword());
        if (report && !done.problems.isEmpty())
            ui::showError(QStringLiteral("Yarım kalmış bir işlemden kalan veri tabanı silinemedi; pencere bir sonraki "
                                         "açılışında yeniden deneyecek."),
                          done.problems.join(u'\n'), this);
    } catch (const db::DbError &e) {
        if (report)
            ui::showError(QStringLiteral("Yarım kalmış işlemlerden kalan veri tabanlarına bakılamadı."), e, this);
    }
}

void TFrm_Firma_Tanimlari::loadRecord()
{
    // Each line editor gets its column's text; for a fresh add these are the values of the empty
    // row just posted.
    for (auto it = m_editors.cbegin(); it != m_editors.cend(); ++it)
        it.value()->setText(companies()->field(it.key()).asString());
    notlarEditor->setPlainText(companies()->field(kNotes).asString());
}

void TFrm_Firma_Tanimlari::storeRecord(const QString &dataName)
{
    companies()->edit();
    for (auto it = m_editors.cbegin(); it != m_editors.cend(); ++it) {
        // DATA_YOL is never taken from its editor; it changes only when a new database name is
        // passed in.
        if (it.key() == kDataName)
            continue;
        // Only the code is trimmed, the same way cxButton3Click trimmed it for its checks; the
        // other fields keep their spacing.
        const QString text = it.key() == kCode ? it.value()->text().trimmed() : it.value()->text();
        companies()->setValue(it.key(), db::values::textOrNull(text));
    }
    companies()->setValue(kNotes, db::values::noteOrNull(notlarEditor->toPlainText()));
    // An empty dataName, as on a change, leaves the stored database name as it was.
    if (!dataName.isEmpty())
        companies()->setValue(kDataName, dataName);
    companies()->post();
}

void TFrm_Firma_Tanimlari::beginEditing(Mode mode)
{
    m_mode = mode;
    admin::showEditing(pages(), true);
    // The record is loaded after the editors are enabled. Focus then lands on the code with its
    // text selected, so typing replaces it.
    loadRecord();
    editor(kCode)->setFocus();
    editor(kCode)->selectAll();
}

void TFrm_Firma_Tanimlari::endEditing()
{
    m_mode = Mode::None;
    admin::showEditing(pages(), false);
}

void TFrm_Firma_Tanimlari::cxButton1Click()
{
    // The new row is posted at once inside the registry transaction and takes its key.
    try {
        companies()->insert();
        companies()->post();
    } catch (const db::DbError &e) {
        // cancel drops the insert if post failed, and the window stays on the list.
        companies()->cancel();
        ui::showError(QStringLiteral("Yeni firma eklenemedi."), e, this);
        return;
    }
    beginEditing(Mode::Add);
}

void TFrm_Firma_Tanimlari::cxButton2Click()
{
    // An empty list has no current row to change.
    if (companies()->isEmpty()) {
        info(QStringLiteral("Değiştirilecek firma kaydı bulunamadı !"), this);
        return;
    }
    beginEditing(Mode::Change);
}

void TFrm_Firma_Tanimlari::cxButton3Click()
{
    // Everything is checked before a database file is made, so a refused save leaves no file behind.
    const QString code = editor(kCode)->text().trimmed();
    if (code.isEmpty()) {
        info(QStringLiteral("Firma kodu boş bırakılamaz. Lütfen firma kodu giriniz."), this);
        editor(kCode)->setFocus();
        return;
    }
    // The current row's ID is passed so that the row being saved does not clash with its own code.
    const QVariant id = companies()->value(QStringLiteral("ID"));
    if (data::companyCodeInUse(registry(), code, id)) {
        info(QStringLiteral("Bu firma kodu başka bir firmada kullanılıyor. Lütfen başka bir firma kodu giriniz."), this);
        editor(kCode)->setFocus();
        editor(kCode)->selectAll();
        return;
    }

    QString dataName;
    QString createdFile;
    // The new database's name is recorded as being made before its file exists:
    // should the program stop before the row is committed, the file goes the next
    // time this window (or the transfer program) opens.
    std::unique_ptr<data::UnfinishedDatabase> making;
    const QString password = data::DbSettings::databasePassword();
    if (m_mode == Mode::Add) {
        // Leftovers of earlier failed adds are cleared silently (report false) before a new name
        // is chosen.
        removeLeftovers(false);
        // The record stays while a file may be left under the name: a later cleanup drops it.
        const auto forgetName = [&] {
            try {
                // The record is dropped only if it was made and no file exists under the name. Any
                // error while checking keeps it, so the next cleanup still finds the name.
                if (making && !data::databaseExists(data::CompanyFiles::resolve(m_folder, dataName), password))
                    making->finish();
            } catch (const std::exception &) {
            }
        };
        const QString failed = QStringLiteral("Firmanın veri tabanı oluşturulamadı; firma kaydedilmedi.");
        try {
            // The order matters: the name is chosen, its record is made, then the file is created.
            // A failure at any step goes through forgetName.
            dataName = data::nextFreeDataName(m_folder, registry(), password);
            making = std::make_unique<data::UnfinishedDatabase>(registry()->database(), dataName);
            createdFile = data::createCompanyDatabase(m_folder, dataName, password);
        } catch (const db::DbError &e) {
            forgetName();
            ui::showError(failed, e, this);
            return;
        } catch (const std::exception &e) {
            forgetName();
            ui::showError(failed, QString::fromUtf8(e.what()), this);
            return;
        }
    }
    try {
        storeRecord(dataName);
        registry()->commitRetaining();
    } catch (const db::DbError &e) {
        // cancel drops the unposted values, but the edit page stays open so the user can correct
        // them and save again.
        companies()->cancel();
        // The row did not get saved: the database made for it goes too.
        if (making)
            making->removeFile(createdFile, password);
        ui::showError(QStringLiteral("Firma kaydedilemedi."), e, this);
        return;
    }
    // The record is finished only after the commit, so a stop before that still leaves the name
    // for cleanup to find.
    if (making)
        making->finish();
    reopen();
    // The list is read again before the pages switch back, so it shows the saved row.
    endEditing();
}

void TFrm_Firma_Tanimlari::cxButton4Click()
{
    discardPending();
    endEditing();
}

void TFrm_Firma_Tanimlari::discardPending()
{
    // The pending edit is cancelled before rollbackRetaining. The rollback also undoes the empty
    // row posted by "Firma Ekle", and reopen shows the list without it.
    companies()->cancel();
    registry()->rollbackRetaining();
    reopen();
}

void TFrm_Firma_Tanimlari::reopen()
{
    // Closing and opening again rereads the list within the retained transaction.
    companies()->close();
    companies()->open();
    // The signed-in company's row follows a change of its own title or code.
    admin::rereadKeepingCurrent(Frm_DataModule_Firma->Tbl_Firmalar);
}

void TFrm_Firma_Tanimlari::cxButton5Click()
{
    // accept goes through done below, which undoes any pending edit and closes the dataset.
    accept();
}

admin::RegistryPages TFrm_Firma_Tanimlari::pages() const
{
    return {cxPageControl1, cxTabSheet1, cxTabSheet2, cxDBVerticalGrid1, cxButton3, cxButton4, cxButton5};
}

bool TFrm_Firma_Tanimlari::editingRow() const
{
    return m_mode != Mode::None;
}

void TFrm_Firma_Tanimlari::done(int result)
{
    // When the window closes mid-edit, discardPending is handed to undoOnClose and the mode is
    // reset. The companies dataset is closed only after the dialog itself has closed.
    if (m_mode != Mode::None) {
        ui::undoOnClose([this] { discardPending(); }, this);
        m_mode = Mode::None;
    }
    QDialog::done(result);
    companies()->close();
}

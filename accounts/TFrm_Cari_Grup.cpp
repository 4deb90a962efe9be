/*
 * Edits the account group tree held in Tbl_Cari_Grup, inside a modal dialog whose changes all stay
 * in the shared edit transaction until the user settles them. Adding, renaming and deleting a
 * group each post straight into the dataset, and the GroupTree is then rebuilt from it. The two
 * query helpers read that same transaction, so the checks made before a delete see rows that were
 * posted but not yet committed. "Kaydet" posts any open edit, commits retaining and reopens the
 * accounts page's lists. "Vazgeç" and every other way of closing roll back retaining through
 * discardPending(), and m_settled records which of the two happened.
 */
#include "TFrm_Cari_Grup.h"
#include "AccountGroups.h"

#include "Db.h"
#include "GroupTree.h"
#include "MessageBox.h"
#include "TFrm_DataModule.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace accounts {

// Creates the editor on the heap and runs it modally; WA_DeleteOnClose lets Qt delete the window
// once it closes, so the caller keeps no pointer to it.
void openGroupEditor(QWidget *parent)
{
    auto *window = new TFrm_Cari_Grup(parent);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->exec();
}

} // namespace accounts

namespace {

// Every method of this file works on the one shared group dataset of the data module; the window
// has no group dataset of its own.
db::Dataset *groups()
{
    return Frm_DataModule->Tbl_Cari_Grup;
}

// True while a row is inserted or edited but not yet posted; callers post or cancel such a row
// before they move the cursor or delete.
bool isEditing(const db::Dataset *ds)
{
    return ds->state() == db::DatasetState::Edit || ds->state() == db::DatasetState::Insert;
}

// Whether `sql` finds a row for the group, in the edit transaction: the groups
// and accounts this window and the card editor posted but did not commit yet count too.
bool anyRow(const QString &sql, qint64 groupId)
{
    db::Query q(Frm_DataModule->IBTransaction1, sql);
    q.setParam(QStringLiteral("ID"), groupId);
    // Whether open() finds a first row is the whole answer; the row's contents are never read, so
    // the query only has to select a constant.
    const bool found = q.open();
    q.close();
    return found;
}

// How many rows `sql` counts for the group, in the edit transaction as anyRow() reads.
qint64 rowCount(const QString &sql, qint64 groupId)
{
    db::Query q(Frm_DataModule->IBTransaction1, sql);
    q.setParam(QStringLiteral("ID"), groupId);
    // An open that returns no row gives 0; a count(*) query returns one row, so a result of 0 from
    // it means the group has no accounts.
    const qint64 count = q.open() ? db::values::toInt64(q.value(0)) : 0;
    q.close();
    return count;
}

} // namespace

// Builds the widgets only; no data is read until the first show, when FormShow() opens the
// dataset.
TFrm_Cari_Grup::TFrm_Cari_Grup(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Frm_Cari_Grup"));
    setWindowTitle(QStringLiteral("Cari Grup - İşlemler"));
    // No title-bar buttons: the window is left through "Kaydet" or "Vazgeç".
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    resize(367, 458);

    cxDBTreeList1 = new accounts::GroupTree;
    cxDBTreeList1->setObjectName(QStringLiteral("cxDBTreeList1"));
    cxDBTreeList1->setHeaderHidden(true);
    cxDBTreeList1->setDataset(groups());
    cxDBTreeList1->setNamesEditable(true);
    cxDBTreeList1->setStyleSheet(QStringLiteral("QTreeView::item { height: 17px; }"));
    // The tree shows the dataset's groups and reports each finished in-place name edit through
    // nameEdited, which renameGroup() then stores.
    connect(cxDBTreeList1, &accounts::GroupTree::nameEdited, this, &TFrm_Cari_Grup::renameGroup);

    // One menu serves both the İşlemler button and the tree's right-click, so each of the three
    // actions exists once, with one slot.
    islemlerMenu = new QMenu(this);
    GrupEkle = islemlerMenu->addAction(QStringLiteral("Grup Ekle"), this, &TFrm_Cari_Grup::GrupEkleClick);
    AltGrupEkle = islemlerMenu->addAction(QStringLiteral("Alt Grup Ekle"), this, &TFrm_Cari_Grup::AltGrupEkleClick);
    islemlerMenu->addSeparator();
    GrupSil = islemlerMenu->addAction(QStringLiteral("Grup Sil"), this, &TFrm_Cari_Grup::GrupSilClick);
    GrupEkle->setObjectName(QStringLiteral("GrupEkle"));
    AltGrupEkle->setObjectName(QStringLiteral("AltGrupEkle"));
    GrupSil->setObjectName(QStringLiteral("GrupSil"));
    cxDBTreeList1->setContextMenuPolicy(Qt::CustomContextMenu);
    // The request point is given in viewport coordinates, so it is mapped from the viewport, not
    // from the tree, to open the menu under the cursor.
    connect(cxDBTreeList1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { islemlerMenu->popup(cxDBTreeList1->viewport()->mapToGlobal(at)); });

    btnIslemler = new QToolButton;
    btnIslemler->setObjectName(QStringLiteral("btnIslemler"));
    btnIslemler->setText(QStringLiteral("İşlemler"));
    btnIslemler->setMenu(islemlerMenu);
    btnIslemler->setPopupMode(QToolButton::InstantPopup);
    cxButton1 = new QPushButton(QStringLiteral("Kaydet"));
    cxButton1->setObjectName(QStringLiteral("cxButton1"));
    cxButton2 = new QPushButton(QStringLiteral("Vazgeç"));
    cxButton2->setObjectName(QStringLiteral("cxButton2"));
    // Neither button is an auto-default, so pressing Enter while a group name is being edited
    // presses neither of them.
    for (QPushButton *b : {cxButton1, cxButton2})
        b->setAutoDefault(false);
    connect(cxButton1, &QPushButton::clicked, this, &TFrm_Cari_Grup::cxButton1Click);
    connect(cxButton2, &QPushButton::clicked, this, &TFrm_Cari_Grup::cxButton2Click);

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(6, 6, 6, 6);
    root->addWidget(cxDBTreeList1, 1);
    auto *bar = new QHBoxLayout;
    bar->addWidget(btnIslemler);
    bar->addStretch(1);
    bar->addWidget(cxButton1);
    bar->addWidget(cxButton2);
    root->addLayout(bar);
}

TFrm_Cari_Grup::~TFrm_Cari_Grup() = default;

// m_shown makes FormShow() run on the first show only; showing the window again later does not
// reopen the dataset or rebuild the tree.
void TFrm_Cari_Grup::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TFrm_Cari_Grup::FormShow()
{
    // Centres the dialog over the parent's top-level window, using the dialog's own size.
    if (parentWidget())
        move(parentWidget()->window()->geometry().center() - rect().center());
    // The dataset is opened here and closed in done(), so it is open for exactly as long as the
    // window is.
    groups()->open();
    cxDBTreeList1->rebuild();
    cxDBTreeList1->setFocus();
}

void TFrm_Cari_Grup::addGroup(const QVariant &parent)
{
    db::Dataset *g = groups();
    try {
        g->insert(); // the key comes from the generator at once
        g->setValue(QStringLiteral("PR_PARENT"), parent);
        // Posting at once puts the new row into the tree. No name is set here: the user types it
        // in the editor opened below.
        g->post();
    } catch (const db::DbError &e) {
        // A failure in setValue or post can leave the row in Insert state; cancelling it keeps a
        // half-built row out of the dataset before the message is shown.
        if (g->state() == db::DatasetState::Insert)
            g->cancel();
        ui::showError(QStringLiteral("Grup eklenemedi."), e, this);
        return;
    }
    // The key read from the posted row finds the new group's item once rebuild() has redrawn the
    // tree; if no item is found, the tree is left without an open editor.
    const qint64 id = db::values::toInt64(g->value(QStringLiteral("PR_ID")));
    cxDBTreeList1->rebuild();
    if (QTreeWidgetItem *item = cxDBTreeList1->itemFor(id)) {
        cxDBTreeList1->setCurrentItem(item);
        cxDBTreeList1->editItem(item);
    }
}

void TFrm_Cari_Grup::GrupEkleClick()
{
    // Beside the focused group: under the same parent, or on the first level.
    QTreeWidgetItem *focused = cxDBTreeList1->currentItem();
    // The parent's key comes from groupOf(). A top-level item, or no focus at all, gives an empty
    // QVariant, which addGroup() stores as a null PR_PARENT. Example: with a child of group 4
    // focused, the new group is added under 4.
    const QVariant parent = focused && focused->parent() ? QVariant(accounts::GroupTree::groupOf(focused->parent()))
                                                         : QVariant();
    addGroup(parent);
}

void TFrm_Cari_Grup::AltGrupEkleClick()
{
    // With no group to attach it to (an empty tree), the new group goes on the first level.
    const std::optional<qint64> focused = cxDBTreeList1->focusedGroup();
    // Example: with group 7 focused, the new group gets PR_PARENT 7.
    addGroup(focused ? QVariant(*focused) : QVariant());
}

// Stores a name typed in the tree into that group's row. The cursor is moved only when it is not
// already on the group, so renaming the current row needs no locate.
void TFrm_Cari_Grup::renameGroup(qint64 groupId, const QString &name)
{
    db::Dataset *g = groups();
    try {
        if (!db::values::equal(g->value(QStringLiteral("PR_ID")), groupId))
            g->locate(QStringLiteral("PR_ID"), groupId);
        g->edit();
        g->setValue(QStringLiteral("PR_NAME"), name);
        g->post();
    } catch (const db::DbError &e) {
        // The cancel drops the name that was not posted, and the rebuild below puts the stored
        // name back, so the tree does not keep a name the dataset does not hold.
        if (isEditing(g))
            g->cancel();
        ui::showError(QStringLiteral("Grup adı kaydedilemedi."), e, this);
        cxDBTreeList1->rebuild();
    }
}

// The checks run in this order: sub-groups, then accounts, then the user's confirmation. Any one
// of them ends the click with nothing deleted.
void TFrm_Cari_Grup::GrupSilClick()
{
    const std::optional<qint64> focused = cxDBTreeList1->focusedGroup();
    if (!focused)
        return;
    // A child group blocks the delete even when it was only posted in this window and not
    // committed.
    if (anyRow(QStringLiteral("select first 1 1 from CARI_GRUP where PR_PARENT = :ID"), *focused)) {
        ui::showMessage(QStringLiteral("Önce Alt grup silinmeli !"), QStringLiteral("Uyarı"), ui::MsgIcon::Information,
                        ui::MsgButtons::Ok, this);
        return;
    }
    // The count appears in the message; for example, 12 accounts in the group give "Grupta 12 cari
    // kart var".
    if (const qint64 accounts = rowCount(QStringLiteral("select count(*) from CARI_KART where CARI_GRUP_ID = :ID"), *focused)) {
        ui::showMessage(QStringLiteral("bu cari grup silinemez !\n\nGrupta %1 cari kart var; silmeden önce kartları "
                                       "\"Cari Grup Aktar\" ile başka bir gruba aktarın.")
                            .arg(accounts),
                        QStringLiteral("Bilgi"), ui::MsgIcon::Information, ui::MsgButtons::Ok, this);
        return;
    }
    if (ui::showMessage(QStringLiteral("Bu kaydı silmek istiyor musunuz?"), QStringLiteral("Dikkat"),
                        ui::MsgIcon::Warning, ui::MsgButtons::YesNo, this) != ui::MsgAnswer::Yes)
        return;
    db::Dataset *g = groups();
    try {
        // A row still being edited is posted before the cursor moves to the group being deleted,
        // so its change is kept.
        if (isEditing(g))
            g->post();
        // If the group is no longer found, nothing is deleted. The tree is rebuilt in every case,
        // failure included, so that it matches the dataset.
        if (g->locate(QStringLiteral("PR_ID"), *focused))
            g->deleteRecord();
    } catch (const db::DbError &e) {
        ui::showError(QStringLiteral("Grup silinemedi."), e, this);
    }
    cxDBTreeList1->rebuild();
}

void TFrm_Cari_Grup::cxButton1Click()
{
    db::Dataset *g = groups();
    if (isEditing(g))
        g->post();
    // Commit retaining makes every group change permanent while keeping the transaction open for
    // the other datasets that share it.
    Frm_DataModule->IBTransaction1->commitRetaining();
    // Set before accept() so that done() does not roll back what was just committed.
    m_settled = true;
    g->fullRefresh();
    // The accounts page reads its groups again (the first one becomes current) and its accounts.
    db::Dataset *list = Frm_DataModule->Tbl_Cari_Grup_Liste;
    // The group list is reopened only when it was already open; a closed one stays closed.
    if (list->isActive()) {
        list->close();
        list->open();
    }
    if (!Frm_DataModule->Tbl_Cari_Liste->isActive())
        Frm_DataModule->Tbl_Cari_Liste->open();
    accept();
}

// Shared by Vazgeç and done(). It cancels any row that is not posted, then rolls back retaining,
// which also takes back the rows this window has already posted.
void TFrm_Cari_Grup::discardPending()
{
    m_settled = true;
    if (groups()->isActive())
        groups()->cancel();
    Frm_DataModule->IBTransaction1->rollbackRetaining();
}

void TFrm_Cari_Grup::cxButton2Click()
{
    discardPending();
    reject();
}

void TFrm_Cari_Grup::keyPressEvent(QKeyEvent *event)
{
    // Esc does not close the window: it is left only through "Kaydet" or "Vazgeç".
    if (event->key() == Qt::Key_Escape)
        return;
    QDialog::keyPressEvent(event);
}

void TFrm_Cari_Grup::done(int result)
{
    // Closed any other way than "Kaydet" or "Vazgeç": undone exactly as "Vazgeç" does.
    if (!m_settled)
        ui::undoOnClose([this] { discardPending(); }, this);
    // The dataset is closed whichever way the window ends, so the next FormShow() reads the groups
    // afresh.
    groups()->close();
    QDialog::done(result);
}

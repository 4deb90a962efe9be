/*
 * Moves account cards from one group to another in a modal dialog made of two group trees and two
 * account lists, each bound to its own data module dataset: the Kaynak ones on the left, the Hedef
 * ones on the right. FormShow() opens the four datasets on the first show, and done() closes them.
 * Both move buttons first pass mayMove(), which reads the current source and target group from the
 * two group datasets. A single move edits the picked source row, a full move runs one UPDATE, and
 * each one commits retaining at once before rereadLists() refreshes both account lists.
 * fitColumns() runs again on every resize and on every dataReset of an account list.
 */
#include "TFrm_Cari_Grup_Aktar.h"
#include "AccountGroups.h"

#include "BusyCursor.h"
#include "DataGrid.h"
#include "Db.h"
#include "GroupTree.h"
#include "MessageBox.h"
#include "TFrm_DataModule.h"

#include "BandView.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace accounts {

// Creates the window on the heap and runs it modally; WA_DeleteOnClose lets Qt delete it once it
// closes.
void openGroupTransfer(QWidget *parent)
{
    auto *window = new TFrm_Cari_Grup_Aktar(parent);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->exec();
}

} // namespace accounts

namespace {

// Short accessor for the data module, used by every method here, lambdas included.
TFrm_DataModule *dm()
{
    return Frm_DataModule;
}

bool isEditing(const db::Dataset *ds)
{
    return ds->state() == db::DatasetState::Edit || ds->state() == db::DatasetState::Insert;
}

// Gives null when the group dataset is closed or empty, which mayMove() and TumunuAktarClick()
// take as "no group chosen".
QVariant currentGroup(db::Dataset *groups)
{
    return groups->isActive() && !groups->isEmpty() ? groups->value(QStringLiteral("PR_ID")) : QVariant();
}

// Both account lists are built the same way: a single read-only title column with a filter row and
// no footer.
grid::DataGrid *accountList(const char *name, db::Dataset *dataset)
{
    auto *g = new grid::DataGrid;
    g->setObjectName(QString::fromLatin1(name));
    grid::Column title(QStringLiteral("UNVANI"), QStringLiteral("Cari Ünvanı"), 220);
    g->setColumns({title});
    g->setFilterRowVisible(true);
    g->setFooterVisible(false);
    g->setEditable(false);
    g->setDataset(dataset);
    return g;
}

// Builds a one-column group tree over the given dataset, with the given caption as its header.
accounts::GroupTree *groupTree(const char *name, const QString &caption, db::Dataset *dataset)
{
    auto *t = new accounts::GroupTree;
    t->setObjectName(QString::fromLatin1(name));
    t->setHeaderLabels({caption});
    t->setDataset(dataset);
    // A long group name widens the column and the tree scrolls sideways instead of cutting it.
    t->header()->setStretchLastSection(false);
    t->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    return t;
}

} // namespace

TFrm_Cari_Grup_Aktar::TFrm_Cari_Grup_Aktar(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Frm_Cari_Grup_Aktar"));
    setWindowTitle(QStringLiteral("Cari Grup Aktarım"));
    // Unlike the other group windows, this one keeps its close button; closing that way ends in
    // done(), just as Kapat does.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    resize(1180, 560);

    lblBaslik = new QLabel(QStringLiteral("CARİ HESAP KARTLARI GRUP AKTARIM"));
    lblBaslik->setObjectName(QStringLiteral("lblBaslik"));
    lblBaslik->setStyleSheet(QStringLiteral("font-size: 15px; font-weight: bold; color: navy;"));
    cxDBTreeList1 = groupTree("cxDBTreeList1", QStringLiteral("Kaynak Cari Grup"), dm()->Tbl_Kaynak_Grup);
    cxGrid1 = accountList("cxGrid1", dm()->Tbl_Kaynak_Cari);
    cxGrid2 = accountList("cxGrid2", dm()->Tbl_Hedef_Cari);
    cxDBTreeList2 = groupTree("cxDBTreeList2", QStringLiteral("Hedef Cari Grup (Aktarılacak)"), dm()->Tbl_Hedef_Grup);

    btnTekliAktar = new QPushButton(QStringLiteral("Tekli Aktar >>"));
    btnTekliAktar->setObjectName(QStringLiteral("btnTekliAktar"));
    btnTumunuAktar = new QPushButton(QStringLiteral("Tümünü Aktar >>"));
    btnTumunuAktar->setObjectName(QStringLiteral("btnTumunuAktar"));
    btnKapat = new QPushButton(QStringLiteral("Kapat"));
    btnKapat->setObjectName(QStringLiteral("btnKapat"));
    for (QPushButton *b : {btnTekliAktar, btnTumunuAktar, btnKapat})
        b->setAutoDefault(false);
    connect(btnTekliAktar, &QPushButton::clicked, this, &TFrm_Cari_Grup_Aktar::TekliAktarClick);
    connect(btnTumunuAktar, &QPushButton::clicked, this, &TFrm_Cari_Grup_Aktar::TumunuAktarClick);
    // Kapat only rejects: there is nothing to undo, because each move is committed as soon as it
    // is made.
    connect(btnKapat, &QPushButton::clicked, this, &QDialog::reject);
    // A list read again (another group, a move) may hold a longer title.
    for (db::Dataset *ds : {dm()->Tbl_Kaynak_Cari, dm()->Tbl_Hedef_Cari})
        connect(ds, &db::Dataset::dataReset, this, &TFrm_Cari_Grup_Aktar::fitColumns);

    auto *middle = new QVBoxLayout;
    middle->addStretch(1);
    middle->addWidget(btnTekliAktar);
    middle->addWidget(btnTumunuAktar);
    middle->addStretch(1);

    auto *body = new QHBoxLayout;
    // Both trees keep at least 210 pixels, however narrow the window becomes.
    for (QWidget *tree : {static_cast<QWidget *>(cxDBTreeList1), static_cast<QWidget *>(cxDBTreeList2)})
        tree->setMinimumWidth(210);
    // The account lists get the room: titles run longer than group names.
    body->addWidget(cxDBTreeList1, 2);
    body->addWidget(cxGrid1, 3);
    body->addLayout(middle);
    body->addWidget(cxGrid2, 3);
    body->addWidget(cxDBTreeList2, 2);

    lblNot = new QLabel(QStringLiteral("Bir cari grup içindeki cari kartların tümünü aynı anda, başka bir grup içine "
                                       "aktarılması için \"Tümünü Aktar\" butonuna tıklayınız.\n"
                                       "Tek tek cari kartları aktarmak için \"Tekli Aktar\" butonuna tıklayınız."));
    lblNot->setObjectName(QStringLiteral("lblNot"));
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(lblNot, 1);
    bottom->addWidget(btnKapat, 0, Qt::AlignBottom);

    auto *root = new QVBoxLayout(this);
    root->addWidget(lblBaslik);
    root->addLayout(body, 1);
    root->addLayout(bottom);
}

TFrm_Cari_Grup_Aktar::~TFrm_Cari_Grup_Aktar() = default;

void TFrm_Cari_Grup_Aktar::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TFrm_Cari_Grup_Aktar::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    fitColumns();
}

void TFrm_Cari_Grup_Aktar::fitColumns()
{
    // The one column fills its list, and is wider than the list (which then scrolls
    // sideways) when a title would not fit.
    const QString title = QStringLiteral("UNVANI");
    for (grid::DataGrid *g : {cxGrid1, cxGrid2}) {
        int widest = 0;
        // Each row of an open dataset is measured; a closed dataset leaves widest at 0.
        if (db::Dataset *ds = g->dataset(); ds->isActive())
            for (int row = 0; row < ds->recordCount(); ++row)
                widest = std::max(widest, g->cellWidthFor(db::values::toText(ds->rowValue(row, title))));
        // Example: a list 400 wide whose longest title needs 500 gets 500 and scrolls sideways. If
        // its titles need only 300, the column gets 374, the width less 26. A list narrower than
        // 106 with short titles still gets 80.
        g->setColumnWidth(title, std::max({80, g->width() - 26, widest}));
    }
}

bool TFrm_Cari_Grup_Aktar::hasPickedAccount() const
{
    // The selection is read from the band view, not from the dataset cursor, so a row that is only
    // current does not count as picked.
    const QItemSelectionModel *selection = cxGrid1->bandView(grid::Band::Middle)->selectionModel();
    return selection && selection->hasSelection();
}

void TFrm_Cari_Grup_Aktar::FormShow()
{
    // When the 1180-pixel width does not fit on the screen, the window is narrowed to the screen's
    // free width; the height is kept.
    if (const QScreen *screen = this->screen(); screen && width() > screen->availableGeometry().width())
        resize(screen->availableGeometry().width(), height());
    if (parentWidget())
        move(parentWidget()->window()->geometry().center() - rect().center());
    // A dataset that is already open is left as it is; done() closes all four, so every new window
    // opens them again here.
    for (db::Dataset *ds : {dm()->Tbl_Kaynak_Grup, dm()->Tbl_Hedef_Grup, dm()->Tbl_Kaynak_Cari, dm()->Tbl_Hedef_Cari})
        if (!ds->isActive())
            ds->open();
    cxDBTreeList1->rebuild();
    cxDBTreeList2->rebuild();
    fitColumns();
}

bool TFrm_Cari_Grup_Aktar::mayMove(bool sourceHasAccounts)
{
    // Every false return except the same-group one ends silently: either the source has no
    // accounts or no target group is chosen.
    if (!sourceHasAccounts)
        return false;
    const QVariant source = currentGroup(dm()->Tbl_Kaynak_Grup);
    const QVariant target = currentGroup(dm()->Tbl_Hedef_Grup);
    if (db::values::isNull(target))
        return false;
    // A null target has already returned above, so two empty groups never reach this comparison.
    if (db::values::equal(source, target)) {
        ui::showMessage(QStringLiteral("Kaynak ve hedef grup aynı olmaz !"), QStringLiteral("Uyarı"),
                        ui::MsgIcon::Information, ui::MsgButtons::Ok, this);
        return false;
    }
    return true;
}

void TFrm_Cari_Grup_Aktar::TekliAktarClick()
{
    db::Dataset *source = dm()->Tbl_Kaynak_Cari;
    if (!mayMove(source->isActive() && !source->isEmpty()))
        return;
    // After a move nothing is picked, so that a second click never moves the
    // account that slid into the moved one's place.
    if (!hasPickedAccount()) {
        ui::showMessage(QStringLiteral("Aktarılacak cari kartı listeden seçiniz."), QStringLiteral("Uyarı"),
                        ui::MsgIcon::Information, ui::MsgButtons::Ok, this);
        return;
    }
    // The key is read before the move so that the account can be found in the target list after
    // both lists are read again.
    const QVariant moved = source->value(QStringLiteral("ID"));
    try {
        source->edit();
        // Only the group key changes. The edit is posted and committed at once, so a move never
        // waits to be saved.
        source->setValue(QStringLiteral("CARI_GRUP_ID"), currentGroup(dm()->Tbl_Hedef_Grup));
        source->post();
        dm()->IBTransaction1->commitRetaining();
    } catch (const db::DbError &e) {
        // On failure the row is cancelled and both lists are read again, so the screen shows what
        // the database holds.
        if (isEditing(source))
            source->cancel();
        ui::showError(QStringLiteral("Cari kart aktarılamadı."), e, this);
        rereadLists();
        return;
    }
    rereadLists();
    // The moved account is shown where it went; the source list waits for the next pick.
    dm()->Tbl_Hedef_Cari->locate(QStringLiteral("ID"), moved);
    cxGrid1->bandView(grid::Band::Middle)->selectionModel()->clearSelection();
}

void TFrm_Cari_Grup_Aktar::TumunuAktarClick()
{
    // Every account of the group, those the filter row hides too, in one statement:
    // all of them move or, on a failure, none.
    const QVariant source = currentGroup(dm()->Tbl_Kaynak_Grup);
    if (db::values::isNull(source))
        return;
    // The emptiness check asks the database rather than the list, which under a filter may show no
    // rows while the group still holds accounts.
    const bool hasAccounts =
        !db::values::isNull(db::Query::scalar(dm()->IBTransaction1,
                                              QStringLiteral("select first 1 1 from CARI_KART where CARI_GRUP_ID = :ID"),
                                              {{QStringLiteral("ID"), source}}));
    if (!mayMove(hasAccounts))
        return;
    // An unposted edit in the source list is dropped before the statement changes the same rows
    // underneath it.
    if (isEditing(dm()->Tbl_Kaynak_Cari))
        dm()->Tbl_Kaynak_Cari->cancel();
    bool moved = false;
    try {
        // The busy cursor lasts until the try block ends, so it covers the commit as well.
        const ui::BusyCursor busy;
        db::Query::exec(dm()->IBTransaction1,
                        QStringLiteral("update CARI_KART set CARI_GRUP_ID = :TARGET where CARI_GRUP_ID = :SOURCE"),
                        {{QStringLiteral("TARGET"), currentGroup(dm()->Tbl_Hedef_Grup)}, {QStringLiteral("SOURCE"), source}});
        // moved records that the UPDATE itself went through, which tells a refused statement apart
        // from a failed commit in the handler below.
        moved = true;
        dm()->IBTransaction1->commitRetaining();
    } catch (const db::DbError &e) {
        // A refused statement moved nothing; a move that could not be committed is taken back.
        if (moved)
            ui::undoOnClose([] { dm()->IBTransaction1->rollbackRetaining(); }, this);
        ui::showError(QStringLiteral("Cari kartlar aktarılamadı; hiçbiri taşınmadı."), e, this);
    }
    // Both lists are read again whether the move worked or not.
    rereadLists();
}

void TFrm_Cari_Grup_Aktar::rereadLists()
{
    for (db::Dataset *ds : {dm()->Tbl_Kaynak_Cari, dm()->Tbl_Hedef_Cari})
        if (ds->isActive())
            ds->fullRefresh();
}

void TFrm_Cari_Grup_Aktar::done(int result)
{
    // Both filter rows are emptied as the window ends.
    cxGrid1->clearFilter();
    cxGrid2->clearFilter();
    // The accounts page's list is refreshed because the moves changed the group of its rows.
    ui::undoOnClose(
        [] {
            if (dm()->Tbl_Cari_Liste->isActive())
                dm()->Tbl_Cari_Liste->fullRefresh();
        },
        this);
    // All four datasets are closed, so the next FormShow() opens them anew.
    for (db::Dataset *ds : {dm()->Tbl_Kaynak_Cari, dm()->Tbl_Hedef_Cari, dm()->Tbl_Kaynak_Grup, dm()->Tbl_Hedef_Grup})
        ds->close();
    QDialog::done(result);
}

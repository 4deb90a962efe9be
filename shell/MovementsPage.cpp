/*
 * Builds the movements page: a header with the reload buttons, an editable grid over the data
 * module's movement dataset, the account panel over a second dataset for the focused movement's
 * account, and a command row. The reload buttons come from kReloads. A button's index picks the
 * first line of the statement and the status text, and SonKayitlarClick points the movement
 * datasets at that statement. Most commands post the pending grid edit first and stop if the post
 * fails. After a change they reread the account, so its totals follow. The note buttons follow the
 * open, scroll and refresh signals of both datasets.
 */
#include "MovementsPage.h"

#include "AccountPanel.h"
#include "AccountSearch.h"
#include "CommandBar.h"
#include "Admin.h"
#include "DataGrid.h"
#include "Db.h"
#include "MessageBox.h"
#include "MovementColumns.h"
#include "MovementCommands.h"
#include "Notes.h"
#include "ShellIcons.h"
#include "TFrm_DataModule.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

db::Dataset *movement()
{
    return Frm_DataModule->Tbl_Cari_Hareket;
}

db::Dataset *account()
{
    return Frm_DataModule->Tbl_Cari_Hareket_Cari;
}

// name is the button's object name and caption its text. firstLine is the select clause that sets
// the row limit, and status is the text shown above the account panel.
struct Reload
{
    const char *name;
    const char16_t *caption;
    const char *firstLine;
    const char16_t *status;
};

// An entry's position is its button number. latestMovementsSql and statusText clamp numbers to 0
// to 5, so those bounds must change with the table's length.
const Reload kReloads[] = {
    {"btnSon10", u"Son 10 Kayıt", "select first 10 skip 0 cari_hareket.*,cari_kart.unvani", u"Son 10 Kayıt Listelendi."},
    {"btnSon20", u"Son 20 Kayıt", "select first 20 skip 0 cari_hareket.*,cari_kart.unvani", u"Son 20 Kayıt Listelendi."},
    {"btnSon50", u"Son 50 Kayıt", "select first 50 skip 0 cari_hareket.*,cari_kart.unvani", u"Son 50 Kayıt Listelendi."},
    {"btnSon100", u"Son 100 Kayıt", "select first 100 skip 0 cari_hareket.*,cari_kart.unvani",
     u"Son 100 Kayıt Listelendi."},
    {"btnSon1000", u"Son 1.000 Kayıt", "select first 1000 skip 0 cari_hareket.*,cari_kart.unvani",
     u"Son 1.000 Kayıt Listelendi."},
    {"btnTumKayitlar", u"Tüm Kayıtlar", "select cari_hareket.*,cari_kart.unvani", u"Tüm Kayıtlar Listelendi."},
};

} // namespace

// setUpGrid gives the grid its columns and dataset before m_layout binds to it and the column
// chooser registers it.
MovementsPage::MovementsPage(QWidget *parent) : MainPage(parent)
{
    cxGrid1 = new grid::DataGrid;
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    accountPanel = new movements::AccountPanel(false);
    Label4 = new QLabel;
    Label4->setObjectName(QStringLiteral("Label4"));
    Label4->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: bold; color: #1d3a66;"));
    Label4->setAlignment(Qt::AlignRight | Qt::AlignTop);

    // The status text stands right-aligned in the panel's top line.
    auto *panelRow = new QVBoxLayout;
    panelRow->setSpacing(0);
    panelRow->addWidget(Label4);
    panelRow->addWidget(accountPanel);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(6);
    layout->addWidget(buildHeader());
    layout->addWidget(cxGrid1, 1);
    // The status label and account panel sit between the grid and the command row.
    layout->addLayout(panelRow);
    layout->addWidget(buildCommandRow());
    setUpGrid();
    accountPanel->setDataset(account());
    m_layout.bind(cxGrid1);
    admin::registerColumnChooserGrid(admin::ColumnChooserTarget::MovementsPage, cxGrid1);
}

// Every connection from the two data module datasets to this page is dropped before the base
// destructors tear down the widgets those slots use.
MovementsPage::~MovementsPage()
{
    movement()->disconnect(this);
    account()->disconnect(this);
}

// Same as HomePage's helper without the bold option. autoDefault is off so that Enter does not go
// to a focused button.
QPushButton *MovementsPage::button(const QString &text, const char *name, void (MovementsPage::*slot)())
{
    auto *b = new QPushButton(text);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, slot);
    return b;
}

QWidget *MovementsPage::buildHeader()
{
    auto *header = new QFrame;
    header->setObjectName(QStringLiteral("movementsHeader"));
    header->setStyleSheet(QStringLiteral(
        "#movementsHeader { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #2b6cd4, stop:1 #1d3a66); }"
        "#movementsHeader QLabel { color: white; font-weight: bold; }"));
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(10, 4, 6, 4);
    auto *icon = new QLabel;
    icon->setPixmap(ShellIcons::movements().pixmap(22, 22));
    auto *title = new QLabel(QStringLiteral("CARİ HAREKETLER"));
    QFont f = title->font();
    f.setPointSizeF(f.pointSizeF() * 1.2);
    title->setFont(f);
    row->addWidget(icon);
    row->addWidget(title);
    btnNotuVar = button(QStringLiteral(" Notu Var !"), "btnNotuVar", &MovementsPage::NotuVarClick);
    btnNotuVar->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    // It stays hidden until updateNoteButtons finds notes on the account.
    btnNotuVar->hide();
    auto *bar = new ui::CommandBar;
    bar->addStretch();
    // The index is captured by value, so each reload button calls SonKayitlarClick with its own
    // position in kReloads.
    for (int i = 0; i < int(std::size(kReloads)); ++i) {
        QPushButton *b = bar->addButton(QString::fromUtf16(kReloads[i].caption), QString::fromLatin1(kReloads[i].name));
        connect(b, &QPushButton::clicked, this, [this, i] { SonKayitlarClick(i); });
    }
    bar->addWidget(button(QStringLiteral("Excel'e Aktar"), "btnExceleAktar", &MovementsPage::ExceleAktarClick));
    row->addWidget(bar, 1);
    row->addWidget(btnNotuVar);
    return header;
}

QWidget *MovementsPage::buildCommandRow()
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    auto *bar = new ui::CommandBar;
    bar->setObjectName(QStringLiteral("movementCommands"));
    for (QPushButton *b :
         {button(QStringLiteral("İşlem Ekle"), "btnIslemEkle", &MovementsPage::IslemEkleClick),
          button(QStringLiteral("İşlem Güncelle"), "btnIslemGuncelle", &MovementsPage::IslemGuncelleClick),
          button(QStringLiteral("İşlem Sil"), "btnIslemSil", &MovementsPage::IslemSilClick),
          button(QStringLiteral("Satır Kopyala"), "btnSatirKopyala", &MovementsPage::SatirKopyalaClick),
          button(QStringLiteral("Sıralama İptal"), "btnSiralamaIptal", &MovementsPage::SiralamaIptalClick),
          button(QStringLiteral("Filtreleme İptal"), "btnFiltrelemeIptal", &MovementsPage::FiltrelemeIptalClick),
          button(QStringLiteral("Kolon Gizle/Göster"), "btnKolonGizleGoster", &MovementsPage::KolonGizleGosterClick),
          button(QStringLiteral("Fatura/Fiş Ekle"), "btnFaturaEkle", &MovementsPage::FaturaEkleClick)})
        bar->addWidget(b);
    // Shown and hidden with the focused movement, so kept out of the bar's overflow.
    btnHareketNotu = button(QStringLiteral("Cari Hareket Notu"), "btnHareketNotu", &MovementsPage::HareketNotuClick);
    btnHareketNotu->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    btnHareketNotu->hide();
    layout->addWidget(bar, 1);
    layout->addWidget(btnHareketNotu);
    return row;
}

void MovementsPage::setUpGrid()
{
    cxGrid1->setColumns(movements::movementColumns(true, true));
    cxGrid1->setDataset(movement());
    // Cells are changed in place; a changed row is posted when it is left and stays in
    // the movement transaction until its next commit.
    cxGrid1->setEditable(true);
    // The built-in order is the order of entry, whatever the statement's order.
    cxGrid1->sortBy(QStringLiteral("ID"));
    gridMenu = new QMenu(this);
    gridMenu->addAction(QStringLiteral("İşlem Ekle"), this, &MovementsPage::IslemEkleClick);
    gridMenu->addAction(QStringLiteral("Fatura/Fiş Ekle"), this, &MovementsPage::FaturaEkleClick);
    gridMenu->addAction(QStringLiteral("İşlem Güncelle"), this, &MovementsPage::IslemGuncelleClick);
    gridMenu->addAction(QStringLiteral("İşlem Sil"), this, &MovementsPage::IslemSilClick);
    gridMenu->addAction(QStringLiteral("Satır Kopyala"), this, &MovementsPage::SatirKopyalaClick);
    gridMenu->addSeparator();
    gridMenu->addAction(QStringLiteral("Filtreleme İptal"), this, &MovementsPage::FiltrelemeIptalClick);
    gridMenu->addAction(QStringLiteral("Sıralama İptal"), this, &MovementsPage::SiralamaIptalClick);
    cxGrid1->setContextMenu(gridMenu);
    connect(cxGrid1, &grid::DataGrid::rowActivated, this, &MovementsPage::IslemGuncelleClick);
    // The account follows the focused movement; the note buttons follow both.
    // A posted change of amount or side moves the account's totals at once.
    connect(movement(), &db::Dataset::afterPost, this, db::guardSlot([] {
        if (account()->isActive() && !account()->isEmpty())
            account()->refresh();
    }));
    // This makes six connections: each of the three signals on each of the two datasets.
    for (db::Dataset *dataset : {movement(), account()}) {
        for (auto signal : {&db::Dataset::afterOpen, &db::Dataset::afterScroll, &db::Dataset::afterRefresh})
            connect(dataset, signal, this, &MovementsPage::updateNoteButtons);
    }
}

// For example, 2 gives "select first 50 skip 0 ..." followed by the from, join and
// newest-date-first order. 9 clamps to 5, which gives all records, and -1 clamps to 0, which gives
// the last 10.
QString MovementsPage::latestMovementsSql(int number)
{
    return QString::fromLatin1(kReloads[std::clamp(number, 0, 5)].firstLine) +
           QStringLiteral("\nfrom cari_hareket \n"
                          "left outer join cari_kart on (cari_hareket.cari_kart_id = cari_kart.id)\n"
                          "order by cari_hareket.tarih DESC");
}

QString MovementsPage::statusText(int number)
{
    return QString::fromUtf16(kReloads[std::clamp(number, 0, 5)].status);
}

// The layout is restored first (skipped while Shift is held), then the custom field captions are
// applied, then the last 10 movements are listed.
void MovementsPage::pageShow(bool shiftHeld)
{
    m_layout.restore(shiftHeld);
    movements::applyCustomFieldCaptions(cxGrid1);
    SonKayitlarClick(0);
}

// The order is: keep the pending edit, store the layout, then close both datasets. After that,
// updateNoteButtons returns early because the account is closed.
void MovementsPage::pageLeave(bool shiftHeld)
{
    keepInPlaceEdits(cxGrid1);
    m_layout.store(shiftHeld);
    movement()->close();
    account()->close();
}

// A refused post leaves the list and its status text as they were. Otherwise the label changes
// before the statement is reloaded, and the note buttons are then set from the new data.
void MovementsPage::SonKayitlarClick(int number)
{
    if (!cxGrid1->postEdits())
        return;
    Label4->setText(statusText(number));
    Frm_DataModule->pointMovementsToLatest(latestMovementsSql(number));
    updateNoteButtons();
}

// While the account dataset is closed, both buttons keep their last visibility.
void MovementsPage::updateNoteButtons()
{
    if (!account()->isActive())
        return;
    btnNotuVar->setVisible(movements::hasNotes(account()));
    btnHareketNotu->setVisible(movements::hasNotes(movement()));
}

// A full refresh rereads the account's row, so its balance shows what the command changed. A
// closed account is left closed.
void MovementsPage::rereadAccount()
{
    if (account()->isActive())
        account()->fullRefresh();
}

void MovementsPage::ExceleAktarClick()
{
    if (!cxGrid1->postEdits())
        return;
    cxGrid1->setExportName(QStringLiteral("Cari Hareketler"));
    cxGrid1->exportWithDialog(this);
}

// The account is reread even when the search or the entry window was cancelled.
void MovementsPage::IslemEkleClick()
{
    if (!cxGrid1->postEdits())
        return;
    if (accounts::searchAccount(accounts::SearchMode::NewMovement, this))
        movements::openMovementEntry(movements::EntryContext::MovementsPage, movements::EntryMode::Add, this);
    rereadAccount();
}

void MovementsPage::FaturaEkleClick()
{
    if (!cxGrid1->postEdits())
        return;
    // Without an invoice window nothing would fill the new row in: insert nothing.
    if (!movements::MovementWindows::invoice)
        return;
    if (accounts::searchAccount(accounts::SearchMode::NewInvoice, this))
        movements::MovementWindows::invoice(movements::MovementWindows::InvoiceMode::Add, this);
    rereadAccount();
}

// The account is reread only when the change command reports success.
void MovementsPage::IslemGuncelleClick()
{
    if (!cxGrid1->postEdits())
        return;
    if (movements::changeCommand(movements::EntryContext::MovementsPage, this))
        rereadAccount();
}

// The movement list is fully refreshed so that the deleted row disappears, then the account is
// reread.
void MovementsPage::IslemSilClick()
{
    if (!cxGrid1->postEdits() || !movements::deleteCommand(this))
        return;
    movement()->fullRefresh();
    rereadAccount();
}

void MovementsPage::SatirKopyalaClick()
{
    if (!cxGrid1->postEdits())
        return;
    if (movements::copyCommand(movements::EntryContext::MovementsPage, this))
        rereadAccount();
}

// Sorting and filtering only change the view, so no pending edit is posted first.
void MovementsPage::SiralamaIptalClick()
{
    cxGrid1->clearSorting();
}

void MovementsPage::FiltrelemeIptalClick()
{
    cxGrid1->clearFilter();
}

// The buttons are updated afterwards because the notes may have been added or removed.
void MovementsPage::HareketNotuClick()
{
    if (!cxGrid1->postEdits())
        return;
    movements::movementNotesCommand(this);
    updateNoteButtons();
}

void MovementsPage::NotuVarClick()
{
    if (!cxGrid1->postEdits())
        return;
    movements::openNotes(movements::NotesSource::MovementAccount, this);
    updateNoteButtons();
}

void MovementsPage::KolonGizleGosterClick()
{
    admin::openColumnChooser(admin::ColumnChooserTarget::MovementsPage, this);
}

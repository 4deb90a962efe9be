/*
 * Builds the account movements window. It has a title strip with note, print, design, export and
 * close buttons, the account panel, a command bar, and the movement grid with a computed Bakiye
 * column fed by RunningBalance. Adding, changing, copying and deleting go through the movements
 * command functions and the entry and invoice windows. After each, rereadAccount brings back the
 * account totals and the movement the list stood on. The window opens the data module's two
 * datasets on first show, reads the account totals after the first paint, and closes both in done
 * after storing the grid layout.
 */
#include "TFrm_Cari_Hareket.h"
#include "AccountMovements.h"

#include "AccountPanel.h"
#include "Admin.h"
#include "CommandBar.h"
#include "DataGrid.h"
#include "Db.h"
#include "MessageBox.h"
#include "MovementColumns.h"
#include "MovementCommands.h"
#include "MovementIcons.h"
#include "Notes.h"
#include "RunningBalance.h"
#include "TFrm_DataModule.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace movements {

void openAccountMovements(QWidget *parent)
{
    // The window deletes itself when closed, so the pointer must not be used after exec returns.
    auto *window = new TFrm_Cari_Hareket(parent);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->exec();
}

} // namespace movements

namespace {

// The movement list of the data module; Frm_DataModule must exist before any method here runs.
db::Dataset *movement()
{
    return Frm_DataModule->Tbl_Cari_Hareket;
}

// The account the movement list belongs to, shown in the account panel and in the title.
db::Dataset *account()
{
    return Frm_DataModule->Tbl_Cari_Hareket_Cari;
}

// "Yazdır" entries ("-" a separator); "Makbuz" and "Dekont" pick their template by the movement's side.
const char16_t *const kPrintEntries[] = {u"Cari Ekstre", u"Cari Ekstre Stoklu", u"Cari Ekstre Detaylı", u"-",
                                         u"Detaylı Çek / Senet Raporu", u"Mutabakat", u"Makbuz", u"Dekont"};
const char16_t *const kDesignEntries[] = {u"Cari Ekstre",    u"Cari Ekstre Stoklu", u"Cari Ekstre Detaylı", u"-",
                                          u"Detaylı Çek / Senet Raporu", u"Mutabakat", u"-",
                                          u"Tahsilat Makbuzu", u"Tediye Makbuzu",   u"-",
                                          u"Borç Dekontu",     u"Alacak Dekontu"};

} // namespace

std::function<bool()> TFrm_Cari_Hareket::shiftHeld = [] {
    // Reads the modifiers at the moment of the call, so the check happens when the layout is
    // restored or stored, not when the window is built.
    return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier);
};

TFrm_Cari_Hareket::TFrm_Cari_Hareket(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Frm_Cari_Hareket"));
    setWindowTitle(QStringLiteral("Cari Hareket - "));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // The whole work area of the desktop, one pixel more each way.
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        setGeometry(QRect(area.topLeft(), area.size() + QSize(1, 1)));
    }

    cxGrid1DBBandedTableView1 = new grid::DataGrid;
    cxGrid1DBBandedTableView1->setObjectName(QStringLiteral("cxGrid1DBBandedTableView1"));
    // The panel is created before the strips because the body layout places it first, above the
    // tool strip and the grid.
    accountPanel = new movements::AccountPanel(true);

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    root->addWidget(buildTitleStrip());
    auto *body = new QVBoxLayout;
    body->setContentsMargins(8, 6, 8, 8);
    body->setSpacing(6);
    body->addWidget(accountPanel);
    body->addWidget(buildToolStrip());
    body->addWidget(cxGrid1DBBandedTableView1, 1);
    root->addLayout(body, 1);

    setUpGrid();
    // The panel follows the account dataset itself, so it needs no refresh calls from this window.
    accountPanel->setDataset(account());
    admin::registerColumnChooserGrid(admin::ColumnChooserTarget::AccountMovements, cxGrid1DBBandedTableView1);
}

TFrm_Cari_Hareket::~TFrm_Cari_Hareket()
{
    // The grid lets go of the dataset's filter while it is destroyed; the buttons may be gone by then.
    movement()->disconnect(this);
}

QPushButton *TFrm_Cari_Hareket::button(const QString &text, const char *name, void (TFrm_Cari_Hareket::*slot)())
{
    auto *b = new QPushButton(text);
    b->setObjectName(QString::fromLatin1(name));
    // Without this, Enter in the dialog would press the first auto-default button instead of
    // reaching the grid or an editor.
    b->setAutoDefault(false);
    // The connection uses this as its context, so it ends when the window is destroyed.
    connect(b, &QPushButton::clicked, this, slot);
    return b;
}

QWidget *TFrm_Cari_Hareket::buildTitleStrip()
{
    auto *strip = new QFrame;
    strip->setObjectName(QStringLiteral("titleStrip"));
    strip->setStyleSheet(QStringLiteral("#titleStrip { background: #1d3a66; } #titleStrip QLabel { color: white; }"));
    auto *layout = new QHBoxLayout(strip);
    layout->setContentsMargins(8, 4, 8, 4);
    imgBaslik = new QLabel;
    // 24 is one of the sizes makeIcon draws, so the pixmap is taken as drawn, without scaling.
    imgBaslik->setPixmap(movements::placeIcon(QStringLiteral("CH")).pixmap(24, 24));
    lblBaslik = new QLabel(QStringLiteral("CARİ HESAP HAREKETLERİ"));
    lblBaslik->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: bold;"));
    layout->addWidget(imgBaslik);
    layout->addWidget(lblBaslik);
    layout->addStretch(1);

    btnNotuVar = button(QStringLiteral(" Notu Var !"), "btnNotuVar", &TFrm_Cari_Hareket::NotuVarClick);
    btnNotuVar->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    btnNotuVar->hide();
    layout->addWidget(btnNotuVar);

    auto menuButton = [this](const QString &text, const char *name, QMenu *menu) {
        auto *b = new QToolButton;
        b->setObjectName(QString::fromLatin1(name));
        b->setText(text);
        b->setMenu(menu);
        b->setPopupMode(QToolButton::InstantPopup);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        b->setStyleSheet(QStringLiteral("QToolButton { color: black; background: #f0f0f0; border: 1px solid #8a96a8;"
                                        " border-radius: 3px; padding: 3px 10px; }"));
        return b;
    };
    // The routine is looked up when an entry is chosen: the program sets it once the windows exist.
    using Routine = std::function<void(const QString &, QWidget *)>;
    // run points at the MovementWindows variable itself, not a copy of it. The function is read at
    // click time, so a routine set after this window was built is still called. While it is empty,
    // the entry does nothing.
    const auto fillMenu = [this](QMenu *menu, const auto &entries, const Routine *run) {
        for (const char16_t *entry : entries) {
            const QString caption = QString::fromUtf16(entry);
            if (caption == QLatin1String("-"))
                menu->addSeparator();
            else
                menu->addAction(caption, this, [this, caption, run] {
                    if (*run)
                        (*run)(caption, this);
                });
        }
    };
    yazdirMenu = new QMenu(this);
    // The print menu and the design menu use different entry lists but share the same building
    // steps.
    fillMenu(yazdirMenu, kPrintEntries, &movements::MovementWindows::printReport);
    ciktiTasarlaMenu = new QMenu(this);
    fillMenu(ciktiTasarlaMenu, kDesignEntries, &movements::MovementWindows::designReport);
    btnYazdir = menuButton(QStringLiteral("Yazdır"), "btnYazdir", yazdirMenu);
    btnCiktiTasarla = menuButton(QStringLiteral("Çıktı Tasarla"), "btnCiktiTasarla", ciktiTasarlaMenu);
    btnExceleAktar = button(QStringLiteral("Excel'e Aktar"), "btnExceleAktar", &TFrm_Cari_Hareket::ExceleAktarClick);
    btnKapat = new QPushButton(QStringLiteral("<< Kapat"));
    btnKapat->setObjectName(QStringLiteral("btnKapat"));
    btnKapat->setAutoDefault(false);
    // Closing goes through reject and so through done, which stores the layout and closes the
    // datasets.
    connect(btnKapat, &QPushButton::clicked, this, &QDialog::reject);
    for (QWidget *w : {static_cast<QWidget *>(btnYazdir), static_cast<QWidget *>(btnCiktiTasarla),
                       static_cast<QWidget *>(btnExceleAktar), static_cast<QWidget *>(btnKapat)})
        layout->addWidget(w);
    return strip;
}

QWidget *TFrm_Cari_Hareket::buildToolStrip()
{
    auto *strip = new QWidget;
    auto *layout = new QHBoxLayout(strip);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    btnIslemEkle = button(QStringLiteral("İşlem Ekle"), "btnIslemEkle", &TFrm_Cari_Hareket::IslemEkleClick);
    btnFaturaEkle = button(QStringLiteral("Fatura/Fiş Ekle"), "btnFaturaEkle", &TFrm_Cari_Hareket::FaturaEkleClick);
    btnIslemGuncelle = button(QStringLiteral("İşlem Güncelle"), "btnIslemGuncelle", &TFrm_Cari_Hareket::IslemGuncelleClick);
    btnIslemSil = button(QStringLiteral("İşlem Sil"), "btnIslemSil", &TFrm_Cari_Hareket::IslemSilClick);
    btnTumunuSil = button(QStringLiteral("Tümünü Sil"), "btnTumunuSil", &TFrm_Cari_Hareket::TumunuSilClick);
    btnSatirKopyala = button(QStringLiteral("Satır Kopyala"), "btnSatirKopyala", &TFrm_Cari_Hareket::SatirKopyalaClick);
    btnTaksitGirisi = button(QStringLiteral("Taksit Girişi"), "btnTaksitGirisi", &TFrm_Cari_Hareket::TaksitGirisiClick);
    btnHareketNotu = button(QStringLiteral("Cari Hareket Notu"), "btnHareketNotu", &TFrm_Cari_Hareket::HareketNotuClick);
    btnHareketNotu->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    btnHareketNotu->hide();
    btnKolonGizleGoster =
        button(QStringLiteral("Kolon Gizle/Göster"), "btnKolonGizleGoster", &TFrm_Cari_Hareket::KolonGizleGosterClick);
    btnFiltrelemeIptal =
        button(QStringLiteral("Filtreleme İptal"), "btnFiltrelemeIptal", &TFrm_Cari_Hareket::FiltrelemeIptalClick);
    btnSiralamaIptal = button(QStringLiteral("Sıralama İptal"), "btnSiralamaIptal", &TFrm_Cari_Hareket::SiralamaIptalClick);
    // On a narrow screen the buttons that do not fit go into the bar's overflow menu; the
    // note button, shown with the focused movement, stays outside it.
    auto *bar = new ui::CommandBar;
    for (QPushButton *b : {btnIslemEkle, btnFaturaEkle, btnIslemGuncelle, btnIslemSil, btnTumunuSil, btnSatirKopyala,
                           btnTaksitGirisi})
        bar->addWidget(b);
    bar->addStretch();
    for (QPushButton *b : {btnKolonGizleGoster, btnFiltrelemeIptal, btnSiralamaIptal})
        bar->addWidget(b);
    layout->addWidget(bar, 1);
    // Added after the bar rather than into it, so the bar's overflow menu never swallows the note
    // button.
    layout->addWidget(btnHareketNotu);
    return strip;
}

void TFrm_Cari_Hareket::setUpGrid()
{
    grid::DataGrid *g = cxGrid1DBBandedTableView1;
    // The running balance sums BORC_TUTAR minus ALACAK_TUTAR over the rows in the order the grid
    // shows them.
    runningBalance = new movements::RunningBalance(g, QStringLiteral("BORC_TUTAR"), QStringLiteral("ALACAK_TUTAR"));
    QVector<grid::Column> columns = movements::movementColumns(false);
    // Looked up in the running balance, which follows the order the grid shows.
    grid::Column balance(QStringLiteral("BAKIYE"), QStringLiteral("Bakiye"), 95, grid::Band::Right);
    balance.displayFormat = movements::kMoneyFormat;
    balance.alignment = Qt::AlignRight | Qt::AlignVCenter;
    // Filtering or sorting on a running sum would change the sums themselves, so both are turned
    // off for this column.
    balance.filterable = false;
    balance.sortable = false;
    // The grid passes a dataset row. valueAt returns its balance, or an empty value for a row not
    // shown.
    balance.computedValue = [rb = runningBalance](int row) { return rb->valueAt(row); };
    columns << balance;
    g->setColumns(columns);
    g->setRowIndicatorVisible(true);
    g->setDataset(movement());
    // The built-in order is the order of entry.
    g->sortBy(QStringLiteral("ID"));

    gridMenu = new QMenu(this);
    gridMenu->addAction(QStringLiteral("İşlem Ekle"), this, &TFrm_Cari_Hareket::IslemEkleClick);
    gridMenu->addAction(QStringLiteral("Fatura/Fiş Ekle"), this, &TFrm_Cari_Hareket::FaturaEkleClick);
    gridMenu->addAction(QStringLiteral("Satır Kopyala"), this, &TFrm_Cari_Hareket::SatirKopyalaClick);
    gridMenu->addSeparator();
    gridMenu->addAction(QStringLiteral("İşlem Güncelle"), this, &TFrm_Cari_Hareket::IslemGuncelleClick);
    gridMenu->addAction(QStringLiteral("İşlem Sil"), this, &TFrm_Cari_Hareket::IslemSilClick);
    gridMenu->addSeparator();
    gridMenu->addAction(QStringLiteral("Taksit Girişi"), this, &TFrm_Cari_Hareket::TaksitGirisiClick);
    gridMenu->addSeparator();
    gridMenu->addAction(QStringLiteral("Kapat"), this, &QDialog::reject);
    g->setContextMenu(gridMenu);
    // Activating a row, for example by double click, runs the same command as "İşlem Güncelle".
    connect(g, &grid::DataGrid::rowActivated, this, &TFrm_Cari_Hareket::IslemGuncelleClick);
    // The two note buttons follow the current movement: after it moves, opens, or is read again.
    for (auto signal : {&db::Dataset::afterScroll, &db::Dataset::afterOpen, &db::Dataset::afterRefresh})
        connect(movement(), signal, this, &TFrm_Cari_Hareket::updateNoteButtons);

    // Bound once the columns are set; FormShow restores the layout and done stores it.
    m_layout.bind(g);
}

void TFrm_Cari_Hareket::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // FormShow runs on the first show only, not each time a hidden dialog is shown again.
    if (!m_shown) {
        m_shown = true;
        FormShow();
        // The card came without its totals so that the movements show at once; they
        // follow right after the first paint (a timer, not a posted call, lets it happen first).
        QTimer::singleShot(1, this, [] { Frm_DataModule->readAccountTotals(); });
    }
}

void TFrm_Cari_Hareket::FormShow()
{
    // Restored before the datasets open, and skipped while Shift is held.
    m_layout.restore(shiftHeld());
    movements::applyCustomFieldCaptions(cxGrid1DBBandedTableView1);
    // Each dataset is opened only when closed, so a list the caller already opened keeps its
    // position.
    if (!account()->isActive())
        account()->open();
    if (!movement()->isActive())
        movement()->open();
    setWindowTitle(QStringLiteral("Cari Hareket - ") +
                   (account()->isEmpty() ? QString() : account()->field(QStringLiteral("UNVANI")).asString()));
    updateNoteButtons();
    cxGrid1DBBandedTableView1->setFocus();
}

void TFrm_Cari_Hareket::updateNoteButtons()
{
    // Each button is updated only while its dataset is open; otherwise it keeps its last
    // visibility.
    if (account()->isActive())
        btnNotuVar->setVisible(movements::hasNotes(account()));
    if (movement()->isActive())
        btnHareketNotu->setVisible(movements::hasNotes(movement()));
}

void TFrm_Cari_Hareket::rereadAccount()
{
    // The account is the movements' master: reading it again re-opens the list,
    // which would start at the top. The list goes back to the movement it stood on
    // (the one just saved), or stays at the top when that movement is gone.
    db::Dataset *m = movement();
    // No current movement, or a closed list, gives a null id, and the list is then left where the
    // refresh puts it.
    const QVariant id = m->isActive() && !m->isEmpty() ? m->value(QStringLiteral("ID")) : QVariant();
    if (account()->isActive())
        account()->fullRefresh();
    // locate runs only when the refresh left the cursor on a different movement than before.
    if (!db::values::isNull(id) && m->isActive() && !db::values::equal(m->value(QStringLiteral("ID")), id))
        m->locate(QStringLiteral("ID"), id);
    updateNoteButtons();
}

void TFrm_Cari_Hareket::IslemEkleClick()
{
    // Without a current account there is nothing to attach a movement to, so no row is inserted.
    if (!account()->isActive() || account()->isEmpty())
        return;
    // A new row for the account with place "CH" is inserted first. The entry window then opens in
    // Add mode on that row.
    movements::insertMovement(account()->value(QStringLiteral("ID")), QStringLiteral("CH"));
    movements::openMovementEntry(movements::EntryContext::AccountMovements, movements::EntryMode::Add, this);
    rereadAccount();
}

void TFrm_Cari_Hareket::FaturaEkleClick()
{
    // Without an invoice window there is nothing to fill the new row in: insert nothing.
    if (!movements::MovementWindows::invoice || !account()->isActive() || account()->isEmpty())
        return;
    movements::insertMovement(account()->value(QStringLiteral("ID")), QStringLiteral("F"));
    // Same as IslemEkleClick, but the row carries place "F" and the invoice window fills it in.
    movements::MovementWindows::invoice(movements::MovementWindows::InvoiceMode::Add, this);
    rereadAccount();
}

void TFrm_Cari_Hareket::IslemGuncelleClick()
{
    // The account is read again only when the command reports that it changed something.
    if (movements::changeCommand(movements::EntryContext::AccountMovements, this))
        rereadAccount();
}

void TFrm_Cari_Hareket::IslemSilClick()
{
    if (!movements::deleteCommand(this))
        return;
    // The list is read again from the database first, so the deleted row is gone before
    // rereadAccount tries to return to a movement.
    movement()->fullRefresh();
    rereadAccount();
}

void TFrm_Cari_Hareket::TumunuSilClick()
{
    // With no current movement the command stops here, and the question is never asked.
    if (!movements::requireCurrentMovement(QStringLiteral("Silinecek kayıt bulunamadı."), this))
        return;
    if (ui::showMessage(QStringLiteral("Tümünü silmek istiyor musunuz?"), QStringLiteral("Dikkat"), ui::MsgIcon::Warning,
                        ui::MsgButtons::YesNo, this) != ui::MsgAnswer::Yes)
        return;
    // The grid's filter is the dataset's, so only the rows that pass it are deleted.
    db::Dataset *m = movement();
    // An open edit or insert is cancelled first rather than carried into the delete loop.
    if (m->state() == db::DatasetState::Edit || m->state() == db::DatasetState::Insert)
        m->cancel();
    // Every movement goes, or none does: one that another user changed, deleted or
    // holds stops the step, and what it deleted before is undone at once.
    QString stopping;
    try {
        // release is reached only when the loop ends. An exception leaves the scope before it.
        db::Savepoint step(Frm_DataModule->IBTransaction);
        m->first();
        // Each deleteRecord takes a row out of the filtered list, so the loop ends when the list
        // is empty.
        while (!m->isEmpty()) {
            // Taken before the delete, so the message names the movement that could not be
            // deleted.
            stopping = movements::describeMovement(m);
            m->deleteRecord();
        }
        step.release();
    } catch (const db::DbError &e) {
        // The list and the account are read again, so the rows show as they are in the database
        // after the undo.
        m->fullRefresh();
        rereadAccount();
        ui::showError(QStringLiteral("Hareketlerin hiçbiri silinmedi: %1 silinemedi.").arg(stopping), e, this);
        return;
    }
    // The deletes are committed at once. The transaction's datasets stay open because the commit
    // retains the context.
    Frm_DataModule->IBTransaction->commitRetaining();
    rereadAccount();
}

void TFrm_Cari_Hareket::SatirKopyalaClick()
{
    if (movements::copyCommand(movements::EntryContext::AccountMovements, this))
        rereadAccount();
}

void TFrm_Cari_Hareket::TaksitGirisiClick()
{
    // Without an installments routine the button does nothing.
    if (movements::MovementWindows::installments)
        movements::MovementWindows::installments(this);
}

void TFrm_Cari_Hareket::HareketNotuClick()
{
    movements::movementNotesCommand(this);
    // The notes may have been added or cleared, so the buttons are checked again.
    updateNoteButtons();
}

void TFrm_Cari_Hareket::NotuVarClick()
{
    movements::openNotes(movements::NotesSource::MovementAccount, this);
    updateNoteButtons();
}

void TFrm_Cari_Hareket::KolonGizleGosterClick()
{
    // The chooser works on the grid registered for AccountMovements in the constructor.
    admin::openColumnChooser(admin::ColumnChooserTarget::AccountMovements, this);
}

void TFrm_Cari_Hareket::FiltrelemeIptalClick()
{
    cxGrid1DBBandedTableView1->clearFilter();
}

void TFrm_Cari_Hareket::SiralamaIptalClick()
{
    cxGrid1DBBandedTableView1->clearSorting();
}

void TFrm_Cari_Hareket::ExceleAktarClick()
{
    cxGrid1DBBandedTableView1->exportWithDialog(this);
}

void TFrm_Cari_Hareket::done(int result)
{
    // The layout is stored before the datasets close, while the grid still shows its columns.
    m_layout.store(shiftHeld());
    // Both datasets are closed on every close, so the next window opens them afresh in FormShow.
    movement()->close();
    account()->close();
    QDialog::done(result);
}

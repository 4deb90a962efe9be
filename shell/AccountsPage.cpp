/*
 * The accounts page: a group tree on the left, the account grid on the right, and a header holding
 * the view menu, the report menu and the Excel buttons. It works on two datasets of
 * `Frm_DataModule`, the group list and the account list. In the grouped view the account list's
 * query takes `:PR_ID`, so it shows the cards of the group list's current row; in the all-accounts
 * view the group list stays closed and every card is listed. `pageShow` and `pageLeave` open and
 * close both lists and restore or store the grid layout. The button slots call `accounts::`
 * functions or `ShellWindows` hooks, then refresh the lists, because those windows can change
 * totals or groups.
 */
#include "AccountsPage.h"
#include "AccountGroupTree.h"
#include "ShellWindows.h"

#include "Accounts.h"
#include "ColumnSamples.h"
#include "DataGrid.h"
#include "Db.h"
#include "MessageBox.h"
#include "TFrm_DataModule.h"
#include "TFrm_Toplu_Belge.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

// One account's movements with the account title, selected by `:id`. They are ordered by date and
// then by id, so movements on the same day keep the order in which they were entered.
const QString AccountsPage::kAccountMovementsSql = QStringLiteral(
    " select cari_hareket.*,cari_kart.unvani  \n"
    " from  cari_hareket  \n"
    " left outer join cari_kart on (cari_hareket.cari_kart_id = cari_kart.id)\n"
    " where cari_hareket.cari_kart_id = :id \n"
    " order by cari_hareket.tarih,cari_hareket.id ");

namespace {

// The parameter is named like the group list's key field `PR_ID`, which ties the cards to the
// current group. `kAllAccountsSql` is the same query without the filter.
const QString kGroupedListSql = QStringLiteral("select  \nCARI_KART.*\n from CARI_KART \nWHERE CARI_KART.CARI_GRUP_ID=:PR_ID\nORDER BY CARI_KART.ID");
const QString kAllAccountsSql = QStringLiteral("select  \nCARI_KART.*\n from CARI_KART \nORDER BY CARI_KART.ID");
const QString kMoneyFormat = QStringLiteral(",0.00 ;-,0.00 ");

// Both lists belong to `Frm_DataModule` and are shared with other windows, so this page opens and
// closes them but never deletes them.
db::Dataset *groupList()
{
    return Frm_DataModule->Tbl_Cari_Grup_Liste;
}

db::Dataset *accountList()
{
    return Frm_DataModule->Tbl_Cari_Liste;
}

// A round badge with a letter: the balance state ('B' owes us, 'A' we owe, 'K' closed).
QIcon stateIcon(QChar letter, const QColor &color)
{
    // A 16×16 transparent pixmap with a 14-pixel disc and a bold 10-pixel letter centred on it.
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawEllipse(QRectF(1, 1, 14, 14));
    p.setPen(Qt::white);
    QFont f = p.font();
    f.setBold(true);
    f.setPixelSize(10);
    p.setFont(f);
    p.drawText(QRectF(0, 0, 16, 16), Qt::AlignCenter, QString(letter));
    return QIcon(pm);
}

QIcon notesIcon()
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(0xb0, 0x8a, 0x10));
    p.setBrush(QColor(0xff, 0xe0, 0x66));
    p.drawRect(QRectF(2.5, 1.5, 11, 13));
    p.setPen(QColor(0x8a, 0x6a, 0x00));
    for (int y = 5; y <= 11; y += 3)
        p.drawLine(QPointF(5, y), QPointF(11, y));
    return QIcon(pm);
}

// The order of this list is the order of the grid's columns. `col` names each column after its
// field; `money` columns sit in the right band and start hidden, as do `phone` columns. The
// Görünüm menu's toggles show or hide them later.
QVector<grid::Column> accountColumns()
{
    using grid::Band;
    auto col = [](const char *field, const char16_t *caption, int width, Band band, bool visible = true) {
        grid::Column c;
        c.field = QString::fromLatin1(field);
        c.caption = QString::fromUtf16(caption);
        c.width = width;
        c.band = band;
        c.visible = visible;
        c.objectName = QStringLiteral("cxGrid1DBBandedTableView1") + c.field;
        return c;
    };
    auto money = [&](const char *field, const char16_t *caption, int width) {
        grid::Column c = col(field, caption, width, Band::Right, false);
        c.displayFormat = kMoneyFormat;
        return c;
    };

    // Shows an icon and "Notu Var !" only when the value is 1; any other value leaves the cell
    // blank. Its footer counts the rows.
    grid::Column notes = col("NOT_GOSTER", u"Notlar", 75, Band::Left);
    notes.focusable = false;
    notes.filterable = false;
    notes.summary = grid::Summary::Count;
    notes.summaryFormat = QStringLiteral(" ,0");
    notes.iconProvider = [](const QVariant &v) { return db::values::toInt64(v) == 1 ? notesIcon() : QIcon(); };
    notes.textProvider = [](const QVariant &v) { return db::values::toInt64(v) == 1 ? QStringLiteral("Notu Var !") : QString(); };

    grid::Column debit = money("TOPLAM_BORC", u"Borç", 80);
    debit.summary = grid::Summary::Sum;
    debit.summaryFormat = QStringLiteral(",0.00");
    grid::Column credit = money("TOPLAM_ALACAK", u"Alacak", 80);
    credit.summary = grid::Summary::Sum;
    credit.summaryFormat = QStringLiteral(",0.00");

    // The balance state letter is drawn as a coloured badge. Any value other than B, A or K gets
    // no icon.
    grid::Column state = col("BAKIYE_DURUM", u" ", 35, Band::Right);
    state.focusable = false;
    state.filterable = false;
    state.alignment = Qt::AlignCenter;
    state.iconProvider = [](const QVariant &v) {
        const QString s = db::values::toText(v);
        if (s == QLatin1String("B"))
            return stateIcon(u'B', QColor(0xc6, 0x28, 0x28));
        if (s == QLatin1String("A"))
            return stateIcon(u'A', QColor(0x2e, 0x7d, 0x32));
        if (s == QLatin1String("K"))
            return stateIcon(u'K', QColor(0x75, 0x75, 0x75));
        return QIcon();
    };

    grid::Column code = col("CARI_KODU", u"Cari Kodu", 120, Band::Middle);
    code.typicalText = data::samples::kAccountCode;
    auto phone = [&](const char *field, const char16_t *caption, int width) {
        grid::Column c = col(field, caption, width, Band::Right, false);
        c.typicalText = data::samples::kPhone;
        return c;
    };
    grid::Column balance = money("TOPLAM_BAKIYE", u"Bakiye", 85);
    // Its footer value is not a sum of the column; `computeBalanceFooter` writes it through
    // `afterSummary`.
    balance.footerAmount = true; // the balance of the sums, set after they are computed

    return {notes,
            col("UNVANI", u"Cari Ünvanı", 250, Band::Middle),
            code,
            col("OZEL_KOD", u"Özel Kod", 130, Band::Middle),
            col("YETKILI", u"Yetkili", 170, Band::Middle),
            col("ADRES_1", u"Adres", 150, Band::Middle),
            col("ADRES_2", u"Adres Devamı", 150, Band::Middle),
            col("ILCE", u"İlçe", 140, Band::Middle),
            col("IL", u"İl", 130, Band::Middle),
            col("EMAIL", u"E-Posta", 200, Band::Middle),
            col("WEB", u"Web Adresi", 250, Band::Middle),
            phone("TEL_NO_1", u"Telefon 1", 80),
            phone("TEL_NO_2", u"Telefon 2", 80),
            debit,
            phone("FAKS_NO", u"Faks No", 80),
            credit,
            phone("GSM_NO", u"Cep Telefonu", 95),
            balance,
            state};
}

// The report entries of the "Raporlar" menu in menu order; 0 captions mark separators.
struct ReportEntry
{
    // The report number handed to `RaporClick`. The numbers do not follow menu order: 24 and 25
    // sit between 0, 1 and 2. Separators use -1 with a null caption.
    int number;
    const char16_t *caption;
};
const ReportEntry kReports[] = {
    {0, u"Cari Ekstre"}, {24, u"Cari Ekstre Stoklu"}, {1, u"Cari Ekstre (Devirli)"},
    {25, u"Cari Ekstre (Devirli) Stoklu"}, {2, u"Cari Ekstre (Aylık)"}, {-1, nullptr},
    {3, u"Mutabakat (Devirli)"}, {-1, nullptr},
    {4, u"Cari Kart Listesi (Grup)"}, {5, u"Cari Kart Listesi (Tümü)"}, {-1, nullptr},
    {6, u"Bakiye Listesi (Grup)"}, {7, u"Bakiye Listesi (Tümü)"}, {-1, nullptr},
    {8, u"Bakiye Listesi Borçlular (Grup)"}, {9, u"Bakiye Listesi Alacaklılar (Grup)"},
    {10, u"Bakiye Listesi Borçlular (Tümü)"}, {11, u"Bakiye Listesi Alacaklılar (Tümü)"}, {-1, nullptr},
    {12, u"Cari Etiket (Grup)"}, {13, u"Cari Etiket (Tümü)"}, {14, u"Zarf"}, {15, u"Kargo"}, {-1, nullptr},
    {16, u"Cari Hareket Dökümü (Grup)"}, {17, u"Cari Hareket Dökümü (Tümü)"}, {-1, nullptr},
    {18, u"Detaylı Cari Hareket Dökümü (Grup)"}, {19, u"Detaylı Cari Hareket Dökümü (Tümü)"}, {-1, nullptr},
    {20, u"Cari Hareket İcmal (Grup)"}, {21, u"Cari Hareket İcmal (Tümü)"}, {-1, nullptr},
    {22, u"Cari Hareket Aylık İcmal (Grup)"}, {23, u"Cari Hareket Aylık İcmal (Tümü)"}, {-1, nullptr},
};

// A one-button message box used for the page's notices.
void info(QWidget *parent, const QString &text, const QString &caption, ui::MsgIcon icon = ui::MsgIcon::Information)
{
    ui::showMessage(text, caption, icon, ui::MsgButtons::Ok, parent);
}

} // namespace

// `buildMenus` must run after `buildHeader`, which creates the buttons that receive the menus, and
// before `setUpGrid`, which hands `gridMenu` to the grid.
AccountsPage::AccountsPage(QWidget *parent) : MainPage(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(6);
    layout->addWidget(buildHeader());
    splitter = new QSplitter(Qt::Horizontal);
    splitter->setObjectName(QStringLiteral("cxSplitter1"));
    splitter->addWidget(buildTreePanel());
    splitter->addWidget(buildListPanel());
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({230, 800});
    layout->addWidget(splitter, 1);
    buildMenus();
    setUpGrid();

    // `m_layout` saves and restores this grid's layout on `pageLeave` and `pageShow`.
    m_layout.bind(cxGrid1);
    // The tree follows the group list when code moves it (e.g. after a card is saved).
    connect(groupList(), &db::Dataset::afterScroll, this, db::guardSlot([this] {
        // Only an open, non-empty group list has a current `PR_ID` to select.
        if (groupList()->isActive() && !groupList()->isEmpty())
            cxDBTreeList1->selectGroup(db::values::toInt64(groupList()->value(QStringLiteral("PR_ID"))));
    }));
}

// When `layout` belongs to a tool bar, the button is added through the tool bar so it can move
// into the overflow menu. With `autoDefault` off, Enter does not press the button.
QPushButton *AccountsPage::addButton(QLayout *layout, const QString &text, const char *name, void (AccountsPage::*slot)())
{
    auto *button = new QPushButton(text);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoDefault(false);
    connect(button, &QPushButton::clicked, this, slot);
    if (auto *toolBar = qobject_cast<QToolBar *>(layout->parentWidget()))
        toolBar->addWidget(button);
    else
        layout->addWidget(button);
    return button;
}

QWidget *AccountsPage::buildHeader()
{
    auto *header = new QFrame;
    header->setObjectName(QStringLiteral("accountsHeader"));
    // The style sheet is scoped by object name, so only this header and its labels are coloured.
    header->setStyleSheet(QStringLiteral(
        "#accountsHeader { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #2b6cd4, stop:1 #1d3a66); }"
        "#accountsHeader QLabel { color: white; font-weight: bold; }"));
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(10, 4, 6, 4);
    auto *title = new QLabel(QStringLiteral("CARİ HESAP KARTLARI"));
    QFont f = title->font();
    f.setPointSizeF(f.pointSizeF() * 1.2);
    title->setFont(f);
    row->addWidget(title);
    row->addStretch(1);
    Gorunum = new QToolButton;
    Gorunum->setObjectName(QStringLiteral("Gorunum"));
    Gorunum->setText(QStringLiteral("Görünüm"));
    Gorunum->setPopupMode(QToolButton::InstantPopup);
    Raporlar = new QToolButton;
    Raporlar->setObjectName(QStringLiteral("Raporlar"));
    Raporlar->setText(QStringLiteral("Raporlar"));
    Raporlar->setPopupMode(QToolButton::InstantPopup);
    for (auto *b : {Gorunum, Raporlar}) {
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        b->setMinimumHeight(26);
        row->addWidget(b);
    }
    addButton(row, QStringLiteral("Excel'e Aktar"), "ExceleAktar", &AccountsPage::ExceleAktarClick);
    addButton(row, QStringLiteral("<< Excel'den Aktar"), "ExceldenAktar", &AccountsPage::ExceldenAktarClick);
    return header;
}

QWidget *AccountsPage::buildTreePanel()
{
    treePanel = new QWidget;
    treePanel->setObjectName(QStringLiteral("treePanel"));
    auto *column = new QVBoxLayout(treePanel);
    column->setContentsMargins(0, 0, 0, 0);
    cxDBTreeList1 = new AccountGroupTree;
    column->addWidget(cxDBTreeList1, 1);
    auto *buttons = new QHBoxLayout;
    addButton(buttons, QStringLiteral("Cari Grup İşlemler"), "CariGrupIslemler", &AccountsPage::CariGrupIslemlerClick);
    addButton(buttons, QStringLiteral("Cari Grup Aktar"), "CariGrupAktar", &AccountsPage::CariGrupAktarClick);
    column->addLayout(buttons);
    return treePanel;
}

QWidget *AccountsPage::buildListPanel()
{
    auto *panel = new QWidget;
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    // A tool bar rather than a plain row: on a narrow screen the buttons that do not fit
    // move into its overflow menu instead of widening the window.
    auto *toolBar = new QToolBar;
    toolBar->setObjectName(QStringLiteral("accountCommands"));
    toolBar->setMovable(false);
    toolBar->setFloatable(false);
    // The tool bar's own layout is passed on, which lets `addButton` find the tool bar through
    // `parentWidget`.
    auto *buttons = toolBar->layout();
    buttons->setSpacing(4);
    addButton(buttons, QStringLiteral("Cari Ekle"), "CariEkle", &AccountsPage::CariEkleClick);
    addButton(buttons, QStringLiteral("Cari Güncelle"), "CariGuncelle", &AccountsPage::CariGuncelleClick);
    addButton(buttons, QStringLiteral("Cari Sil"), "CariSil", &AccountsPage::CariSilClick);
    addButton(buttons, QStringLiteral("Cari Arama"), "CariArama", &AccountsPage::CariAramaClick);
    addButton(buttons, QStringLiteral("Notlar"), "Notlar", &AccountsPage::NotlarClick);
    addButton(buttons, QStringLiteral("Cari İşlemler >>"), "CariIslemler", &AccountsPage::CariIslemlerClick);
    addButton(buttons, QStringLiteral("Filtreleme İptal"), "FiltrelemeIptal", &AccountsPage::FiltrelemeIptalClick);
    addButton(buttons, QStringLiteral("Sıralama İptal"), "SiralamaIptal", &AccountsPage::SiralamaIptalClick);
    addButton(buttons, QStringLiteral("Satır Kopyala"), "SatirKopyala", &AccountsPage::SatirKopyalaClick);
    column->addWidget(toolBar);
    cxGrid1 = new grid::DataGrid;
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    column->addWidget(cxGrid1, 1);
    return panel;
}

void AccountsPage::buildMenus()
{
    gorunumMenu = new QMenu(this);
    TelefonlarAction = gorunumMenu->addAction(QStringLiteral("Telefonlar"), this, &AccountsPage::TelefonlarClick);
    BakiyelerAction = gorunumMenu->addAction(QStringLiteral("Bakiyeler"), this, &AccountsPage::BakiyelerClick);
    gorunumMenu->addSeparator();
    TumunuGosterAction = gorunumMenu->addAction(QStringLiteral("Tümünü Göster"), this, &AccountsPage::TumunuGosterClick);
    gorunumMenu->addSeparator();
    SutunGosterGizleAction = gorunumMenu->addAction(QStringLiteral("Sütun Göster/Gizle"), this, &AccountsPage::SutunGosterGizleClick);
    Gorunum->setMenu(gorunumMenu);

    raporlarMenu = new QMenu(this);
    // A null caption adds a separator. Each report action captures its own number by value and
    // also keeps it as the action's data.
    for (const ReportEntry &entry : kReports) {
        if (!entry.caption) {
            raporlarMenu->addSeparator();
            continue;
        }
        QAction *action = raporlarMenu->addAction(QString::fromUtf16(entry.caption));
        action->setData(entry.number);
        const int number = entry.number;
        connect(action, &QAction::triggered, this, [this, number] { RaporClick(number); });
    }
    raporlarMenu->addAction(QStringLiteral("Çıktı Tasarla"), this, &AccountsPage::CiktiTasarlaClick);
    // Statements and letters for many accounts at once, as PDF files.
    raporlarMenu->addSeparator();
    raporlarMenu->addAction(QStringLiteral("Toplu Belge Oluştur"), this, [this] { reporting::openBatchDocuments(this); });
    Raporlar->setMenu(raporlarMenu);

    gridMenu = new QMenu(this);
    gridMenu->addAction(QStringLiteral("Cari Ekle"), this, &AccountsPage::CariEkleClick);
    gridMenu->addAction(QStringLiteral("Cari Güncelle"), this, &AccountsPage::CariGuncelleClick);
    gridMenu->addAction(QStringLiteral("Cari Sil"), this, &AccountsPage::CariSilClick);
    gridMenu->addSeparator();
    gridMenu->addAction(QStringLiteral("Notlar"), this, &AccountsPage::NotlarClick);
    gridMenu->addSeparator();
    gridMenu->addAction(QStringLiteral("Cari Hareket Girişi"), this, &AccountsPage::CariIslemlerClick);
}

void AccountsPage::setUpGrid()
{
    cxGrid1->setColumns(accountColumns());
    cxGrid1->setDataset(accountList());
    cxGrid1->setContextMenu(gridMenu);
    // Runs after the grid computes its sums. `accountList` is looked up at each call, not
    // captured.
    cxGrid1->afterSummary = [](grid::FooterValues &footer) { computeBalanceFooter(footer, !accountList()->isEmpty()); };
    connect(cxGrid1, &grid::DataGrid::rowActivated, this, &AccountsPage::CariIslemlerClick);
}

// Example: debit sum 1,500.00 and credit sum 2,000.00 give a balance of -500; the footer shows
// 500.00 and state "  A". Equal sums show 0.00 and "  K"; a positive balance shows "  B". The
// amount is always shown without its sign, so the letter carries the direction.
void AccountsPage::computeBalanceFooter(grid::FooterValues &footer, bool listHasRows)
{
    // An empty list keeps whatever the grid computed.
    if (!listHasRows)
        return;
    const db::Decimal balance = footer.decimal(QStringLiteral("TOPLAM_BORC")) - footer.decimal(QStringLiteral("TOPLAM_ALACAK"));
    footer.setNumber(QStringLiteral("TOPLAM_BAKIYE"), balance.isNegative() ? -balance : balance, QStringLiteral(",0.00"));
    footer.setText(QStringLiteral("BAKIYE_DURUM"), balance.isZero()       ? QStringLiteral("  K")
                                                   : balance.isNegative() ? QStringLiteral("  A")
                                                                          : QStringLiteral("  B"));
}

// Whether the tree panel is hidden is the only record of which view is active.
bool AccountsPage::isGrouped() const
{
    return !treePanel->isHidden();
}

void AccountsPage::rebuildTree()
{
    cxDBTreeList1->rebuild(groupList());
}

// The group list is opened and the tree rebuilt only in the grouped view; the account list is
// always opened last.
void AccountsPage::pageShow(bool shiftHeld)
{
    m_layout.restore(shiftHeld);
    // Groups first: the account list follows the current group. In the all-accounts view
    // the group list stays closed: a group nobody sees must not be preset on a card.
    if (isGrouped()) {
        groupList()->open();
        rebuildTree();
    }
    accountList()->open();
}

void AccountsPage::pageLeave(bool shiftHeld)
{
    m_layout.store(shiftHeld);
    // Both lists are closed on leaving, so a list that is already closed is closed again
    // harmlessly.
    groupList()->close();
    accountList()->close();
}

// A closed list counts as empty, so the edit, delete and notes commands refuse to run on it.
bool AccountsPage::listIsEmpty() const
{
    return !accountList()->isActive() || accountList()->isEmpty();
}

void AccountsPage::CariEkleClick()
{
    accounts::addAccount(this);
}

void AccountsPage::CariGuncelleClick()
{
    if (listIsEmpty()) {
        info(this, QStringLiteral("Değiştirilecek kayıt bulunumadı !"), QStringLiteral("Bilgi"));
        return;
    }
    accounts::editAccount(accountList()->value(QStringLiteral("ID")), this);
}

void AccountsPage::CariSilClick()
{
    if (listIsEmpty()) {
        info(this, QStringLiteral("Silinecek kayıt bulunumadı !"), QStringLiteral("Bilgi"));
        return;
    }
    // `Tbl_Tmp` is a shared scratch query. `open` returning true means at least one movement row
    // exists, and the query is closed again straight away.
    db::Query *tmp = Frm_DataModule->Tbl_Tmp;
    tmp->setSql(QStringLiteral("Select * from CARI_HAREKET where  CARI_KART_ID = :ID"));
    tmp->setParam(QStringLiteral("ID"), accountList()->value(QStringLiteral("ID")));
    const bool hasMovements = tmp->open();
    tmp->close();
    if (hasMovements) {
        info(this, QStringLiteral("Hareket gören kayıt silinemez !"), QStringLiteral("Bilgi"));
        return;
    }
    if (ui::showMessage(QStringLiteral("Bu kaydı silmek istiyor musunuz ?"), QStringLiteral("Dikkat"), ui::MsgIcon::Warning,
                        ui::MsgButtons::YesNo, this)
        != ui::MsgAnswer::Yes)
        return;
    accountList()->deleteRecord();
    // `commitRetaining` commits the deletion while keeping the shared transaction open for the
    // other datasets.
    Frm_DataModule->IBTransaction->commitRetaining();
}

void AccountsPage::CariAramaClick()
{
    ShellWindows::open(ShellWindows::accountSearch, this);
}

void AccountsPage::NotlarClick()
{
    if (listIsEmpty()) {
        info(this, QStringLiteral("Kayıt bulunamadı !"), QStringLiteral("Uyarı"));
        return;
    }
    ShellWindows::open(ShellWindows::accountNotes, this);
}

void AccountsPage::CariIslemlerClick()
{
    // The position is saved before the movements window opens, because `fullRefresh` afterwards
    // resets it. `recNo` 0 or less is not restored.
    const int recNo = accountList()->recNo();
    // With the account list closed, a null id is passed on.
    const QVariant accountId = accountList()->isActive() ? accountList()->value(QStringLiteral("ID")) : QVariant();
    Frm_DataModule->pointMovementsToAccount(accountId, kAccountMovementsSql);
    ShellWindows::open(ShellWindows::accountMovements, this);
    // The account's totals may have changed meanwhile.
    if (accountList()->isActive()) {
        accountList()->fullRefresh();
        if (recNo > 0)
            accountList()->setRecNo(recNo);
    }
}

void AccountsPage::FiltrelemeIptalClick()
{
    cxGrid1->clearFilter();
}

void AccountsPage::SiralamaIptalClick()
{
    cxGrid1->clearSorting();
}

void AccountsPage::SatirKopyalaClick()
{
    accounts::copyAccount(accountList(), this);
}

void AccountsPage::ExceleAktarClick()
{
    cxGrid1->setExportName(QStringLiteral("Cari Hesaplar"));
    cxGrid1->exportWithDialog(this);
}

void AccountsPage::ExceldenAktarClick()
{
    ShellWindows::open(ShellWindows::accountImport, this);
}

void AccountsPage::CariGrupIslemlerClick()
{
    // The group editor and group transfer hooks may be unset; the button then does nothing.
    if (!ShellWindows::groupEditor)
        return;
    ShellWindows::open(ShellWindows::groupEditor, this);
    if (groupList()->isActive())
        groupList()->fullRefresh();
    // Rebuilds even when the group list is closed; `rebuild` then leaves the tree empty.
    rebuildTree();
}

void AccountsPage::CariGrupAktarClick()
{
    if (!ShellWindows::groupTransfer)
        return;
    ShellWindows::open(ShellWindows::groupTransfer, this);
    if (accountList()->isActive())
        accountList()->fullRefresh();
}

// The view both toggles return to: the state badge shown, the amounts and the phone numbers
// hidden.
void AccountsPage::setPlainView()
{
    cxGrid1->setColumnVisible(QStringLiteral("BAKIYE_DURUM"), true);
    for (const char *field : {"TOPLAM_BORC", "TOPLAM_ALACAK", "TOPLAM_BAKIYE", "GSM_NO", "TEL_NO_1", "TEL_NO_2", "FAKS_NO"})
        cxGrid1->setColumnVisible(QString::fromLatin1(field), false);
}

void AccountsPage::TelefonlarClick()
{
    // A second click on Telefonlar while the phones are shown goes back to the plain view;
    // otherwise the phones are shown and the amounts hidden. `BakiyelerClick` does the same the
    // other way round.
    if (cxGrid1->isColumnVisible(QStringLiteral("TEL_NO_1"))) {
        setPlainView();
        return;
    }
    for (const char *field : {"BAKIYE_DURUM", "TOPLAM_BAKIYE", "TOPLAM_BORC", "TOPLAM_ALACAK"})
        cxGrid1->setColumnVisible(QString::fromLatin1(field), false);
    for (const char *field : {"GSM_NO", "TEL_NO_1", "TEL_NO_2", "FAKS_NO"})
        cxGrid1->setColumnVisible(QString::fromLatin1(field), true);
}

void AccountsPage::BakiyelerClick()
{
    if (cxGrid1->isColumnVisible(QStringLiteral("TOPLAM_BAKIYE"))) {
        setPlainView();
        return;
    }
    for (const char *field : {"BAKIYE_DURUM", "TOPLAM_BAKIYE", "TOPLAM_BORC", "TOPLAM_ALACAK"})
        cxGrid1->setColumnVisible(QString::fromLatin1(field), true);
    for (const char *field : {"GSM_NO", "TEL_NO_1", "TEL_NO_2", "FAKS_NO"})
        cxGrid1->setColumnVisible(QString::fromLatin1(field), false);
}

// The account list is closed before its query is changed. When returning to the grouped view, the
// group list is opened before the account list so that the cards follow its current row. The
// action's caption always names the view a click will switch to.
void AccountsPage::TumunuGosterClick()
{
    cxGrid1->clearFilter();
    if (isGrouped()) {
        treePanel->hide();
        TumunuGosterAction->setText(QStringLiteral("Gruplandır"));
        groupList()->close();
        accountList()->close();
        accountList()->setSelectSql(kAllAccountsSql);
    } else {
        treePanel->show();
        TumunuGosterAction->setText(QStringLiteral("Tümünü Göster"));
        accountList()->close();
        groupList()->open();
        accountList()->setSelectSql(kGroupedListSql);
        rebuildTree();
    }
    accountList()->open();
}

void AccountsPage::SutunGosterGizleClick()
{
    cxGrid1->showCustomization();
}

// The report hook may be unset; the click is then ignored.
void AccountsPage::RaporClick(int number)
{
    if (ShellWindows::report)
        ShellWindows::report(number, this);
}

void AccountsPage::CiktiTasarlaClick()
{
    ShellWindows::open(ShellWindows::reportDesign, this);
}

/*
 * Builds the home page: a fixed-width left column with the banner above the navigation tree, and a
 * due panel whose header holds the listing description and command buttons above an editable grid.
 * The grid is bound to the data module's due-list dataset, and every handler reaches that dataset
 * through dueList(). Each command that changes what is listed, or opens another window, first
 * posts the grid's pending edit and stops if the post fails. pageShow lists today's dues, and
 * pageLeave keeps the in-place edits before closing the dataset. Going to an account points the
 * data module's movement datasets at kAccountMovementsSql for the focused row's account, opens
 * that window, then rereads the due list and returns to the same row number.
 */
#include "HomePage.h"

#include "TFrm_Cek_Senet_Portfoy.h"

#include "ColumnSamples.h"
#include "CommandBar.h"
#include "DataGrid.h"
#include "Db.h"
#include "DueList.h"
#include "LogoBanner.h"
#include "MessageBox.h"
#include "MovementColumns.h"
#include "NavigationTree.h"
#include "ReportFilter.h"
#include "ShellIcons.h"
#include "ShellWindows.h"
#include "TFrm_DataModule.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

// The account comes in through the :id parameter. The left outer join adds the account title
// (unvani) to each movement and still lists a movement that has no matching account, with an empty
// title. Rows come in date order.
const QString HomePage::kAccountMovementsSql = QStringLiteral(
    " select cari_hareket.*,cari_kart.unvani  \n"
    " from  cari_hareket  \n"
    " left outer join cari_kart on (cari_hareket.cari_kart_id = cari_kart.id)\n"
    " where cari_hareket.cari_kart_id = :id \n"
    " ORDER BY tarih ");

namespace {

// Every check, refresh and grid binding on this page goes through this one data module table, so
// they all see the same rows and cursor.
db::Dataset *dueList()
{
    return Frm_DataModule->Tbl_Vade_Listesi;
}

// Column order matters: the indices used below count the list as it is at that point, and the
// later insert at 7 shifts only the columns after it.
QVector<grid::Column> dueColumns()
{
    using grid::Band;
    // This one format string is shared by both amount columns built in the loop below.
    const QString money = QStringLiteral(",0.00 ;-,0.00 ");
    grid::Column due(QStringLiteral("VADE_TARIHI"), QStringLiteral("Vade Tarihi"), movements::kDateWidth, Band::Left);
    due.textColor = QColor(0, 128, 0);
    // The count summary on the first column shows how many due rows are listed.
    due.summary = grid::Summary::Count;
    due.summaryFormat = QStringLiteral(",0");
    QVector<grid::Column> columns{due, grid::Column(QStringLiteral("TARIH"), QStringLiteral("İşlem Tarihi"), movements::kDateWidth, Band::Left),
                                  grid::Column(QStringLiteral("UNVANI"), QStringLiteral("Cari Ünvanı"), 187),
                                  grid::Column(QStringLiteral("CARI_KODU"), QStringLiteral("Cari Kodu"), 75),
                                  grid::Column(QStringLiteral("TEL_NO_1"), QStringLiteral("Telefon No"), 80),
                                  grid::Column(QStringLiteral("ACIKLAMA"), QStringLiteral("Açıklama"), 182),
                                  grid::Column(QStringLiteral("EVRAK_TIPI"), QStringLiteral("İşlem Şekli"), 80)};
    // At this point the list has the seven columns above, so indices 3, 4 and 6 are the account
    // code, the phone and the document type.
    columns[3].typicalText = data::samples::kAccountCode;
    columns[4].typicalText = data::samples::kPhone;
    columns[6].typicalText = data::samples::kDocumentKind;
    // The account's columns come from the join and are not stored with the movement.
    for (int i = 2; i <= 4; ++i)
        columns[i].readOnly = true;
    // These three are appended at indices 7 to 9, and the insert below moves them to 8 to 10.
    for (int n = 1; n <= 3; ++n)
        columns << grid::Column(QStringLiteral("OZEL_KOD_%1").arg(n), QStringLiteral("Özel Alan %1").arg(n), 85);
    grid::Column paperState(QStringLiteral("CEK_SENET_DURUMU"), QStringLiteral("Çek/Senet Durumu"), 95);
    paperState.readOnly = true; // kept by the portfolio
    // Index 7 puts the paper state right after the document type, ahead of the custom fields. The
    // document number is then appended at 11, and the two amounts at 12 and 13.
    columns.insert(7, paperState);
    grid::Column documentNo(QStringLiteral("EVRAK_NO"), QStringLiteral("Evrak No"), 100);
    documentNo.typicalText = data::samples::kDocumentNo;
    columns << documentNo;
    // Each pair gives a field and its text colour: debit in red, credit in blue. The caption is
    // picked by comparing the field name, and both columns go in the right band with a summed
    // footer.
    const std::pair<const char *, QColor> sides[] = {{"BORC_TUTAR", Qt::red}, {"ALACAK_TUTAR", Qt::blue}};
    for (const auto &[field, colour] : sides) {
        grid::Column c(QString::fromLatin1(field),
                       qstrcmp(field, "BORC_TUTAR") == 0 ? QStringLiteral("Borç Tutar") : QStringLiteral("Alacak Tutar"), 85,
                       Band::Right);
        c.displayFormat = money;
        c.textColor = colour;
        c.summary = grid::Summary::Sum;
        c.summaryFormat = QStringLiteral(",0.00");
        c.readOnly = true; // derived from the amount and side
        columns << c;
    }
    return columns;
}

} // namespace

// The left panel has a fixed width and the due panel takes all the remaining width. Measuring the
// tree's width expands every node, so the tree starts fully expanded.
HomePage::HomePage(QWidget *parent) : MainPage(parent)
{
    auto *left = new QWidget(this);
    left->setObjectName(QStringLiteral("leftPanel"));
    Image2 = new LogoBanner(left);
    Image2->setObjectName(QStringLiteral("Image2"));
    Tree1 = new NavigationTree(left);
    Tree1->setObjectName(QStringLiteral("Tree1"));
    // 226 pixels hold the tree in the usual fonts; a wider system font widens the panel rather
    // than cutting the entries.
    left->setFixedWidth(std::max(kLeftPanelWidth, Tree1->contentWidth()));
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->setSpacing(0);
    leftLayout->addWidget(Image2);
    // The stretch factor gives the tree all the height below the banner, which has a fixed height.
    leftLayout->addWidget(Tree1, 1);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(6);
    layout->addWidget(left);
    layout->addWidget(buildDuePanel(), 1);
}

// Makes a header button with no parent; it is reparented when it is added to the bar. autoDefault
// is off so that a focused button does not become the default for Enter. The click is wired to the
// given member slot, and bold is only a style sheet.
QPushButton *HomePage::button(const QString &text, const char *name, void (HomePage::*slot)(), bool bold)
{
    auto *b = new QPushButton(text);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    if (bold)
        b->setStyleSheet(QStringLiteral("font-weight: bold;"));
    connect(b, &QPushButton::clicked, this, slot);
    return b;
}

// The header is styled through its object name, so the gradient does not reach the grid. The
// white, bold 16-pixel style reaches every header label, but lblGosterilen overrides the weight
// and size with its own sheet.
QWidget *HomePage::buildDuePanel()
{
    auto *panel = new QWidget;
    auto *header = new QFrame;
    header->setObjectName(QStringLiteral("dueHeader"));
    header->setStyleSheet(QStringLiteral(
        "#dueHeader { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #2b6cd4, stop:1 #1d3a66); }"
        "#dueHeader QLabel { color: white; font-weight: bold; font-size: 16px; }"));
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(10, 4, 6, 4);
    auto *icon = new QLabel;
    icon->setPixmap(ShellIcons::treeNode(0).pixmap(22, 22));
    row->addWidget(icon);
    row->addWidget(new QLabel(QStringLiteral("VADESİ GELEN İŞLEMLER")));
    lblGosterilen = new QLabel;
    lblGosterilen->setObjectName(QStringLiteral("lblGosterilen"));
    lblGosterilen->setStyleSheet(QStringLiteral("font-weight: normal; font-size: 12px;"));
    // Shown whole where there is room; on a narrow window it gives way to the buttons
    // rather than widening the window.
    lblGosterilen->setMinimumWidth(1);
    row->addWidget(lblGosterilen);
    auto *bar = new ui::CommandBar;
    bar->addStretch();
    row->addWidget(bar, 1);
    // The stretch added before these buttons pushes them to the right end of the bar. They keep
    // the order given here.
    for (QPushButton *b : {button(QStringLiteral("Tümünü Göster"), "btnTumunuGoster", &HomePage::TumunuGosterClick),
                           button(QStringLiteral("Vadesi Bu Gün"), "btnVadesiBuGun", &HomePage::VadesiBuGunClick),
                           button(QStringLiteral("Cari İşleme Git"), "btnCariIslemeGit", &HomePage::CariIslemeGitClick, true),
                           button(QStringLiteral("Kayıt Ara"), "btnKayitAra", &HomePage::KayitAraClick, true),
                           button(QStringLiteral("Yazdır"), "btnYazdir", &HomePage::YazdirClick),
                           button(QStringLiteral("Excel'e Aktar"), "btnExceleAktar", &HomePage::ExceleAktarClick),
                           button(QStringLiteral("Vade Sorgula"), "btnVadeSorgula", &HomePage::VadeSorgulaClick),
                           button(QStringLiteral("Çek / Senet"), "btnCekSenet", &HomePage::CekSenetClick)})
        bar->addWidget(b);

    cxGrid1 = new grid::DataGrid;
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->setColumns(dueColumns());
    cxGrid1->setDataset(dueList());
    cxGrid1->setEditable(true);
    gridMenu = new QMenu(this);
    gridMenu->addAction(QStringLiteral("Cari İşleme Git"), this, &HomePage::CariIslemeGitClick);
    gridMenu->addSeparator();
    gridMenu->addAction(QStringLiteral("Vadesi Bu Gün"), this, &HomePage::VadesiBuGunClick);
    gridMenu->addAction(QStringLiteral("Tümünü Göster"), this, &HomePage::TumunuGosterClick);
    gridMenu->addSeparator();
    gridMenu->addAction(QStringLiteral("Kayıt Ara"), this, &HomePage::KayitAraClick);
    gridMenu->addAction(QStringLiteral("Yazdır"), this, &HomePage::YazdirClick);
    cxGrid1->setContextMenu(gridMenu);
    // Activating a row does the same as the bold "Cari İşleme Git" button.
    connect(cxGrid1, &grid::DataGrid::rowActivated, this, &HomePage::CariIslemeGitClick);

    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(header);
    layout->addWidget(cxGrid1, 1);
    return panel;
}

// Shift is ignored because this page stores no grid layout. Each showing lists today's dues
// afresh.
void HomePage::pageShow(bool)
{
    VadesiBuGunClick();
}

// Edits are kept before the dataset closes; closing first would leave no row to post.
void HomePage::pageLeave(bool)
{
    keepInPlaceEdits(cxGrid1);
    dueList()->close();
}

// A dataset that is not open counts as having no rows, and gets the same message.
bool HomePage::requireRows()
{
    if (dueList()->isActive() && !dueList()->isEmpty())
        return true;
    ui::showMessage(QStringLiteral("Kayıt bulunamadı !"), QStringLiteral("Bilgi"), ui::MsgIcon::Information,
                    ui::MsgButtons::Ok, this);
    return false;
}

// The grid filter is cleared so that rows hidden by an earlier filter do not look missing from the
// new listing. The label is then set from whatever DueList now describes.
void HomePage::VadesiBuGunClick()
{
    if (!cxGrid1->postEdits())
        return;
    cxGrid1->clearFilter();
    data::DueList::showDueOn(QDate::currentDate());
    showWhatIsListed();
}

void HomePage::showWhatIsListed()
{
    lblGosterilen->setText(data::DueList::description());
}

void HomePage::TumunuGosterClick()
{
    if (!cxGrid1->postEdits())
        return;
    cxGrid1->clearFilter();
    data::DueList::showAll();
    showWhatIsListed();
}

// reportNumber is set before the filter window opens, so the window is opened for the due-list
// filter. The label is reread afterwards whatever the user did in that window.
void HomePage::VadeSorgulaClick()
{
    if (!cxGrid1->postEdits())
        return;
    reporting::reportNumber = reporting::kDueListFilter;
    reporting::openReportFilter(this);
    showWhatIsListed();
}

// The row number is taken before the other window opens. After the full refresh the cursor returns
// to that position, which is not necessarily the same record if rows moved. A number of zero or
// less is not restored.
void HomePage::CariIslemeGitClick()
{
    if (!cxGrid1->postEdits())
        return;
    if (!requireRows())
        return;
    const int recNo = dueList()->recNo();
    Frm_DataModule->pointMovementsToAccount(dueList()->value(QStringLiteral("CARI_KART_ID")), kAccountMovementsSql);
    ShellWindows::open(ShellWindows::accountMovements, this);
    // Due dates and amounts may have changed meanwhile.
    dueList()->fullRefresh();
    if (recNo > 0)
        dueList()->setRecNo(recNo);
}

// The day comes from the focused row's due date. An empty list, a closed dataset or a null date
// falls back to today. The list is reread after the portfolio closes because the paper state
// column is kept there.
void HomePage::CekSenetClick()
{
    if (!cxGrid1->postEdits())
        return;
    // The papers due on the focused row's day, or today's.
    QDate day = QDate::currentDate();
    if (dueList()->isActive() && !dueList()->isEmpty() && dueList()->value(QStringLiteral("VADE_TARIHI")).toDate().isValid())
        day = dueList()->value(QStringLiteral("VADE_TARIHI")).toDate();
    portfolio::openPortfolio(this, day);
    dueList()->fullRefresh();
}

// Only the grid's filter changes here, so no pending edit is posted. Typing in the focused filter
// narrows the rows by account title.
void HomePage::KayitAraClick()
{
    cxGrid1->clearFilter();
    cxGrid1->focusFilter(QStringLiteral("UNVANI"));
}

// The report window is opened only when the list has rows.
void HomePage::YazdirClick()
{
    if (!cxGrid1->postEdits())
        return;
    if (!requireRows())
        return;
    ShellWindows::open(ShellWindows::dueListReport, this);
}

// The export name is set before the dialog opens, so the dialog uses it for this list.
void HomePage::ExceleAktarClick()
{
    if (!cxGrid1->postEdits())
        return;
    cxGrid1->setExportName(QStringLiteral("Vade Listesi"));
    cxGrid1->exportWithDialog(this);
}

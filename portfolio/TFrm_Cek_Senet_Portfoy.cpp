/*
 * Shows the check and note portfolio. On the left are totals per state and per open due month; on
 * the right is the paper grid, filtered by the chosen state and an optional due day, with the
 * focused paper's history below it. reload rebuilds and reopens the paper query, puts focus back
 * on the same paper key, refills the totals, then follows the focused paper: its history is
 * reopened and the action buttons are re-enabled. Marks are a set of paper keys kept apart from
 * grid rows, so they survive reloads. Actions and slips use the marked papers, or the focused
 * paper when none is marked. An action asks its details through the askDetails hook, applies,
 * clears the marks on success and reloads either way.
 */
#include "TFrm_Cek_Senet_Portfoy.h"

#include "BandView.h"
#include "BusyCursor.h"
#include "DataGrid.h"
#include "Db.h"
#include "DbError.h"
#include "Formats.h"
#include "MessageBox.h"
#include "MovementColumns.h"
#include "NumberFormat.h"
#include "PortfolioActionDialog.h"
#include "PortfolioReports.h"
#include "TFrm_Cari_Islem.h"
#include "TFrm_DataModule.h"
#include "Values.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QToolButton>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include "TypedInput.h"
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace portfolio {

namespace {

// Ends with a space so reload can append a where clause and then kPapersOrder. The code reads ID,
// DURUM and TUTAR from these columns by name.
const QString kPapersSelect = QStringLiteral(
    "select C.ID, C.DURUM, C.TURU, iif(C.YONU = 'A', 'Alınan', 'Verilen') as YON, C.SERI_NO, C.VADE_TARIHI, C.TUTAR, "
    "K.CARI_KODU, K.UNVANI, C.BORCLU, C.BANKA, C.SUBE, C.HESAP_NO, C.BULUNDUGU_YER, C.DURUM_TARIHI, C.CARI_KART_ID, "
    "C.CARI_HAREKET_ID from CEK_SENET C left join CARI_KART K on K.ID = C.CARI_KART_ID ");
// Every order is the (DURUM, VADE_TARIHI) index's own, so the first rows come at once.
const QString kPapersOrder = QStringLiteral(" order by C.DURUM, C.VADE_TARIHI");

// One row per history entry of paper :ID, in key order. slipChoice relies on that order to treat
// the last row as the latest action. The three subselects give the movement and return texts, or
// null when the row has no such movement.
const QString kHistorySql = QStringLiteral(
    "select H.ID, H.TARIH, H.ISLEM, H.ONCEKI_DURUM, H.DURUM, H.ISLEM_NO, K.UNVANI, H.BANKA, H.KULLANICI, H.KAYIT_ZAMANI, "
    "(select M.BORC_ALACAK || ' ' || coalesce(M.ACIKLAMA, '') from CARI_HAREKET M where M.ID = H.CARI_HAREKET_ID) as HAREKET, "
    "(select M.TUTAR from CARI_HAREKET M where M.ID = H.CARI_HAREKET_ID) as HAREKET_TUTARI, "
    "(select M.BORC_ALACAK || ' ' || coalesce(M.ACIKLAMA, '') from CARI_HAREKET M where M.ID = H.IADE_HAREKET_ID) "
    "  as IADE_HAREKETI, "
    "H.ACIKLAMA, H.CARI_KART_ID, H.CARI_HAREKET_ID, H.IADE_HAREKET_ID "
    "from CEK_SENET_HAREKET H left join CARI_KART K on K.ID = H.CARI_KART_ID where H.CEK_SENET_ID = :ID order by H.ID");

// The label of the all-papers row. Its kStateRole value is an empty string, which m_state also
// uses to mean no state filter.
const QString kAll = QStringLiteral("Tümü");
// Holds each totals row's state text apart from what the row displays.
constexpr int kStateRole = Qt::UserRole + 1;

// Uses the same money format as the grid's Tutar column, so the totals and the grid read alike.
QString money(const db::Decimal &amount)
{
    return ui::formatNumber(amount, movements::kMoneyFormat);
}

grid::Column column(const char *field, const QString &caption, int width, const QString &format = {})
{
    grid::Column c(QString::fromLatin1(field), caption, width);
    c.displayFormat = format;
    return c;
}

} // namespace

// A static std::function, so assigning it changes how every portfolio window asks for action
// details.
ActionDetailsAsker TFrm_Cek_Senet_Portfoy::askDetails = [](Action action, QWidget *parent) {
    return PortfolioActionDialog::ask(action, parent);
};
// Empty unless assigned elsewhere. openHistoryAccount does nothing while it is empty.
std::function<void(const QVariant &, QWidget *)> TFrm_Cek_Senet_Portfoy::openAccountMovements;

// Offers today through today plus 30 days. After a warning it shows the dialog again until both
// dates parse and the start is not after the end; equal dates pass. Cancelling returns an empty
// optional.
std::function<std::optional<std::pair<QDate, QDate>>(QWidget *)> TFrm_Cek_Senet_Portfoy::askDueRange = [](QWidget *parent) {
    QDialog dialog(parent);
    dialog.setWindowTitle(reportCaption(PortfolioReport::DuePapers));
    auto *from = new QLineEdit;
    auto *to = new QLineEdit;
    for (QLineEdit *e : {from, to}) {
        ui::prepareEditor(e, ui::InputType::date());
        ui::answerOnLeave(e, ui::InputType::date());
    }
    const QDate today = QDate::currentDate();
    from->setText(ui::formatDate(today));
    to->setText(ui::formatDate(today.addDays(30)));
    auto *buttons = new QDialogButtonBox;
    buttons->addButton(QStringLiteral("Tamam"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Vazgeç"), QDialogButtonBox::RejectRole);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto *form = new QFormLayout(&dialog);
    form->addRow(QStringLiteral("Vade Başlangıç :"), from);
    form->addRow(QStringLiteral("Vade Bitiş :"), to);
    form->addRow(buttons);
    while (dialog.exec() == QDialog::Accepted) {
        const std::optional<QDate> start = ui::parseDate(from->text());
        const std::optional<QDate> end = ui::parseDate(to->text());
        if (start && end && *start <= *end)
            return std::optional<std::pair<QDate, QDate>>(std::make_pair(*start, *end));
        ui::showMessage(QStringLiteral("Vade aralığını gün.ay.yıl olarak, başlangıç bitişten önce olacak biçimde giriniz."),
                        QStringLiteral("Uyarı"), ui::MsgIcon::Warning, ui::MsgButtons::Ok, &dialog);
    }
    return std::optional<std::pair<QDate, QDate>>();
};

// A valid dueOn limits the grid to papers due exactly that day, through the :VADE condition in
// reload.
TFrm_Cek_Senet_Portfoy::TFrm_Cek_Senet_Portfoy(QWidget *parent, const QDate &dueOn)
    : QDialog(parent), m_dueOn(dueOn)
{
    setObjectName(QStringLiteral("Frm_Cek_Senet_Portfoy"));
    setWindowTitle(dueOn.isValid() ? QStringLiteral("Çek / Senet Portföyü - Vadesi %1 olanlar").arg(ui::formatDate(dueOn))
                                   : QStringLiteral("Çek / Senet Portföyü"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    // The datasets must exist before buildLayout, because the grid binds to m_papers and the mark
    // column reads it. Both are read-only on the shared main transaction. Only the history's :ID
    // parameter changes later.
    m_papers = new db::Dataset(Frm_DataModule->IBTransaction, this);
    m_papers->setReadOnly(true);
    m_history = new db::Dataset(Frm_DataModule->IBTransaction, this);
    m_history->setReadOnly(true);
    m_history->setSelectSql(kHistorySql);
    buildLayout();
    resize(1180, 720);
    // reload comes last, after every widget it fills exists.
    reload();
}

TFrm_Cek_Senet_Portfoy::~TFrm_Cek_Senet_Portfoy() = default;

void TFrm_Cek_Senet_Portfoy::buildLayout()
{
    lstDurumlar = new QTreeWidget;
    lstDurumlar->setObjectName(QStringLiteral("lstDurumlar"));
    lstDurumlar->setHeaderLabels({QStringLiteral("Durum"), QStringLiteral("Adet"), QStringLiteral("Tutar")});
    lstVadeler = new QTreeWidget;
    lstVadeler->setObjectName(QStringLiteral("lstVadeler"));
    lstVadeler->setHeaderLabels({QStringLiteral("Vade Ayı (açık)"), QStringLiteral("Adet"), QStringLiteral("Tutar")});
    for (QTreeWidget *list : {lstDurumlar, lstVadeler}) {
        list->setRootIsDecorated(false);
        list->header()->setStretchLastSection(false);
        list->header()->setSectionResizeMode(0, QHeaderView::Stretch);
        list->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
        list->header()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    }
    // Clicking a totals row filters the grid by that row's stored state. The all-papers row clears
    // the filter.
    connect(lstDurumlar, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem *item) { showState(item->data(0, kStateRole).toString()); });

    grdKagitlar = new grid::DataGrid;
    grdKagitlar->setObjectName(QStringLiteral("grdKagitlar"));
    grid::Column mark(QStringLiteral("ISARET"), QStringLiteral("✓"), 28, grid::Band::Left);
    mark.filterable = false;
    mark.sortable = false;
    mark.alignment = Qt::AlignCenter;
    // The mark column stores nothing; it looks up each row's key in m_marked when painted. That is
    // why updateMarkLabel repaints the band viewports.
    mark.computedValue = [this](int row) {
        return m_marked.contains(m_papers->rowValue(row, QStringLiteral("ID")).toLongLong()) ? QStringLiteral("✓") : QString();
    };
    QVector<grid::Column> columns{mark,
                                  column("DURUM", QStringLiteral("Durum"), 95),
                                  column("TURU", QStringLiteral("Tür"), 55),
                                  column("YON", QStringLiteral("Yön"), 60),
                                  column("SERI_NO", QStringLiteral("Seri No"), 90),
                                  column("VADE_TARIHI", QStringLiteral("Vade"), 80),
                                  column("TUTAR", QStringLiteral("Tutar"), 95, movements::kMoneyFormat),
                                  column("CARI_KODU", QStringLiteral("Cari Kodu"), 80),
                                  column("UNVANI", QStringLiteral("Cari Ünvanı"), 180),
                                  column("BORCLU", QStringLiteral("Keşideci / Borçlu"), 150),
                                  column("BANKA", QStringLiteral("Banka"), 110),
                                  column("SUBE", QStringLiteral("Şube"), 90),
                                  column("HESAP_NO", QStringLiteral("Hesap No"), 90),
                                  column("BULUNDUGU_YER", QStringLiteral("Bulunduğu Yer"), 150),
                                  column("DURUM_TARIHI", QStringLiteral("Durum Tarihi"), 85)};
    // Index 0 is the mark column, so 6 is Tutar and 4 is Seri No. Reordering the list means
    // updating these indexes.
    columns[6].summary = grid::Summary::Sum;
    columns[6].summaryFormat = movements::kMoneyFormat;
    columns[4].summary = grid::Summary::Count;
    grdKagitlar->setColumns(columns);
    grdKagitlar->setFilterRowVisible(true);
    grdKagitlar->setFooterVisible(true);
    grdKagitlar->setExportName(QStringLiteral("Çek Senet Portföyü"));
    grdKagitlar->setDataset(m_papers);
    // Every focus move reopens the history. Activating a row, by double click, toggles its mark.
    connect(grdKagitlar, &grid::DataGrid::currentRowChanged, this, [this] { followFocusedPaper(); });
    connect(grdKagitlar, &grid::DataGrid::rowActivated, this, [this] { toggleMark(); });
    // Filtering each band's view lets the Space key toggle marks wherever focus sits in the grid.
    for (grid::Band band : {grid::Band::Left, grid::Band::Middle, grid::Band::Right})
        if (grid::BandView *view = grdKagitlar->bandView(band))
            view->installEventFilter(this);

    grdTarihce = new grid::DataGrid;
    grdTarihce->setObjectName(QStringLiteral("grdTarihce"));
    grdTarihce->setColumns({column("TARIH", QStringLiteral("Tarih"), 80), column("ISLEM", QStringLiteral("İşlem"), 130),
                            column("ONCEKI_DURUM", QStringLiteral("Önceki Durum"), 95),
                            column("DURUM", QStringLiteral("Durum"), 95), column("ISLEM_NO", QStringLiteral("İşlem No"), 65),
                            column("UNVANI", QStringLiteral("Cari"), 170), column("BANKA", QStringLiteral("Banka"), 110),
                            column("HAREKET", QStringLiteral("Yazılan Hareket"), 220),
                            column("HAREKET_TUTARI", QStringLiteral("Tutar"), 85, movements::kMoneyFormat),
                            column("IADE_HAREKETI", QStringLiteral("İade Hareketi"), 200),
                            column("KULLANICI", QStringLiteral("Kullanıcı"), 80),
                            column("KAYIT_ZAMANI", QStringLiteral("Kayıt Zamanı"), 130, QStringLiteral("dd.MM.yyyy HH:mm")),
                            column("ACIKLAMA", QStringLiteral("Açıklama"), 150)});
    grdTarihce->setDataset(m_history);
    // Activating a history row opens the movements of that row's account, the same as the button
    // above the grid.
    connect(grdTarihce, &grid::DataGrid::rowActivated, this, &TFrm_Cek_Senet_Portfoy::openHistoryAccount);

    auto *actions = new QHBoxLayout;
    // One button per action, stored under int(action) so updateActions can find each one.
    for (Action action : allActions()) {
        auto *button = new QPushButton(actionCaption(action));
        button->setObjectName(QStringLiteral("btnIslem%1").arg(int(action)));
        connect(button, &QPushButton::clicked, this, [this, action] { runAction(action); });
        actions->addWidget(button);
        actionButtons.insert(int(action), button);
    }
    actions->addStretch();

    btnIsaretle = new QPushButton(QStringLiteral("İşaretle"));
    btnIsaretle->setObjectName(QStringLiteral("btnIsaretle"));
    btnIsaretle->setToolTip(QStringLiteral("Odaktaki kağıdı işaretler ya da işaretini kaldırır (Boşluk, çift tıklama)."));
    btnTumunuIsaretle = new QPushButton(QStringLiteral("Tümünü İşaretle"));
    btnTumunuIsaretle->setObjectName(QStringLiteral("btnTumunuIsaretle"));
    btnIsaretleriKaldir = new QPushButton(QStringLiteral("İşaretleri Kaldır"));
    btnIsaretleriKaldir->setObjectName(QStringLiteral("btnIsaretleriKaldir"));
    lblSecim = new QLabel;
    lblSecim->setObjectName(QStringLiteral("lblSecim"));
    btnHesapHareketleri = new QPushButton(QStringLiteral("Cari Hareketlerini Aç"));
    btnHesapHareketleri->setObjectName(QStringLiteral("btnHesapHareketleri"));
    btnHesapHareketleri->setToolTip(QStringLiteral("Tarihçede seçili satırın carisinin hareketlerini açar."));
    // Must run before the bottom layout, which adds btnYazdir.
    buildPrintMenu();
    btnKapat = new QPushButton(QStringLiteral("Kapat"));
    btnKapat->setObjectName(QStringLiteral("btnKapat"));
    connect(btnIsaretle, &QPushButton::clicked, this, &TFrm_Cek_Senet_Portfoy::toggleMark);
    connect(btnTumunuIsaretle, &QPushButton::clicked, this, &TFrm_Cek_Senet_Portfoy::markAll);
    connect(btnIsaretleriKaldir, &QPushButton::clicked, this, &TFrm_Cek_Senet_Portfoy::clearMarks);
    connect(btnHesapHareketleri, &QPushButton::clicked, this, &TFrm_Cek_Senet_Portfoy::openHistoryAccount);
    // Closing accepts the dialog. With WA_DeleteOnClose set by openPortfolio, the window is then
    // deleted.
    connect(btnKapat, &QPushButton::clicked, this, &QDialog::accept);

    auto *marks = new QHBoxLayout;
    marks->addWidget(btnIsaretle);
    marks->addWidget(btnTumunuIsaretle);
    marks->addWidget(btnIsaretleriKaldir);
    marks->addWidget(lblSecim, 1);

    auto *left = new QSplitter(Qt::Vertical);
    left->addWidget(lstDurumlar);
    left->addWidget(lstVadeler);
    auto *historyBox = new QWidget;
    auto *historyLayout = new QVBoxLayout(historyBox);
    historyLayout->setContentsMargins(0, 0, 0, 0);
    auto *historyTitle = new QHBoxLayout;
    historyTitle->addWidget(new QLabel(QStringLiteral("<b>Kağıdın tarihçesi ve yazdığı hareketler</b>")), 1);
    historyTitle->addWidget(btnHesapHareketleri);
    historyLayout->addLayout(historyTitle);
    historyLayout->addWidget(grdTarihce);
    auto *right = new QSplitter(Qt::Vertical);
    auto *papersBox = new QWidget;
    auto *papersLayout = new QVBoxLayout(papersBox);
    papersLayout->setContentsMargins(0, 0, 0, 0);
    papersLayout->addLayout(marks);
    papersLayout->addWidget(grdKagitlar);
    right->addWidget(papersBox);
    right->addWidget(historyBox);
    right->setStretchFactor(0, 3);
    right->setStretchFactor(1, 1);
    auto *body = new QSplitter(Qt::Horizontal);
    body->addWidget(left);
    body->addWidget(right);
    body->setStretchFactor(1, 1);
    body->setSizes({300, 880});

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(btnYazdir);
    bottom->addStretch();
    bottom->addWidget(btnKapat);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(actions);
    layout->addWidget(body, 1);
    layout->addLayout(bottom);
}

void TFrm_Cek_Senet_Portfoy::buildPrintMenu()
{
    btnYazdir = new QToolButton;
    btnYazdir->setObjectName(QStringLiteral("btnYazdir"));
    btnYazdir->setText(QStringLiteral("Yazdır"));
    // InstantPopup opens the menu on a plain click instead of needing the arrow.
    btnYazdir->setPopupMode(QToolButton::InstantPopup);
    btnYazdir->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto *menu = new QMenu(btnYazdir);
    menu->addAction(QStringLiteral("Bordro (odaktaki kağıdın son işlemi)"), this, &TFrm_Cek_Senet_Portfoy::printSlip);
    menu->addSeparator();
    menu->addAction(reportCaption(PortfolioReport::PortfolioList), this, &TFrm_Cek_Senet_Portfoy::printList);
    menu->addAction(reportCaption(PortfolioReport::DuePapers) + QStringLiteral(" ..."), this,
                    &TFrm_Cek_Senet_Portfoy::printDuePapers);
    menu->addSeparator();
    QMenu *design = menu->addMenu(QStringLiteral("Çıktı Tasarla"));
    for (PortfolioReport r : {PortfolioReport::EntrySlip, PortfolioReport::ExitSlip, PortfolioReport::PortfolioList,
                              PortfolioReport::DuePapers})
        design->addAction(reportCaption(r), this, [this, r] { designReport(r, this); });
    btnYazdir->setMenu(menu);
}

// Reads the last history row's action and number, then restores the previous row so the history
// grid keeps its focus. The action decides entry versus exit slip through isEntry. When the number
// is 0 the slip instead lists chosenPapers, which reportRows turns into each paper's receipt row.
// With no open history the choice is returned as constructed.
TFrm_Cek_Senet_Portfoy::SlipChoice TFrm_Cek_Senet_Portfoy::slipChoice() const
{
    SlipChoice choice;
    if (!m_history->isActive() || m_history->isEmpty())
        return choice;
    // The history is in order: its last row is the paper's last action.
    db::Dataset *history = m_history;
    const int current = history->recNo();
    history->last();
    choice.entry = isEntry(history->value(QStringLiteral("ISLEM")).toString());
    choice.actionNumber = history->value(QStringLiteral("ISLEM_NO")).toInt();
    history->setRecNo(current);
    if (choice.actionNumber == 0)
        choice.papers = chosenPapers();
    return choice;
}

void TFrm_Cek_Senet_Portfoy::printSlip()
{
    const SlipChoice choice = slipChoice();
    // This case is reached when there is no history, or when the number is 0 and nothing is marked
    // or focused.
    if (choice.actionNumber == 0 && choice.papers.isEmpty()) {
        ui::showMessage(QStringLiteral("Bordrosu yazdırılacak çek/senedi listeden seçiniz."), QStringLiteral("Bilgi"),
                        ui::MsgIcon::Information, ui::MsgButtons::Ok, this);
        return;
    }
    ReportRequest request;
    request.report = choice.entry ? PortfolioReport::EntrySlip : PortfolioReport::ExitSlip;
    request.actionNumber = choice.actionNumber;
    request.papers = choice.papers;
    printReport(request, this);
}

// Prints by the current state filter only; an empty state prints every paper, and the due-day
// filter is not passed on.
void TFrm_Cek_Senet_Portfoy::printList()
{
    ReportRequest request;
    request.report = PortfolioReport::PortfolioList;
    request.state = m_state;
    printReport(request, this);
}

void TFrm_Cek_Senet_Portfoy::printDuePapers()
{
    // Cancelling the range dialog prints nothing.
    const auto range = askDueRange(this);
    if (!range)
        return;
    ReportRequest request;
    request.report = PortfolioReport::DuePapers;
    request.dueFrom = range->first;
    request.dueTo = range->second;
    printReport(request, this);
}

// The focused key is taken before the dataset closes, and locate moves back to it if that paper is
// still listed. The where parts are joined with "and"; a state plus a valid due day gives "where
// C.DURUM = :DURUM and C.VADE_TARIHI = :VADE". The history and the buttons are refreshed even
// after an error, so they match whatever the grid now holds.
void TFrm_Cek_Senet_Portfoy::reload()
{
    const ui::BusyCursor busy;
    const qint64 focused = focusedPaper();
    QString sql = kPapersSelect;
    QStringList where;
    if (!m_state.isEmpty())
        where << QStringLiteral("C.DURUM = :DURUM");
    if (m_dueOn.isValid())
        where << QStringLiteral("C.VADE_TARIHI = :VADE");
    if (!where.isEmpty())
        sql += QStringLiteral("where ") + where.join(QStringLiteral(" and "));
    m_papers->close();
    m_papers->setSelectSql(sql + kPapersOrder);
    if (!m_state.isEmpty())
        m_papers->setParam(QStringLiteral("DURUM"), m_state);
    if (m_dueOn.isValid())
        m_papers->setParam(QStringLiteral("VADE"), m_dueOn);
    try {
        m_papers->open();
        if (focused)
            m_papers->locate(QStringLiteral("ID"), focused);
        fillTotals();
    } catch (const db::DbError &e) {
        ui::showError(QStringLiteral("Çek/senet portföyü okunamadı."), e, this);
    }
    followFocusedPaper();
    updateMarkLabel();
}

// Totals come from stateTotals and dueMonthTotals, so they ignore the grid's filters. The
// all-papers row is the sum of the state rows.
void TFrm_Cek_Senet_Portfoy::fillTotals()
{
    lstDurumlar->clear();
    int count = 0;
    db::Decimal sum(0, 2);
    const QVector<Total> states = stateTotals(Frm_DataModule->IBTransaction);
    for (const Total &t : states) {
        count += t.count;
        sum = sum + t.amount;
    }
    auto *all = new QTreeWidgetItem(lstDurumlar, {kAll, QString::number(count), money(sum)});
    all->setData(0, kStateRole, QString());
    for (const Total &t : states) {
        auto *item = new QTreeWidgetItem(lstDurumlar, {t.state, QString::number(t.count), money(t.amount)});
        item->setData(0, kStateRole, t.state);
    }
    for (int i = 0; i < lstDurumlar->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = lstDurumlar->topLevelItem(i);
        item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
        // Selects the row whose stored state equals m_state, so the highlight follows the active
        // filter, the all-papers row included.
        if (item->data(0, kStateRole).toString() == m_state)
            lstDurumlar->setCurrentItem(item);
    }

    lstVadeler->clear();
    const QLocale turkish(QLocale::Turkish, QLocale::Turkey);
    for (const Total &t : dueMonthTotals(Frm_DataModule->IBTransaction)) {
        // An invalid month stands for papers with no due date and shows as "Vadesiz". Other months
        // show as a Turkish month name and year.
        const QString month = t.month.isValid() ? turkish.toString(t.month, QStringLiteral("MMMM yyyy")) : QStringLiteral("Vadesiz");
        auto *item = new QTreeWidgetItem(lstVadeler, {month, QString::number(t.count), money(t.amount)});
        item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
    }
}

// 0 means no paper. toggleMark, chosenPapers and reload treat it that way.
qint64 TFrm_Cek_Senet_Portfoy::focusedPaper() const
{
    if (!m_papers->isActive() || m_papers->isEmpty())
        return 0;
    return m_papers->value(QStringLiteral("ID")).toLongLong();
}

// With no paper, the history is opened with ID 0. Action buttons are updated even when the history
// fails to open.
void TFrm_Cek_Senet_Portfoy::followFocusedPaper()
{
    const qint64 paper = focusedPaper();
    m_history->close();
    m_history->setParam(QStringLiteral("ID"), paper);
    try {
        m_history->open();
    } catch (const db::DbError &e) {
        ui::showError(QStringLiteral("Kağıdın tarihçesi okunamadı."), e, this);
    }
    updateActions();
}

void TFrm_Cek_Senet_Portfoy::showState(const QString &state)
{
    m_state = state;
    reload();
}

// Marked keys are sorted ascending so the order is stable, since the set has no defined order.
// With no marks the focused paper is used alone; with neither, the result is empty.
QVector<qint64> TFrm_Cek_Senet_Portfoy::chosenPapers() const
{
    if (!m_marked.isEmpty()) {
        QVector<qint64> ids(m_marked.begin(), m_marked.end());
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    if (const qint64 paper = focusedPaper())
        return {paper};
    return {};
}

void TFrm_Cek_Senet_Portfoy::toggleMark()
{
    const qint64 paper = focusedPaper();
    if (!paper)
        return;
    // remove returns false when the key was not marked, and then it is inserted, so one call
    // toggles it.
    if (!m_marked.remove(paper))
        m_marked.insert(paper);
    updateMarkLabel();
}

// Adds to the existing marks and never removes any.
void TFrm_Cek_Senet_Portfoy::markAll()
{
    // The rows the filter row leaves, in the order shown.
    for (int row : grdKagitlar->displayedOrder())
        m_marked.insert(m_papers->rowValue(row, QStringLiteral("ID")).toLongLong());
    updateMarkLabel();
}

void TFrm_Cek_Senet_Portfoy::clearMarks()
{
    m_marked.clear();
    updateMarkLabel();
}

void TFrm_Cek_Senet_Portfoy::updateMarkLabel()
{
    if (m_marked.isEmpty()) {
        lblSecim->setText(QStringLiteral("İşaretli kağıt yok: işlemler odaktaki kağıda yapılır."));
    } else {
        db::Decimal sum(0, 2);
        // Only fetched rows are summed, so marked papers outside the current list count in the
        // number but not in the total.
        for (int row = 0; row < m_papers->fetchedCount(); ++row)
            if (m_marked.contains(m_papers->rowValue(row, QStringLiteral("ID")).toLongLong())) {
                sum = sum + db::values::toDecimal(m_papers->rowValue(row, QStringLiteral("TUTAR")));
            }
        lblSecim->setText(QStringLiteral("%1 kağıt işaretli, toplam %2").arg(m_marked.size()).arg(money(sum)));
    }
    for (grid::Band band : {grid::Band::Left, grid::Band::Middle, grid::Band::Right})
        if (grid::BandView *view = grdKagitlar->bandView(band))
            view->viewport()->update();
    updateActions();
}

// While anything is marked, every action button is enabled; the per-paper check is then left to
// apply, which can refuse. Without marks, a button is enabled only if the focused paper's state is
// one statesFor allows; with no paper the state is empty.
void TFrm_Cek_Senet_Portfoy::updateActions()
{
    // An action is offered when the focused paper (or every marked one in view) may take it.
    const QString focusedState = m_papers->isActive() && !m_papers->isEmpty() ? m_papers->value(QStringLiteral("DURUM")).toString()
                                                                                 : QString();
    for (Action action : allActions())
        actionButtons.value(int(action))->setEnabled(!m_marked.isEmpty() || statesFor(action).contains(focusedState));
    btnHesapHareketleri->setEnabled(m_history->isActive() && !m_history->isEmpty());
}

void TFrm_Cek_Senet_Portfoy::runAction(Action action)
{
    // Details are asked only once there is something to act on.
    const QVector<qint64> chosen = chosenPapers();
    if (chosen.isEmpty()) {
        ui::showMessage(QStringLiteral("İşlem yapılacak çek/senedi listeden seçiniz."), QStringLiteral("Bilgi"),
                        ui::MsgIcon::Information, ui::MsgButtons::Ok, this);
        return;
    }
    const std::optional<ActionDetails> details = askDetails(action, this);
    if (!details)
        return; // "Vazgeç"
    ActionRequest request;
    request.action = action;
    request.papers = chosen;
    request.date = details->date;
    request.accountId = details->accountId;
    request.bank = details->bank;
    request.note = details->note;
    // The current user name from TFrm_Cari_Islem goes with the request.
    request.user = TFrm_Cari_Islem::currentUserName();
    try {
        // Marks are cleared only when apply returns. On ActionRefused they stay, so the user can
        // retry.
        apply(*Frm_DataModule->IBDatabase, request);
        m_marked.clear();
    } catch (const ActionRefused &refused) {
        ui::showError(refused.sentence, refused.detail, this);
    }
    // Either way the list shows the papers as they stand now.
    reload();
}

// Needs an open history row with a non-null CARI_KART_ID and an assigned hook. Afterwards the
// window reloads, so it shows the papers as they stand when that call returns.
void TFrm_Cek_Senet_Portfoy::openHistoryAccount()
{
    if (!m_history->isActive() || m_history->isEmpty() || !openAccountMovements)
        return;
    const QVariant account = m_history->value(QStringLiteral("CARI_KART_ID"));
    if (account.isNull())
        return;
    openAccountMovements(account, this);
    reload();
}

bool TFrm_Cek_Senet_Portfoy::eventFilter(QObject *watched, QEvent *event)
{
    // Only Space with no modifier is taken. It is consumed so the view does not also act on it;
    // every other event goes to the default filter.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Space &&
        static_cast<QKeyEvent *>(event)->modifiers() == Qt::NoModifier) {
        toggleMark();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void openPortfolio(QWidget *parent, const QDate &dueOn)
{
    // Heap-allocated with WA_DeleteOnClose and run modally, so the window is deleted once it
    // closes.
    auto *window = new TFrm_Cek_Senet_Portfoy(parent, dueOn);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->exec();
}

} // namespace portfolio

// "Cari Hesap Arama" and the entry that opens it.
#include "TFrm_Cari_Arama.h"
#include "AccountSearch.h"
#include "Accounts.h"

#include "Db.h"
#include "TFrm_DataModule.h"

#include <QApplication>
#include <QDate>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QVBoxLayout>

#include "BandView.h"
#include "DataGrid.h"

namespace accounts {

SearchMode searchMode = SearchMode::None;
bool accountChosen = false;

bool searchAccount(SearchMode mode, QWidget *parent)
{
    searchMode = mode;
    if (!parent)
        parent = QApplication::activeWindow();
    auto *window = new TFrm_Cari_Arama(parent);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->exec();
    return accountChosen;
}

} // namespace accounts

namespace {

const QString kAllAccountsSql = QStringLiteral("select * from CARI_KART ORDER BY UNVANI");
// An account's title or code folded the Turkish way (I to ı, İ to i, then lower
// case), exactly as the search indexes of CARI_KART fold them: the server walks
// an index only for the very same expression.
QString folded(const char *column)
{
    return QStringLiteral("LOWER(REPLACE(REPLACE(%1, 'I', 'ı'), 'İ', 'i'))").arg(QLatin1String(column));
}

// Titles and codes beginning with the typed text whatever their letter case.
// STARTING WITH the text before the first wildcard walks the index; LIKE then
// keeps "%" and "_" as wildcards. The cast keeps :ARANAN from taking a column's
// length, so any text a user may type fits; the prefixes are cut to the columns' lengths.
constexpr int kPatternLength = 8000;
const QString kTitleSearchSql =
    QStringLiteral("select * from CARI_KART WHERE (%1 STARTING WITH :ONEK AND %1 LIKE CAST(:ARANAN AS VARCHAR(%3)) || '%') "
                   "OR (%2 STARTING WITH :KOD_ONEK AND %2 LIKE CAST(:ARANAN AS VARCHAR(%3)) || '%') ORDER BY UNVANI")
        .arg(folded("UNVANI"), folded("CARI_KODU"))
        .arg(kPatternLength);
constexpr int kTitleLength = 150;
constexpr int kCodeLength = 50;

db::Dataset *searchList()
{
    return Frm_DataModule->Tbl_Cari_Arama;
}

} // namespace

TFrm_Cari_Arama::TFrm_Cari_Arama(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Frm_Cari_Arama"));
    setWindowTitle(QStringLiteral("Cari Hesap Arama"));
    // No title-bar buttons: "Kapat" or Esc close the window.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);
    buildLayout();
    connect(Edit1, &QLineEdit::textChanged, this, &TFrm_Cari_Arama::Edit1Change);
    connect(Sec, &QPushButton::clicked, this, &TFrm_Cari_Arama::SecClick);
    connect(CariEkle, &QPushButton::clicked, this, &TFrm_Cari_Arama::CariEkleClick);
    connect(Kapat, &QPushButton::clicked, this, &TFrm_Cari_Arama::KapatClick);
    // Keys reach the window before the control that has the focus.
    for (QWidget *child : findChildren<QWidget *>())
        child->installEventFilter(this);
}

TFrm_Cari_Arama::~TFrm_Cari_Arama() = default;

void TFrm_Cari_Arama::buildLayout()
{
    auto *top = new QFrame;
    top->setObjectName(QStringLiteral("Panel1"));
    top->setStyleSheet(QStringLiteral(
        "#Panel1 { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #2b4f86, stop:1 #1d3a66); }"
        "#Panel1 QLabel { color: white; font-weight: bold; }"));
    auto *topRow = new QHBoxLayout(top);
    topRow->setContentsMargins(10, 8, 10, 8);
    topRow->setSpacing(8);
    Label1 = new QLabel(QStringLiteral("Aranacak Cari Ünvan :"));
    Label1->setObjectName(QStringLiteral("Label1"));
    Edit1 = new QLineEdit;
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Label1->setBuddy(Edit1);
    Sec = new QPushButton(QStringLiteral("&Seç"));
    Sec->setObjectName(QStringLiteral("Sec"));
    QFont bold = Sec->font();
    bold.setBold(true);
    Sec->setFont(bold);
    Sec->setEnabled(false);
    topRow->addWidget(Label1);
    topRow->addWidget(Edit1, 1);
    topRow->addWidget(Sec);

    QWidget *gridWidget = buildGrid();

    auto *bottom = new QHBoxLayout;
    bottom->setContentsMargins(8, 6, 8, 8);
    CariEkle = new QPushButton(QStringLiteral("Cari Ekle"));
    CariEkle->setObjectName(QStringLiteral("CariEkle"));
    Kapat = new QPushButton(QStringLiteral("Kapat"));
    Kapat->setObjectName(QStringLiteral("Kapat"));
    bottom->addWidget(CariEkle);
    bottom->addStretch(1);
    bottom->addWidget(Kapat);
    // Enter belongs to the search box and the grid, never to a default button.
    for (QPushButton *b : {Sec, CariEkle, Kapat}) {
        b->setAutoDefault(false);
        b->setMinimumWidth(90);
    }

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(top);
    auto *middle = new QVBoxLayout;
    middle->setContentsMargins(8, 8, 8, 0);
    middle->addWidget(gridWidget, 1);
    column->addLayout(middle, 1);
    column->addLayout(bottom);
    setFixedSize(537, 465);
    setTabOrder(Edit1, Sec);
    setTabOrder(Sec, gridWidget);
    setTabOrder(gridWidget, CariEkle);
    setTabOrder(CariEkle, Kapat);
}

void TFrm_Cari_Arama::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    FormShow();
    layout()->activate();
    fitColumns();
    Edit1->setFocus();
}

void TFrm_Cari_Arama::FormShow()
{
    accounts::accountChosen = false;
    db::Dataset *list = searchList();
    list->close();
    list->setSelectSql(kAllAccountsSql);
    list->open();
    Sec->setEnabled(!list->isEmpty());
}

void TFrm_Cari_Arama::Edit1Change()
{
    db::Dataset *list = searchList();
    list->close();
    list->setSelectSql(kTitleSearchSql);
    const QString pattern = db::values::turkishFold(Edit1->text());
    const QString prefix = pattern.left(pattern.indexOf(QRegularExpression(QStringLiteral("[%_]"))));
    list->setParam(QStringLiteral("ARANAN"), pattern.left(kPatternLength));
    list->setParam(QStringLiteral("ONEK"), prefix.left(kTitleLength));
    list->setParam(QStringLiteral("KOD_ONEK"), prefix.left(kCodeLength));
    list->open();
    Sec->setEnabled(!list->isEmpty());
}

void TFrm_Cari_Arama::SecClick()
{
    db::Dataset *list = searchList();
    if (!list->isActive() || list->isEmpty())
        return;
    const QVariant accountId = list->value(QStringLiteral("ID"));
    TFrm_DataModule *dm = Frm_DataModule;
    switch (accounts::searchMode) {
    case accounts::SearchMode::Locate: {
        // With the group tree the group moves first and its accounts are re-read; when the
        // accounts page lists every account the group list is closed and only the list moves.
        if (dm->Tbl_Cari_Grup_Liste->isActive())
            dm->Tbl_Cari_Grup_Liste->locate(QStringLiteral("pr_id"), list->value(QStringLiteral("cari_grup_id")));
        if (dm->Tbl_Cari_Liste->isActive())
            dm->Tbl_Cari_Liste->locate(QStringLiteral("id"), accountId);
        close();
        return;
    }
    case accounts::SearchMode::NewMovement:
    case accounts::SearchMode::NewInvoice: {
        db::Dataset *movements = dm->Tbl_Cari_Hareket;
        if (!movements->isActive())
            movements->open();
        movements->insert();
        movements->field(QStringLiteral("Cari_Kart_id")).setValue(accountId);
        movements->field(QStringLiteral("Tarih")).setValue(QDate::currentDate());
        if (accounts::searchMode == accounts::SearchMode::NewInvoice) {
            movements->field(QStringLiteral("islem_yeri")).setValue(QStringLiteral("F"));
            movements->field(QStringLiteral("EVRAK_TIPI")).setValue(QStringLiteral("FATURA"));
        } else {
            movements->field(QStringLiteral("islem_yeri")).setValue(QStringLiteral("CH"));
        }
        movements->post();
        movements->refresh();
        if (dm->Tbl_Cari_Hareket_Cari->isActive())
            dm->Tbl_Cari_Hareket_Cari->refresh();
        accounts::accountChosen = true;
        close();
        return;
    }
    case accounts::SearchMode::None:
        break;
    }
}

void TFrm_Cari_Arama::CariEkleClick()
{
    // A new account card like the accounts page's "Cari Ekle", but in no preset group.
    db::Dataset *card = Frm_DataModule->Tbl_Cari_Kart;
    card->open();
    card->insert();
    card->post();
    accounts::openAccountCard(this);
}

void TFrm_Cari_Arama::KapatClick()
{
    close();
}

bool TFrm_Cari_Arama::FormKeyDown(QObject *target, QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return true;
    }
    const bool toGrid = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Down;
    if (target == Edit1 && toGrid) {
        focusGrid();
        return true;
    }
    return false;
}

bool TFrm_Cari_Arama::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && FormKeyDown(watched, static_cast<QKeyEvent *>(event)))
        return true;
    return QDialog::eventFilter(watched, event);
}

void TFrm_Cari_Arama::done(int result)
{
    accounts::searchMode = accounts::SearchMode::None;
    searchList()->close();
    QDialog::done(result);
}

// ---------------------------------------------------------------- the result grid


namespace {

QVector<grid::Column> searchColumns()
{
    auto col = [](const char *field, const QString &caption, int width) {
        grid::Column c(QString::fromLatin1(field), caption, width);
        c.filterable = false;
        c.objectName = QStringLiteral("cxGrid1DBTableView1") + c.field;
        return c;
    };
    grid::Column title = col("UNVANI", QStringLiteral("Cari Ünvanı"), 326);
    title.summary = grid::Summary::Count;
    title.summaryFormat = QStringLiteral("Kayıt Sayısı : ,0");
    return {title, col("CARI_KODU", QStringLiteral("Cari Kodu"), 121), col("OZEL_KOD", QStringLiteral("Özel Kod"), 115)};
}

} // namespace

QWidget *TFrm_Cari_Arama::buildGrid()
{
    cxGrid1 = new grid::DataGrid;
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->setColumns(searchColumns());
    cxGrid1->setFilterRowVisible(false);
    cxGrid1->setFooterVisible(true);
    cxGrid1->setDataset(searchList());
    // Double click or Enter on a row.
    connect(cxGrid1, &grid::DataGrid::rowActivated, this, &TFrm_Cari_Arama::SecClick);
    return cxGrid1;
}

// The design widths (326/121/115) scaled so that the columns fill the grid.
void TFrm_Cari_Arama::fitColumns()
{
    QWidget *rows = cxGrid1->bandView(grid::Band::Middle)->viewport();
    const int room = rows->width();
    const int design[] = {326, 121, 115};
    const char *fields[] = {"UNVANI", "CARI_KODU", "OZEL_KOD"};
    const int total = 326 + 121 + 115;
    int used = 0;
    for (int i = 0; i < 2; ++i) {
        const int w = room * design[i] / total;
        cxGrid1->setColumnWidth(QString::fromLatin1(fields[i]), w);
        used += w;
    }
    cxGrid1->setColumnWidth(QString::fromLatin1(fields[2]), room - used);
}

void TFrm_Cari_Arama::focusGrid()
{
    cxGrid1->setFocus();
}


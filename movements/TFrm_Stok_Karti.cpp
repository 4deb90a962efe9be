/*
 * Edits the stock cards of Tbl_Stok_Kart in place in an editable grid with a filter row. While the
 * window is idle a zero-interval timer reads the rest of the cards in batches of 2000. Cards can
 * be added (with defaults from Tbl_Tanimlar), deleted after a question, imported through
 * importOpener, or picked into the lines of the current movement after IBTransaction1 is
 * committed. "&Kaydet" commits IBTransaction1 and "&Vazgeç" rolls it back; both set m_settled.
 * When the window is closed any other way, done undoes the pending work. done also stops fetching,
 * cancels any edit and closes the dataset, so the next FormShow opens it fresh.
 */
#include "TFrm_Stok_Karti.h"
#include "StockImport.h"
#include "Invoice.h"

#include "DataGrid.h"
#include "DatasetModel.h"
#include "Db.h"
#include "MessageBox.h"
#include "TFrm_DataModule.h"
#include "VatModeBox.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// "Excel'den Aktar": the stock import, storing into the same edit transaction.
std::function<void(QWidget *)> TFrm_Stok_Karti::importOpener = [](QWidget *parent) { movements::openStockImport(parent); };

namespace movements {

// The window lives on the heap. WA_DeleteOnClose deletes it once it closes after exec returns.
void openStockCards(QWidget *parent)
{
    auto *window = new TFrm_Stok_Karti(parent);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->exec();
}

} // namespace movements

namespace {

db::Dataset *cards()
{
    return Frm_DataModule->Tbl_Stok_Kart;
}

bool isEditing(const db::Dataset *ds)
{
    // Both Edit and Insert count, so a freshly appended card that has not been posted is also
    // cancelled on close.
    return ds->state() == db::DatasetState::Edit || ds->state() == db::DatasetState::Insert;
}

} // namespace

TFrm_Stok_Karti::TFrm_Stok_Karti(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Frm_Stok_Karti"));
    setWindowTitle(QStringLiteral("Ürün/Hizmet Tanımları"));
    // No title-bar buttons: the window is left through "&Kaydet" or "&Vazgeç".
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    cxGrid1 = new grid::DataGrid;
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    using grid::Column;
    // Hidden and read-only, but present so that cxButton4Click can read the current card's ID.
    Column id(QStringLiteral("ID"), QStringLiteral("ID"), 50);
    id.visible = false;
    id.readOnly = true;
    Column code(QStringLiteral("STOK_KODU"), QStringLiteral("Ürün/Hizmet Kodu"), 120);
    Column name(QStringLiteral("STOK_ADI"), QStringLiteral("Ürün/Hizmet Adı"), 230);
    Column special(QStringLiteral("OZEL_ALAN"), QStringLiteral("Özel Alan"), 110);
    Column unit(QStringLiteral("BIRIM"), QStringLiteral("Birim"), 65);
    Column vat(QStringLiteral("KDV"), QStringLiteral("Kdv %"), 50);
    vat.validate = movements::wholePercentCheck(QStringLiteral("Kdv oranı"));
    Column vatMode(QStringLiteral("KDV_DURUM"), QStringLiteral("Kdv Durum"), 75);
    vatMode.textProvider = [](const QVariant &v) { return movements::vatModeText(v); };
    vatMode.editorFactory = [](QWidget *parent) -> QWidget * { return new movements::VatModeBox(parent); };
    vatMode.validate = movements::vatModeCheck();
    vatMode.alignment = Qt::AlignLeft | Qt::AlignVCenter;
    Column price(QStringLiteral("BIRIM_FIYAT"), QStringLiteral("Birim Fiyat"), 100);
    // The price column uses the money display format of the data module.
    price.displayFormat = Frm_DataModule->para_ondalik_format->displayFormat();
    price.validate = movements::numberCheck(6, QStringLiteral("Birim fiyat eksi olamaz."));
    cxGrid1->setColumns({id, code, name, special, unit, vat, vatMode, price});
    cxGrid1->setEditable(true);
    cxGrid1->setEnterMovesToNextCell(true);
    cxGrid1->setDataset(cards());
    // The hint stands once, in the widest cell of the filter row.
    if (QLineEdit *filter = cxGrid1->filterEditor(QStringLiteral("STOK_ADI")))
        filter->setPlaceholderText(QStringLiteral("Filtreleme ve arama için burayı tıklayın"));

    // The buttons get the object names cxButton1 to cxButton6 from n. autoDefault is off, so none
    // of them becomes the dialog's default button and Enter stays with the grid.
    auto makeButton = [this](const QString &text, int n, void (TFrm_Stok_Karti::*slot)()) {
        auto *b = new QPushButton(text);
        b->setObjectName(QStringLiteral("cxButton%1").arg(n));
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, slot);
        return b;
    };
    cxButton1 = makeButton(QStringLiteral("Kayıt &Ekle"), 1, &TFrm_Stok_Karti::cxButton1Click);
    cxButton2 = makeButton(QStringLiteral("Kayıt &Sil"), 2, &TFrm_Stok_Karti::cxButton2Click);
    cxButton3 = makeButton(QStringLiteral("Excel'den Aktar"), 3, &TFrm_Stok_Karti::cxButton3Click);
    cxButton4 = makeButton(QStringLiteral("<< Kayıt Seç"), 4, &TFrm_Stok_Karti::cxButton4Click);
    QFont bold = cxButton4->font();
    bold.setBold(true);
    cxButton4->setFont(bold);
    cxButton5 = makeButton(QStringLiteral("&Kaydet"), 5, &TFrm_Stok_Karti::cxButton5Click);
    cxButton6 = makeButton(QStringLiteral("&Vazgeç"), 6, &TFrm_Stok_Karti::cxButton6Click);

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(6, 6, 6, 6);
    root->setSpacing(6);
    root->addWidget(cxGrid1, 1);
    auto *bar = new QHBoxLayout;
    for (QPushButton *b : {cxButton1, cxButton2, cxButton3})
        bar->addWidget(b);
    bar->addStretch(1);
    for (QPushButton *b : {cxButton4, cxButton5, cxButton6})
        bar->addWidget(b);
    root->addLayout(bar);
    // Fixed size: the window cannot be resized.
    setFixedSize(827, 229);
    // An interval of 0 fires the timer whenever the event loop has no other events, so the
    // fetching never blocks typing.
    m_fetch.setInterval(0);
    connect(&m_fetch, &QTimer::timeout, this, &TFrm_Stok_Karti::fetchSome);
}

// Each tick reads one batch. The timer stops itself once the dataset is closed or the model
// reports nothing left to fetch.
void TFrm_Stok_Karti::fetchSome()
{
    grid::DatasetModel *model = cxGrid1->model();
    if (!cards()->isActive() || !model->canFetchMore(QModelIndex())) {
        m_fetch.stop();
        return;
    }
    model->fetchMore(QModelIndex());
}

TFrm_Stok_Karti::~TFrm_Stok_Karti() = default;

void TFrm_Stok_Karti::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

// An open dataset is reused rather than reopened. The filter is cleared so an earlier search does
// not hide cards.
void TFrm_Stok_Karti::FormShow()
{
    if (!cards()->isActive())
        cards()->open();
    cxGrid1->clearFilter();
    cxGrid1->model()->setFetchBatch(2000);
    m_fetch.start();
    // Typing at once filters by code.
    cxGrid1->setFocus();
    cxGrid1->focusFilter(QStringLiteral("STOK_KODU"));
}

// A cell edit that cannot be stored stops the press before anything is appended. The new card is
// posted at once, with defaults only when Tbl_Tanimlar has a row, so the grid edits an existing
// record. For example, recNo 5 puts the code editor on grid row 4.
void TFrm_Stok_Karti::cxButton1Click()
{
    if (!cxGrid1->postEdits())
        return;
    db::Dataset *definitions = Frm_DataModule->Tbl_Tanimlar;
    if (!definitions->isActive())
        definitions->open();
    const bool haveDefaults = !definitions->isEmpty();
    db::Dataset *c = cards();
    try {
        c->append();
        if (haveDefaults) {
            c->setValue(QStringLiteral("KDV"), definitions->field(QStringLiteral("VARSAYILAN_KDV")).asInteger());
            c->setValue(QStringLiteral("KDV_DURUM"), definitions->field(QStringLiteral("VARSAYILAN_KDV_DURUM")).asInteger());
        }
        c->post();
    } catch (...) {
        // A failed append or post leaves no half-made insert behind; the error then goes on to the
        // caller.
        if (c->state() == db::DatasetState::Insert)
            c->cancel();
        throw;
    }
    cxGrid1->setFocus();
    cxGrid1->editCell(c->recNo() - 1, QStringLiteral("STOK_KODU"));
}

// Pending cell edits are stored first, so the confirmation refers to the record as it now stands.
void TFrm_Stok_Karti::cxButton2Click()
{
    if (!cxGrid1->postEdits())
        return;
    if (!cards()->isActive() || cards()->isEmpty()) {
        ui::showMessage(QStringLiteral("Silinecek kayıt bulunamadı !"), QStringLiteral("Uyarı"), ui::MsgIcon::Warning,
                        ui::MsgButtons::Ok, this);
        return;
    }
    if (ui::showMessage(QStringLiteral("Bu kaydı silmek istiyor musunuz?"), QStringLiteral("Dikkat"),
                        ui::MsgIcon::Warning, ui::MsgButtons::YesNo, this) != ui::MsgAnswer::Yes)
        return;
    cards()->deleteRecord();
}

// An empty opener does nothing, and neither does a cell edit that cannot be stored.
void TFrm_Stok_Karti::cxButton3Click()
{
    if (!importOpener || !cxGrid1->postEdits())
        return;
    importOpener(this);
    // The imported cards are committed already; the list shows them.
    if (cards()->isActive())
        cards()->fullRefresh();
}

// The card's ID is read before the commit. The pick needs an open, non-empty movement and an open
// line dataset, otherwise only the commit happens.
void TFrm_Stok_Karti::cxButton4Click()
{
    // A card just typed in is stored and committed before a line refers to it.
    if (!cxGrid1->postEdits())
        return;
    db::Dataset *c = cards();
    if (!c->isActive() || c->isEmpty())
        return;
    const QVariant cardId = c->value(QStringLiteral("ID"));
    Frm_DataModule->IBTransaction1->commitRetaining();

    db::Dataset *movement = Frm_DataModule->Tbl_Cari_Hareket;
    db::Dataset *lines = Frm_DataModule->Tbl_Hareket_Detay;
    if (!movement->isActive() || movement->isEmpty() || !lines->isActive())
        return;
    // The lines are read again before the insert and again after it, so the line list shows what
    // the database completed. The VAT totals are reopened to include the new line.
    lines->fullRefresh();
    // One insert with the card: the database completes code, name, unit, price
    // and VAT from it as the line arrives, so no half-made line is ever stored.
    try {
        lines->append();
        lines->setValue(QStringLiteral("CARI_HAREKET_ID"), movement->value(QStringLiteral("ID")));
        lines->setValue(QStringLiteral("STOK_KART_ID"), cardId);
        lines->setValue(QStringLiteral("KDV_DURUM"), 1);
        lines->setValue(QStringLiteral("MIKTAR"), QVariant::fromValue(db::Decimal::fromInt(1)));
        lines->post();
    } catch (...) {
        if (lines->state() == db::DatasetState::Insert)
            lines->cancel();
        throw;
    }
    lines->fullRefresh();
    db::Dataset *vat = Frm_DataModule->Tbl_Kdv_Toplam;
    vat->close();
    vat->open();
}

// The commit happens only when every cell edit was stored. m_settled keeps done from undoing the
// work afterwards.
void TFrm_Stok_Karti::cxButton5Click()
{
    if (!cxGrid1->postEdits())
        return;
    Frm_DataModule->IBTransaction1->commitRetaining();
    m_settled = true;
    accept();
}

void TFrm_Stok_Karti::cxButton6Click()
{
    discardPending();
    reject();
}

// m_settled is set first, so done does not run this a second time for the same close.
void TFrm_Stok_Karti::discardPending()
{
    m_settled = true;
    // What an open cell editor holds goes with the rest.
    cxGrid1->setEditable(false);
    if (cards()->isActive() && isEditing(cards()))
        cards()->cancel();
    Frm_DataModule->IBTransaction1->rollbackRetaining();
}

void TFrm_Stok_Karti::keyPressEvent(QKeyEvent *event)
{
    // Esc does not close the window: it is left through "&Kaydet" or "&Vazgeç".
    if (event->key() == Qt::Key_Escape)
        return;
    QDialog::keyPressEvent(event);
}

// Fetching stops first, so no batch is read while the dataset is being closed. The filter is
// cleared and the dataset closed on every close; FormShow starts over on the next opening.
void TFrm_Stok_Karti::done(int result)
{
    m_fetch.stop();
    // Closed any other way than its buttons: what is pending is undone as "&Vazgeç" does.
    if (!m_settled)
        ui::undoOnClose([this] { discardPending(); }, this);
    cxGrid1->setEditable(false);
    cxGrid1->clearFilter();
    if (cards()->isActive()) {
        if (isEditing(cards()))
            cards()->cancel();
        cards()->close();
    }
    QDialog::done(result);
}

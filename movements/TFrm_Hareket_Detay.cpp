/*
 * Edits one invoice or receipt: the current row of movement() in the header editors, its lines in
 * an editable grid bound to Tbl_Hareket_Detay (re-bound here to follow Ds_Cari_Hareket), the VAT
 * breakdown, the totals and a read-only account header. Header changes go into the movement row
 * through setPending, which opens an edit on the first change. A changed or stored line queues
 * lineChanged, which stores the line, re-reads the movement and account, and re-runs the
 * breakdown. "Kaydet" stamps, posts and commits the transaction; "Vazgeç", or closing any other
 * way, cancels and rolls back. m_loading stops editors written by the program from writing back,
 * and m_settled stops queued work once the window is settled.
 */
#include "TFrm_Hareket_Detay.h"

#include "EInvoiceWindows.h"
#include "ExemptionCodes.h"
#include "Invoice.h"

#include "AccountPanel.h"
#include "AuditDialog.h"
#include "ButtonKey.h"
#include "DataGrid.h"
#include "EntryForm.h"
#include "Db.h"
#include "EnterAsTab.h"
#include "Formats.h"
#include "MessageBox.h"
#include "MovementColumns.h"
#include "Movements.h"
#include "NumberFormat.h"
#include "RecentLists.h"
#include "RecentValueEdit.h"
#include "ReportDispatch.h"
#include "TFrm_Cari_Islem.h"
#include "TFrm_DataModule.h"
#include "VatModeBox.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHash>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace movements {

// Set by openInvoice before the window is built. "Kaydet" reads it to pick the add stamps (Add or
// None) or the change stamps (Change), and done puts it back to None.
InvoiceWindowMode invoiceMode = InvoiceWindowMode::None;

void openInvoice(MovementWindows::InvoiceMode mode, QWidget *parent)
{
    invoiceMode = mode == MovementWindows::InvoiceMode::Add ? InvoiceWindowMode::Add : InvoiceWindowMode::Change;
    entry::runModal(new TFrm_Hareket_Detay(parent));
}

} // namespace movements

namespace {

// Two sections, positive and negative, each with a trailing space.
const QString kTotalFormat = QStringLiteral(",0.00 ;-,0.00 ");
using namespace movements::entry;

db::Dataset *lines()
{
    return Frm_DataModule->Tbl_Hareket_Detay;
}

db::Dataset *breakdown()
{
    return Frm_DataModule->Tbl_Kdv_Toplam;
}

// Each recent list number with the movement column its editor edits; recentEditor maps the same
// numbers to ed5, ed6 and ed7.
const movements::entry::RecentFields kRecent = {
    {movements::MruOzelAlan1, "OZEL_KOD_1"},
    {movements::MruOzelAlan2, "OZEL_KOD_2"},
    {movements::MruOzelAlan3, "OZEL_KOD_3"},
};

QLineEdit *totalField(const QString &name)
{
    auto *edit = new QLineEdit;
    edit->setObjectName(name);
    edit->setEnabled(false);
    edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont f = edit->font();
    f.setBold(true);
    edit->setFont(f);
    // Disabled, it is read, not greyed out.
    QPalette pal = edit->palette();
    // The active text colour is copied into the disabled group, so the total reads at full
    // contrast.
    pal.setColor(QPalette::Disabled, QPalette::Text, pal.color(QPalette::Active, QPalette::Text));
    edit->setPalette(pal);
    edit->setFixedWidth(130);
    return edit;
}

QString currentUserName()
{
    return TFrm_Cari_Islem::currentUserName();
}

// Reads the account again whole. Where it is the master of the movements (the
// account movement window) that re-opens them: back to movement `id`, or to
// the same record number when it is gone.
void rereadAccountKeeping(const QVariant &id)
{
    if (!account()->isActive())
        return;
    // The record number is taken before the re-read as a fallback position for when movement `id`
    // is gone.
    const int recNo = movement()->isActive() ? movement()->recNo() : 0;
    if (isEditing(account()))
        account()->post();
    account()->fullRefresh();
    // Ends here when there are no movements, no id to go back to, or the re-read already left the
    // cursor on `id`.
    if (!hasRow(movement()) || db::values::isNull(id) || db::values::equal(movement()->value(QStringLiteral("ID")), id))
        return;
    // Example: movement at record 4 was deleted, so locate fails and the cursor goes to record 4
    // again. A saved position of 1 or 0 leaves the cursor where the re-read put it.
    if (!movement()->locate(QStringLiteral("ID"), id) && recNo > 1)
        movement()->setRecNo(recNo);
}

} // namespace

QString TFrm_Hareket_Detay::linesSql()
{
    // The :id parameter comes from the master source, the current account movement, so only its
    // lines are read, ordered by ID.
    return QStringLiteral("select * from hareket_detay \n"
                          "where cari_hareket_id=:id   \n"
                          "ORDER BY ID                 ");
}

TFrm_Hareket_Detay::TFrm_Hareket_Detay(QWidget *parent) : movements::EntryDialog(parent)
{
    setObjectName(QStringLiteral("Frm_Hareket_Detay"));
    setWindowTitle(QStringLiteral("Fatura/Fiş İşlemler"));

    // The lines follow this invoice again, whatever a statement report attached them to.
    db::Dataset *l = lines();
    // The lines are re-bound and reopened, and the breakdown reopened, before setUpLines binds the
    // grid to them, so the grid starts on this invoice's rows.
    l->close();
    l->setMasterSource(Frm_DataModule->Ds_Cari_Hareket);
    l->setSelectSql(linesSql());
    l->prepare();
    l->open();
    breakdown()->close();
    breakdown()->open();

    buildLayout();
    new ui::EnterAsTab(this);
    wireEditors();
    setUpLines();
    setUpBreakdown();
}

TFrm_Hareket_Detay::~TFrm_Hareket_Detay()
{
    // The datasets belong to the data module and outlive this window; each connection they hold to
    // it is removed here.
    movement()->disconnect(this);
    account()->disconnect(this);
    lines()->disconnect(this);
}

ui::RecentValueEdit *TFrm_Hareket_Detay::recentEditor(int listNumber) const
{
    switch (listNumber) {
    case movements::MruOzelAlan1: return ed5;
    case movements::MruOzelAlan2: return ed6;
    case movements::MruOzelAlan3: return ed7;
    default: return nullptr;
    }
}

void TFrm_Hareket_Detay::buildLayout()
{
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(8, 8, 8, 8);
    root->setSpacing(6);

    // --- header, left: the movement. Made in the Tab order: date, side, document
    // number, due date, description, custom fields 1-3.
    auto *top = new QHBoxLayout;
    auto *left = new QWidget;
    auto *g = new QGridLayout(left);
    g->setContentsMargins(0, 0, 0, 0);
    g->setVerticalSpacing(3);
    ed1 = new QLineEdit;
    ui::prepareEditor(ed1, ui::InputType::date());
    ed1->setFixedWidth(100);
    ed2 = new QComboBox;
    movements::entry::fillSideBox(ed2);
    ed3 = new QLineEdit;
    ed3->setMaxLength(50);
    ed4 = new QLineEdit;
    ui::prepareEditor(ed4, ui::InputType::date());
    ed4->setFixedWidth(100);
    ed8 = new QLineEdit;
    ed8->setMaxLength(250);
    // Enter in the description does not move on.
    ed8->setProperty("enterAsTab", false);
    edIadeNo = new QLineEdit;
    edIadeNo->setObjectName(QStringLiteral("edIadeNo"));
    edIadeNo->setMaxLength(16);
    edIadeNo->setPlaceholderText(QStringLiteral("Fatura No"));
    edIadeTarihi = new QLineEdit;
    edIadeTarihi->setObjectName(QStringLiteral("edIadeTarihi"));
    ui::prepareEditor(edIadeTarihi, ui::InputType::date());
    edIadeTarihi->setFixedWidth(100);
    for (QLineEdit *e : {edIadeNo, edIadeTarihi})
        e->setToolTip(QStringLiteral("İade faturası: iade edilen faturanın numarası ve tarihi. Doluysa e-Fatura IADE tipinde yazılır."));
    ed5 = new ui::RecentValueEdit;
    ed6 = new ui::RecentValueEdit;
    ed7 = new ui::RecentValueEdit;
    Label5 = caption(QStringLiteral("Özel Alan 1 :"));
    Label6 = caption(QStringLiteral("Özel Alan 2 :"));
    Label7 = caption(QStringLiteral("Özel Alan 3 :"));
    g->addWidget(caption(QStringLiteral("İşlem Tarihi :")), 0, 0);
    g->addWidget(ed1, 0, 1, Qt::AlignLeft);
    g->addWidget(caption(QStringLiteral("İşlem Türü :"), true), 1, 0);
    g->addWidget(ed2, 1, 1);
    g->addWidget(caption(QStringLiteral("Evrak No :")), 2, 0);
    g->addWidget(ed3, 2, 1);
    g->addWidget(caption(QStringLiteral("Vade Tarihi :")), 3, 0);
    g->addWidget(ed4, 3, 1, Qt::AlignLeft);
    g->addWidget(Label5, 0, 2);
    g->addWidget(ed5, 0, 3);
    g->addWidget(Label6, 1, 2);
    g->addWidget(ed6, 1, 3);
    g->addWidget(Label7, 2, 2);
    g->addWidget(ed7, 2, 3);
    auto *returned = new QHBoxLayout;
    returned->addWidget(edIadeNo, 1);
    returned->addWidget(edIadeTarihi);
    g->addWidget(caption(QStringLiteral("İade Edilen Fatura :")), 3, 2);
    g->addLayout(returned, 3, 3);
    g->addWidget(caption(QStringLiteral("İşlem Açıklama :")), 4, 0);
    g->addWidget(ed8, 4, 1, 1, 3);
    // The description stands last in the grid but comes right after the due date.
    QWidget::setTabOrder(ed4, ed8);
    QWidget::setTabOrder(ed8, ed5);
    QWidget::setTabOrder(ed5, ed6);
    QWidget::setTabOrder(ed6, ed7);
    QWidget::setTabOrder(ed7, edIadeNo);
    QWidget::setTabOrder(edIadeNo, edIadeTarihi);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    top->addWidget(left, 1);

    // --- header, right: the account, read only
    auto *header = new QFrame;
    header->setFrameShape(QFrame::StyledPanel);
    auto *hv = new QVBoxLayout(header);
    hv->setContentsMargins(6, 3, 6, 3);
    hv->setSpacing(1);
    lblUnvani = new QLabel;
    lblUnvani->setObjectName(QStringLiteral("UNVANI"));
    lblUnvani->setStyleSheet(QStringLiteral("color: maroon; font-size: 12pt; font-weight: bold;"));
    lblAdres1 = new QLabel;
    lblAdres2 = new QLabel;
    for (QLabel *l : {lblUnvani, lblAdres1, lblAdres2}) {
        // An Ignored horizontal policy lets a long name or address be cut rather than widen the
        // fixed-width header.
        l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        hv->addWidget(l);
    }
    auto *grids = new QHBoxLayout;
    auto *phones = new QGridLayout;
    phones->setVerticalSpacing(0);
    auto *totals = new QGridLayout;
    totals->setVerticalSpacing(0);
    addAccountRows(phones, totals,
                   {&lblTel1, &lblTel2, &lblFaks, &lblGsm, &lblAlacak, &lblBorc, &lblBakiye, &lblBakiyeDurum});
    // A size smaller keeps telephones and totals side by side in the header's width.
    for (QLabel *label : header->findChildren<QLabel *>()) {
        if (label == lblUnvani)
            continue;
        QFont small = label->font();
        small.setPointSizeF(small.pointSizeF() - 1);
        label->setFont(small);
    }
    for (QLabel *label : {lblTel1, lblTel2, lblFaks, lblGsm})
        label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    phones->setHorizontalSpacing(3);
    totals->setHorizontalSpacing(3);
    grids->setSpacing(8);
    grids->addLayout(phones, 1);
    grids->addLayout(totals, 0);
    hv->addLayout(grids);
    header->setFixedWidth(390);
    // Disabled, the header takes no focus or input; the palette below keeps its text at active
    // contrast.
    header->setEnabled(false);
    QPalette pal = header->palette();
    pal.setColor(QPalette::Disabled, QPalette::WindowText, pal.color(QPalette::Active, QPalette::WindowText));
    header->setPalette(pal);
    top->addWidget(header, 0);
    root->addLayout(top);

    // --- lines
    auto *middle = new QHBoxLayout;
    auto *lineButtons = new QVBoxLayout;
    btnSatirEkle = new QPushButton(QStringLiteral("Satır Ekle >>"));
    btnBosSatirEkle = new QPushButton(QStringLiteral("Boş Satır Ekle >>"));
    btnSatirSil = new QPushButton(QStringLiteral("<< Satır Sil"));
    btnSatirEkle->setObjectName(QStringLiteral("btnSatirEkle"));
    btnBosSatirEkle->setObjectName(QStringLiteral("btnBosSatirEkle"));
    btnSatirSil->setObjectName(QStringLiteral("btnSatirSil"));
    for (QPushButton *b : {btnSatirEkle, btnBosSatirEkle, btnSatirSil}) {
        b->setAutoDefault(false);
        // Click focus only keeps the line buttons out of the Tab chain between the header editors
        // and the grid.
        b->setFocusPolicy(Qt::ClickFocus);
        lineButtons->addWidget(b);
    }
    lineButtons->addStretch(1);
    middle->addLayout(lineButtons);
    cxGrid1 = new grid::DataGrid;
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    middle->addWidget(cxGrid1, 1);
    root->addLayout(middle, 1);

    // --- bottom band: notes, VAT breakdown, totals
    auto *bottom = new QHBoxLayout;
    auto *notes = new QVBoxLayout;
    notes->addWidget(caption(QStringLiteral("Fatura / Fiş Notlar"), true));
    edNotlar = new QPlainTextEdit;
    edNotlar->setObjectName(QStringLiteral("edNotlar"));
    edNotlar->setTabChangesFocus(false); // Tab inserts a tab
    notes->addWidget(edNotlar);
    bottom->addLayout(notes, 3);
    auto *bottomBand = new QWidget;
    bottomBand->setLayout(bottom);
    bottom->setContentsMargins(0, 0, 0, 0);
    bottomBand->setFixedHeight(150);
    cxGrid2 = new grid::DataGrid;
    cxGrid2->setObjectName(QStringLiteral("cxGrid2"));
    // The breakdown only shows figures, so it takes no focus.
    cxGrid2->setFocusPolicy(Qt::NoFocus);
    bottom->addWidget(cxGrid2, 3);
    auto *sums = new QGridLayout;
    sums->setVerticalSpacing(3);
    edToplam = totalField(QStringLiteral("TOPLAM"));
    edIskontoToplam = totalField(QStringLiteral("ISKONTO_TOPLAM"));
    edKdvToplam = totalField(QStringLiteral("KDV_TOPLAM"));
    edGenelToplam = totalField(QStringLiteral("TUTAR"));
    const std::pair<const char16_t *, QLineEdit *> sumRows[] = {{u"Toplam :", edToplam},
                                                                 {u"İskonto Toplam :", edIskontoToplam},
                                                                 {u"Kdv Toplam :", edKdvToplam},
                                                                 {u"Genel Toplam :", edGenelToplam}};
    int r = 0;
    for (const auto &[text, edit] : sumRows) {
        sums->addWidget(caption(QString::fromUtf16(text), true), r, 0, Qt::AlignRight);
        sums->addWidget(edit, r++, 1);
    }
    sums->setRowStretch(r, 1);
    bottom->addLayout(sums, 0);
    root->addWidget(bottomBand);

    // --- button bar
    cxButton1 = new QPushButton(QStringLiteral("Yazdır"));
    cxButton2 = new QPushButton(QStringLiteral("Çıktı Tasarla"));
    cxButton3 = new QPushButton(QStringLiteral("Kayıt Bilgisi"));
    btnEFatura = new QPushButton(QStringLiteral("e-Fatura / e-Arşiv XML"));
    btnEFatura->setObjectName(QStringLiteral("btnEFatura"));
    btnEFatura->setToolTip(QStringLiteral("Kaydedilmiş satış faturasını UBL-TR dosyası olarak yazar; imzayı entegratör atar."));
    cxButton4 = new QPushButton(QStringLiteral("Kaydet"));
    cxButton5 = new QPushButton(QStringLiteral("Vazgeç"));
    QHBoxLayout *bar = movements::entry::buttonBar({cxButton1, cxButton2, cxButton3, cxButton4, cxButton5});
    btnEFatura->setAutoDefault(false);
    btnEFatura->setFocusPolicy(Qt::ClickFocus);
    bar->insertWidget(3, btnEFatura); // beside the printing buttons
    root->addLayout(bar);

    QWidget *const editors[] = {ed1, ed2, ed3, ed4, ed5, ed6, ed7, ed8};
    // Names the eight editors ed1 to ed8 in the array's order.
    for (int i = 0; i < 8; ++i)
        editors[i]->setObjectName(QStringLiteral("ed%1").arg(i + 1));
    // Delete clears the side.
    ed2->installEventFilter(this);
    setFixedSize(827, 516);
}

void TFrm_Hareket_Detay::wireEditors()
{
    connect(btnSatirEkle, &QPushButton::clicked, this, &TFrm_Hareket_Detay::SatirEkleClick);
    connect(btnBosSatirEkle, &QPushButton::clicked, this, &TFrm_Hareket_Detay::BosSatirEkleClick);
    connect(btnSatirSil, &QPushButton::clicked, this, &TFrm_Hareket_Detay::SatirSilClick);
    connect(cxButton1, &QPushButton::clicked, this, &TFrm_Hareket_Detay::cxButton1Click);
    connect(cxButton2, &QPushButton::clicked, this, &TFrm_Hareket_Detay::cxButton2Click);
    connect(cxButton3, &QPushButton::clicked, this, &TFrm_Hareket_Detay::cxButton3Click);
    connect(btnEFatura, &QPushButton::clicked, this, &TFrm_Hareket_Detay::btnEFaturaClick);
    connect(cxButton4, &QPushButton::clicked, this, &TFrm_Hareket_Detay::cxButton4Click);
    connect(cxButton5, &QPushButton::clicked, this, &TFrm_Hareket_Detay::cxButton5Click);
    ui::giveKey(cxButton4, QKeySequence(Qt::CTRL | Qt::Key_S));

    // textEdited fires only on the user's typing, never on setText, so filling the editors in
    // loadRecord writes nothing back.
    for (const auto &[edit, field] :
         {std::pair<QLineEdit *, const char *>{ed3, "EVRAK_NO"}, {ed8, "ACIKLAMA"}, {edIadeNo, "IADE_FATURA_NO"}}) {
        const QString name = QString::fromLatin1(field);
        connect(edit, &QLineEdit::textEdited, this,
                [this, name](const QString &text) { setPending(name, db::values::textOrNull(text)); });
    }
    movements::entry::wireRecentEditors(
        this, kRecent, [this](int list) { return recentEditor(list); },
        [this](const QString &field, const QVariant &value) { setPending(field, value); },
        [this](int list) { RecentPropertiesButtonClick(list); });
    // textChanged also fires on setPlainText, so the m_loading check keeps loadRecord from writing
    // NOTLAR.
    connect(edNotlar, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_loading)
            setPending(QStringLiteral("NOTLAR"), db::values::noteOrNull(edNotlar->toPlainText()));
    });
    // The side is stored at once, so the account's balance shown follows it.
    connect(ed2, &QComboBox::activated, this, [this](int index) {
        if (m_loading || !hasMovement())
            return;
        // Written and posted at once: the refresh stores the side and re-reads the account, so the
        // header balance follows the new side.
        setPending(QStringLiteral("BORC_ALACAK"), ed2->itemData(index));
        refreshMovementAndAccount();
    });
    // The same three date editors commitOpenEditors walks before a step that needs the row
    // complete.
    m_dateEditors = {{ed1, QStringLiteral("TARIH")},
                     {ed4, QStringLiteral("VADE_TARIHI")},
                     {edIadeTarihi, QStringLiteral("IADE_FATURA_TARIHI")}};
    for (const TypedEditor &typed : m_dateEditors) {
        connect(typed.edit, &QLineEdit::editingFinished, this, [this, typed] {
            if (m_loading || !hasMovement())
                return;
            // A refused date leaves the row as it was; acceptEditor deals with the message.
            if (const std::optional<QVariant> value = ui::acceptEditor(typed.edit, ui::InputType::date(), this))
                setPending(typed.field, *value);
        });
    }
    // Totals and account follow their rows whenever those are read again.
    connect(movement(), &db::Dataset::afterRefresh, this, db::guardSlot([this] { showTotals(); }));
    connect(movement(), &db::Dataset::afterPost, this, db::guardSlot([this] { showTotals(); }));
    connect(account(), &db::Dataset::afterRefresh, this, db::guardSlot([this] { loadHeader(); }));
    connect(account(), &db::Dataset::afterOpen, this, db::guardSlot([this] { loadHeader(); }));
}

void TFrm_Hareket_Detay::setUpLines()
{
    using grid::Column;
    auto money = Frm_DataModule->para_ondalik_format->displayFormat();
    auto quantity = Frm_DataModule->miktar_ondalik_format->displayFormat();
    Column code(QStringLiteral("STOK_KODU"), QStringLiteral("Ürün/Hizmet Kodu"), 112);
    code.summary = grid::Summary::Count;
    code.summaryFormat = QStringLiteral("Toplam Satır: ,0");
    Column name(QStringLiteral("STOK_ADI"), QStringLiteral("Ürün/Hizmet Adı"), 146);
    Column qty(QStringLiteral("MIKTAR"), QStringLiteral("Miktar"), 52);
    qty.displayFormat = quantity;
    qty.validate = movements::numberCheck(4);
    Column unit(QStringLiteral("BIRIM"), QStringLiteral("Birim"), 42);
    Column price(QStringLiteral("BIRIM_FIYAT"), QStringLiteral("Birim Fiyat"), 72);
    price.displayFormat = money;
    // A return is a line with a negative quantity; the price stays a price.
    price.validate =
        movements::numberCheck(6, QStringLiteral("Birim fiyat eksi olamaz. İade satırı için miktarı eksi yazın."));
    Column vatMode(QStringLiteral("KDV_DURUM"), QStringLiteral("Kdv Durumu"), 72);
    vatMode.textProvider = [](const QVariant &v) { return movements::vatModeText(v); };
    vatMode.editorFactory = [](QWidget *parent) -> QWidget * { return new movements::VatModeBox(parent); };
    vatMode.validate = movements::vatModeCheck();
    vatMode.alignment = Qt::AlignLeft | Qt::AlignVCenter;
    Column vat(QStringLiteral("KDV_ORANI"), QStringLiteral("Kdv %"), 46);
    vat.validate = movements::wholePercentCheck(QStringLiteral("Kdv oranı"));
    Column discount(QStringLiteral("ISKONTO_ORANI"), QStringLiteral("İsk. %"), 42);
    discount.validate = movements::percentCheck(QStringLiteral("İskonto oranı"), 4);
    // A 0 % line on an e-invoice names its VAT exemption from the rules' list.
    Column exemption(QStringLiteral("ISTISNA_KODU"), QStringLiteral("KDV İstisna Kodu"), 80);
    // An empty first entry lets the user clear the exemption code.
    exemption.pickList << QString();
    for (const einvoice::ExemptionCodes::Code &c : einvoice::ExemptionCodes::all())
        exemption.pickList << c.code;
    // A known code shows its label, and any other stored text is shown as it is.
    exemption.textProvider = [](const QVariant &v) {
        const einvoice::ExemptionCodes::Code *c = einvoice::ExemptionCodes::find(v.toString());
        return c ? c->label() : v.toString();
    };
    // Columns the database works out: shown only, skipped by focus, never edited.
    auto derived = [](const char *field, const QString &caption, int width, bool visible, const QString &format) {
        Column c(QString::fromLatin1(field), caption, width);
        c.visible = visible;
        c.readOnly = true;
        c.focusable = false;
        c.displayFormat = format;
        return c;
    };
    Column amount = derived("TUTAR", QStringLiteral("Tutar"), 78, true, kTotalFormat);
    amount.summary = grid::Summary::Sum;
    amount.summaryFormat = QStringLiteral(",0.00");
    // Of the worked-out columns only TUTAR is visible; the other four stay hidden.
    const QVector<Column> columns{code, name, qty, unit, price, vatMode, vat, discount, exemption, amount,
                                  derived("INDIRIM_TUTARI", QStringLiteral("İndirim Tutarı"), 85, false, kTotalFormat),
                                  derived("KDV_TUTARI", QStringLiteral("Kdv Tutari"), 85, false, kTotalFormat),
                                  derived("MATRAH", QStringLiteral("Matrah"), 85, false, QStringLiteral(",0.0000")),
                                  derived("KDVLI_MATRAH", QStringLiteral("Satır Toplamı"), 85, false, kTotalFormat)};
    cxGrid1->setColumns(columns);
    // Each column at least as wide as its caption and its widest usual value, so that
    // neither a rate ("10,00") nor a caption is cut.
    const QHash<QString, QString> widest{
        {QStringLiteral("MIKTAR"), QStringLiteral("99.999,9999")},
        {QStringLiteral("BIRIM_FIYAT"), QStringLiteral("9.999.999,000000")},
        {QStringLiteral("KDV_DURUM"), std::max(movements::vatModeText(1), movements::vatModeText(2),
                                               [](const QString &a, const QString &b) { return a.size() < b.size(); })},
        {QStringLiteral("KDV_ORANI"), QStringLiteral("100")},
        {QStringLiteral("ISKONTO_ORANI"), QStringLiteral("100,0000")},
        {QStringLiteral("TUTAR"), QStringLiteral("99.999.999,99")},
    };
    constexpr int kCaptionRoom = 18; // the sort mark and the header's padding
    for (const Column &c : columns)
        cxGrid1->setColumnWidth(c.field, std::max({cxGrid1->columnWidth(c.field), cxGrid1->cellWidthFor(c.caption) + kCaptionRoom,
                                                   cxGrid1->cellWidthFor(widest.value(c.field))}));
    cxGrid1->setFilterRowVisible(false);
    cxGrid1->setEditable(true);
    cxGrid1->setEnterMovesToNextCell(true);
    cxGrid1->setDataset(lines());

    // Every changed cell, and every line stored some other way (the grid leaving
    // the row), leads to the same re-reading once the event that caused it is over.
    auto queue = [this] {
        // m_lineQueued folds several signals from one event into one call. m_settled is checked
        // when the timer fires, since "Kaydet" or "Vazgeç" may have settled the window between
        // queueing and running.
        if (m_loading || m_lineQueued)
            return;
        m_lineQueued = true;
        QTimer::singleShot(0, this, [this] {
            m_lineQueued = false;
            if (!m_settled)
                lineChanged();
        });
    };
    connect(lines(), &db::Dataset::rowChanged, this, [queue] {
        // Only a line in edit with a changed value counts, so moving between unchanged rows queues
        // nothing.
        if (isEditing(lines()) && lines()->isModified())
            queue();
    });
    // Covers lines stored without a changed cell signal, for example the grid posting a row as it
    // leaves it.
    connect(lines(), &db::Dataset::afterPost, this, queue);
}

void TFrm_Hareket_Detay::setUpBreakdown()
{
    using grid::Column;
    Column rate(QStringLiteral("KDV_ORANI"), QStringLiteral("Kdv"), 45);
    Column base(QStringLiteral("MATRAH"), QStringLiteral("Matrah"), 100);
    base.displayFormat = kTotalFormat;
    base.summary = grid::Summary::Sum;
    base.summaryFormat = QStringLiteral(",0.00");
    Column tax(QStringLiteral("KDVTUTAR"), QStringLiteral("Kdv Tutarı"), 100);
    tax.displayFormat = kTotalFormat;
    tax.summary = grid::Summary::Sum;
    tax.summaryFormat = QStringLiteral(",0.00");
    cxGrid2->setColumns({rate, base, tax});
    cxGrid2->setFilterRowVisible(false);
    cxGrid2->setDataset(breakdown());
}

void TFrm_Hareket_Detay::FormShow()
{
    // The captions and recent lists come first, so loadRecord sets the recent editors' texts after
    // their lists are in place.
    movements::entry::showCustomCaptions(Label5, Label6, Label7);
    movements::entry::loadRecentLists(kRecent, [this](int list) { return recentEditor(list); });
    loadRecord();
    ed1->setFocus();
}

bool TFrm_Hareket_Detay::hasMovement() const
{
    return hasRow(movement());
}

void TFrm_Hareket_Detay::loadRecord()
{
    // The rollback restores m_loading when the method exits, even on an exception, so editor
    // signals fired by setText write nothing.
    const QScopedValueRollback<bool> loading(m_loading, true);
    const bool has = hasMovement();
    auto text = [&](const char *field) {
        return has ? movement()->field(QString::fromLatin1(field)).asString() : QString();
    };
    auto date = [&](const char *field) {
        const QDate d = has ? movement()->field(QString::fromLatin1(field)).asDate() : QDate();
        return d.isValid() ? ui::formatDate(d) : QString();
    };
    ed1->setText(date("TARIH"));
    // findData gives -1 for a side value the box does not list, leaving the box blank.
    ed2->setCurrentIndex(has ? ed2->findData(movement()->value(QStringLiteral("BORC_ALACAK"))) : -1);
    ed3->setText(text("EVRAK_NO"));
    ed4->setText(date("VADE_TARIHI"));
    edIadeNo->setText(text("IADE_FATURA_NO"));
    edIadeTarihi->setText(date("IADE_FATURA_TARIHI"));
    for (const RecentField &entry : kRecent)
        recentEditor(entry.list)->setText(text(entry.field));
    ed8->setText(text("ACIKLAMA"));
    edNotlar->setPlainText(text("NOTLAR"));
    showTotals();
    loadHeader();
}

void TFrm_Hareket_Detay::showTotals()
{
    // With no movement row every total shows empty text.
    const bool has = hasMovement();
    const QString format = Frm_DataModule->para_ondalik_format->displayFormat();
    auto total = [&](const char *field) {
        return has ? ui::formatNumber(movement()->field(QString::fromLatin1(field)).asDecimal(), format) : QString();
    };
    edToplam->setText(total("TOPLAM"));
    edIskontoToplam->setText(total("ISKONTO_TOPLAM"));
    edKdvToplam->setText(total("KDV_TOPLAM"));
    edGenelToplam->setText(total("TUTAR"));
}

void TFrm_Hareket_Detay::loadHeader()
{
    showAccountHeader(lblUnvani, lblAdres1, lblAdres2,
                      {lblTel1, lblTel2, lblFaks, lblGsm, lblAlacak, lblBorc, lblBakiye, lblBakiyeDurum});
}

void TFrm_Hareket_Detay::setPending(const QString &field, const QVariant &value)
{
    // Ignored while editors are being filled and when there is no movement row; the first change
    // opens an edit, and later ones join it until the next post.
    if (m_loading || !hasMovement())
        return;
    if (!isEditing(movement()))
        movement()->edit();
    movement()->setValue(field, value);
}

void TFrm_Hareket_Detay::refreshMovementAndAccount()
{
    if (hasMovement())
        movement()->refresh(); // stores the header first
    if (hasRow(account()))
        account()->refresh();
    // After the refresh has stored it, the movement is put back into edit.
    if (hasMovement() && !isEditing(movement()))
        movement()->edit();
    showTotals();
    loadHeader();
}

void TFrm_Hareket_Detay::rerunBreakdown()
{
    // Closing and reopening runs the breakdown query again over the rows as they now stand.
    breakdown()->close();
    breakdown()->open();
}

void TFrm_Hareket_Detay::lineChanged()
{
    // The line first: storing it makes the database work out the line and the
    // invoice totals; then the movement, the account's balance and the breakdown
    // are read as it left them.
    if (lines()->isActive() && isEditing(lines()))
        lines()->refresh();
    refreshMovementAndAccount();
    rerunBreakdown();
}

bool TFrm_Hareket_Detay::commitOpenEditors()
{
    // Two passes: every date is read first, and a refused one returns false before any value
    // reaches the row. Only dates that differ from the row are written, so an unchanged editor
    // opens no edit.
    if (m_loading || !hasMovement())
        return true;
    std::vector<QVariant> values;
    for (const TypedEditor &typed : m_dateEditors) {
        const std::optional<QVariant> value = ui::acceptEditor(typed.edit, ui::InputType::date(), this);
        if (!value)
            return false;
        values.push_back(*value);
    }
    for (size_t i = 0; i < m_dateEditors.size(); ++i) {
        if (!db::values::equal(values[i], movement()->value(m_dateEditors[i].field)))
            setPending(m_dateEditors[i].field, values[i]);
    }
    return true;
}

bool TFrm_Hareket_Detay::settleEdits()
{
    // Header dates, then the grid's open cell, then the recalculation, so totals and breakdown are
    // up to date before printing, exporting or saving.
    if (!commitOpenEditors())
        return false;
    if (!cxGrid1->postEdits())
        return false;
    lineChanged();
    return true;
}

void TFrm_Hareket_Detay::SatirEkleClick()
{
    // The header is settled before the stock card window opens; after it returns the lines are
    // fully re-read and the totals recalculated.
    if (!hasMovement() || !settleEdits())
        return;
    movements::openStockCards(this);
    lines()->fullRefresh();
    lineChanged();
}

void TFrm_Hareket_Detay::BosSatirEkleClick()
{
    if (!hasMovement() || !settleEdits())
        return;
    db::Dataset *definitions = Frm_DataModule->Tbl_Tanimlar;
    // The defaults come from Tbl_Tanimlar; with no row there, the line gets no VAT rate or VAT
    // mode.
    if (!definitions->isActive())
        definitions->open();
    db::Dataset *l = lines();
    l->fullRefresh();
    {
        // m_loading stays set during the insert and re-read, so the queue lambda skips them and
        // lineChanged runs once, explicitly, after the block.
        const QScopedValueRollback<bool> loading(m_loading, true);
        // One insert with every value the program writes: a refused line leaves nothing behind.
        try {
            l->append();
            l->setValue(QStringLiteral("CARI_HAREKET_ID"), movement()->value(QStringLiteral("ID")));
            // A blank line has stock card 0 and quantity 1; the user fills in code and price in
            // the grid.
            l->setValue(QStringLiteral("STOK_KART_ID"), 0);
            l->setValue(QStringLiteral("MIKTAR"), QVariant::fromValue(db::Decimal::fromInt(1)));
            if (!definitions->isEmpty()) {
                l->setValue(QStringLiteral("KDV_ORANI"), definitions->field(QStringLiteral("VARSAYILAN_KDV")).asInteger());
                l->setValue(QStringLiteral("KDV_DURUM"),
                            definitions->field(QStringLiteral("VARSAYILAN_KDV_DURUM")).asInteger());
            }
            l->post();
        } catch (...) {
            // A refused insert is cancelled, so no half-made row stays in the grid, and the error
            // goes on to the caller.
            if (l->state() == db::DatasetState::Insert)
                l->cancel();
            throw;
        }
        l->fullRefresh();
    }
    lineChanged();
    cxGrid1->setFocus();
    // Puts the grid's editor in the code cell of the row the lines cursor stands on.
    cxGrid1->editCell(l->recNo() - 1, QStringLiteral("STOK_KODU"));
}

void TFrm_Hareket_Detay::SatirSilClick()
{
    // An open cell is stored first; if the grid refuses it, nothing is deleted.
    if (!cxGrid1->postEdits())
        return;
    if (!hasRow(lines())) {
        ui::showMessage(QStringLiteral("Silinecek kayıt bulunamadı !"), QStringLiteral("Uyarı"), ui::MsgIcon::Warning,
                        ui::MsgButtons::Ok, this);
        return;
    }
    if (ui::showMessage(QStringLiteral("Seçili kaydı silmek istiyor musunuz?"), QStringLiteral("Dikkat"),
                        ui::MsgIcon::Warning, ui::MsgButtons::YesNo, this) != ui::MsgAnswer::Yes)
        return;
    // After the delete the totals, account and breakdown are re-read as the database leaves them.
    lines()->deleteRecord();
    lineChanged();
}

void TFrm_Hareket_Detay::cxButton1Click()
{
    if (!hasMovement() || !settleEdits())
        return;
    // The print follows settleEdits, so it shows the values on screen.
    reporting::printInvoice(this);
}

void TFrm_Hareket_Detay::cxButton2Click()
{
    if (!hasMovement() || !settleEdits())
        return;
    reporting::designInvoice(this);
}

void TFrm_Hareket_Detay::cxButton3Click()
{
    movements::openAuditDialog(this);
}

void TFrm_Hareket_Detay::btnEFaturaClick()
{
    if (!hasMovement() || !settleEdits())
        return;
    // The export reads the stored invoice by its ID, so pending header and line values are settled
    // first.
    efatura::exportInvoice(movement()->value(QStringLiteral("ID")).toLongLong(), this);
}

void TFrm_Hareket_Detay::cxButton4Click()
{
    if (!settleEdits())
        return;
    // Nothing is stamped or posted while the side is still unchosen.
    if (!sideChosen(ed2, this))
        return;
    // An invoice without a date would drop out of every dated report.
    if (!hasMovement() || movement()->field(QStringLiteral("TARIH")).isNull()) {
        ui::showMessage(QStringLiteral("İşlem Tarihi boş olamaz; faturanın tarihini giriniz."), QStringLiteral("Uyarı"),
                        ui::MsgIcon::Warning, ui::MsgButtons::Ok, this);
        ed1->setFocus();
        return;
    }
    // Both Add and None count as adding; only Change writes the change stamps.
    const bool adding = movements::invoiceMode != movements::InvoiceWindowMode::Change;
    setPending(adding ? QStringLiteral("EKLEYEN") : QStringLiteral("DUZENLEYEN"), currentUserName());
    setPending(adding ? QStringLiteral("EKLEME_TARIH") : QStringLiteral("DUZENLEME_TARIH"), QDateTime::currentDateTime());
    // Movement, then lines, then account are posted; the retaining commit then stores them all and
    // keeps the datasets open.
    movement()->post();
    if (isEditing(lines()))
        lines()->post();
    if (isEditing(account()))
        account()->post();
    Frm_DataModule->IBTransaction->commitRetaining();
    // Set right after the commit, so a queued lineChanged is skipped and done does not undo the
    // saved work.
    m_settled = true;
    // Nothing is pending after the commit: the edit the data module re-opened is left unwritten.
    if (isEditing(movement()))
        movement()->cancel();
    const QVariant saved = movement()->value(QStringLiteral("ID"));
    {
        // m_loading stays set while the movement and account are re-read, so their signals write
        // nothing back into the row.
        const QScopedValueRollback<bool> loading(m_loading, true);
        refetchMovement(saved);
        rereadAccountKeeping(saved);
    }
    movements::entry::saveRecentLists(kRecent, [this](int list) { return recentEditor(list); });
    // The recent lists are saved before the window closes as accepted.
    accept();
}

void TFrm_Hareket_Detay::cxButton5Click()
{
    discardPending();
    // Everything pending is undone before the close; with m_settled set, done does not undo it
    // again.
    reject();
}

void TFrm_Hareket_Detay::discardPending()
{
    // Set first, so a queued lineChanged that fires during the undo does nothing.
    m_settled = true;
    const QScopedValueRollback<bool> loading(m_loading, true);
    // What an open cell editor holds goes with the rest.
    cxGrid1->setEditable(false);
    // The ID is read before the cancel and rollback, so the account re-read can bring the cursor
    // back to this movement.
    const QVariant id = hasMovement() ? movement()->value(QStringLiteral("ID")) : QVariant();
    // Lines, then movement, then account; each open edit is cancelled before the rollback, so no
    // edit is left open over rows the rollback undid.
    for (db::Dataset *ds : {lines(), movement(), account()}) {
        if (ds->isActive() && isEditing(ds))
            ds->cancel();
    }
    Frm_DataModule->IBTransaction->rollbackRetaining();
    if (movement()->isActive())
        movement()->fullRefresh();
    rereadAccountKeeping(id);
}

void TFrm_Hareket_Detay::RecentPropertiesButtonClick(int listNumber)
{
    ui::RecentValueEdit *edit = recentEditor(listNumber);
    if (!edit)
        return;
    // The callback stores and re-reads the movement and puts it back into edit; loadRecord
    // afterwards shows what the list editing left in the row.
    movements::editRecentList(edit, listNumber, this, [this] {
        if (hasMovement())
            movement()->refresh();
        if (hasMovement() && !isEditing(movement()))
            movement()->edit();
    });
    loadRecord();
}

bool TFrm_Hareket_Detay::eventFilter(QObject *watched, QEvent *event)
{
    // Delete with no modifier clears the side box; the row is written and the account re-read only
    // when a side was stored.
    if (watched == ed2 && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete
        && static_cast<QKeyEvent *>(event)->modifiers() == Qt::NoModifier) {
        ed2->setCurrentIndex(-1);
        if (hasMovement() && !movement()->field(QStringLiteral("BORC_ALACAK")).isNull()) {
            setPending(QStringLiteral("BORC_ALACAK"), QVariant());
            refreshMovementAndAccount();
        }
        // The key is consumed even when nothing was written, so the box never handles Delete
        // itself.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TFrm_Hareket_Detay::done(int result)
{
    // Closed any other way than "Kaydet" or "Vazgeç": what is pending is undone as "Vazgeç" does.
    if (!m_settled)
        ui::undoOnClose([this] { discardPending(); }, this);
    // From here on no editor signal writes to the row while the grids are detached and the
    // datasets closed.
    m_loading = true;
    cxGrid1->setEditable(false);
    // The grids are detached before the breakdown and lines close, so neither is left bound to a
    // closed dataset.
    cxGrid1->setDataset(nullptr);
    cxGrid2->setDataset(nullptr);
    movements::invoiceMode = movements::InvoiceWindowMode::None;
    breakdown()->close();
    if (isEditing(lines()))
        lines()->cancel();
    // A line still in edit is cancelled and the lines closed, and the next window re-binds them in
    // its constructor.
    lines()->close();
    QDialog::done(result);
}

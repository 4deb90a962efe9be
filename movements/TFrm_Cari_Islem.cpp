/*
 * Implements the movement entry window over the data module's current movement and its account.
 * fillEditors fills the editors from the row while m_loading is set, and their handlers ignore the
 * changes this causes. The user's edits go back through setPending, which edits the row and sets
 * the field. Side, amount, quantity, unit price and due date go through acceptRefreshing instead,
 * which also re-reads the row and the account so the header totals follow. Writes run inside
 * writeGuarded, which hands a row conflict to resolveConflict. "Kaydet" commits the transaction;
 * "Vazgeç", and any close not settled, rolls it back. Context and mode are globals set by
 * openMovementEntry before the window is built.
 */
#include "TFrm_Cari_Islem.h"
#include "MovementEntry.h"

#include "AccountPanel.h"
#include "AuditDialog.h"
#include "ButtonKey.h"
#include "Db.h"
#include "EnterAsTab.h"
#include "EntryForm.h"
#include "Formats.h"
#include "MessageBox.h"
#include "MovementColumns.h"
#include "MovementIcons.h"
#include "Movements.h"
#include "NumberFormat.h"
#include "RecentLists.h"
#include "RecentValueEdit.h"
#include "TFrm_DataModule.h"
#include "TFrm_DataModule_Firma.h"
#include "TypedInput.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace movements {

// Read by addMovement (context) and save (mode). done puts the context back to None.
EntryContext entryContext = EntryContext::None;
EntryMode entryMode = EntryMode::Add;
// When it returns true the window reloads its editors from the movement it placed.
std::function<bool(QWidget *)> chooseAccountForNewMovement;

void openMovementEntry(EntryContext context, EntryMode mode, QWidget *parent)
{
    entryContext = context;
    entryMode = mode;
    // Context and mode are set before the window exists, because its buttons read them later.
    entry::runModal(new TFrm_Cari_Islem(parent));
}

} // namespace movements

namespace {

// Used for TUTAR and for any field that has no format of its own in the data module.
const QString kAmountFormat = QStringLiteral(",0.00;-,0.00");
const QString kChoose = QStringLiteral("Seçiniz ...");
using namespace movements::entry;

// The recent-value editors in the order their lists are loaded and saved.
const movements::entry::RecentFields kRecent = {
    {movements::MruAciklama, "ACIKLAMA"},     {movements::MruOzelAlan1, "OZEL_KOD_1"},
    {movements::MruOzelAlan2, "OZEL_KOD_2"},  {movements::MruOzelAlan3, "OZEL_KOD_3"},
    {movements::MruBirim, "BIRIM"},           {movements::MruBanka, "BANKA"},
    {movements::MruSube, "SUBE"},             {movements::MruHesapSahibi, "HESAP_SAHIBI"},
};

QString dateText(const QDate &date)
{
    // A date that is not valid, for example from a null field, shows as empty text.
    return date.isValid() ? ui::formatDate(date) : QString();
}

} // namespace

// The order is shared with kKindLooks in MovementIcons.cpp, which pairs entries by position.
const QStringList &TFrm_Cari_Islem::documentKinds()
{
    static const QStringList kinds = {
        QStringLiteral("ALIŞ"),       QStringLiteral("AÇIK HESAP"), QStringLiteral("DEKONT"),
        QStringLiteral("DEVİR"),      QStringLiteral("FATURA"),     QStringLiteral("HAVALE"),
        QStringLiteral("KREDİ KARTI"), QStringLiteral("MASRAF"),    QStringLiteral("MUTABAKAT"),
        QStringLiteral("NAKİT"),      QStringLiteral("PEŞİNAT"),    QStringLiteral("POLİÇE"),
        QStringLiteral("SATIŞ"),      QStringLiteral("SENET"),      QStringLiteral("TAKSİT"),
        QStringLiteral("VADE FARKI"), QStringLiteral("ÇEK"),        QStringLiteral("İADE"),
        QStringLiteral("İŞÇİLİK"),    QStringLiteral("MAKBUZ"),
    };
    return kinds;
}

// An unknown code is shown as it is stored, for example "X" stays "X".
QString TFrm_Cari_Islem::balanceStateText(const QString &stored)
{
    if (stored == QLatin1String("K"))
        return QStringLiteral("KAPALI");
    if (stored == QLatin1String("B"))
        return QStringLiteral("BİZE BORÇLU");
    if (stored == QLatin1String("A"))
        return QStringLiteral("BİZDEN ALACAKLI");
    return stored;
}

// Empty when the company data module is missing, or when no user row is open.
QString TFrm_Cari_Islem::currentUserName()
{
    if (!Frm_DataModule_Firma)
        return QString();
    db::Dataset *users = Frm_DataModule_Firma->Tbl_Kullanicilar;
    if (!users->isActive() || users->isEmpty())
        return QString();
    return users->field(QStringLiteral("KULLANICI_ADI")).asString();
}

TFrm_Cari_Islem::TFrm_Cari_Islem(QWidget *parent) : movements::EntryDialog(parent)
{
    setObjectName(QStringLiteral("Frm_Cari_Islem"));
    setWindowTitle(QStringLiteral("Cari Hareket - İşlemler"));
    buildLayout();
    new ui::EnterAsTab(this);
    wireEditors();
    // Moves the window makes itself run under m_loading, for example the locate in rereadAccount
    // or the refetch in save, and do not reload the editors halfway through a step.
    connect(movement(), &db::Dataset::afterScroll, this, db::guardSlot([this] {
        if (!m_loading)
            loadRecord();
    }));
    // The header follows the account both when it opens and when it moves.
    connect(account(), &db::Dataset::afterOpen, this, db::guardSlot([this] { loadHeader(); }));
    connect(account(), &db::Dataset::afterScroll, this, db::guardSlot([this] { loadHeader(); }));
}

TFrm_Cari_Islem::~TFrm_Cari_Islem() = default;

// List 9 (the account's OZEL_KOD) has no editor in this window, so it gives nullptr.
ui::RecentValueEdit *TFrm_Cari_Islem::recentEditor(int listNumber) const
{
    switch (listNumber) {
    case movements::MruAciklama: return ed4;
    case movements::MruBirim: return ed14;
    case movements::MruBanka: return ed16;
    case movements::MruSube: return ed17;
    case movements::MruHesapSahibi: return ed19;
    case movements::MruOzelAlan1: return ed8;
    case movements::MruOzelAlan2: return ed9;
    case movements::MruOzelAlan3: return ed10;
    default: return nullptr;
    }
}

void TFrm_Cari_Islem::buildLayout()
{
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(8, 8, 8, 8);
    root->setSpacing(6);

    // --- top: " İşlem Bilgisi " and the account header
    auto *top = new QHBoxLayout;
    GroupBox1 = new QGroupBox(QStringLiteral(" İşlem Bilgisi "));
    auto *g1 = new QGridLayout(GroupBox1);
    g1->setVerticalSpacing(4);
    ed1 = new QLineEdit;
    ui::prepareEditor(ed1, ui::InputType::date());
    ed1->setFixedWidth(100);
    ed2 = new QComboBox;
    movements::entry::fillSideBox(ed2);
    ed3 = new QComboBox;
    ed3->setPlaceholderText(kChoose);
    // Item data equals the text, so findData with the stored EVRAK_TIPI selects the matching item.
    for (const QString &kind : documentKinds())
        ed3->addItem(movements::kindIcon(kind), kind, kind);
    ed3->setMaxVisibleItems(20);
    // With no index, the placeholder shows until a row is loaded.
    ed3->setCurrentIndex(-1);
    ed4 = new ui::RecentValueEdit;
    ed5 = new QLineEdit;
    ed5->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    ed5->setStyleSheet(QStringLiteral("QLineEdit { color: blue; font-weight: bold; }"));
    ed5->setFixedWidth(150);
    g1->addWidget(caption(QStringLiteral("İşlem Tarihi :")), 0, 0);
    g1->addWidget(ed1, 0, 1, Qt::AlignLeft);
    g1->addWidget(caption(QStringLiteral("İşlem Türü :"), true), 1, 0);
    g1->addWidget(ed2, 1, 1);
    g1->addWidget(caption(QStringLiteral("İşlem Şekli :")), 2, 0);
    g1->addWidget(ed3, 2, 1);
    g1->addWidget(caption(QStringLiteral("İşlem Açıklama :")), 3, 0);
    g1->addWidget(ed4, 3, 1);
    g1->addWidget(caption(QStringLiteral("İşlem Tutarı :"), true), 4, 0);
    g1->addWidget(ed5, 4, 1, Qt::AlignLeft);
    g1->setColumnStretch(1, 1);
    GroupBox1->setFixedWidth(372);
    top->addWidget(GroupBox1);

    auto *header = new QFrame;
    header->setObjectName(QStringLiteral("header"));
    header->setFrameShape(QFrame::StyledPanel);
    auto *hv = new QVBoxLayout(header);
    hv->setSpacing(2);
    lblUnvani = new QLabel;
    lblUnvani->setObjectName(QStringLiteral("UNVANI"));
    lblUnvani->setStyleSheet(QStringLiteral("color: maroon; font-size: 13pt; font-weight: bold;"));
    lblAdres1 = new QLabel;
    lblAdres2 = new QLabel;
    hv->addWidget(lblUnvani);
    hv->addWidget(lblAdres1);
    hv->addWidget(lblAdres2);
    auto *grids = new QHBoxLayout;
    cxGrid1 = new QWidget;
    auto *phones = new QGridLayout(cxGrid1);
    phones->setContentsMargins(0, 0, 0, 0);
    phones->setVerticalSpacing(1);
    cxGrid2 = new QWidget;
    auto *totals = new QGridLayout(cxGrid2);
    totals->setContentsMargins(0, 0, 0, 0);
    totals->setVerticalSpacing(1);
    // Takes the addresses of the label members and creates them into the telephone and totals
    // grids.
    addAccountRows(phones, totals,
                   {&lblTel1, &lblTel2, &lblFaks, &lblGsm, &lblAlacak, &lblBorc, &lblBakiye, &lblBakiyeDurum});
    totals->setColumnStretch(1, 1);
    // The header shares the window's fixed width with the entry group: a size smaller
    // keeps the totals whole beside the telephones.
    for (QWidget *grid : {cxGrid1, cxGrid2}) {
        for (QLabel *label : grid->findChildren<QLabel *>()) {
            QFont small = label->font();
            // Each label is made one point smaller than its inherited font.
            small.setPointSizeF(small.pointSizeF() - 1);
            label->setFont(small);
        }
    }
    phones->setHorizontalSpacing(4);
    totals->setHorizontalSpacing(4);
    // The telephones give way first when the title or the totals need the room.
    cxGrid1->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    lblUnvani->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    lblAdres1->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    lblAdres2->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // Disabled so Tab never stops in the header; the palette below keeps the text from greying.
    cxGrid1->setEnabled(false);
    cxGrid2->setEnabled(false);
    // Disabled grids keep their colours: the header is read, not greyed out.
    for (QWidget *grid : {cxGrid1, cxGrid2}) {
        QPalette pal = grid->palette();
        // The disabled text colour is copied from the active one.
        pal.setColor(QPalette::Disabled, QPalette::WindowText, pal.color(QPalette::Active, QPalette::WindowText));
        grid->setPalette(pal);
    }
    cxGrid2->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    grids->setSpacing(6);
    grids->addWidget(cxGrid1, 1);
    grids->addWidget(cxGrid2, 0);
    hv->addLayout(grids);
    hv->addStretch(1);
    top->addWidget(header, 1);
    root->addLayout(top);

    // --- navigator
    auto *navRow = new QHBoxLayout;
    navRow->addStretch(1);
    cxDBNavigator1 = new QWidget;
    auto *nav = new QHBoxLayout(cxDBNavigator1);
    nav->setContentsMargins(0, 0, 0, 0);
    nav->setSpacing(2);
    const QStyle::StandardPixmap navIcons[] = {QStyle::SP_MediaSkipBackward, QStyle::SP_MediaSeekBackward,
                                               QStyle::SP_MediaSeekForward, QStyle::SP_MediaSkipForward};
    QToolButton *navButtons[4];
    for (int i = 0; i < 4; ++i) {
        navButtons[i] = new QToolButton;
        navButtons[i]->setIcon(style()->standardIcon(navIcons[i]));
        // A click leaves the focus in the current editor. NavigatorButtonClick reads all editors
        // itself before moving.
        navButtons[i]->setFocusPolicy(Qt::NoFocus);
        navButtons[i]->setAutoRaise(true);
        nav->addWidget(navButtons[i]);
        // The index reaches NavigatorButtonClick: 0 first, 1 prior, 2 next, 3 last.
        connect(navButtons[i], &QToolButton::clicked, this, [this, i] { NavigatorButtonClick(i); });
    }
    navFirst = navButtons[0];
    navPrior = navButtons[1];
    navNext = navButtons[2];
    navLast = navButtons[3];
    navRow->addWidget(cxDBNavigator1);
    root->addLayout(navRow);

    // --- " İşlem Detay Bilgileri "
    GroupBox2 = new QGroupBox(QStringLiteral(" İşlem Detay Bilgileri "));
    auto *g2 = new QGridLayout(GroupBox2);
    g2->setVerticalSpacing(4);
    g2->setHorizontalSpacing(8);
    ed6 = new QLineEdit;
    ed7 = new QLineEdit;
    ui::prepareEditor(ed7, ui::InputType::date());
    ed7->setFixedWidth(100);
    cxDBLabel1 = new QLabel;
    cxDBLabel1->setObjectName(QStringLiteral("VADE"));
    cxDBLabel2 = new QLabel;
    cxDBLabel2->setObjectName(QStringLiteral("VADE_GECEN"));
    cxDBLabel2->setStyleSheet(QStringLiteral("color: red;"));
    auto *due = new QHBoxLayout;
    due->setContentsMargins(0, 0, 0, 0);
    due->addWidget(ed7);
    due->addWidget(cxDBLabel1);
    due->addWidget(cxDBLabel2);
    due->addStretch(1);
    ed8 = new ui::RecentValueEdit;
    ed9 = new ui::RecentValueEdit;
    ed10 = new ui::RecentValueEdit;
    ed11 = new QComboBox;
    ed11->setPlaceholderText(kChoose);
    // KENDİ and CİRO are also the stored KENDI_CIRO values, which is what fillEditors looks up
    // with findData.
    ed11->addItem(QStringLiteral("KENDİ"), QStringLiteral("KENDİ"));
    ed11->addItem(QStringLiteral("CİRO"), QStringLiteral("CİRO"));
    ed11->setCurrentIndex(-1);
    ed12 = new QLineEdit;
    ed13 = new QLineEdit;
    ed14 = new ui::RecentValueEdit;
    ed15 = new QLineEdit;
    ed16 = new ui::RecentValueEdit;
    ed17 = new ui::RecentValueEdit;
    ed18 = new QLineEdit;
    ed19 = new ui::RecentValueEdit;
    ed20 = new QPlainTextEdit;
    ed20->setFixedHeight(58);
    // The memo is reached by mouse only; Tab and Enter go past it.
    ed20->setFocusPolicy(Qt::ClickFocus);
    ed20->setTabChangesFocus(true);
    Label11 = caption(QStringLiteral("Özel Alan 1 :"));
    Label14 = caption(QStringLiteral("Özel Alan 2 :"));
    Label13 = caption(QStringLiteral("Özel Alan 3 :"));

    g2->addWidget(caption(QStringLiteral("Evrak No :")), 0, 0);
    g2->addWidget(ed6, 0, 1);
    g2->addWidget(caption(QStringLiteral("Vade Tarihi :")), 1, 0);
    g2->addLayout(due, 1, 1);
    g2->addWidget(Label11, 2, 0);
    g2->addWidget(ed8, 2, 1);
    g2->addWidget(Label14, 3, 0);
    g2->addWidget(ed9, 3, 1);
    g2->addWidget(Label13, 4, 0);
    g2->addWidget(ed10, 4, 1);
    g2->addWidget(caption(QStringLiteral("Kendi/Ciro :")), 5, 0);
    g2->addWidget(ed11, 5, 1);
    g2->addWidget(caption(QStringLiteral("Ciro Eden :")), 6, 0);
    g2->addWidget(ed12, 6, 1);
    g2->addWidget(caption(QStringLiteral("Miktar :")), 0, 2);
    g2->addWidget(ed13, 0, 3);
    g2->addWidget(caption(QStringLiteral("Birim :")), 1, 2);
    g2->addWidget(ed14, 1, 3);
    g2->addWidget(caption(QStringLiteral("Birim Fiyat :")), 2, 2);
    g2->addWidget(ed15, 2, 3);
    g2->addWidget(caption(QStringLiteral("Banka Adı :")), 3, 2);
    g2->addWidget(ed16, 3, 3);
    g2->addWidget(caption(QStringLiteral("Şube :")), 4, 2);
    g2->addWidget(ed17, 4, 3);
    g2->addWidget(caption(QStringLiteral("Hesap No :")), 5, 2);
    g2->addWidget(ed18, 5, 3);
    g2->addWidget(caption(QStringLiteral("Hesap Sahibi :")), 6, 2);
    g2->addWidget(ed19, 6, 3);
    g2->addWidget(caption(QStringLiteral("Notlar :"), true), 7, 0, Qt::AlignTop);
    g2->addWidget(ed20, 7, 1, 1, 3);
    g2->setColumnStretch(1, 1);
    g2->setColumnStretch(3, 1);
    root->addWidget(GroupBox2, 1);

    // --- bottom bar
    cxButton1 = new QPushButton(QStringLiteral("İşlem Ekle"));
    cxButton2 = new QPushButton(QStringLiteral("İşlem Sil"));
    cxButton3 = new QPushButton(QStringLiteral("Kayıt Bilgisi"));
    cxButton4 = new QPushButton(QStringLiteral("Kaydet"));
    cxButton5 = new QPushButton(QStringLiteral("Vazgeç"));
    root->addLayout(movements::entry::buttonBar({cxButton1, cxButton2, cxButton3, cxButton4, cxButton5}));

    // Tab (and Enter) order is ed1 .. ed19: the order the editors are laid out
    // in above. (Reordering compound editors with setTabOrder scatters their
    // inner widgets through the chain.)
    setFixedSize(753, 554);
    QWidget *const editors[] = {ed1,  ed2,  ed3,  ed4,  ed5,  ed6,  ed7,  ed8,  ed9,  ed10,
                                ed11, ed12, ed13, ed14, ed15, ed16, ed17, ed18, ed19, ed20};
    // The object names ed1 to ed20 follow the member names in the array.
    for (int i = 0; i < 20; ++i)
        editors[i]->setObjectName(QStringLiteral("ed%1").arg(i + 1));

    // Delete clears the side, the kind, own/endorsed and the due date.
    for (QWidget *w : {static_cast<QWidget *>(ed2), static_cast<QWidget *>(ed3), static_cast<QWidget *>(ed11),
                       static_cast<QWidget *>(ed7)})
        w->installEventFilter(this);
}

void TFrm_Cari_Islem::wireEditors()
{
    connect(cxButton1, &QPushButton::clicked, this, &TFrm_Cari_Islem::cxButton1Click);
    connect(cxButton2, &QPushButton::clicked, this, &TFrm_Cari_Islem::cxButton2Click);
    connect(cxButton3, &QPushButton::clicked, this, &TFrm_Cari_Islem::cxButton3Click);
    connect(cxButton4, &QPushButton::clicked, this, &TFrm_Cari_Islem::cxButton4Click);
    connect(cxButton5, &QPushButton::clicked, this, &TFrm_Cari_Islem::cxButton5Click);
    // Insert adds a movement and Ctrl+S saves, through the same slots as the buttons.
    ui::giveKey(cxButton1, QKeySequence(Qt::Key_Insert));
    ui::giveKey(cxButton4, QKeySequence(Qt::CTRL | Qt::Key_S));

    // Typed values are pending in the row until the next post.
    const std::pair<QLineEdit *, const char *> texts[] = {
        {ed6, "EVRAK_NO"}, {ed12, "CIRO_EDEN"}, {ed18, "HESAP_NO"}};
    for (const auto &[edit, field] : texts) {
        const QString name = QString::fromLatin1(field);
        // textEdited fires only on typing, not on setText in fillEditors, so loading a row writes
        // nothing back.
        connect(edit, &QLineEdit::textEdited, this, [this, name](const QString &text) { setPending(name, db::values::textOrNull(text)); });
    }
    // The recent editors write their field as pending; their ellipsis button opens the list editor
    // for their list.
    movements::entry::wireRecentEditors(
        this, kRecent, [this](int list) { return recentEditor(list); },
        [this](const QString &field, const QVariant &value) { setPending(field, value); },
        [this](int list) { RecentPropertiesButtonClick(list); });
    // textChanged also fires on setPlainText, which is why this handler checks m_loading.
    connect(ed20, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_loading)
            setPending(QStringLiteral("NOTLAR"), db::values::noteOrNull(ed20->toPlainText()));
    });
    // activated fires only when the user chooses an item, never on setCurrentIndex.
    connect(ed3, qOverload<int>(&QComboBox::activated), this,
            [this](int index) { setPending(QStringLiteral("EVRAK_TIPI"), ed3->itemData(index)); });
    connect(ed11, qOverload<int>(&QComboBox::activated), this,
            [this](int index) { setPending(QStringLiteral("KENDI_CIRO"), ed11->itemData(index)); });

    // Accepted side, amount, quantity, unit price and due date: post, re-read, header follows.
    connect(ed2, qOverload<int>(&QComboBox::activated), this, [this](int index) {
        // The side is posted only when it differs from the stored value, so picking the same side
        // again re-reads nothing.
        if (!m_loading && !db::values::equal(ed2->itemData(index), movement()->value(QStringLiteral("BORC_ALACAK"))))
            acceptRefreshing(QStringLiteral("BORC_ALACAK"), ed2->itemData(index));
    });
    // Typed dates and numbers, in the order "Kaydet" reads them. The numbers carry
    // their column's decimals (TUTAR 2, MIKTAR 4, BIRIM_FIYAT 6). The movement date
    // is pending until the next post; the others post at once, so the header and
    // the due texts follow.
    m_typedEditors = {
        {ed1, QStringLiteral("TARIH"), ui::InputType::date(), false},
        {ed5, QStringLiteral("TUTAR"), ui::InputType::amount(), true},
        {ed13, QStringLiteral("MIKTAR"), ui::InputType::number(4), true},
        {ed15, QStringLiteral("BIRIM_FIYAT"), ui::InputType::number(6), true},
        {ed7, QStringLiteral("VADE_TARIHI"), ui::InputType::date(), true},
    };
    // The last entry must stay VADE_TARIHI, because eventFilter reaches the due date through
    // m_typedEditors.back().
    for (const TypedEditor &typed : m_typedEditors) {
        QLineEdit *edit = typed.edit;
        // editingFinished fires on Enter or when the editor loses focus. The entry is found again
        // by pointer when the signal arrives.
        connect(edit, &QLineEdit::editingFinished, this, [this, edit] {
            for (const TypedEditor &t : m_typedEditors)
                if (t.edit == edit)
                    acceptTyped(t);
        });
    }
}

// Called before the cursor moves to another row or before a new row is inserted.
void TFrm_Cari_Islem::leaveRow()
{
    // Posts what is pending. The data module then opens the row for editing
    // again; that edit holds nothing and must not travel with the cursor to
    // the next row, so it is dropped.
    if (!movement()->isActive() || !isEditing(movement()))
        return;
    movement()->post();
    // Only a row left in Edit by the post is cancelled; an empty list or one in another state is
    // left alone.
    if (movement()->state() == db::DatasetState::Edit)
        movement()->cancel();
}

bool TFrm_Cari_Islem::hasMovement() const
{
    return movement()->isActive() && !movement()->isEmpty();
}

void TFrm_Cari_Islem::setPending(const QString &field, const QVariant &value)
{
    // Ignored while the editors are being filled, or when there is no row to hold the value.
    if (m_loading || !hasMovement())
        return;
    // The row is put into edit; the value waits in it until the next post.
    movement()->edit();
    movement()->setValue(field, value);
}

void TFrm_Cari_Islem::acceptRefreshing(const QString &field, const QVariant &value)
{
    if (m_loading || !hasMovement())
        return;
    // A conflict thrown by the edit or the refresh is caught and resolved in writeGuarded.
    writeGuarded([&] {
        movement()->edit();
        movement()->setValue(field, value);
        refreshMovementAndAccount();
    });
}

bool TFrm_Cari_Islem::writeGuarded(const std::function<void()> &step)
{
    // Only ConflictError is caught; any other exception goes on to the caller. false means the
    // step did not finish.
    try {
        step();
        return true;
    } catch (const db::ConflictError &e) {
        resolveConflict(e.conflict());
        return false;
    }
}

void TFrm_Cari_Islem::resolveConflict(const db::RowConflict &conflict)
{
    // The other user deleted the row.
    if (conflict.rowGone) {
        // The cursor went on to a neighbour: the edit must not follow it there.
        ui::showRowGone(QStringLiteral("Bu hareket"), this);
        discardPending();
        reject();
        return;
    }
    // The row now holds the other user's values. What the user changed elsewhere goes
    // back into it, shown in the editors, to be saved only by another "Kaydet".
    const QVector<ui::EditedField> fields = editedFields();
    {
        // The kept values are written back while m_loading is set, so no handler reacts to them.
        const QScopedValueRollback<bool> loading(m_loading, true);
        if (hasMovement()) {
            movement()->edit();
            for (const auto &[column, value] : ui::keptChanges(conflict, fields))
                movement()->setValue(column, value);
        }
    }
    // The editors then show the other user's values merged with the ones kept.
    loadRecord();
    ui::showConflict(
        conflict, fields, [this](const QString &column, const QVariant &value) { return valueText(column, value); }, this);
}

QVector<ui::EditedField> TFrm_Cari_Islem::editedFields() const
{
    // Example: "Özel Alan 1 :" becomes "Özel Alan 1". A custom caption set by showCustomCaptions
    // is used as it stands on the label.
    auto captionOf = [](const QLabel *label) { return label->text().remove(QLatin1Char(':')).trimmed(); };
    return {
        {QStringLiteral("TARIH"), QStringLiteral("İşlem Tarihi")},
        {QStringLiteral("BORC_ALACAK"), QStringLiteral("İşlem Türü")},
        {QStringLiteral("EVRAK_TIPI"), QStringLiteral("İşlem Şekli")},
        {QStringLiteral("ACIKLAMA"), QStringLiteral("İşlem Açıklama")},
        {QStringLiteral("TUTAR"), QStringLiteral("İşlem Tutarı")},
        {QStringLiteral("EVRAK_NO"), QStringLiteral("Evrak No")},
        {QStringLiteral("VADE_TARIHI"), QStringLiteral("Vade Tarihi")},
        {QStringLiteral("OZEL_KOD_1"), captionOf(Label11)},
        {QStringLiteral("OZEL_KOD_2"), captionOf(Label14)},
        {QStringLiteral("OZEL_KOD_3"), captionOf(Label13)},
        {QStringLiteral("KENDI_CIRO"), QStringLiteral("Kendi/Ciro")},
        {QStringLiteral("CIRO_EDEN"), QStringLiteral("Ciro Eden")},
        {QStringLiteral("MIKTAR"), QStringLiteral("Miktar")},
        {QStringLiteral("BIRIM"), QStringLiteral("Birim")},
        {QStringLiteral("BIRIM_FIYAT"), QStringLiteral("Birim Fiyat")},
        {QStringLiteral("BANKA"), QStringLiteral("Banka Adı")},
        {QStringLiteral("SUBE"), QStringLiteral("Şube")},
        {QStringLiteral("HESAP_NO"), QStringLiteral("Hesap No")},
        {QStringLiteral("HESAP_SAHIBI"), QStringLiteral("Hesap Sahibi")},
        {QStringLiteral("NOTLAR"), QStringLiteral("Notlar")},
    };
}

QString TFrm_Cari_Islem::valueText(const QString &column, const QVariant &value) const
{
    // Combo fields show their item text, for example "KENDİ", when the value matches an item;
    // otherwise they fall through.
    const std::pair<const char *, QComboBox *> combos[] = {{"BORC_ALACAK", ed2}, {"EVRAK_TIPI", ed3}, {"KENDI_CIRO", ed11}};
    for (const auto &[name, combo] : combos) {
        if (column == QLatin1String(name)) {
            const int index = combo->findData(value);
            if (index >= 0)
                return combo->itemText(index);
        }
    }
    for (const TypedEditor &typed : m_typedEditors) {
        // Numeric typed fields are formatted with their own decimals. Dates, null values and all
        // other fields use plainValueText.
        if (typed.field == column && typed.type.kind != ui::InputType::Kind::Date && !db::values::isNull(value))
            return ui::formatNumber(db::values::toDecimal(value), numberFormat(column));
    }
    return ui::plainValueText(column, value);
}

void TFrm_Cari_Islem::refreshMovementAndAccount()
{
    // The row is read again to pick up values computed in the database, such as VADE and
    // VADE_GECEN shown beside the due date.
    if (hasMovement())
        movement()->refresh();
    // Only the account's row: its totals moved. Re-reading the whole account would
    // re-open the movement list behind it and could land on another movement.
    if (account()->isActive() && !account()->isEmpty())
        account()->refresh();
    // Opened for edit again, as every current movement is, so the next typed value has an editing
    // row.
    if (hasMovement())
        movement()->edit();
    loadRecord();
}

void TFrm_Cari_Islem::rereadAccount()
{
    if (!account()->isActive())
        return;
    // The account has no refresh statement of its own, so it is read again
    // whole. Where it is the master of the movements (the account movement
    // window) that re-opens the movements too: back to the same movement.
    const QVariant id = hasMovement() ? movement()->value(QStringLiteral("ID")) : QVariant();
    // The record number is the fallback when the movement cannot be found again after the refresh.
    const int recNo = movement()->isActive() ? movement()->recNo() : 0;
    // Pending account edits are posted before the refresh, which would otherwise discard them.
    if (isEditing(account()))
        account()->post();
    account()->fullRefresh();
    // Nothing to restore when the refresh kept the same movement, or when there was none.
    if (!hasMovement() || db::values::isNull(id) || db::values::equal(movement()->value(QStringLiteral("ID")), id))
        return;
    const QScopedValueRollback<bool> loading(m_loading, true);
    // If the movement is gone, the cursor goes to the same record number. A record number of 1 or
    // less leaves it at the top.
    if (!movement()->locate(QStringLiteral("ID"), id) && recNo > 1)
        movement()->setRecNo(recNo);
}

QString TFrm_Cari_Islem::numberFormat(const QString &field) const
{
    // Quantity and unit price take their edit formats from the data module's decimal settings.
    if (field == QLatin1String("MIKTAR"))
        return Frm_DataModule->miktar_ondalik_format->editFormat();
    if (field == QLatin1String("BIRIM_FIYAT"))
        return Frm_DataModule->para_ondalik_format->editFormat();
    return kAmountFormat;
}

bool TFrm_Cari_Islem::acceptTyped(const TypedEditor &typed)
{
    // Nothing to refuse while loading or without a row, so the focus may move on.
    if (m_loading || !hasMovement())
        return true;
    // Text that does not read stays in the editor, with the focus and a message.
    const std::optional<QVariant> value = ui::acceptEditor(typed.edit, typed.type, this);
    if (!value)
        return false;
    // A value equal to the stored one writes nothing. Otherwise refreshAfter decides between
    // posting at once and leaving it pending.
    if (db::values::equal(*value, movement()->value(typed.field)))
        showStored(typed); // the same value typed another way ("1250,5") shows as stored
    else if (typed.refreshAfter)
        acceptRefreshing(typed.field, *value);
    else
        setPending(typed.field, *value);
    return true;
}

void TFrm_Cari_Islem::showStored(const TypedEditor &typed)
{
    // m_loading is set while the text is rewritten, so no handler takes the new text as typed.
    const QScopedValueRollback<bool> loading(m_loading, true);
    const db::Field field = movement()->field(typed.field);
    if (field.isNull())
        typed.edit->clear();
    else if (typed.type.kind == ui::InputType::Kind::Date)
        typed.edit->setText(dateText(field.asDate()));
    else
        typed.edit->setText(ui::formatNumber(field.asDecimal(), numberFormat(typed.field)));
}

bool TFrm_Cari_Islem::commitOpenEditors()
{
    if (m_loading || !hasMovement())
        return true;
    // Every editor is read before any value is handed over: a refused amount must
    // not leave the date half-stored, and re-reading the row after one value must
    // not wipe what another editor still holds.
    std::vector<QVariant> values;
    // Example: a good date and an unreadable amount. The loop returns at the amount, and the date
    // is not stored.
    for (const TypedEditor &typed : m_typedEditors) {
        std::optional<QVariant> value = ui::acceptEditor(typed.edit, typed.type, this);
        if (!value)
            return false;
        values.push_back(*value);
    }
    // Several changed editors cause one refresh at the end, and only if at least one of them posts
    // at once.
    bool refresh = false;
    for (size_t i = 0; i < m_typedEditors.size(); ++i) {
        const TypedEditor &typed = m_typedEditors[i];
        if (db::values::equal(values[i], movement()->value(typed.field)))
            continue;
        setPending(typed.field, values[i]);
        refresh = refresh || typed.refreshAfter;
    }
    if (refresh)
        refreshMovementAndAccount();
    return true;
}

void TFrm_Cari_Islem::FormShow()
{
    movements::entry::showCustomCaptions(Label11, Label14, Label13);
    // The recent lists are loaded before the record, so the editors hold their lists when their
    // texts are set.
    movements::entry::loadRecentLists(kRecent, [this](int list) { return recentEditor(list); });
    loadRecord();
    ed1->setFocus();
}

void TFrm_Cari_Islem::loadRecord()
{
    fillEditors();
    loadHeader();
}

void TFrm_Cari_Islem::fillEditors()
{
    const QScopedValueRollback<bool> loading(m_loading, true);
    const bool has = hasMovement();
    auto text = [&](const char *field) {
        return has ? movement()->field(QString::fromLatin1(field)).asString() : QString();
    };
    auto number = [&](const char *field) {
        const QString name = QString::fromLatin1(field);
        // A null number gives empty text, not a formatted zero.
        if (!has || movement()->field(name).isNull())
            return QString();
        return ui::formatNumber(movement()->field(name).asDecimal(), numberFormat(name));
    };
    auto date = [&](const char *field) {
        return has ? dateText(movement()->field(QString::fromLatin1(field)).asDate()) : QString();
    };
    auto pick = [&](QComboBox *combo, const char *field) {
        // findData returns -1 for a value that no item holds, which leaves the placeholder
        // showing.
        combo->setCurrentIndex(has ? combo->findData(movement()->value(QString::fromLatin1(field))) : -1);
    };
    ed1->setText(date("TARIH"));
    pick(ed2, "BORC_ALACAK");
    pick(ed3, "EVRAK_TIPI");
    ed5->setText(number("TUTAR"));
    ed6->setText(text("EVRAK_NO"));
    ed7->setText(date("VADE_TARIHI"));
    cxDBLabel1->setText(text("VADE"));
    cxDBLabel2->setText(text("VADE_GECEN"));
    pick(ed11, "KENDI_CIRO");
    ed12->setText(text("CIRO_EDEN"));
    ed13->setText(number("MIKTAR"));
    ed15->setText(number("BIRIM_FIYAT"));
    ed18->setText(text("HESAP_NO"));
    // The recent editors are filled in kRecent order from their fields.
    for (const RecentField &entry : kRecent)
        recentEditor(entry.list)->setText(text(entry.field));
    ed20->setPlainText(text("NOTLAR"));
}

void TFrm_Cari_Islem::loadHeader()
{
    showAccountHeader(lblUnvani, lblAdres1, lblAdres2,
                      {lblTel1, lblTel2, lblFaks, lblGsm, lblAlacak, lblBorc, lblBakiye, lblBakiyeDurum});
}

void TFrm_Cari_Islem::cxButton1Click()
{
    // A conflict raised while adding is resolved in place instead of leaving the window.
    writeGuarded([this] { addMovement(); });
}

void TFrm_Cari_Islem::addMovement()
{
    // Typed editors are read first. Refused text stops the add, and nothing is posted.
    if (!commitOpenEditors())
        return;
    // On the movements page the new movement's account is chosen by the page's callback, not taken
    // from the current account.
    if (movements::entryContext == movements::EntryContext::MovementsPage) {
        leaveRow();
        if (movements::chooseAccountForNewMovement && movements::chooseAccountForNewMovement(this))
            loadRecord();
        return;
    }
    if (!account()->isActive() || account()->isEmpty())
        return;
    // The account id is read before the current row is left.
    const QVariant accountId = account()->value(QStringLiteral("ID"));
    leaveRow();
    {
        const QScopedValueRollback<bool> loading(m_loading, true);
        try {
            // The new row gets the account, today's date and place "CH". It is posted at once, so
            // there is a stored row to refresh and edit.
            movement()->insert();
            movement()->setValue(QStringLiteral("CARI_KART_ID"), accountId);
            movement()->setValue(QStringLiteral("TARIH"), QDate::currentDate());
            movement()->setValue(QStringLiteral("ISLEM_YERI"), QStringLiteral("CH"));
            movement()->post();
        } catch (...) {
            // A refused blank movement must not stay behind for a later "Kaydet" to store.
            if (movement()->state() == db::DatasetState::Insert)
                movement()->cancel();
            // Rethrown so a conflict still reaches writeGuarded after the blank row is cancelled.
            throw;
        }
    }
    // The new movement and the account totals are read again; the focus starts at the date.
    refreshMovementAndAccount();
    ed1->setFocus();
}

void TFrm_Cari_Islem::cxButton2Click()
{
    // Without a movement there is nothing to delete, and only the notice is shown.
    if (!hasMovement()) {
        ui::showMessage(QStringLiteral("Silinecek kayıt bulunamadı."), QStringLiteral("Dikkat"), ui::MsgIcon::Warning,
                        ui::MsgButtons::Ok, this);
        return;
    }
    const QString lineBreak = QStringLiteral("\n\r");
    const QString question = movement()->field(QStringLiteral("TARIH")).asString() + lineBreak
                             + movement()->field(QStringLiteral("ACIKLAMA")).asString() + lineBreak
                             + QStringLiteral("bu kaydı silmek istiyor musunuz?");
    if (ui::showMessage(question, QStringLiteral("Dikkat"), ui::MsgIcon::Warning, ui::MsgButtons::YesNo, this)
        != ui::MsgAnswer::Yes)
        return;
    writeGuarded([this] {
        // The row is put into edit before the delete, the same way the window handles every
        // current movement.
        movement()->edit();
        movement()->deleteRecord();
        refreshMovementAndAccount();
    });
}

void TFrm_Cari_Islem::cxButton3Click()
{
    movements::openAuditDialog(this);
}

void TFrm_Cari_Islem::cxButton4Click()
{
    writeGuarded([this] { save(); });
}

void TFrm_Cari_Islem::save()
{
    if (!commitOpenEditors())
        return;
    // A movement is not saved without a side; sideChosen shows its own message.
    if (!sideChosen(ed2, this))
        return;
    // Add mode writes EKLEYEN and EKLEME_TARIH; any other mode writes DUZENLEYEN and
    // DUZENLEME_TARIH. The user name is empty when no user is open.
    const bool adding = movements::entryMode == movements::EntryMode::Add;
    movement()->edit();
    movement()->setValue(adding ? QStringLiteral("EKLEYEN") : QStringLiteral("DUZENLEYEN"), currentUserName());
    movement()->setValue(adding ? QStringLiteral("EKLEME_TARIH") : QStringLiteral("DUZENLEME_TARIH"),
                         QDateTime::currentDateTime());
    movement()->post();
    if (account()->isActive() && isEditing(account()))
        account()->post();
    // Posted rows of both datasets are committed; the datasets stay open because the commit
    // retains the context.
    Frm_DataModule->IBTransaction->commitRetaining();
    // The row went back into edit after the post; nothing is pending, so leave
    // it without writing it again.
    if (isEditing(movement()))
        movement()->cancel();
    // Read again, the list may hold the movement elsewhere (a new one by its date):
    // the cursor stays on the movement just saved.
    const QVariant saved = movement()->value(QStringLiteral("ID"));
    {
        // The refetch runs under m_loading, so its scroll does not reload the editors of a window
        // that is about to close.
        const QScopedValueRollback<bool> loading(m_loading, true);
        refetchMovement(saved);
    }
    rereadAccount();
    // Marked settled before accept, so done does not undo what was just committed.
    m_settled = true;
    // Recent lists are written back only on a successful save.
    movements::entry::saveRecentLists(kRecent, [this](int list) { return recentEditor(list); });
    accept();
}

void TFrm_Cari_Islem::cxButton5Click()
{
    discardPending();
    reject();
}

void TFrm_Cari_Islem::discardPending()
{
    // Set first, so the done reached through reject does not run this undo a second time.
    m_settled = true;
    if (movement()->isActive())
        movement()->cancel();
    if (account()->isActive())
        account()->cancel();
    // Rolls back everything posted since the last commit, including rows added by addMovement and
    // values posted at once by acceptRefreshing.
    Frm_DataModule->IBTransaction->rollbackRetaining();
    // The list is read again from the database, so it shows the state after the rollback.
    if (movement()->isActive())
        movement()->fullRefresh();
    rereadAccount();
}

void TFrm_Cari_Islem::RecentPropertiesButtonClick(int listNumber)
{
    ui::RecentValueEdit *edit = recentEditor(listNumber);
    if (!edit)
        return;
    // editRecentList reloads the list into the editor. The afterClose refresh and the following
    // loadRecord put the row's current values back into all editors.
    movements::editRecentList(edit, listNumber, this, [this] {
        if (hasMovement())
            movement()->refresh();
    });
    loadRecord();
}

void TFrm_Cari_Islem::NavigatorButtonClick(int button)
{
    if (!movement()->isActive())
        return;
    bool committed = false;
    // writeGuarded gives false after a conflict, and committed is false when an editor refused its
    // text. Either one keeps the cursor where it is.
    const bool left = writeGuarded([&] {
        committed = commitOpenEditors();
        if (committed)
            leaveRow();
    });
    if (!left || !committed)
        return;
    switch (button) {
    case 0: movement()->first(); break;
    case 1: movement()->prior(); break;
    case 2: movement()->next(); break;
    case 3: movement()->last(); break;
    default: return;
    }
    // The movement reached is opened for editing, as every current movement is.
    if (hasMovement())
        movement()->edit();
    loadRecord();
}

bool TFrm_Cari_Islem::eventFilter(QObject *watched, QEvent *event)
{
    // Only a plain Delete is handled; with a modifier held the key goes on to the editor.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete
        && static_cast<QKeyEvent *>(event)->modifiers() == Qt::NoModifier) {
        if (watched == ed2) {
            ed2->setCurrentIndex(-1);
            // The side is posted and re-read only when a stored side exists to clear.
            if (hasMovement() && !movement()->field(QStringLiteral("BORC_ALACAK")).isNull())
                acceptRefreshing(QStringLiteral("BORC_ALACAK"), QVariant());
            return true;
        }
        if (watched == ed3 || watched == ed11) {
            auto *combo = static_cast<QComboBox *>(watched);
            combo->setCurrentIndex(-1);
            // Kind and own/endorsed are cleared as pending values until the next post.
            setPending(watched == ed3 ? QStringLiteral("EVRAK_TIPI") : QStringLiteral("KENDI_CIRO"), QVariant());
            return true;
        }
        if (watched == ed7) {
            ed7->clear();
            // The emptied due date goes through acceptTyped, like text typed into it.
            acceptTyped(m_typedEditors.back());
            return true;
        }
    }
    // Every other event is left to the normal handling.
    return QDialog::eventFilter(watched, event);
}

void TFrm_Cari_Islem::done(int result)
{
    // The window is going: an editor that hands its text over as it loses the focus
    // must not reach the movement list (after an undo it would write into another row).
    m_loading = true;
    // Closed any other way than "Kaydet" or "Vazgeç" (Alt+F4, the window manager):
    // what is pending is undone exactly as "Vazgeç" does.
    if (!m_settled)
        ui::undoOnClose([this] { discardPending(); }, this);
    // The context goes back to None, so a later window does not read a stale context.
    movements::entryContext = movements::EntryContext::None;
    QDialog::done(result);
}

/*
 * Enters a receivable or payable installment plan for the current account and writes it as
 * movements into Tbl_Cari_Hareket. The left column holds the terms and the right table holds the
 * plan, one due date and amount per row. Each cell keeps its typed value under kValueRole next to
 * the displayed text. "Taksitlendir" reads and checks the terms and fills the table from
 * movements::planInstallments. The table can then be corrected cell by cell, and the footer
 * re-sums after every change. "Kaydet" reads the terms again and writes the total, the optional
 * down payment and one movement per table row inside a savepoint of IBTransaction, then commits.
 * done re-reads the movement list on any close.
 */
#include "TFrm_Taksit_Giris.h"
#include "Installments.h"

#include "AppPaths.h"
#include "Db.h"
#include "EnterAsTab.h"
#include "Formats.h"
#include "IniFile.h"
#include "MessageBox.h"
#include "NumberFormat.h"
#include "RecentLists.h"
#include "RecentValueEdit.h"
#include "TFrm_Cari_Islem.h"
#include "TFrm_DataModule.h"
#include "TypedInput.h"

#include <QComboBox>
#include <QDateTime>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

#include <limits>
#include <stdexcept>

namespace movements {

// The window lives on the heap and deletes itself once it is closed.
void openInstallmentPlan(QWidget *parent)
{
    auto *window = new TFrm_Taksit_Giris(parent);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->exec();
}

} // namespace movements

namespace {

const QString kAmountFormat = QStringLiteral(",0.00 ;-,0.00 ");
const QString kCountFormat = QStringLiteral(",0 ;-,0 ");
constexpr int kDueColumn = 0;
constexpr int kAmountColumn = 1;
constexpr int kValueRole = Qt::UserRole + 1; // the cell's QDate or db::Decimal

db::Dataset *movement()
{
    return Frm_DataModule->Tbl_Cari_Hareket;
}

db::Dataset *account()
{
    return Frm_DataModule->Tbl_Cari_Hareket_Cari;
}

bool isEditing(const db::Dataset *ds)
{
    return ds->state() == db::DatasetState::Edit || ds->state() == db::DatasetState::Insert;
}

// The opposite side: 'A' for 'B', 'B' for 'A', nothing for anything else.
QVariant oppositeSide(const QString &side)
{
    // For the "-" item of BorcAlacak this returns an empty QVariant. writeMovements passes that on
    // as BORC_ALACAK of the down payment, and of every installment whose kind is not AÇIK HESAP.
    if (side == QLatin1String("B"))
        return QStringLiteral("A");
    if (side == QLatin1String("A"))
        return QStringLiteral("B");
    return {};
}

QString amountText(const db::Decimal &amount)
{
    return ui::formatNumber(amount, kAmountFormat);
}

// Cell editors of the plan: dates and amounts typed as everywhere else. Text
// that does not read is answered and the cell keeps its value.
class PlanDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    static ui::InputType typeOf(const QModelIndex &index)
    {
        // Column 0 reads as a date and every other column as an amount. The same type drives both
        // the editor setup and the reading back.
        return index.column() == kDueColumn ? ui::InputType::date() : ui::InputType::amount();
    }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        auto *edit = new QLineEdit(parent);
        ui::prepareEditor(edit, typeOf(index));
        return edit;
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        // Surrounding spaces of the displayed text are trimmed, so the editor gets only the value
        // itself.
        static_cast<QLineEdit *>(editor)->setText(index.data(Qt::DisplayRole).toString().trimmed());
    }

    // The typed text must read without error. In addition, a due date must be given and an amount
    // must be above 0,00. On any failure a message is shown and the model is left unchanged, so
    // the old value stays.
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        const QString text = static_cast<QLineEdit *>(editor)->text();
        const ui::InputValue read = ui::readInput(text, typeOf(index));
        QString error = read.error;
        if (error.isEmpty() && index.column() == kDueColumn && !read.value.isValid())
            error = QStringLiteral("Vade tarihini giriniz.");
        if (error.isEmpty() && index.column() != kDueColumn
            && (!read.value.isValid() || read.value.value<db::Decimal>() <= db::Decimal(0, 2)))
            error = QStringLiteral("Taksit tutarı sıfırdan büyük olmalıdır.");
        if (!error.isEmpty()) {
            ui::showMessage(error, QStringLiteral("Uyarı"), ui::MsgIcon::Warning, ui::MsgButtons::Ok,
                            editor->window());
            return;
        }
        // Both roles are set: plan() and the footer read kValueRole, and the table shows
        // DisplayRole. Each setData emits itemChanged, which reaches updateFooter.
        if (index.column() == kDueColumn) {
            model->setData(index, read.value, kValueRole);
            model->setData(index, ui::formatDate(read.value.toDate()), Qt::DisplayRole);
        } else {
            const db::Decimal amount = read.value.value<db::Decimal>();
            model->setData(index, QVariant::fromValue(amount), kValueRole);
            model->setData(index, amountText(amount), Qt::DisplayRole);
        }
    }
};

} // namespace

TFrm_Taksit_Giris::TFrm_Taksit_Giris(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Frm_Taksit_Giris"));
    setWindowTitle(QStringLiteral("Taksit Girişi"));
    // Unlike the other windows here, the close button is shown. Closing that way ends in done like
    // the buttons do.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    buildLayout();
    new ui::EnterAsTab(this);
    connect(cxButton1, &QPushButton::clicked, this, &TFrm_Taksit_Giris::cxButton1Click);
    connect(cxButton2, &QPushButton::clicked, this, &TFrm_Taksit_Giris::cxButton2Click);
    connect(cxButton3, &QPushButton::clicked, this, &TFrm_Taksit_Giris::cxButton3Click);
    // Any changed cell, whether typed or written by showPlan, updates the count and sum in the
    // footer.
    connect(cxGrid1, &QTableWidget::itemChanged, this, &TFrm_Taksit_Giris::updateFooter);
}

TFrm_Taksit_Giris::~TFrm_Taksit_Giris() = default;

void TFrm_Taksit_Giris::buildLayout()
{
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(6, 6, 6, 6);
    root->setSpacing(6);
    auto *body = new QHBoxLayout;
    body->setSpacing(6);

    cxVerticalGrid1 = new QFrame;
    cxVerticalGrid1->setObjectName(QStringLiteral("cxVerticalGrid1"));
    cxVerticalGrid1->setFrameShape(QFrame::StyledPanel);
    cxVerticalGrid1->setStyleSheet(QStringLiteral(
        "#cxVerticalGrid1 { background: white; }"
        "QLabel[rowCaption=\"true\"] { color: navy; background: #eef1f6; border-bottom: 1px solid #d8dde6;"
        " padding-left: 8px; }"
        "QLabel[categoryRow=\"true\"] { color: navy; background: #d9e1ee; font-weight: bold; padding: 3px 4px; }"
        "QLineEdit, QComboBox { color: navy; border: none; border-bottom: 1px solid #e3e6ec; }"));
    // The layout has its parent before any row is added, so that Tab follows the rows.
    auto *rows = new QGridLayout(cxVerticalGrid1);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setHorizontalSpacing(0);
    rows->setVerticalSpacing(0);
    rows->setColumnStretch(1, 1);
    int row = 0;
    // A category row spans both columns and moves on to the next grid row.
    auto category = [&](const QString &text) {
        auto *label = new QLabel(text);
        label->setProperty("categoryRow", true);
        rows->addWidget(label, row++, 0, 1, 2);
    };
    // The caption label is returned so that FormShow can later replace the custom code captions.
    auto addRow = [&](const QString &caption, QWidget *editor, const char *name) {
        editor->setObjectName(QString::fromLatin1(name));
        auto *label = new QLabel(caption);
        label->setProperty("rowCaption", true);
        label->setFixedWidth(118);
        label->setMinimumHeight(20);
        rows->addWidget(label, row, 0);
        rows->addWidget(editor, row, 1);
        ++row;
        return label;
    };
    auto typed = [](const ui::InputType &type) {
        auto *edit = new QLineEdit;
        ui::prepareEditor(edit, type);
        return edit;
    };

    category(QStringLiteral("CARİ HESAP TAKSİT İŞLEMİ"));
    IslemTarihi = typed(ui::InputType::date());
    TaksitTutari = typed(ui::InputType::amount());
    Pesinat = typed(ui::InputType::amount());
    Aciklama = new QLineEdit(QStringLiteral("TAKSİTLENDİRME"));
    Aciklama->setMaxLength(250);
    BorcAlacak = new QComboBox;
    // The item data, not the visible text, is what readTerms stores as the side and what
    // oppositeSide turns around.
    BorcAlacak->addItem(QStringLiteral("Borç İşlemi"), QStringLiteral("B"));
    BorcAlacak->addItem(QStringLiteral("Alacak İşlemi"), QStringLiteral("A"));
    BorcAlacak->addItem(QStringLiteral("-"), QStringLiteral("-"));
    Islem = new QComboBox;
    // The text doubles as the data. writeMovements compares it with "AÇIK HESAP" and uses it in
    // every installment's description.
    for (const char16_t *kind : {u"SENET", u"ÇEK", u"KREDİ KARTI", u"AÇIK HESAP"})
        Islem->addItem(QString::fromUtf16(kind), QString::fromUtf16(kind));
    IlkTaksitTarihi = typed(ui::InputType::date());
    HerAyin = typed(ui::InputType::wholeNumber());
    VadeAraligi = typed(ui::InputType::wholeNumber());
    TaksitAdedi = typed(ui::InputType::wholeNumber());
    EvrakNo = new QLineEdit;
    EvrakNo->setMaxLength(50);
    // With a count of 0, pressing Taksitlendir before typing one answers "Taksit adedi giriniz.".
    // The interval of 30 days is used whenever no day of the month is given.
    TaksitTutari->setText(amountText(db::Decimal(0, 2)));
    Pesinat->setText(amountText(db::Decimal(0, 2)));
    VadeAraligi->setText(QStringLiteral("30"));
    TaksitAdedi->setText(QStringLiteral("0"));

    addRow(QStringLiteral("İşlem Tarihi"), IslemTarihi, "IslemTarihi");
    addRow(QStringLiteral("Taksit Tutarı"), TaksitTutari, "TaksitTutari");
    addRow(QStringLiteral("Peşinat"), Pesinat, "Pesinat");
    addRow(QStringLiteral("Açıklama"), Aciklama, "Aciklama");
    addRow(QStringLiteral("B/A"), BorcAlacak, "BorcAlacak");
    addRow(QStringLiteral("İşlem"), Islem, "Islem");
    addRow(QStringLiteral("İlk Taksit Tarihi"), IlkTaksitTarihi, "IlkTaksitTarihi");
    addRow(QStringLiteral("Her Ayın"), HerAyin, "HerAyin");
    addRow(QStringLiteral("Vade Aralığı"), VadeAraligi, "VadeAraligi");
    addRow(QStringLiteral("Taksit Adedi"), TaksitAdedi, "TaksitAdedi");
    category(QStringLiteral("DİĞER BİLGİLER"));
    addRow(QStringLiteral("Evrak No"), EvrakNo, "EvrakNo");
    for (size_t i = 0; i < OzelAlan.size(); ++i) {
        auto *edit = new ui::RecentValueEdit;
        // The lists are only offered here: nothing typed reaches their files.
        edit->setListReadOnly(true);
        OzelAlan[i] = edit;
        OzelAlanCaption[i] = addRow(QStringLiteral("Özel Alan %1").arg(i + 1), edit,
                                    QStringLiteral("OzelAlan%1").arg(i + 1).toLatin1().constData());
    }
    // The stretch below the last row keeps the rows at the top of the frame.
    rows->setRowStretch(row, 1);
    cxVerticalGrid1->setFixedWidth(330);
    body->addWidget(cxVerticalGrid1);

    auto *planColumn = new QVBoxLayout;
    planColumn->setSpacing(0);
    cxGrid1 = new QTableWidget(0, 2);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->setHorizontalHeaderLabels({QStringLiteral("Vade Tarihi"), QStringLiteral("Taksit Tutarı")});
    cxGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    cxGrid1->horizontalHeader()->setSectionsClickable(false);
    cxGrid1->verticalHeader()->setDefaultSectionSize(20);
    cxGrid1->setSortingEnabled(false);
    cxGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    cxGrid1->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::AnyKeyPressed);
    // The grid owns the delegate, which checks every edited cell.
    cxGrid1->setItemDelegate(new PlanDelegate(cxGrid1));
    planColumn->addWidget(cxGrid1, 1);
    auto *footer = new QFrame;
    footer->setObjectName(QStringLiteral("footer"));
    footer->setFrameShape(QFrame::StyledPanel);
    footer->setStyleSheet(QStringLiteral("#footer { background: #eef1f6; } QLabel { font-weight: bold; }"));
    auto *footerLayout = new QHBoxLayout(footer);
    footerLayout->setContentsMargins(6, 3, 6, 3);
    footerCount = new QLabel;
    footerCount->setObjectName(QStringLiteral("footerCount"));
    footerSum = new QLabel;
    footerSum->setObjectName(QStringLiteral("footerSum"));
    footerSum->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    footerLayout->addWidget(footerCount, 1);
    footerLayout->addWidget(footerSum, 1);
    planColumn->addWidget(footer);
    body->addLayout(planColumn, 1);
    root->addLayout(body, 1);

    auto *buttons = new QHBoxLayout;
    cxButton1 = new QPushButton(QStringLiteral("Taksitlendir"));
    cxButton2 = new QPushButton(QStringLiteral("Kaydet"));
    cxButton3 = new QPushButton(QStringLiteral("Vazgeç"));
    int n = 1;
    for (QPushButton *b : {cxButton1, cxButton2, cxButton3}) {
        b->setObjectName(QStringLiteral("cxButton%1").arg(n++));
        b->setAutoDefault(false);
        b->setMinimumWidth(95);
    }
    buttons->addWidget(cxButton1);
    buttons->addStretch(1);
    buttons->addWidget(cxButton2);
    buttons->addWidget(cxButton3);
    root->addLayout(buttons);
    resize(660, 440);
    // With an empty table the footer starts at a count of 0 and a sum of 0,00.
    updateFooter();
}

void TFrm_Taksit_Giris::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

// List numbers run on from MruOzelAlan1, so custom code i uses list MruOzelAlan1 + i. Both dates
// start at today, and the cursor starts in the amount field.
void TFrm_Taksit_Giris::FormShow()
{
    // Captions of the custom codes from OzelAlanlar.ini; an empty one keeps "Özel Alan n".
    const ui::IniFile captions(data::AppPaths::settingsFile(QStringLiteral("OzelAlanlar.ini")));
    for (size_t i = 0; i < OzelAlan.size(); ++i) {
        const QString caption = captions.readString(QStringLiteral("OZEL_ALAN"), QStringLiteral("OZEL_ALAN%1").arg(i + 1));
        if (!caption.isEmpty())
            OzelAlanCaption[i]->setText(caption);
        // A list that cannot be read is replaced by an empty file.
        OzelAlan[i]->loadFromFile(movements::recentListFile(movements::MruOzelAlan1 + int(i)));
    }
    const QString today = ui::formatDate(QDate::currentDate());
    IslemTarihi->setText(today);
    IlkTaksitTarihi->setText(today);
    TaksitTutari->setFocus();
    TaksitTutari->selectAll();
}

// The message comes first, then the focus and selection move to the editor to correct. A null
// focus only shows the message.
void TFrm_Taksit_Giris::warn(const QString &text, QLineEdit *focus)
{
    ui::showMessage(text, QStringLiteral("Uyarı"), ui::MsgIcon::Warning, ui::MsgButtons::Ok, this);
    if (focus) {
        focus->setFocus();
        focus->selectAll();
    }
}

// acceptEditor returns nothing for a row that does not read, and the whole read then stops.
// values[i] matches editors[i]: 0 date, 1 total, 2 down payment, 3 first due, 4 day of month, 5
// interval, 6 count.
std::optional<TFrm_Taksit_Giris::Terms> TFrm_Taksit_Giris::readTerms()
{
    // Every typed row is read before any is used; one that does not read keeps the focus.
    const std::pair<QLineEdit *, ui::InputType> editors[] = {
        {IslemTarihi, ui::InputType::date()},         {TaksitTutari, ui::InputType::amount()},
        {Pesinat, ui::InputType::amount()},           {IlkTaksitTarihi, ui::InputType::date()},
        {HerAyin, ui::InputType::wholeNumber()},      {VadeAraligi, ui::InputType::wholeNumber()},
        {TaksitAdedi, ui::InputType::wholeNumber()},
    };
    QVariant values[std::size(editors)];
    for (size_t i = 0; i < std::size(editors); ++i) {
        const std::optional<QVariant> value = ui::acceptEditor(editors[i].first, editors[i].second, this);
        if (!value)
            return std::nullopt;
        values[i] = *value;
    }
    // An empty amount row counts as 0,00.
    auto amount = [](const QVariant &v) { return v.isValid() ? v.value<db::Decimal>() : db::Decimal(0, 2); };
    // Whole numbers past what an int holds are kept past every limit rather than wrapped.
    auto whole = [](const QVariant &v) {
        // For example, 5000000000 becomes 2147483647 and is then refused by the 9999 limit, not
        // taken as a small wrapped count.
        const qint64 n = v.isValid() ? v.toLongLong() : 0;
        return int(std::clamp<qint64>(n, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    };
    Terms t;
    t.date = values[0].toDate();
    t.total = amount(values[1]);
    t.downPayment = amount(values[2]);
    t.description = Aciklama->text();
    t.side = BorcAlacak->currentData().toString();
    t.kind = Islem->currentData().toString();
    t.documentNo = EvrakNo->text();
    for (size_t i = 0; i < OzelAlan.size(); ++i)
        t.customCodes[i] = OzelAlan[i]->text();
    t.plan.total = t.total;
    t.plan.downPayment = t.downPayment;
    t.plan.firstDue = values[3].toDate();
    // An empty "Her Ayın" row leaves dayOfMonth as Terms holds it by default. The interval rule in
    // computePlan then applies.
    if (values[4].isValid())
        t.plan.dayOfMonth = whole(values[4]);
    t.plan.interval = whole(values[5]);
    t.plan.count = whole(values[6]);
    return t;
}

// The checks run from cheapest to costliest and stop at the first failure. A failure leaves the
// table with the plan it had before, and only a plan that passes every check replaces it.
bool TFrm_Taksit_Giris::computePlan()
{
    const std::optional<Terms> terms = readTerms();
    if (!terms)
        return false;
    if (terms->plan.count <= 0) {
        warn(QStringLiteral("Taksit adedi giriniz."), TaksitAdedi);
        return false;
    }
    // A total of zero or less is refused without a message here. cxButton2Click reports it when
    // saving.
    if (terms->total <= db::Decimal(0, 2))
        return false;
    if (terms->plan.count > 9999) {
        warn(QStringLiteral("Taksit adedi en çok 9.999 olabilir."), TaksitAdedi);
        return false;
    }
    // Installments a day or more apart: 0 would put them all on one day, a negative count back in time.
    if (!terms->plan.dayOfMonth && terms->plan.interval < 1) {
        warn(QStringLiteral("Vade aralığı en az 1 gün olmalıdır."), VadeAraligi);
        return false;
    }
    std::vector<movements::Installment> rows;
    try {
        rows = movements::planInstallments(terms->plan);
    } catch (const movements::InvalidInstallmentTerms &e) {
        using Term = movements::InvalidInstallmentTerms::Term;
        const QString text = QString::fromStdString(e.what());
        // Each term the planner rejects moves the focus to its own editor. Any other term goes to
        // the count.
        QLineEdit *focus = e.term == Term::DayOfMonth    ? HerAyin
                           : e.term == Term::DownPayment ? Pesinat
                           : e.term == Term::FirstDue    ? IlkTaksitTarihi
                                                         : TaksitAdedi;
        warn(text, focus);
        return false;
    }
    for (const movements::Installment &r : rows) {
        // A sum too small for its count leaves installments of nothing, or a negative last one.
        if (r.amount <= db::Decimal(0, 2)) {
            warn(QStringLiteral("Taksit tutarı bu kadar taksite bölünemiyor: her taksit en az 0,01 olmalıdır. "
                                "Taksit adedini azaltın ya da tutarı artırın."),
                 TaksitTutari);
            return false;
        }
    }
    for (const movements::Installment &r : rows) {
        // Dates the database keeps run from year 1 to 9999.
        if (!r.due.isValid() || r.due.year() < 1 || r.due.year() > 9999) {
            warn(QStringLiteral("Vade aralığı ile vade tarihleri takvimin dışına çıkıyor."), VadeAraligi);
            return false;
        }
    }
    showPlan(rows);
    return true;
}

void TFrm_Taksit_Giris::showPlan(const std::vector<movements::Installment> &rows)
{
    // Signals are blocked so that filling the table does not run updateFooter once per cell; it
    // runs once at the end. Resetting to 0 rows first drops the items of the previous plan.
    const QSignalBlocker block(cxGrid1);
    cxGrid1->setRowCount(0);
    cxGrid1->setRowCount(int(rows.size()));
    for (int i = 0; i < int(rows.size()); ++i) {
        auto *due = new QTableWidgetItem(ui::formatDate(rows[size_t(i)].due));
        due->setData(kValueRole, rows[size_t(i)].due);
        auto *amount = new QTableWidgetItem(amountText(rows[size_t(i)].amount));
        amount->setData(kValueRole, QVariant::fromValue(rows[size_t(i)].amount));
        amount->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        cxGrid1->setItem(i, kDueColumn, due);
        cxGrid1->setItem(i, kAmountColumn, amount);
    }
    updateFooter();
}

// Builds the plan from kValueRole of every row, so cell corrections made through PlanDelegate are
// included.
std::vector<movements::Installment> TFrm_Taksit_Giris::plan() const
{
    std::vector<movements::Installment> rows;
    for (int i = 0; i < cxGrid1->rowCount(); ++i)
        rows.push_back({cxGrid1->item(i, kDueColumn)->data(kValueRole).toDate(),
                        cxGrid1->item(i, kAmountColumn)->data(kValueRole).value<db::Decimal>()});
    return rows;
}

// The count comes from the table's rows and the sum from the stored amounts, not from the
// displayed text.
void TFrm_Taksit_Giris::updateFooter()
{
    db::Decimal sum(0, 2);
    for (const movements::Installment &r : plan())
        sum = sum + r.amount;
    footerCount->setText(QStringLiteral("Taksit Sayısı : ") + ui::formatNumber(cxGrid1->rowCount(), QStringLiteral(",0")));
    footerSum->setText(ui::formatNumber(sum, QStringLiteral(",0.00")));
}

void TFrm_Taksit_Giris::cxButton1Click()
{
    computePlan();
}

void TFrm_Taksit_Giris::cxButton2Click()
{
    // Without a plan, the first press of Kaydet computes one. A failure, or a plan with no rows,
    // writes nothing.
    if (cxGrid1->rowCount() == 0 && !computePlan())
        return;
    if (cxGrid1->rowCount() == 0)
        return;
    // The terms as they stand now; the plan as it stands, corrections included.
    const std::optional<Terms> terms = readTerms();
    if (!terms)
        return;
    if (!terms->date.isValid()) {
        warn(QStringLiteral("İşlem tarihini giriniz."), IslemTarihi);
        return;
    }
    if (terms->total <= db::Decimal(0, 2)) {
        warn(QStringLiteral("Taksit tutarı giriniz."), TaksitTutari);
        return;
    }
    // The down payment must be at least 0 and less than the total: for a total of 1.000,00, a down
    // payment of 1.000,00 is refused.
    if (terms->downPayment.isNegative() || terms->downPayment >= terms->total) {
        warn(terms->downPayment.isNegative() ? QStringLiteral("Peşinat eksi olamaz.")
                                             : QStringLiteral("Peşinat taksit tutarından küçük olmalıdır."),
             Pesinat);
        return;
    }
    // Without a current account nothing is written and the window stays open.
    if (!account()->isActive() || account()->isEmpty())
        return;
    try {
        // Only a database error is reported here. The window then stays open with the terms and
        // plan as typed.
        writeMovements(*terms, plan());
    } catch (const db::DbError &e) {
        ui::showError(QStringLiteral("Taksitler kaydedilemedi; hiçbiri yazılmadı."), e, this);
        return;
    }
    accept();
}

// Writes, in this order, one TAKSİT movement for the total on the chosen side, a PEŞİNAT movement
// on the opposite side when the down payment is above 0, and one movement per plan row. For
// example, with side B, a total of 1.200, a down payment of 200 and two SENET rows, the movements
// are B 1.200, A 200, then "SENET 1.TAKSİT" and "SENET 2.TAKSİT" on side A.
void TFrm_Taksit_Giris::writeMovements(const Terms &terms, const std::vector<movements::Installment> &rows)
{
    db::Dataset *m = movement();
    db::Transaction *tr = Frm_DataModule->IBTransaction;
    const QVariant accountId = account()->value(QStringLiteral("ID"));
    const QString user = TFrm_Cari_Islem::currentUserName();
    const QDateTime now = QDateTime::currentDateTime();

    // A savepoint marks where this press starts: a movement that cannot be stored
    // takes back every one stored before it, and nothing else that the movement
    // transaction may hold.
    if (isEditing(m))
        m->post();
    // The movement's own pending edit is posted before the savepoint, so a failed write does not
    // take it back.
    db::Query::exec(tr, QStringLiteral("SAVEPOINT TAKSIT_GIRIS"));
    auto write = [&](const QString &kind, const QString &description, const QVariant &side,
                     const db::Decimal &amount, const QDate &due) {
        // The movement is posted with only the account first. The remaining fields are set on the
        // record the data module returns to edit, and refresh stores them.
        m->insert();
        m->setValue(QStringLiteral("CARI_KART_ID"), accountId);
        m->post(); // the data module puts it back into edit
        m->setValue(QStringLiteral("ISLEM_YERI"), QStringLiteral("CH"));
        m->setValue(QStringLiteral("TARIH"), terms.date);
        m->setValue(QStringLiteral("EVRAK_TIPI"), kind);
        m->setValue(QStringLiteral("ACIKLAMA"), db::values::textOrNull(description));
        m->setValue(QStringLiteral("BORC_ALACAK"), side);
        m->setValue(QStringLiteral("TUTAR"), QVariant::fromValue(amount));
        m->setValue(QStringLiteral("VADE_TARIHI"), due.isValid() ? QVariant(due) : QVariant());
        m->setValue(QStringLiteral("EVRAK_NO"), db::values::textOrNull(terms.documentNo));
        m->setValue(QStringLiteral("OZEL_KOD_1"), db::values::textOrNull(terms.customCodes[0]));
        m->setValue(QStringLiteral("OZEL_KOD_2"), db::values::textOrNull(terms.customCodes[1]));
        m->setValue(QStringLiteral("OZEL_KOD_3"), db::values::textOrNull(terms.customCodes[2]));
        m->setValue(QStringLiteral("EKLEYEN"), db::values::textOrNull(user));
        m->setValue(QStringLiteral("EKLEME_TARIH"), now);
        m->refresh(); // posts the values and reads back what the database derived
    };
    try {
        write(QStringLiteral("TAKSİT"), terms.description, terms.side, terms.total, QDate());
        const QVariant back = oppositeSide(terms.side);
        if (terms.downPayment > db::Decimal(0, 2))
            write(QStringLiteral("PEŞİNAT"), QStringLiteral("PEŞİNAT"), back, terms.downPayment, QDate());
        // AÇIK HESAP installments are written with side "-" instead of the opposite side.
        const bool openAccount = terms.kind == QStringLiteral("AÇIK HESAP");
        for (size_t i = 0; i < rows.size(); ++i)
            write(terms.kind, QStringLiteral("%1 %2.TAKSİT").arg(terms.kind).arg(i + 1),
                  openAccount ? QVariant(QStringLiteral("-")) : back, rows[i].amount, rows[i].due);
        if (isEditing(m))
            m->post();
        if (isEditing(account()))
            account()->post();
        // Commits the whole movement transaction and keeps it open for the caller.
        tr->commitRetaining();
    } catch (const db::DbError &) {
        // The rollback returns the database to the savepoint. Both datasets are then re-read, so
        // no written row stays visible, and the error goes on to cxButton2Click.
        if (isEditing(m))
            m->cancel();
        db::Query::exec(tr, QStringLiteral("ROLLBACK TO SAVEPOINT TAKSIT_GIRIS"));
        if (m->isActive())
            m->fullRefresh();
        if (account()->isActive())
            account()->fullRefresh();
        throw;
    }
    // An edit state left on the movement after the last write is cancelled, not posted, before
    // both datasets are re-read.
    if (isEditing(m))
        m->cancel();
    // Both read again: the account with its new totals, the list with the new movements.
    if (account()->isActive())
        account()->fullRefresh();
    if (m->isActive())
        m->fullRefresh();
}

void TFrm_Taksit_Giris::cxButton3Click()
{
    reject();
}

void TFrm_Taksit_Giris::done(int result)
{
    // Either way the caller's list is read again, so it shows what was written.
    ui::undoOnClose(
        [] {
            // A pending edit is cancelled before the refresh, so the re-read list matches the
            // database.
            if (movement()->isActive()) {
                if (isEditing(movement()))
                    movement()->cancel();
                movement()->fullRefresh();
            }
        },
        this);
    QDialog::done(result);
}

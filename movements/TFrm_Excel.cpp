// "Excel'den Veri Al" for stock cards, and the entry that opens it.
#include "TFrm_Excel.h"
#include "StockImport.h"
#include "VatModeBox.h"

#include "Db.h"
#include "TFrm_DataModule.h"
#include "platform/sheet/SheetImportUi.h"
#include "platform/ui/MessageBox.h"

#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace movements {

// Uses the active window when no parent is given. The window frees itself on close, so no caller
// keeps a pointer to it after exec returns.
void openStockImport(QWidget *parent)
{
    if (!parent)
        parent = QApplication::activeWindow();
    auto *window = new TFrm_Excel(parent);
    window->setAttribute(Qt::WA_DeleteOnClose);
    // Centred on the main window.
    if (QWidget *main = parent ? parent->window() : nullptr) {
        // The size is fixed before the move, so rect() gives the laid-out size and the centring
        // uses that size rather than a default one.
        window->adjustSize();
        window->move(main->frameGeometry().center() - window->rect().center());
    }
    window->exec();
}

} // namespace movements

namespace {

// Describes one stock column to import: the database column, the caption stem, the lowest and
// starting sheet column numbers for its spin box, and how the import reads the cell.
struct StockField
{
    const char *column;
    const char *label;
    int minimum;
    int initial;
    sheet::ImportField::Kind kind;
};

// Every column is always read, so each must name a column of the sheet (from 1).
const StockField kFields[] = {
    {"STOK_KODU", "Stok Kodu", 1, 1, sheet::ImportField::Kind::Text},
    {"STOK_ADI", "Stok Adı", 1, 2, sheet::ImportField::Kind::Text},
    {"KDV", "Kdv Oranı", 1, 3, sheet::ImportField::Kind::WholeNumber},
    {"BIRIM", "Birim", 1, 4, sheet::ImportField::Kind::Text},
    {"BIRIM_FIYAT", "Birim Fiyat", 1, 5, sheet::ImportField::Kind::Decimal},
    {"OZEL_ALAN", "Özel Alan", 1, 6, sheet::ImportField::Kind::Text},
};
// Must equal the number of kFields entries, because the loops index kFields up to it.
constexpr int kFieldCount = 6;
// Handed to every field of the plan; BIRIM_FIYAT is the only Decimal field.
constexpr int kPricePlaces = 6; // BIRIM_FIYAT NUMERIC(18,6)

// Returned without a parent; the layout it is added to takes it.
QFrame *separator()
{
    auto *line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

} // namespace

TFrm_Excel::TFrm_Excel(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Frm_Excel"));
    setWindowTitle(QStringLiteral("Excel'den Veri Al"));
    // No title-bar buttons: "Kapat" or Esc close the window.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);
    buildLayout();
    connect(cxButton1, &QPushButton::clicked, this, &TFrm_Excel::cxButton1Click);
    connect(cxButton2, &QPushButton::clicked, this, &TFrm_Excel::cxButton2Click);
    connect(DosyaSec, &QPushButton::clicked, this, &TFrm_Excel::DosyaSecClick);
    for (QSpinBox *edit : std::as_const(columnEdits))
        connect(edit, &QSpinBox::valueChanged, this, [this] { columnsChanged(); });
    // Run once after wiring, so the starting column numbers already show their letters and preview
    // marks before any spin box changes.
    columnsChanged();
}

TFrm_Excel::~TFrm_Excel() = default;

// Fills columnEdits and m_letters in kFields order, so columnEdits.at(i) in cxButton1Click always
// gives the sheet column of kFields[i].
void TFrm_Excel::buildLayout()
{
    auto *fields = new QGridLayout;
    int row = 0;
    for (int i = 0; i < kFieldCount; ++i) {
        auto *label = new QLabel(QString::fromUtf8(kFields[i].label) + QStringLiteral(" Kolon No"));
        QLabel *letter = nullptr;
        QSpinBox *edit = sheet::makeColumnEdit(i + 1, kFields[i].minimum, kFields[i].initial, &letter);
        label->setBuddy(edit);
        fields->addWidget(label, row, 0, Qt::AlignRight);
        fields->addWidget(edit, row, 1);
        fields->addWidget(letter, row, 2);
        columnEdits << edit;
        m_letters << letter;
        ++row;
    }
    fields->addWidget(separator(), row++, 0, 1, 3);
    // Captures row by reference, so each call puts its caption and box on the next free grid row
    // and moves row on.
    const auto rowField = [&](const QString &name, const QString &caption) {
        QSpinBox *box = sheet::makeRowEdit(name);
        auto *label = new QLabel(caption);
        label->setBuddy(box);
        fields->addWidget(label, row, 0, Qt::AlignRight);
        fields->addWidget(box, row, 1);
        ++row;
        return box;
    };
    cxSpinEdit7 = rowField(QStringLiteral("cxSpinEdit7"), QStringLiteral("Aktarıma Başlanacak\nSatır No"));
    fields->addWidget(separator(), row++, 0, 1, 3);
    cxSpinEdit8 = rowField(QStringLiteral("cxSpinEdit8"), QStringLiteral("Aktarım Yapılacak\nKayıt Sayısı :"));
    // The empty row after the last one takes the spare height and keeps the fields at the top.
    fields->setRowStretch(row, 1);

    const sheet::SheetFileRow fileRow = sheet::makeFileRow();
    Dosya = fileRow.file;
    DosyaSec = fileRow.choose;
    Onizleme = new sheet::SheetPreview;
    Onizleme->setObjectName(QStringLiteral("Onizleme"));
    auto *previewSide = new QVBoxLayout;
    previewSide->addLayout(fileRow.layout);
    previewSide->addWidget(Onizleme, 1);

    auto *body = new QHBoxLayout;
    body->addLayout(fields);
    body->addLayout(previewSide, 1);

    cxButton1 = new QPushButton(QStringLiteral("Excel'den Aktar"));
    cxButton1->setObjectName(QStringLiteral("cxButton1"));
    cxButton2 = new QPushButton(QStringLiteral("Kapat"));
    cxButton2->setObjectName(QStringLiteral("cxButton2"));
    // No button becomes the dialog's default, so Enter in a spin box presses none of them.
    for (QPushButton *b : {cxButton1, cxButton2, DosyaSec})
        b->setAutoDefault(false);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(cxButton1);
    bottom->addWidget(cxButton2);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addWidget(separator());
    layout->addLayout(bottom);
    resize(860, 420);
}

void TFrm_Excel::columnsChanged()
{
    // Every field names a column from 1, so each shows its letters and is marked.
    sheet::showPickedColumns(columnEdits, m_letters, Onizleme);
}

bool TFrm_Excel::loadPreview(const QString &path)
{
    // On failure nothing is re-marked and false is returned; on success the letters and marks are
    // laid on the newly loaded sheet.
    if (!sheet::previewFile(path, Onizleme, Dosya, &m_path, this))
        return false;
    columnsChanged();
    return true;
}

void TFrm_Excel::DosyaSecClick()
{
    const QString path = sheet::chooseSheetFile(this);
    if (!path.isEmpty())
        loadPreview(path);
}

void TFrm_Excel::cxButton1Click()
{
    // Example: S = 2 and N = 10 give lastRow 11, so rows 2 to 11 are read; S = 5 and N = 10 also
    // end at row 11 and read 7 rows.
    const int firstRow = cxSpinEdit7->value();
    const int count = cxSpinEdit8->value();
    if (count <= 0) {
        ui::showMessage(QStringLiteral("Aktarım Yapılacak Kayıt Sayısını Seçiniz !"), QString(), ui::MsgIcon::Warning,
                        ui::MsgButtons::Ok, this);
        return;
    }
    QString path = m_path;
    // With no previewed file the user is asked for one; cancelling that dialog ends the import
    // with nothing done, and the file chosen here is neither previewed nor kept in m_path.
    if (path.isEmpty()) {
        path = sheet::chooseSheetFile(this);
        if (path.isEmpty())
            return;
    }

    sheet::ImportPlan plan;
    plan.table = QStringLiteral("STOK_KART");
    for (int i = 0; i < kFieldCount; ++i) {
        sheet::ImportField field;
        field.column = QString::fromLatin1(kFields[i].column);
        field.label = QString::fromUtf8(kFields[i].label);
        field.sheetColumn = columnEdits.at(i)->value();
        field.kind = kFields[i].kind;
        field.places = kPricePlaces;
        // The ranges the stock card window holds a card to.
        if (field.column == QLatin1String("KDV"))
            field.check = [](const QVariant &value) { return movements::outsidePercent(value, QStringLiteral("Kdv oranı")); };
        else if (field.column == QLatin1String("BIRIM_FIYAT"))
            field.check = [](const QVariant &value) { return movements::belowZero(value, QStringLiteral("Birim fiyat eksi olamaz.")); };
        plan.fields << field;
    }
    // Index 1 of kFields is STOK_ADI; a row whose cell for it is empty is skipped.
    plan.decidingField = 1; // the name
    plan.firstRow = firstRow;
    plan.lastRow = count + 1; // rows S to N + 1, as the window has always read them
    plan.codeField = QStringLiteral("STOK_KODU");

    db::Dataset *cards = Frm_DataModule->Tbl_Stok_Kart;
    const sheet::ImportTexts texts{
        QStringLiteral("Aktarım durduruldu; hiçbir stok kartı eklenmedi."),
        QStringLiteral("Stok kartları aktarılıyor..."),
        QStringLiteral("Aktarım yapılmadı; hiçbir stok kartı eklenmedi."),
        QStringLiteral("Stok kartları aktarılamadı; hiçbir stok kartı eklenmedi."),
        QStringLiteral("%1 stok kartı eklendi."),
        QStringLiteral("\nStok adı boş olan %1 satır atlandı."),
        QStringLiteral("\n%1 kartın stok kodu zaten kayıtlıydı (%2); bu kartlar da eklendi."),
    };
    // A card the stock window is editing is stored first, as a new row would store it.
    const auto storeEditedCard = [cards] {
        if (cards->state() == db::DatasetState::Edit || cards->state() == db::DatasetState::Insert)
            cards->post();
    };
    // On a false result the window stays open so the columns or the file can be changed; the hook
    // runs inside the import, before any card is written.
    if (!sheet::runImport(path, plan, Frm_DataModule->IBTransaction1, texts, this, storeEditedCard))
        return;
    // The cards are already stored at this point, so a failed re-read is only reported and the
    // window still closes as accepted.
    try {
        if (cards->isActive())
            cards->fullRefresh();
    } catch (const db::DbError &e) {
        ui::showError(QStringLiteral("Stok listesi yeniden okunamadı."), e, this);
    }
    accept();
}

void TFrm_Excel::cxButton2Click()
{
    // Closes as rejected; WA_DeleteOnClose set in openStockImport then frees it.
    reject();
}

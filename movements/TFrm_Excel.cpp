// "Excel'den Veri Al" for stock cards, and the entry that opens it.
#include "TFrm_Excel.h"
#include "StockImport.h"

#include "Db.h"
#include "TFrm_DataModule.h"
#include "platform/sheet/SheetImportUi.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/MessageBox.h"

#include <QApplication>
#include <QDir>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <memory>
#include <optional>

namespace movements {

void openStockImport(QWidget *parent)
{
    if (!parent)
        parent = QApplication::activeWindow();
    auto *window = new TFrm_Excel(parent);
    window->setAttribute(Qt::WA_DeleteOnClose);
    // Centred on the main window.
    if (QWidget *main = parent ? parent->window() : nullptr) {
        window->adjustSize();
        window->move(main->frameGeometry().center() - window->rect().center());
    }
    window->exec();
}

} // namespace movements

namespace {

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
constexpr int kFieldCount = 6;
constexpr int kPricePlaces = 6; // BIRIM_FIYAT NUMERIC(18,6)

void warn(const QString &text, QWidget *parent)
{
    ui::showMessage(text, QStringLiteral("Uyarı"), ui::MsgIcon::Warning, ui::MsgButtons::Ok, parent);
}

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
    columnsChanged();
}

TFrm_Excel::~TFrm_Excel() = default;

void TFrm_Excel::buildLayout()
{
    auto *fields = new QGridLayout;
    int row = 0;
    for (int i = 0; i < kFieldCount; ++i) {
        auto *label = new QLabel(QString::fromUtf8(kFields[i].label) + QStringLiteral(" Kolon No"));
        auto *edit = new QSpinBox;
        edit->setObjectName(QStringLiteral("cxSpinEdit%1").arg(i + 1));
        edit->setRange(kFields[i].minimum, sheet::Worksheet::kMaxColumns);
        edit->setValue(kFields[i].initial);
        label->setBuddy(edit);
        auto *letter = new QLabel;
        letter->setObjectName(QStringLiteral("Harf%1").arg(i + 1));
        letter->setMinimumWidth(34);
        fields->addWidget(label, row, 0, Qt::AlignRight);
        fields->addWidget(edit, row, 1);
        fields->addWidget(letter, row, 2);
        columnEdits << edit;
        m_letters << letter;
        ++row;
    }
    fields->addWidget(separator(), row++, 0, 1, 3);
    const auto rowField = [&](const QString &name, const QString &caption) {
        auto *box = new QSpinBox;
        box->setObjectName(name);
        box->setRange(1, sheet::Worksheet::kMaxRows);
        box->setValue(1);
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
    fields->setRowStretch(row, 1);

    Dosya = new QLineEdit;
    Dosya->setObjectName(QStringLiteral("Dosya"));
    Dosya->setReadOnly(true);
    Dosya->setPlaceholderText(QStringLiteral("Kolonları görmek için bir dosya seçiniz."));
    DosyaSec = new QPushButton(QStringLiteral("Dosya Seç..."));
    DosyaSec->setObjectName(QStringLiteral("DosyaSec"));
    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(new QLabel(QStringLiteral("Dosya :")));
    fileRow->addWidget(Dosya, 1);
    fileRow->addWidget(DosyaSec);
    Onizleme = new sheet::SheetPreview;
    Onizleme->setObjectName(QStringLiteral("Onizleme"));
    auto *previewSide = new QVBoxLayout;
    previewSide->addLayout(fileRow);
    previewSide->addWidget(Onizleme, 1);

    auto *body = new QHBoxLayout;
    body->addLayout(fields);
    body->addLayout(previewSide, 1);

    cxButton1 = new QPushButton(QStringLiteral("Excel'den Aktar"));
    cxButton1->setObjectName(QStringLiteral("cxButton1"));
    cxButton2 = new QPushButton(QStringLiteral("Kapat"));
    cxButton2->setObjectName(QStringLiteral("cxButton2"));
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
    QVector<int> picked;
    for (int i = 0; i < columnEdits.size(); ++i) {
        const int column = columnEdits.at(i)->value();
        m_letters.at(i)->setText(sheet::columnLetters(column));
        picked << column;
    }
    Onizleme->markColumns(picked);
}

bool TFrm_Excel::loadPreview(const QString &path)
{
    try {
        ui::BusyCursor busy;
        Onizleme->showSheet(sheet::readWorksheet(path));
    } catch (const sheet::ReadError &e) {
        Onizleme->setRowCount(0);
        Onizleme->setColumnCount(0);
        Dosya->clear();
        m_path.clear();
        ui::showError(e.sentence(), e.detail(), this);
        return false;
    }
    m_path = path;
    Dosya->setText(QDir::toNativeSeparators(path));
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
    const int firstRow = cxSpinEdit7->value();
    const int count = cxSpinEdit8->value();
    if (count <= 0) {
        ui::showMessage(QStringLiteral("Aktarım Yapılacak Kayıt Sayısını Seçiniz !"), QString(), ui::MsgIcon::Warning,
                        ui::MsgButtons::Ok, this);
        return;
    }
    QString path = m_path;
    if (path.isEmpty()) {
        path = sheet::chooseSheetFile(this);
        if (path.isEmpty())
            return;
    }
    // The hourglass and the progress box go before any message shows.
    std::optional<ui::BusyCursor> busy(std::in_place);
    auto progress = std::make_unique<sheet::ImportProgressBox>(this, QStringLiteral("Dosya okunuyor..."));
    const auto finish = [&] {
        progress.reset();
        busy.reset();
    };
    const QString stopped = QStringLiteral("Aktarım durduruldu; hiçbir stok kartı eklenmedi.");
    sheet::Worksheet ws;
    try {
        ws = sheet::readWorksheet(path, progress->readCallback());
    } catch (const sheet::ReadCancelled &) {
        finish();
        ui::showMessage(stopped, QStringLiteral("Bilgi"), ui::MsgIcon::Information, ui::MsgButtons::Ok, this);
        return;
    } catch (const sheet::ReadError &e) {
        finish();
        ui::showError(e.sentence(), e.detail(), this);
        return;
    }
    progress->setLabel(QStringLiteral("Stok kartları aktarılıyor..."));

    sheet::ImportPlan plan;
    plan.table = QStringLiteral("STOK_KART");
    for (int i = 0; i < kFieldCount; ++i) {
        sheet::ImportField field;
        field.column = QString::fromLatin1(kFields[i].column);
        field.label = QString::fromUtf8(kFields[i].label);
        field.sheetColumn = columnEdits.at(i)->value();
        field.kind = kFields[i].kind;
        field.places = kPricePlaces;
        plan.fields << field;
    }
    plan.decidingField = 1; // the name
    plan.firstRow = firstRow;
    plan.lastRow = count + 1; // rows S to N + 1, as the window has always read them
    plan.codeField = QStringLiteral("STOK_KODU");

    db::Dataset *cards = Frm_DataModule->Tbl_Stok_Kart;
    sheet::ImportOutcome outcome;
    try {
        // A card the stock window is editing is stored first, as a new row would store it.
        if (cards->state() == db::DatasetState::Edit || cards->state() == db::DatasetState::Insert)
            cards->post();
        outcome = sheet::importRows(ws, plan, Frm_DataModule->IBTransaction1, true, progress->callback());
    } catch (const sheet::ImportRowError &e) {
        finish();
        warn(e.sentence() + QStringLiteral("\n\nAktarım yapılmadı; hiçbir stok kartı eklenmedi."), this);
        return;
    } catch (const db::DbError &e) {
        finish();
        ui::showError(QStringLiteral("Stok kartları aktarılamadı; hiçbir stok kartı eklenmedi."), e, this);
        return;
    }
    if (outcome.cancelled) {
        finish();
        ui::showMessage(stopped, QStringLiteral("Bilgi"), ui::MsgIcon::Information, ui::MsgButtons::Ok, this);
        return;
    }

    QString text = QStringLiteral("Aktarım İşlemi Tamamlandı.\n\n%1 stok kartı eklendi.").arg(outcome.added);
    if (outcome.skippedEmpty > 0)
        text += QStringLiteral("\nStok adı boş olan %1 satır atlandı.").arg(outcome.skippedEmpty);
    if (outcome.existingCodes > 0)
        text += QStringLiteral("\n%1 kartın stok kodu zaten kayıtlıydı (%2); bu kartlar da eklendi.")
                    .arg(outcome.existingCodes)
                    .arg(outcome.existingSamples.join(QStringLiteral(", ")));
    finish();
    ui::showMessage(text, QStringLiteral("Bilgi"), ui::MsgIcon::Information, ui::MsgButtons::Ok, this);
    try {
        if (cards->isActive())
            cards->fullRefresh();
    } catch (const db::DbError &e) {
        finish();
        ui::showError(QStringLiteral("Stok listesi yeniden okunamadı."), e, this);
    }
    accept();
}

void TFrm_Excel::cxButton2Click()
{
    reject();
}

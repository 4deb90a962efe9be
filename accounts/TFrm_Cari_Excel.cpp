// "Excel'den Veri Al" for account cards, and the entry that opens it.
#include "TFrm_Cari_Excel.h"
#include "Accounts.h"

#include "Db.h"
#include "TFrm_DataModule.h"
#include "platform/sheet/SheetImportUi.h"
#include "platform/ui/MessageBox.h"

#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace accounts {

// Falls back to the active window as parent. WA_DeleteOnClose frees the window once it closes
// after exec.
void openAccountImport(QWidget *parent)
{
    if (!parent)
        parent = QApplication::activeWindow();
    auto *window = new TFrm_Cari_Excel(parent);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->exec();
}

} // namespace accounts

namespace {

// The group key sits under this role of column 0 of each tree item.
constexpr int kIdRole = Qt::UserRole + 1;

// Pairs a CARI_KART column with the caption shown beside its column-number edit.
struct FieldLabel
{
    const char *column;
    const char *label;
};

// The sixteen fields in the order of the window: the first eleven on the left, the rest on the right.
const FieldLabel kFields[] = {
    {"UNVANI", "Ünvanı Kolon No :"},
    {"CARI_KODU", "Cari Kodu Kolon No :"},
    {"YETKILI", "Yetkili Kolon No :"},
    {"OZEL_KOD", "Özel Kod Kolon No :"},
    {"ADRES_1", "Adres Kolon No :"},
    {"ADRES_2", "Adres Devamı Kolon No :"},
    {"IL", "İl Kolon No :"},
    {"ILCE", "İlçe Kolon No :"},
    {"TEL_NO_1", "Telefon No 1 Kolon No :"},
    {"TEL_NO_2", "Telefon No 2 Kolon No :"},
    {"FAKS_NO", "Faks No Kolon No :"},
    {"GSM_NO", "Gsm No Kolon No :"},
    {"VERGI_DAIRESI", "Vergi Dairesi Kolon No :"},
    {"VERGI_NO", "Vergi No Kolon No :"},
    {"EMAIL", "E-Mail Kolon No :"},
    {"WEB", "Web Kolon No :"},
};
// Must equal the length of kFields, since buildLayout and cxButton1Click index kFields with it.
constexpr int kFieldCount = 16;
// Fields 0–10 go in rows 0–10 of the left block and fields 11–15 in rows 0–4 of the right block.
constexpr int kLeftColumnFields = 11;

// "Vergi No Kolon No :" → "Vergi No", how messages name the field.
QString shortLabel(const char *label)
{
    QString text = QString::fromUtf8(label);
    // The suffix " Kolon No :" is 11 characters, so "İl Kolon No :" becomes "İl". Every label in
    // kFields ends with that suffix, and a label without it would lose other characters.
    text.chop(int(QStringLiteral(" Kolon No :").size()));
    return text;
}

db::Dataset *groups()
{
    // The dataset that both the tree and the import's target group are read from.
    return Frm_DataModule->Tbl_Cari_Grup;
}

void warn(const QString &text, QWidget *parent)
{
    ui::showMessage(text, QStringLiteral("Uyarı"), ui::MsgIcon::Warning, ui::MsgButtons::Ok, parent);
}

} // namespace

const QStringList &TFrm_Cari_Excel::fieldColumns()
{
    // Built once, on the first call, in kFields order, so entry i matches columnEdits.at(i).
    static const QStringList columns = [] {
        QStringList list;
        for (const FieldLabel &f : kFields)
            list << QString::fromLatin1(f.column);
        return list;
    }();
    return columns;
}

TFrm_Cari_Excel::TFrm_Cari_Excel(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Frm_Cari_Excel"));
    setWindowTitle(QStringLiteral("Excel'den Veri Al"));
    // No title-bar buttons: "Kapat" or Esc close the window.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);
    buildLayout();
    connect(cxButton1, &QPushButton::clicked, this, &TFrm_Cari_Excel::cxButton1Click);
    connect(cxButton2, &QPushButton::clicked, this, &TFrm_Cari_Excel::cxButton2Click);
    connect(DosyaSec, &QPushButton::clicked, this, &TFrm_Cari_Excel::DosyaSecClick);
    // Connected before buildTree, so the selection buildTree makes already moves Tbl_Cari_Grup.
    connect(cxDBTreeList1, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *item) { treeCurrentChanged(item); });
    connect(cxDBTreeList1, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem *item) { updateIcons(item); });
    connect(cxDBTreeList1, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem *item) { updateIcons(item); });
    // columnEdits is filled by buildLayout, so this loop has to follow it. Any change to a column
    // number reruns columnsChanged.
    for (QSpinBox *edit : std::as_const(columnEdits))
        connect(edit, &QSpinBox::valueChanged, this, [this] { columnsChanged(); });

    db::Dataset *tree = groups();
    // An open dataset is fully refreshed so that groups added since it was opened appear in the
    // tree.
    if (tree->isActive())
        tree->fullRefresh();
    else
        tree->open();
    buildTree();
    // Runs once at the start so the letter labels match the initial column numbers.
    columnsChanged();
}

TFrm_Cari_Excel::~TFrm_Cari_Excel() = default;

void TFrm_Cari_Excel::buildLayout()
{
    cxDBTreeList1 = new QTreeWidget;
    cxDBTreeList1->setObjectName(QStringLiteral("cxDBTreeList1"));
    cxDBTreeList1->setColumnCount(1);
    cxDBTreeList1->setHeaderLabels({QStringLiteral("Aktarım yapılacak cari grubu seçiniz.")});
    cxDBTreeList1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cxDBTreeList1->setSelectionMode(QAbstractItemView::SingleSelection);
    cxDBTreeList1->header()->setStretchLastSection(true);
    cxDBTreeList1->setMinimumWidth(230);

    auto *heading = new QLabel(QStringLiteral("Aktarım yapılacak alanların Excel'deki  Kolon numaralarını giriniz :"));
    heading->setObjectName(QStringLiteral("Label1"));
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);

    auto *fields = new QGridLayout;
    fields->setHorizontalSpacing(6);
    for (int i = 0; i < kFieldCount; ++i) {
        const bool left = i < kLeftColumnFields;
        // Example: i = 13 (VERGI_NO) is not below 11, so it goes to row 2 at grid column 4.
        const int row = left ? i : i - kLeftColumnFields;
        const int col = left ? 0 : 4;
        auto *label = new QLabel(QString::fromUtf8(kFields[i].label));
        QLabel *letter = nullptr;
        // The edit returns its letter label through the pointer, and the label is placed two grid
        // columns to the right of the edit.
        QSpinBox *edit = sheet::makeColumnEdit(i + 1, -1, -1, &letter);
        edit->setAccessibleName(label->text());
        label->setBuddy(edit);
        fields->addWidget(label, row, col, Qt::AlignRight);
        fields->addWidget(edit, row, col + 1);
        fields->addWidget(letter, row, col + 2);
        // columnEdits and m_letters grow in kFields order, which columnsChanged and cxButton1Click
        // rely on.
        columnEdits << edit;
        m_letters << letter;
    }
    // Grid column 3 stays empty as a gap between the left block (columns 0–2) and the right block
    // (columns 4–6).
    fields->setColumnMinimumWidth(3, 18);

    const auto rowField = [](const QString &name, const QString &second) {
        QSpinBox *box = sheet::makeRowEdit(name);
        auto *label = new QLabel(QStringLiteral("Aktarım Yapılacak\n") + second);
        label->setBuddy(box);
        return std::make_pair(label, box);
    };
    auto [firstLabel, first] = rowField(QStringLiteral("cxSpinEdit17"), QStringLiteral("Başlanğıç Satır No :"));
    auto [lastLabel, last] = rowField(QStringLiteral("cxSpinEdit18"), QStringLiteral("Bitiş Satır No :"));
    cxSpinEdit17 = first;
    cxSpinEdit18 = last;
    // Rows 7 and 9 of the right block, below its five field rows.
    fields->addWidget(firstLabel, 7, 4, Qt::AlignRight);
    fields->addWidget(cxSpinEdit17, 7, 5);
    fields->addWidget(lastLabel, 9, 4, Qt::AlignRight);
    fields->addWidget(cxSpinEdit18, 9, 5);

    // What each column number picks: the chosen file's first rows under their letters and numbers.
    const sheet::SheetFileRow fileRow = sheet::makeFileRow();
    Dosya = fileRow.file;
    DosyaSec = fileRow.choose;
    Onizleme = new sheet::SheetPreview;
    Onizleme->setObjectName(QStringLiteral("Onizleme"));
    Onizleme->setMinimumHeight(160);

    auto *note = new QLabel(QStringLiteral("Not : Aktarım yapılmayacak kolonları -1 olarak değiştiriniz."));
    note->setObjectName(QStringLiteral("Label2"));
    cxButton1 = new QPushButton(QStringLiteral("Excel'den Aktar"));
    cxButton1->setObjectName(QStringLiteral("cxButton1"));
    cxButton2 = new QPushButton(QStringLiteral("Kapat"));
    cxButton2->setObjectName(QStringLiteral("cxButton2"));
    // With auto-default off, Enter in an edit presses no button.
    cxButton1->setAutoDefault(false);
    cxButton2->setAutoDefault(false);
    DosyaSec->setAutoDefault(false);

    auto *right = new QVBoxLayout;
    right->addWidget(heading);
    right->addLayout(fields);
    right->addLayout(fileRow.layout);
    right->addWidget(Onizleme, 1);

    auto *body = new QHBoxLayout;
    body->addWidget(cxDBTreeList1);
    body->addLayout(right, 1);

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(note);
    bottom->addStretch(1);
    bottom->addWidget(cxButton1);
    bottom->addWidget(cxButton2);

    auto *line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addWidget(line);
    layout->addLayout(bottom);
    resize(980, 560);
}

void TFrm_Cari_Excel::buildTree()
{
    db::Dataset *ds = groups();
    // clear() fires currentItemChanged with a null item, and treeCurrentChanged ignores it.
    cxDBTreeList1->clear();
    const int rows = ds->recordCount();
    const int idColumn = ds->fieldIndex(QStringLiteral("PR_ID"));
    const int parentColumn = ds->fieldIndex(QStringLiteral("PR_PARENT"));
    const int nameColumn = ds->fieldIndex(QStringLiteral("PR_NAME"));
    // Sorted by key, so children keep that order under their parents.
    QVector<std::pair<qint64, int>> order;
    for (int row = 0; row < rows; ++row)
        order.append({db::values::toInt64(ds->rowValue(row, idColumn)), row});
    // Sorting pairs orders rows by key, and equal keys by row position.
    std::sort(order.begin(), order.end());
    QHash<qint64, QTreeWidgetItem *> items;
    QVector<std::pair<QTreeWidgetItem *, qint64>> withParent;
    // Items are created in key order, so addChild below keeps siblings in key order. With a
    // duplicate key, the hash keeps the later item.
    for (const auto &[id, row] : std::as_const(order)) {
        auto *item = new QTreeWidgetItem({db::values::toText(ds->rowValue(row, nameColumn))});
        item->setData(0, kIdRole, id);
        items.insert(id, item);
        const QVariant parent = ds->rowValue(row, parentColumn);
        withParent.append({item, db::values::isNull(parent) ? -1 : db::values::toInt64(parent)});
    }
    for (const auto &[item, parentId] : std::as_const(withParent)) {
        // A null, -1 or unknown parent key puts the item on the first level.
        QTreeWidgetItem *parentItem = parentId == -1 ? nullptr : items.value(parentId);
        // Walks the ancestors of the chosen parent. If the item itself is among them, linking
        // would close a loop, so the item goes to the first level instead.
        for (QTreeWidgetItem *p = parentItem; p; p = p->parent())
            if (p == item)
                parentItem = nullptr; // a loop in the data: shown flat rather than lost
        if (parentItem)
            parentItem->addChild(item);
        else
            cxDBTreeList1->addTopLevelItem(item);
    }
    cxDBTreeList1->expandAll();
    // Runs after expandAll so that each icon reflects its item's expanded state.
    for (QTreeWidgetItemIterator it(cxDBTreeList1); *it; ++it)
        updateIcons(*it);

    // The group the accounts page shows is the one offered first.
    qint64 wanted = -1;
    db::Dataset *pageGroups = Frm_DataModule->Tbl_Cari_Grup_Liste;
    if (pageGroups->isActive() && !pageGroups->isEmpty())
        wanted = db::values::toInt64(pageGroups->value(QStringLiteral("PR_ID")));
    else if (!ds->isEmpty())
        wanted = db::values::toInt64(ds->value(QStringLiteral("PR_ID")));
    // When the wanted key is -1 or has no item, the first top-level item is used.
    QTreeWidgetItem *current = items.value(wanted);
    if (!current && cxDBTreeList1->topLevelItemCount() > 0)
        current = cxDBTreeList1->topLevelItem(0);
    // Selecting the item reaches treeCurrentChanged, which moves Tbl_Cari_Grup to this group.
    if (current)
        cxDBTreeList1->setCurrentItem(current);
}

void TFrm_Cari_Excel::updateIcons(QTreeWidgetItem *item)
{
    QStyle *s = style();
    // A leaf gets a file icon, a first-level parent gets the home or open folder icon, and a
    // deeper parent gets the closed or open folder icon.
    if (item->childCount() == 0)
        item->setIcon(0, s->standardIcon(QStyle::SP_FileIcon));
    else if (!item->parent())
        item->setIcon(0, s->standardIcon(item->isExpanded() ? QStyle::SP_DirOpenIcon : QStyle::SP_DirHomeIcon));
    else
        item->setIcon(0, s->standardIcon(item->isExpanded() ? QStyle::SP_DirOpenIcon : QStyle::SP_DirClosedIcon));
}

void TFrm_Cari_Excel::treeCurrentChanged(QTreeWidgetItem *item)
{
    if (!item)
        return;
    const qint64 id = item->data(0, kIdRole).toLongLong();
    try {
        db::Dataset *ds = groups();
        // locate runs only when the dataset is on another key. On a DbError the message is shown
        // and the tree keeps its selection even though the dataset may not have moved.
        if (ds->isActive() && db::values::toInt64(ds->value(QStringLiteral("PR_ID"))) != id)
            ds->locate(QStringLiteral("PR_ID"), id);
    } catch (const db::DbError &e) {
        ui::showError(e, this);
    }
}

void TFrm_Cari_Excel::columnsChanged()
{
    sheet::showPickedColumns(columnEdits, m_letters, Onizleme);
}

bool TFrm_Cari_Excel::loadPreview(const QString &path)
{
    // On failure columnsChanged is skipped. m_path is handed over here, and cxButton1Click later
    // reads the file path from it.
    if (!sheet::previewFile(path, Onizleme, Dosya, &m_path, this))
        return false;
    columnsChanged();
    return true;
}

void TFrm_Cari_Excel::DosyaSecClick()
{
    const QString path = sheet::chooseSheetFile(this);
    // An empty path means the choice was cancelled, and the window stays as it was.
    if (!path.isEmpty())
        loadPreview(path);
}

void TFrm_Cari_Excel::cxButton1Click()
{
    const int firstRow = cxSpinEdit17->value();
    const int lastRow = cxSpinEdit18->value();
    // Checks run in this order: start row, title column, zero column numbers, group, file. The end
    // row is not checked here.
    if (firstRow <= 0) {
        ui::showMessage(QStringLiteral("Aktarım Yapılacak Kayıt Sayısını Seçiniz !"), QString(), ui::MsgIcon::Warning,
                        ui::MsgButtons::Ok, this);
        return;
    }
    // Refused before any file is opened: without a title column no row could be read.
    if (columnEdits.at(0)->value() == -1) {
        warn(QStringLiteral("\"Ünvanı Kolon No :\" alanına Excel'deki ünvan kolonunun numarasını giriniz. "
                            "Ünvanı boş olan satırlar aktarılmaz."),
             this);
        columnEdits.at(0)->setFocus();
        return;
    }
    for (QSpinBox *edit : std::as_const(columnEdits)) {
        // 0 is refused and -1 is allowed, because sheet columns count from 1.
        if (edit->value() == 0) {
            warn(QStringLiteral("Kolon numaraları 1'den başlar (A = 1). Aktarılmayacak alanlar için -1 giriniz."),
                 this);
            edit->setFocus();
            return;
        }
    }
    db::Dataset *ds = groups();
    // The group comes from the dataset's current row, which treeCurrentChanged keeps on the
    // selected node.
    if (!cxDBTreeList1->currentItem() || !ds->isActive() || ds->isEmpty()) {
        warn(QStringLiteral("Aktarım yapılacak cari grubunu seçiniz."), this);
        return;
    }
    const QVariant groupId = ds->value(QStringLiteral("PR_ID"));

    // The previewed file is used if there is one. Otherwise a file is asked for now, and it is not
    // stored in m_path. Cancelling returns with nothing imported.
    QString path = m_path;
    if (path.isEmpty()) {
        path = sheet::chooseSheetFile(this);
        if (path.isEmpty())
            return;
    }

    sheet::ImportPlan plan;
    plan.table = QStringLiteral("CARI_KART");
    // One import field per kFields entry, with the column number taken as is, including -1.
    for (int i = 0; i < kFieldCount; ++i) {
        sheet::ImportField field;
        field.column = QString::fromLatin1(kFields[i].column);
        field.label = shortLabel(kFields[i].label);
        field.sheetColumn = columnEdits.at(i)->value();
        plan.fields << field;
    }
    // Index 0 is UNVANI, matching the message that rows with an empty title are not imported.
    plan.decidingField = 0;
    plan.firstRow = firstRow;
    plan.lastRow = lastRow;
    // Every imported card gets the selected group's key in CARI_GRUP_ID.
    plan.fixedColumn = QStringLiteral("CARI_GRUP_ID");
    plan.fixedValue = groupId;
    plan.codeField = QStringLiteral("CARI_KODU");

    // Given in the order of sheet::ImportTexts. %1 is a count and %2 the list of repeated codes.
    const sheet::ImportTexts texts{
        QStringLiteral("Aktarım durduruldu; hiçbir cari kart eklenmedi."),
        QStringLiteral("Cari kartlar aktarılıyor..."),
        QStringLiteral("Aktarım yapılmadı; hiçbir cari kart eklenmedi."),
        QStringLiteral("Cari kartlar aktarılamadı; hiçbir cari kart eklenmedi."),
        QStringLiteral("%1 cari kart eklendi."),
        QStringLiteral("\nÜnvanı boş olan %1 satır atlandı."),
        QStringLiteral("\n%1 kartın cari kodu zaten kayıtlıydı (%2); bu kartlar da eklendi."),
    };
    // When runImport returns false the window stays open, so the settings can be changed and the
    // import tried again.
    if (!sheet::runImport(path, plan, Frm_DataModule->IBTransaction1, texts, this))
        return;

    // A failed refresh is only reported. The window still closes, because the import has already
    // finished.
    try {
        db::Dataset *list = Frm_DataModule->Tbl_Cari_Liste;
        if (list->isActive())
            list->fullRefresh();
    } catch (const db::DbError &e) {
        ui::showError(QStringLiteral("Cari listesi yeniden okunamadı."), e, this);
    }
    // accept() closes the window, and the WA_DeleteOnClose set by openAccountImport frees it.
    accept();
}

void TFrm_Cari_Excel::cxButton2Click()
{
    reject();
}

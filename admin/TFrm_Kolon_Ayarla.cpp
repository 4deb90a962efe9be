/*
 * Keeps a table of movement grids keyed by target, plus a global saying which target the chooser
 * is serving right now. openColumnChooser sets that global, builds the dialog over the grid
 * registered for the target and runs it modally. Each time the dialog is shown, the list is
 * refilled from the grid's column order, with an entry ticked when its column is visible. Ticking
 * an entry calls setColumnVisible straight away. The global goes back to None when the dialog
 * finishes and again when it is destroyed.
 */
#include "TFrm_Kolon_Ayarla.h"
#include "Admin.h"

#include "DataGrid.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMap>
#include <QPushButton>
#include <QVBoxLayout>

namespace admin {

ColumnChooserTarget columnChooserTarget = ColumnChooserTarget::None;

namespace {
// A function-local static, so the map is built on first use. QPointer makes a grid that has been
// destroyed read as null instead of dangling.
QMap<ColumnChooserTarget, QPointer<grid::DataGrid>> &registeredGrids()
{
    static QMap<ColumnChooserTarget, QPointer<grid::DataGrid>> grids;
    return grids;
}
} // namespace

void registerColumnChooserGrid(ColumnChooserTarget target, grid::DataGrid *grid)
{
    // A second registration for the same target replaces the grid stored before.
    registeredGrids().insert(target, grid);
}

void openColumnChooser(ColumnChooserTarget target, QWidget *parent)
{
    columnChooserTarget = target;
    // value() gives a null pointer for a target never registered; the dialog then shows an empty
    // list and ignores ticks.
    TFrm_Kolon_Ayarla window(registeredGrids().value(target), parent);
    window.exec();
}

} // namespace admin

namespace {
// Each entry keeps its column's field name under this role, because the caption shown is only
// display text.
constexpr int kFieldRole = Qt::UserRole + 1;
}

TFrm_Kolon_Ayarla::TFrm_Kolon_Ayarla(grid::DataGrid *target, QWidget *parent) : QDialog(parent), m_target(target)
{
    setObjectName(QStringLiteral("Frm_Kolon_Ayarla"));
    setWindowTitle(QStringLiteral("Kolon Gizle/Göster"));
    // Fixed size, only the close button in the title bar.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto *root = new QVBoxLayout(this);
    auto *strip = new QHBoxLayout;
    auto *hint = new QLabel(QStringLiteral("Göstermek istediğiniz kolonu seçiniz.\nGizlemek için seçimi kaldırınız."));
    strip->addWidget(hint, 1);
    cxButton1 = new QPushButton(QStringLiteral("Kapat"));
    cxButton1->setObjectName(QStringLiteral("cxButton1"));
    cxButton1->setAutoDefault(false);
    strip->addWidget(cxButton1, 0, Qt::AlignTop);
    root->addLayout(strip);
    CheckListBox1 = new QListWidget;
    CheckListBox1->setObjectName(QStringLiteral("CheckListBox1"));
    root->addWidget(CheckListBox1, 1);
    setFixedSize(300, 380);

    connect(cxButton1, &QPushButton::clicked, this, &TFrm_Kolon_Ayarla::cxButton1Click);
    connect(CheckListBox1, &QListWidget::itemChanged, this, &TFrm_Kolon_Ayarla::CheckListBox1ClickCheck);
    // However it closes, the target goes back to none.
    connect(this, &QDialog::finished, this, [] { admin::columnChooserTarget = admin::ColumnChooserTarget::None; });
}

TFrm_Kolon_Ayarla::~TFrm_Kolon_Ayarla()
{
    // Also resets the target when the dialog is destroyed without finishing.
    admin::columnChooserTarget = admin::ColumnChooserTarget::None;
}

void TFrm_Kolon_Ayarla::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TFrm_Kolon_Ayarla::FormShow()
{
    // Setting check states while filling raises itemChanged; without this flag, every entry added
    // would call setColumnVisible on its column.
    m_filling = true;
    CheckListBox1->clear();
    if (m_target) {
        // Every column in the grid's order, those it hides from the start too.
        for (const QString &field : m_target->columnOrder()) {
            auto *item = new QListWidgetItem(m_target->column(field).caption, CheckListBox1);
            item->setData(kFieldRole, field);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(m_target->isColumnVisible(field) ? Qt::Checked : Qt::Unchecked);
        }
    }
    m_filling = false;
    CheckListBox1->setFocus();
}

void TFrm_Kolon_Ayarla::CheckListBox1ClickCheck(QListWidgetItem *item)
{
    if (m_filling || !m_target || !item)
        return;
    // The field name stored under kFieldRole, not the caption, tells the grid which column to show
    // or hide.
    m_target->setColumnVisible(item->data(kFieldRole).toString(), item->checkState() == Qt::Checked);
}

void TFrm_Kolon_Ayarla::cxButton1Click()
{
    close();
}

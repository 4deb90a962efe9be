/*
 * A tool window over a DataGrid that lists the grid's columns in their current order, each as a
 * checkable item. Ticking an item calls setColumnVisible. The grid's columnsChanged signal
 * rebuilds the list, so two flags guard the round trip: m_filling ignores itemChanged raised while
 * items are being created, and m_applying skips the rebuild that the box's own setColumnVisible
 * call triggers.
 */
#include "ColumnCustomizationBox.h"

#include "DataGrid.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace grid {

// The window is parented to the grid as a Qt::Tool window, so it is destroyed together with the
// grid.
ColumnCustomizationBox::ColumnCustomizationBox(DataGrid *grid)
    : QWidget(grid, Qt::Tool), m_grid(grid), m_list(new QListWidget(this))
{
    setObjectName(QStringLiteral("columnCustomization"));
    setWindowTitle(QStringLiteral("Sütun Göster/Gizle"));
    m_list->setObjectName(QStringLiteral("columnList"));
    auto *close = new QPushButton(QStringLiteral("Kapat"), this);
    close->setObjectName(QStringLiteral("closeButton"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Gösterilecek sütunları işaretleyiniz:"), this));
    layout->addWidget(m_list);
    layout->addWidget(close, 0, Qt::AlignRight);
    resize(240, 360);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    connect(m_list, &QListWidget::itemChanged, this, &ColumnCustomizationBox::itemChanged);
    connect(grid, &DataGrid::columnsChanged, this, &ColumnCustomizationBox::refresh);
    refresh();
}

void ColumnCustomizationBox::refresh()
{
    if (m_applying)
        return; // our own tick: the list is already right
    m_filling = true;
    m_list->clear();
    for (const QString &field : m_grid->columnOrder()) {
        const Column &c = m_grid->column(field);
        // A column without a caption (an icon column) is listed by its field.
        const QString caption = c.caption.trimmed();
        auto *item = new QListWidgetItem(caption.isEmpty() ? c.field : caption, m_list);
        // The field, not the shown caption, is kept for itemChanged, because a caption can be
        // empty and then the field is shown in its place.
        item->setData(Qt::UserRole, c.field);
        // The item is not selectable; it acts only as a check box.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(m_grid->isColumnVisible(field) ? Qt::Checked : Qt::Unchecked);
    }
    m_filling = false;
}

void ColumnCustomizationBox::itemChanged(QListWidgetItem *item)
{
    if (m_filling)
        return;
    m_applying = true;
    m_grid->setColumnVisible(item->data(Qt::UserRole).toString(), item->checkState() == Qt::Checked);
    m_applying = false;
}

} // namespace grid

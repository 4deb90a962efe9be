/*
 * Shows the rows of a group dataset as a QTreeWidget and keeps the dataset's current row in step
 * with the selected node. rebuild reads every row by position, makes one item per row that carries
 * its key under kIdRole, and then hangs each item under its parent's item. While rebuild runs,
 * m_rebuilding keeps followSelection and nameEdited quiet, because clearing, filling and selecting
 * the tree fire the same signals a user would. Call setDataset before rebuild. Call
 * setNamesEditable before rebuild too, or existing items keep their old flags.
 */
#include "GroupTree.h"

#include "Db.h"

#include <QApplication>
#include <QHash>
#include <QHeaderView>
#include <QStyle>

namespace accounts {

namespace {
// The group key is stored under this role of column 0, and groupOf reads it back from there.
constexpr int kIdRole = Qt::UserRole + 1;
}

GroupTree::GroupTree(QWidget *parent) : QTreeWidget(parent)
{
    setColumnCount(1);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformRowHeights(true);
    header()->setStretchLastSection(true);
    connect(this, &QTreeWidget::currentItemChanged, this, [this] { followSelection(); });
    // itemChanged also fires while rebuild sets text, data and icons, so the guard keeps those
    // changes from being reported as edits.
    connect(this, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item, int) {
        if (!m_rebuilding)
            Q_EMIT nameEdited(groupOf(item), item->text(0));
    });
}

void GroupTree::setNamesEditable(bool editable)
{
    // Only the triggers change here. Items get Qt::ItemIsEditable in rebuild, and only when the
    // triggers are not NoEditTriggers at that moment.
    setEditTriggers(editable ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                   QAbstractItemView::SelectedClicked
                             : QAbstractItemView::NoEditTriggers);
}

qint64 GroupTree::groupOf(const QTreeWidgetItem *item)
{
    // A null item gives -1. An item without the role gives 0, because an invalid QVariant converts
    // to 0.
    return item ? item->data(0, kIdRole).toLongLong() : -1;
}

QTreeWidgetItem *GroupTree::itemFor(qint64 groupId) const
{
    // Walks every item depth first and returns the first whose key matches. The const_cast is
    // there because the iterator takes a non-const tree.
    for (QTreeWidgetItemIterator it(const_cast<GroupTree *>(this)); *it; ++it)
        if (groupOf(*it) == groupId)
            return *it;
    return nullptr;
}

std::optional<qint64> GroupTree::focusedGroup() const
{
    if (!currentItem())
        return std::nullopt;
    return groupOf(currentItem());
}

void GroupTree::rebuild()
{
    // Set before clear(), because clearing changes the current item and would otherwise reach
    // followSelection.
    m_rebuilding = true;
    clear();
    // With no dataset, or a closed one, the tree stays empty.
    if (m_groups && m_groups->isActive()) {
        const int rows = m_groups->recordCount();
        const int idColumn = m_groups->fieldIndex(QStringLiteral("PR_ID"));
        const int parentColumn = m_groups->fieldIndex(QStringLiteral("PR_PARENT"));
        const int nameColumn = m_groups->fieldIndex(QStringLiteral("PR_NAME"));
        struct Node
        {
            qint64 id, parent;
            QTreeWidgetItem *item;
        };
        std::vector<Node> nodes;
        QHash<qint64, QTreeWidgetItem *> items;
        const QIcon folder = style()->standardIcon(QStyle::SP_DirIcon);
        for (int row = 0; row < rows; ++row) {
            const qint64 id = db::values::toInt64(m_groups->rowValue(row, idColumn));
            const QVariant parentValue = m_groups->rowValue(row, parentColumn);
            auto *item = new QTreeWidgetItem({db::values::toText(m_groups->rowValue(row, nameColumn))});
            item->setData(0, kIdRole, id);
            item->setIcon(0, folder);
            if (editTriggers() != QAbstractItemView::NoEditTriggers)
                item->setFlags(item->flags() | Qt::ItemIsEditable);
            // With duplicate keys the later row replaces the earlier one in the hash, so children
            // attach to the last row that has that key.
            items.insert(id, item);
            // A null PR_PARENT becomes -1, so a null parent and a stored -1 both make a
            // first-level node.
            nodes.push_back({id, db::values::isNull(parentValue) ? -1 : db::values::toInt64(parentValue), item});
        }
        // Siblings in the order of their keys, whatever order the rows came in.
        std::sort(nodes.begin(), nodes.end(), [](const Node &a, const Node &b) { return a.id < b.id; });
        for (const Node &node : nodes) {
            // A parent key that is missing from the hash gives nullptr, so that node goes to the
            // first level.
            QTreeWidgetItem *parentItem = node.parent == -1 ? nullptr : items.value(node.parent);
            // Walks up from the chosen parent. Example: A(1) has parent B and B(2) has parent A. A
            // is placed under B first. For B, the walk meets B itself through A's parent, so B
            // goes to the first level and A stays under it.
            for (QTreeWidgetItem *p = parentItem; p; p = p->parent())
                if (p == node.item)
                    parentItem = nullptr; // a loop in the data: show it flat rather than lose it
            if (parentItem)
                parentItem->addChild(node.item);
            else
                addTopLevelItem(node.item);
        }
        expandAll();
        // Selects the dataset's current row. If its key has no item, itemFor returns nullptr and
        // the selection is cleared.
        if (!m_groups->isEmpty())
            setCurrentItem(itemFor(db::values::toInt64(m_groups->value(QStringLiteral("PR_ID")))));
    }
    m_rebuilding = false;
}

void GroupTree::followSelection()
{
    // Skips dataset moves while rebuilding and when there is nothing to follow.
    if (m_rebuilding || !m_groups || !m_groups->isActive() || !currentItem())
        return;
    const qint64 id = groupOf(currentItem());
    // locate runs only when the dataset is not already on that key, so reselecting the current
    // group leaves the dataset where it is.
    if (db::values::toInt64(m_groups->value(QStringLiteral("PR_ID"))) != id)
        m_groups->locate(QStringLiteral("PR_ID"), id);
}

} // namespace accounts

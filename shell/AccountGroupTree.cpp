/*
 * Shows the account group list as a tree and keeps the list's current row and the tree's current
 * item in step. `rebuild` reads `PR_ID`, `PR_PARENT` and `PR_NAME` from every row, makes one item
 * per row, hangs each item under its parent's item when there is one, and then selects the
 * dataset's current row. The `m_rebuilding` flag stops the selection changes that `rebuild` causes
 * from moving the dataset. `followSelection`, run on each `currentItemChanged`, locates the chosen
 * key in the dataset; `selectGroup` works the other way, for callers that have moved the dataset.
 */
#include "AccountGroupTree.h"
#include "ShellIcons.h"

#include "Db.h"

#include <QHash>
#include <QHeaderView>

namespace {
// Each item stores its group key under this role; `itemFor` and `followSelection` read it back.
constexpr int kIdRole = Qt::UserRole + 1;
}

AccountGroupTree::AccountGroupTree(QWidget *parent) : QTreeWidget(parent)
{
    setObjectName(QStringLiteral("cxDBTreeList1"));
    setColumnCount(1);
    setHeaderLabels({QStringLiteral(" Cari Gruplar")});
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformRowHeights(true);
    header()->setStretchLastSection(true);
    connect(this, &QTreeWidget::currentItemChanged, this, [this] { followSelection(); });
}

QTreeWidgetItem *AccountGroupTree::itemFor(qint64 groupId) const
{
    // A linear search over every item in the tree. The `const_cast` is there only because the
    // iterator needs a non-const tree.
    for (QTreeWidgetItemIterator it(const_cast<AccountGroupTree *>(this)); *it; ++it)
        if ((*it)->data(0, kIdRole).toLongLong() == groupId)
            return *it;
    return nullptr;
}

void AccountGroupTree::rebuild(db::Dataset *groups)
{
    // Kept for `followSelection`, which moves this dataset when the user picks a group.
    m_groups = groups;
    // `clear` and `setCurrentItem` emit `currentItemChanged`; the flag makes `followSelection`
    // ignore those signals until the rebuild ends.
    m_rebuilding = true;
    clear();
    if (groups && groups->isActive()) {
        const int rows = groups->recordCount();
        const int idColumn = groups->fieldIndex(QStringLiteral("PR_ID"));
        const int parentColumn = groups->fieldIndex(QStringLiteral("PR_PARENT"));
        const int nameColumn = groups->fieldIndex(QStringLiteral("PR_NAME"));
        QHash<qint64, QTreeWidgetItem *> items;
        QVector<std::pair<QTreeWidgetItem *, qint64>> withParent;
        for (int row = 0; row < rows; ++row) {
            const qint64 id = db::values::toInt64(groups->rowValue(row, idColumn));
            const QVariant parentValue = groups->rowValue(row, parentColumn);
            auto *item = new QTreeWidgetItem({db::values::toText(groups->rowValue(row, nameColumn))});
            item->setData(0, kIdRole, id);
            item->setIcon(0, ShellIcons::treeNode(12)); // a folder
            items.insert(id, item);
            // A null parent becomes -1, so null and -1 both put the group on the first level.
            const qint64 parentId = db::values::isNull(parentValue) ? -1 : db::values::toInt64(parentValue);
            withParent.append({item, parentId});
        }
        // Rows come in key order, so children keep that order under their parents. A parent
        // that does not exist (or the group itself) puts the group on the first level.
        for (const auto &[item, parentId] : withParent) {
            // `items.value` gives null for a parent key that is not in the list.
            QTreeWidgetItem *parentItem = parentId == -1 ? nullptr : items.value(parentId);
            // Walks up from the proposed parent. Example: A has parent B and B has parent A. A is
            // placed under B first, since B has no parent yet. When B's turn comes, the walk from
            // A reaches B itself, so B goes on the first level with A beneath it.
            for (QTreeWidgetItem *p = parentItem; p; p = p->parent())
                if (p == item)
                    parentItem = nullptr; // a loop in the data: show it flat rather than lose it
            if (parentItem)
                parentItem->addChild(item);
            else
                addTopLevelItem(item);
        }
        expandAll();
        // Selects the dataset's current row. If that key has no item, `setCurrentItem(nullptr)`
        // leaves nothing selected.
        if (!groups->isEmpty())
            setCurrentItem(itemFor(db::values::toInt64(groups->value(QStringLiteral("PR_ID")))));
    }
    m_rebuilding = false;
}

void AccountGroupTree::selectGroup(qint64 groupId)
{
    if (QTreeWidgetItem *item = itemFor(groupId))
        setCurrentItem(item);
}

void AccountGroupTree::followSelection()
{
    // Does nothing during a rebuild, without a dataset, with the dataset closed, or when no item
    // is current.
    if (m_rebuilding || !m_groups || !m_groups->isActive() || !currentItem())
        return;
    const qint64 id = currentItem()->data(0, kIdRole).toLongLong();
    // `locate` is skipped when the row is already current. `AccountsPage` answers the dataset's
    // `afterScroll` by calling `selectGroup`, so moving the dataset needlessly would just come
    // back here.
    if (db::values::toInt64(m_groups->value(QStringLiteral("PR_ID"))) != id)
        m_groups->locate(QStringLiteral("PR_ID"), id);
}

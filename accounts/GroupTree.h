#pragma once
// A tree of account groups over a dataset of CARI_GRUP rows (PR_ID,
// PR_PARENT, PR_NAME): groups without a parent, with -1 or with a parent that
// does not exist form the first level; siblings follow PR_ID. Choosing a node
// makes its row the dataset's current one, so details of the dataset follow.
// Names may be edited in place when the tree is editable; the window decides
// what an edited name does (nameEdited).

#include <QTreeWidget>

#include <optional>

namespace db {
class Dataset;
}

namespace accounts {

class GroupTree : public QTreeWidget
{
    Q_OBJECT
public:
    explicit GroupTree(QWidget *parent = nullptr);

    void setDataset(db::Dataset *groups) { m_groups = groups; }
    db::Dataset *dataset() const { return m_groups; }
    void setNamesEditable(bool editable);

    // Rebuilds the tree from every row of the dataset and selects its current row.
    void rebuild();
    QTreeWidgetItem *itemFor(qint64 groupId) const;
    // The group of the focused node; empty when none is focused.
    std::optional<qint64> focusedGroup() const;
    static qint64 groupOf(const QTreeWidgetItem *item);

Q_SIGNALS:
    void nameEdited(qint64 groupId, const QString &name);

private:
    void followSelection();

    db::Dataset *m_groups = nullptr;
    bool m_rebuilding = false;
};

} // namespace accounts

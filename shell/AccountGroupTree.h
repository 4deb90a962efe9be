#pragma once
// The account group tree of the accounts page: one column " Cari Gruplar"
// built from PR_ID / PR_PARENT of the group list (groups without a parent,
// or with -1, form the first level), in key order. Choosing a group moves the
// group list's current row, which makes the account list follow it.

#include <QTreeWidget>

namespace db {
class Dataset;
}

class AccountGroupTree : public QTreeWidget
{
    Q_OBJECT
public:
    explicit AccountGroupTree(QWidget *parent = nullptr);

    // Rebuilds the tree from every row of `groups` and selects its current row.
    void rebuild(db::Dataset *groups);
    // The item of a group key, or null.
    QTreeWidgetItem *itemFor(qint64 groupId) const;
    void selectGroup(qint64 groupId);

private:
    void followSelection();

    db::Dataset *m_groups = nullptr;
    bool m_rebuilding = false;
};

#pragma once

#include <QItemSelectionModel>

#include <functional>

namespace grid {

// The selection the grid's bands share. Before the current index goes to
// another place it asks `mayMoveTo`; when that says no (the row being left
// could not be stored) nothing moves, and a selection the same mouse press or
// key would make elsewhere is dropped as well.
class RowSelection : public QItemSelectionModel
{
    Q_OBJECT
public:
    using QItemSelectionModel::QItemSelectionModel;

    std::function<bool(const QModelIndex &target)> mayMoveTo;

    void setCurrentIndex(const QModelIndex &index, QItemSelectionModel::SelectionFlags command) override;
    void select(const QItemSelection &selection, QItemSelectionModel::SelectionFlags command) override;
    using QItemSelectionModel::select;

private:
    bool m_refused = false;
};

} // namespace grid

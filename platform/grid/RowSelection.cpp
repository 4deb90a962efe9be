#include "RowSelection.h"

namespace grid {

void RowSelection::setCurrentIndex(const QModelIndex &index, QItemSelectionModel::SelectionFlags command)
{
    m_refused = mayMoveTo && index != currentIndex() && !mayMoveTo(index);
    if (!m_refused)
        QItemSelectionModel::setCurrentIndex(index, command);
}

void RowSelection::select(const QItemSelection &selection, QItemSelectionModel::SelectionFlags command)
{
    // A view sets the current index first and selects after it (a click, a drag).
    if (m_refused && !selection.isEmpty() && !selection.contains(currentIndex()))
        return;
    QItemSelectionModel::select(selection, command);
}

} // namespace grid

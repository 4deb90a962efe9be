/*
 * Mirrors the view's current row onto the dataset's one-based record number, and the other way
 * round. currentChanged moves the dataset when the selection moves. followDataset moves the
 * selection when the dataset scrolls, is reset, or gains or loses rows. m_busy stops each
 * direction from echoing the other, because setting the record number fires afterScroll, which
 * calls followDataset.
 */
#include "CurrentRowLink.h"

#include "Dataset.h"
#include "DatasetModel.h"

#include <QItemSelectionModel>
#include <QScopedValueRollback>

namespace grid {

CurrentRowLink::CurrentRowLink(DatasetModel *model, QItemSelectionModel *selection, QObject *parent)
    : QObject(parent), m_model(model), m_selection(selection)
{
    connect(selection, &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) { currentChanged(current); });
    // The column is remembered so that, when no index is current after a reset, the row is focused
    // again in the column the user was in.
    connect(selection, &QItemSelectionModel::currentChanged, this, [this](const QModelIndex &current) {
        if (current.isValid())
            m_lastColumn = current.column();
    });
    // After a reset or a removal the view has lost or moved its current row; the dataset knows where it is.
    connect(model, &QAbstractItemModel::modelReset, this, &CurrentRowLink::followDataset);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &CurrentRowLink::followDataset);
    connect(model, &QAbstractItemModel::rowsInserted, this, &CurrentRowLink::followDataset);
    // A reset may bring a different dataset. Its afterScroll connection replaces the old dataset's
    // one.
    connect(model, &QAbstractItemModel::modelReset, this, &CurrentRowLink::attachDataset);
    attachDataset();
}

void CurrentRowLink::attachDataset()
{
    disconnect(m_scrollConnection);
    if (db::Dataset *ds = m_model->dataset())
        m_scrollConnection = connect(ds, &db::Dataset::afterScroll, this, &CurrentRowLink::followDataset);
}

void CurrentRowLink::currentChanged(const QModelIndex &current)
{
    db::Dataset *ds = m_model->dataset();
    if (m_busy || !ds || !ds->isActive() || !current.isValid())
        return;
    // Sorting reorders display rows, so the model maps each one to a zero-based dataset row. recNo
    // is one-based: a display row that maps to dataset row 4 is record 5.
    const int row = m_model->datasetRow(current.row());
    if (row < 0 || ds->recNo() == row + 1)
        return;
    QScopedValueRollback guard(m_busy, true);
    ds->setRecNo(row + 1);
}

void CurrentRowLink::followDataset()
{
    db::Dataset *ds = m_model->dataset();
    if (m_busy)
        return;
    QScopedValueRollback guard(m_busy, true);
    const int shown = (ds && ds->isActive()) ? m_model->displayRow(ds->recNo() - 1) : -1;
    // This runs when there is no active dataset or its record has no display row. The current
    // index is cleared only when the grid has no rows at all; otherwise it stays where it is.
    if (shown < 0) {
        if (m_model->rowCount() == 0)
            m_selection->clearCurrentIndex();
        return;
    }
    const QModelIndex current = m_selection->currentIndex();
    if (current.isValid() && current.row() == shown)
        return;
    int column = current.isValid() ? current.column() : m_lastColumn;
    // A remembered column beyond the model's columns is dropped. The fallback order is then
    // defaultColumn, and finally column 0.
    if (column >= m_model->columnCount())
        column = -1;
    if (column < 0 && defaultColumn)
        column = defaultColumn();
    const QModelIndex target = m_model->index(shown, std::max(0, column));
    m_selection->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

} // namespace grid

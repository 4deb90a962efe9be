#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class QItemSelectionModel;
class QModelIndex;

namespace grid {

class DatasetModel;

// Keeps the grid's current row and the dataset's record number in step:
// moving in the grid moves the dataset (so code reading the dataset's fields
// sees the focused row), and the dataset moving (locate, insert, a re-read)
// moves the grid.
class CurrentRowLink : public QObject
{
    Q_OBJECT
public:
    CurrentRowLink(DatasetModel *model, QItemSelectionModel *selection, QObject *parent = nullptr);

    // The column a row gets focused in when no column is current yet.
    std::function<int()> defaultColumn;

    // Follows the dataset now; the grid calls this after it changed its rows.
    void followDataset();

private:
    void attachDataset();
    void currentChanged(const QModelIndex &current);

    DatasetModel *m_model;
    QItemSelectionModel *m_selection;
    QMetaObject::Connection m_scrollConnection;
    int m_lastColumn = -1;
    bool m_busy = false;
};

} // namespace grid

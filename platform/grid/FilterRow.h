#pragma once

#include "Dataset.h"

#include <QHash>
#include <QObject>
#include <QPointer>

class QLineEdit;

namespace grid {

class DatasetModel;
class GridHeader;

// The row of entries under the column captions. What is typed applies at
// once: a row passes when, for every entry, the column's displayed text
// contains it, ignoring case the Turkish way (I/ı and İ/i are different
// letters). The condition is handed out as a dataset filter, so every
// reader of the dataset sees only the rows the grid shows.
class FilterRow : public QObject
{
    Q_OBJECT
public:
    explicit FilterRow(DatasetModel *model, QObject *parent = nullptr);
    ~FilterRow() override;

    // An entry for a filterable model column, inside the header of its band.
    void addColumn(int column, GridHeader *header);
    void setVisible(bool visible);
    bool isVisible() const { return m_visible; }
    // Height the headers reserve for the entries.
    int rowHeight() const;

    QLineEdit *editor(int column) const;
    QString text(int column) const;
    void setText(int column, const QString &text);
    bool isEmpty() const;
    // Empties every entry; emits changed() once.
    void clear();

    // The dataset condition for the current entries; empty when nothing is typed.
    db::Dataset::RowFilter predicate() const;

    // Puts the entries over their columns again (after a resize, move or scroll).
    void layoutEditors();

Q_SIGNALS:
    void changed();
    // Down in an entry: the user wants to go on in the rows.
    void leaveDown();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    DatasetModel *m_model;
    // The entries live in the headers; a header that goes takes its entries along.
    QHash<int, QPointer<QLineEdit>> m_editors;
    QHash<int, QPointer<GridHeader>> m_headers;
    bool m_visible = true;
    bool m_clearing = false;
};

} // namespace grid

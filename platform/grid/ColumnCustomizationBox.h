#pragma once

#include <QWidget>

class QListWidget;
class QListWidgetItem;

namespace grid {

class DataGrid;

// "Sütun Göster/Gizle": a small tool window listing the grid's columns in
// their order, each with a check box that shows or hides it at once.
class ColumnCustomizationBox : public QWidget
{
    Q_OBJECT
public:
    explicit ColumnCustomizationBox(DataGrid *grid);

    QListWidget *list() const { return m_list; }
    // Reads the columns and their visibility from the grid again.
    void refresh();

private:
    void itemChanged(QListWidgetItem *item);

    DataGrid *m_grid;
    QListWidget *m_list;
    bool m_filling = false;
    bool m_applying = false;
};

} // namespace grid

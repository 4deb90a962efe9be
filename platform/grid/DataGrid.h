#pragma once

#include "Column.h"
#include "DatasetModel.h"
#include "FooterValues.h"
#include "Sheet.h"

#include <QFrame>
#include <QPointer>
#include <QTimer>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

class QItemSelectionModel;
class QLineEdit;
class QMenu;

namespace db {
class Dataset;
}

namespace grid {

class BandArea;
class BandView;
class ColumnCustomizationBox;
class CurrentRowLink;
class FilterRow;
class IncrementalSearch;
class RowSelection;

// The data grid every list of the program uses: the rows of a dataset in
// three bands of columns (fixed left, scrolling middle, fixed right), a
// filter row that filters the dataset itself, a footer with counts and
// sums, sorting by header clicks, incremental search, a stored column
// layout, a box to show and hide columns, and export to a spreadsheet file.
// The grid's current row is the dataset's current record.
//
// An editable grid lets the user change cells in place (F2, typing, a click on
// the current cell). Changes go into the dataset's current record, which is
// stored (posted, within the dataset's transaction) when the grid leaves the
// row or the window calls postEdits(); Escape drops an editor's text, and a
// second Escape the row's changes. A row that cannot be stored keeps the grid
// and the dataset where they are. The grid never adds or deletes rows.
class DataGrid : public QFrame
{
    Q_OBJECT
public:
    explicit DataGrid(QWidget *parent = nullptr);
    ~DataGrid() override;

    // --- columns: the order, widths and visibility given here are the design layout
    void setColumns(const QVector<Column> &columns);
    int columnCount() const { return int(m_columns.size()); }
    // By field or by the column's object name; -1 when unknown.
    int columnIndex(const QString &name) const;
    const Column &column(const QString &name) const;
    void setColumnCaption(const QString &name, const QString &caption);
    // A new number format for a column (its footer sum follows when it has one): the
    // cells show it at once, without a re-read.
    void setColumnFormat(const QString &name, const QString &format);
    void setColumnVisible(const QString &name, bool visible);
    bool isColumnVisible(const QString &name) const;
    void setColumnWidth(const QString &name, int width);
    int columnWidth(const QString &name) const;
    // Widths that show a text whole: in a cell of this grid, and in a footer cell.
    int cellWidthFor(const QString &text) const;
    int footerWidthFor(const QString &text) const;
    // Moves a column to `position` among the columns of its band.
    void moveColumn(const QString &name, int position);
    int columnPosition(const QString &name) const;
    // Fields of every column, hidden ones too, band by band in their order on screen.
    QStringList columnOrder() const;
    // Fields of the visible columns in their order on screen.
    QStringList visibleColumns() const;

    // --- data
    void setDataset(db::Dataset *dataset);
    db::Dataset *dataset() const;
    DatasetModel *model() const { return m_model; }
    BandView *bandView(Band band) const;
    int currentRow() const;
    void setCurrentRow(int row);
    // Dataset row numbers in the order the grid shows them, for sums that follow the screen.
    QVector<int> displayedOrder() const { return m_model->displayedOrder(); }

    // --- in-place editing (off by default; see Column::readOnly, pickList, editorFactory)
    void setEditable(bool editable);
    bool isEditable() const;
    // Commits an open cell editor and stores the row being edited. On a database
    // error the server's message is shown, the row stays in edit and current, and
    // the answer is false. Windows call it before their commands.
    bool postEdits();
    // The cell editor open now, or null.
    QWidget *cellEditor() const;
    // Makes a cell current and opens its editor with the whole text selected
    // (a row's first cell after the window added the row); false when the
    // cell takes no editor.
    bool editCell(int row, const QString &name);
    // Enter moves to the next cell of the row as Tab does, from the last cell
    // to the first of the next row, instead of activating the row (edit windows).
    void setEnterMovesToNextCell(bool on) { m_enterMovesNext = on; }
    bool enterMovesToNextCell() const { return m_enterMovesNext; }
    // A narrow strip left of the rows marking the current row, and whether it is being edited.
    void setRowIndicatorVisible(bool visible);
    bool isRowIndicatorVisible() const;

    // --- filter row ("Filtreleme İptal" is clearFilter)
    void setFilterRowVisible(bool visible);
    bool isFilterRowVisible() const;
    void setFilterText(const QString &name, const QString &text);
    QString filterText(const QString &name) const;
    QLineEdit *filterEditor(const QString &name) const;
    // Puts the cursor into a column's filter entry (the column scrolls into view).
    void focusFilter(const QString &name);
    void clearFilter();

    // --- sorting ("Sıralama İptal" is clearSorting)
    // Sorts by one column, or adds it to the sort columns.
    void sortBy(const QString &name, Qt::SortOrder order = Qt::AscendingOrder, bool add = false);
    QVector<QPair<QString, Qt::SortOrder>> sorting() const;
    void clearSorting();

    // --- footer
    // Runs after every summary calculation; the window may set its own footer cells.
    std::function<void(FooterValues &)> afterSummary;
    void setFooterVisible(bool visible);
    bool isFooterVisible() const;
    // Brings outstanding summaries up to date first (fetching every row if needed).
    const FooterValues &footerValues();
    QString footerText(const QString &name);
    void updateSummaries();

    // --- incremental search
    void setSearchTimeout(int ms);
    QString searchText() const;

    // --- menus: shown on right click; contextMenuRequested is emitted either way
    void setContextMenu(QMenu *menu);
    QMenu *contextMenu() const;

    // --- layout: column order, widths, visibility and sort order (filters are not kept)
    QVariantMap saveLayout() const;
    // False, with the grid untouched, for a map that is not a layout of this grid's kind.
    bool restoreLayout(const QVariantMap &layout);
    // Throws std::runtime_error when the file cannot be written.
    void storeLayout(const QString &path) const;
    // A missing or unreadable file leaves the layout as it is.
    bool restoreLayout(const QString &path);

    // "Sütun Göster/Gizle"
    ColumnCustomizationBox *showCustomization();
    ColumnCustomizationBox *customizationBox() const;

    // --- export ("Excel'e Aktar"): every row that passes the filter, visible columns, in the order shown
    sheet::Table exportTable();
    void exportToFile(const QString &path);
    // Asks for the file, proposing the export name and today's date, writes it and
    // says where; false when the user cancels (nothing is written).
    bool exportWithDialog(QWidget *parent = nullptr);
    // The list's name in proposed file names ("Cari Hesaplar"); without one, the window's title.
    void setExportName(const QString &name) { m_exportName = name; }
    QString proposedExportFile(QWidget *parent = nullptr) const;
    // Stands in for the save dialog when set (tests): the path, or empty for Cancel.
    static std::function<QString()> exportFileChooser;

Q_SIGNALS:
    // Double click on a row, or Enter on the current row.
    void rowActivated();
    void contextMenuRequested(const QPoint &globalPos);
    void currentRowChanged(int row);
    void columnsChanged();
    void filterChanged();
    void sortingChanged();
    void summariesUpdated();

private:
    void connectView(BandView *view);
    void configureColumns();
    int fittingWidth(const Column &column) const;
    void arrangeBand(Band band, const QVector<int> &ordered);
    QVector<int> bandColumns(Band band) const;
    BandView *viewOf(int column) const;
    void updateSortMarks();
    void headerClicked(int column, Qt::KeyboardModifiers modifiers);
    void applyFilter();
    void scheduleSummaries();
    void summaryStep();
    bool findPrefix(const QString &prefix);
    bool handleKey(BandView *view, QKeyEvent *event);
    bool mayMoveTo(const QModelIndex &target);
    bool settleEdits();
    void updateRowIndicator();
    void currentIndexChanged(const QModelIndex &current, const QModelIndex &previous);
    void bandFocused(BandView *view);
    void showContextMenu(BandView *view, const QPoint &pos);
    int searchColumn() const;
    int firstFocusableColumn(std::optional<Band> band = std::nullopt) const;
    int neighbourColumn(int column, int step) const;
    QVector<int> focusableColumnsInOrder() const;

    DatasetModel *m_model;
    RowSelection *m_selection;
    BandArea *m_bands;
    FilterRow *m_filterRow = nullptr;
    CurrentRowLink *m_link = nullptr;
    std::unique_ptr<IncrementalSearch> m_search;
    QVector<Column> m_columns;
    QPointer<db::Dataset> m_dataset;
    QList<QMetaObject::Connection> m_datasetConnections;
    bool m_filterSet = false;
    bool m_filterVisible = true;
    FooterValues m_footer;
    bool m_footerDirty = false;
    QTimer m_summaryTimer;
    QPointer<QMenu> m_contextMenu;
    QPointer<ColumnCustomizationBox> m_customization;
    QString m_exportName;
    bool m_adjustingCurrent = false;
    bool m_enterMovesNext = false;
    void moveToNextCell();
};

} // namespace grid

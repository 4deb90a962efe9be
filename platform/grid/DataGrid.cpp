/*
 * A data-aware grid widget built from three band views over one DatasetModel, adding a filter row,
 * a footer of summaries, incremental search, optional in-place editing, layout saving and
 * spreadsheet export. m_columns holds the declared Columns, indexed like the model's columns.
 * Every band's header contains every column but hides those of the other bands, so one logical
 * index names the same column in all views. CurrentRowLink keeps the selection and the dataset
 * record in step, while mayMoveTo and settleEdits store an edited row before the selection leaves
 * it or before sorting or filtering rebuilds the rows. Footer sums come from a zero-interval timer
 * that first fetches the remaining rows in slices.
 */
#include "DataGrid.h"

#include "BandArea.h"
#include "BandView.h"
#include "BusyCursor.h"
#include "ColumnCustomizationBox.h"
#include "CurrentRowLink.h"
#include "Dataset.h"
#include "DbError.h"
#include "ExportFile.h"
#include "FilterRow.h"
#include "GridExport.h"
#include "GridHeader.h"
#include "IncrementalSearch.h"
#include "LayoutFile.h"
#include "LayoutMap.h"
#include "MessageBox.h"
#include "NumberFormat.h"
#include "RowIndicator.h"
#include "RowSelection.h"
#include "Summaries.h"
#include "Values.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace grid {

// When set, exportWithDialog takes its path from this function instead of showing a file dialog.
// An empty result exports nothing.
std::function<QString()> DataGrid::exportFileChooser;

namespace {

// Rows fetched per turn of the event loop while the footer waits for all of them.
constexpr int kBackgroundFetch = 5000;

// A key that types a character: it opens the editor of an editable cell.
bool typesCharacter(const QKeyEvent *event)
{
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const QString text = event->text();
    // Escape, Tab and other control characters are not printable, so they never open an editor.
    return !text.isEmpty() && text.at(0).isPrint();
}

} // namespace

DataGrid::DataGrid(QWidget *parent)
    : QFrame(parent), m_model(new DatasetModel(this)), m_selection(new RowSelection(m_model, this)),
      m_bands(new BandArea(m_model, m_selection, this))
{
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Sunken);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_bands);
    for (BandView *view : m_bands->views())
        connectView(view);
    // The footer reads m_footer through this callback, so updateSummaries only has to replace the
    // value and repaint the footers.
    m_bands->setFooterSource([this]() -> const FooterValues & { return m_footer; });
    // This first, empty filter row keeps m_filterRow non-null until setColumns replaces it.
    m_filterRow = new FilterRow(m_model, this);
    m_link = new CurrentRowLink(m_model, m_selection, this);
    m_link->defaultColumn = [this] { return firstFocusableColumn(); };
    // mayMoveTo is asked before the selection moves. A false answer keeps the current row.
    m_selection->mayMoveTo = [this](const QModelIndex &target) { return mayMoveTo(target); };
    // The left band's indicator shows the editing mark while the dataset is in Edit or Insert.
    // updateRowIndicator repaints it when that state changes.
    m_bands->view(Band::Left)->rowIndicator()->editing = [this] {
        return m_dataset && (m_dataset->state() == db::DatasetState::Edit || m_dataset->state() == db::DatasetState::Insert);
    };
    // The search calls findPrefix with the whole prefix typed so far.
    m_search = std::make_unique<IncrementalSearch>([this](const QString &prefix) { return findPrefix(prefix); });
    // Focus given to the grid itself goes to the middle band.
    setFocusProxy(m_bands->view(Band::Middle));

    connect(m_selection, &QItemSelectionModel::currentChanged, this, &DataGrid::currentIndexChanged);
    connect(m_model, &DatasetModel::sortingChanged, this, [this] {
        updateSortMarks();
        Q_EMIT sortingChanged();
    });
    // Whatever changes the rows changes the footer.
    m_summaryTimer.setSingleShot(true);
    // With an interval of 0 the timer fires on the next pass of the event loop, so a burst of
    // model signals leads to one summary pass.
    m_summaryTimer.setInterval(0);
    connect(&m_summaryTimer, &QTimer::timeout, this, &DataGrid::summaryStep);
    connect(m_model, &QAbstractItemModel::modelReset, this, &DataGrid::scheduleSummaries);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &DataGrid::scheduleSummaries);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, &DataGrid::scheduleSummaries);
    connect(m_model, &QAbstractItemModel::dataChanged, this, &DataGrid::scheduleSummaries);
}

DataGrid::~DataGrid()
{
    // The parts outlive this object's own members while QWidget takes them down; they
    // must not call back into it on their way out.
    for (BandView *view : m_bands->views()) {
        view->header()->disconnect(this);
        view->disconnect(this);
    }
    m_selection->disconnect(this);
    // These callbacks capture this. Clearing them keeps the parts that outlive the grid's members
    // from calling into it.
    m_selection->mayMoveTo = nullptr;
    m_bands->view(Band::Left)->rowIndicator()->editing = nullptr;
    m_model->disconnect(this);
    for (const auto &c : std::as_const(m_datasetConnections))
        disconnect(c);
    // The dataset usually outlives its windows; it must not keep this grid's filter.
    if (m_dataset && m_filterSet) {
        // The model lets go of the dataset first, so it does not follow the dataset while the
        // filter is being removed.
        m_model->setDataset(nullptr);
        try {
            m_dataset->clearFilter();
        } catch (const db::DbError &) {
            // A row left in edit that cannot be stored keeps the (self-contained)
            // filter; the window deals with the row, a destructor cannot.
        }
    }
}

void DataGrid::connectView(BandView *view)
{
    view->keyHook = [this, view](QKeyEvent *event) { return handleKey(view, event); };
    view->neighbourColumn = [this](int column, int step) { return neighbourColumn(column, step); };
    connect(view, &BandView::focusEntered, this, [this, view] { bandFocused(view); });
    connect(view, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        if (index.isValid())
            Q_EMIT rowActivated();
    });
    connect(view, &QWidget::customContextMenuRequested, this, [this, view](const QPoint &pos) { showContextMenu(view, pos); });
    GridHeader *header = view->header();
    connect(header, &GridHeader::sectionClickedWith, this, &DataGrid::headerClicked);
    // Only a resize in the band that owns the column is kept. A size of 0 is ignored, so hiding a
    // section does not overwrite the remembered width.
    connect(header, &QHeaderView::sectionResized, this, [this, view](int column, int, int size) {
        if (column < m_columns.size() && m_columns[column].band == view->band() && size > 0)
            m_columns[column].width = size;
        m_bands->updateBandWidths();
        m_filterRow->layoutEditors();
    });
    // Dragging a section changes the column order that columnOrder and the customization box
    // report, so columnsChanged is emitted.
    connect(header, &QHeaderView::sectionMoved, this, [this] {
        m_filterRow->layoutEditors();
        Q_EMIT columnsChanged();
    });
    connect(header, &QHeaderView::geometriesChanged, this, [this] { m_filterRow->layoutEditors(); });
    connect(header, &GridHeader::resized, this, [this] { m_filterRow->layoutEditors(); });
}

// ---------------------------------------------------------------- columns

void DataGrid::setColumns(const QVector<Column> &columns)
{
    // New columns bring new, empty filter entries: the dataset must not keep the old condition.
    if (m_dataset && m_filterSet) {
        m_dataset->clearFilter();
        m_filterSet = false;
    }
    m_columns = columns;
    for (Column &c : m_columns) {
        // A missing or negative width falls back to 100 and is then widened to what the typical
        // text or a footer sum needs. For example, a declared 60 with a fitting width of 85
        // becomes 85.
        if (c.width <= 0)
            c.width = 100;
        c.width = std::max(c.width, fittingWidth(c));
    }
    m_model->setColumns(m_columns);
    // The filter row is rebuilt for the new columns, because the old row's editors were placed for
    // the old indices.
    delete m_filterRow;
    m_filterRow = new FilterRow(m_model, this);
    connect(m_filterRow, &FilterRow::changed, this, &DataGrid::applyFilter);
    // Leaving the filter row downwards gives the keyboard to the band that holds the search
    // column.
    connect(m_filterRow, &FilterRow::leaveDown, this, [this] {
        if (BandView *view = viewOf(searchColumn()))
            view->setFocus();
    });
    configureColumns();
    for (int i = 0; i < m_columns.size(); ++i) {
        // Computed columns have no dataset field to filter on, so they get no filter editor.
        if (m_columns[i].filterable && !m_columns[i].computedValue)
            m_filterRow->addColumn(i, viewOf(i)->header());
    }
    // This applies the remembered m_filterVisible state and height to the new filter row.
    setFilterRowVisible(m_filterVisible);
    updateSortMarks();
    Q_EMIT columnsChanged();
}

void DataGrid::configureColumns()
{
    for (BandView *view : m_bands->views()) {
        GridHeader *header = view->header();
        for (int i = 0; i < m_columns.size(); ++i) {
            // Each header first returns to the declared order, which undoes any moved sections.
            // Then each band shows only its own visible columns.
            header->moveSection(header->visualIndex(i), i); // design order
            const bool own = m_columns[i].band == view->band();
            if (own)
                view->setColumnWidth(i, m_columns[i].width);
            // Columns of other bands stay in this header but are hidden, which keeps logical
            // indices the same in every view.
            view->setColumnHidden(i, !own || !m_columns[i].visible);
        }
    }
    m_bands->updateBandWidths();
}

int DataGrid::cellWidthFor(const QString &text) const
{
    // The delegate keeps the style's focus frame margin (plus one) free on either side of
    // the text, the grid line takes a pixel of the column, and text is laid out in
    // fractions of a pixel: a column one pixel short of it shows the text elided.
    const BandView *view = m_bands->view(Band::Middle);
    const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    // For example, text 80.3 pixels wide with a style margin of 2 gives 81 + 2 × 3 + 2 = 89
    // pixels.
    return int(std::ceil(QFontMetricsF(view->font()).horizontalAdvance(text))) + 2 * margin + 2;
}

int DataGrid::footerWidthFor(const QString &text) const
{
    // A footer cell is drawn 3 pixels narrower than its column, with 4 pixels inside on either side.
    return int(std::ceil(QFontMetricsF(font()).horizontalAdvance(text))) + 3 + 2 * 4 + 1;
}

int DataGrid::fittingWidth(const Column &column) const
{
    int width = 0;
    if (!column.typicalText.isEmpty())
        width = cellWidthFor(column.typicalText);
    if (column.summary == Summary::Sum || column.footerAmount) {
        // A footer sum is laid out for nine digits before the decimals.
        constexpr db::Decimal largest(99999999999, 2);
        // An empty summaryFormat is measured with ",0.00". The wider of this and the typical
        // text's width is kept.
        width = std::max(width, footerWidthFor(ui::formatNumber(largest, column.summaryFormat.isEmpty() ? QStringLiteral(",0.00") : column.summaryFormat)));
    }
    return width;
}

BandView *DataGrid::bandView(Band band) const
{
    return m_bands->view(band);
}

int DataGrid::columnIndex(const QString &name) const
{
    return m_model->columnOf(name);
}

const Column &DataGrid::column(const QString &name) const
{
    static const Column none;
    const int i = columnIndex(name);
    // An unknown name yields a shared, default-constructed Column, so callers can read its fields
    // without checking the index first.
    return i < 0 ? none : m_columns[i];
}

BandView *DataGrid::viewOf(int column) const
{
    // An index of -1 or one past the columns gives no view.
    if (column < 0 || column >= m_columns.size())
        return nullptr;
    return m_bands->view(m_columns[column].band);
}

void DataGrid::setColumnCaption(const QString &name, const QString &caption)
{
    const int i = columnIndex(name);
    if (i < 0)
        return;
    m_columns[i].caption = caption;
    m_model->setCaption(i, caption);
    Q_EMIT columnsChanged();
}

void DataGrid::setColumnFormat(const QString &name, const QString &format)
{
    const int i = columnIndex(name);
    if (i < 0)
        return;
    m_columns[i].displayFormat = format;
    // A summed column's footer takes the new format as well, and the summaries are recomputed to
    // show it.
    if (m_columns[i].summary == Summary::Sum)
        m_columns[i].summaryFormat = format;
    m_model->setDisplayFormat(i, format);
    scheduleSummaries();
}

void DataGrid::setColumnVisible(const QString &name, bool visible)
{
    const int i = columnIndex(name);
    // An unknown name or an unchanged state emits nothing.
    if (i < 0 || m_columns[i].visible == visible)
        return;
    m_columns[i].visible = visible;
    BandView *view = viewOf(i);
    view->setColumnHidden(i, !visible);
    // The remembered width is applied again when the column reappears.
    if (visible)
        view->setColumnWidth(i, m_columns[i].width);
    m_bands->updateBandWidths();
    m_filterRow->layoutEditors();
    Q_EMIT columnsChanged();
}

bool DataGrid::isColumnVisible(const QString &name) const
{
    const int i = columnIndex(name);
    return i >= 0 && m_columns[i].visible;
}

void DataGrid::setColumnWidth(const QString &name, int width)
{
    const int i = columnIndex(name);
    if (i < 0 || width <= 0)
        return;
    m_columns[i].width = width;
    // A hidden column only remembers the width, and setColumnVisible applies it when the column is
    // shown.
    if (m_columns[i].visible)
        viewOf(i)->setColumnWidth(i, width);
}

int DataGrid::columnWidth(const QString &name) const
{
    const int i = columnIndex(name);
    return i < 0 ? 0 : m_columns[i].width;
}

// Returns the logical indices of one band's columns, hidden ones included, sorted by their current
// visual position in that band's header.
QVector<int> DataGrid::bandColumns(Band band) const
{
    QVector<int> columns;
    for (int i = 0; i < m_columns.size(); ++i) {
        if (m_columns[i].band == band)
            columns.append(i);
    }
    const GridHeader *header = m_bands->view(band)->header();
    std::sort(columns.begin(), columns.end(), [header](int a, int b) { return header->visualIndex(a) < header->visualIndex(b); });
    return columns;
}

void DataGrid::arrangeBand(Band band, const QVector<int> &ordered)
{
    GridHeader *header = m_bands->view(band)->header();
    // Each column in turn is moved to visual position k, so after the loop the first
    // ordered.size() positions follow ordered exactly.
    for (int k = 0; k < ordered.size(); ++k)
        header->moveSection(header->visualIndex(ordered[k]), k);
}

void DataGrid::moveColumn(const QString &name, int position)
{
    const int i = columnIndex(name);
    if (i < 0)
        return;
    QVector<int> ordered = bandColumns(m_columns[i].band);
    ordered.removeOne(i);
    // The position is clamped into the band: a negative value puts the column first, and anything
    // past the end puts it last.
    ordered.insert(std::clamp(position, 0, int(ordered.size())), i);
    arrangeBand(m_columns[i].band, ordered);
}

int DataGrid::columnPosition(const QString &name) const
{
    const int i = columnIndex(name);
    // The position counts within the column's own band, as moveColumn takes it.
    return i < 0 ? -1 : int(bandColumns(m_columns[i].band).indexOf(i));
}

QStringList DataGrid::columnOrder() const
{
    QStringList fields;
    // The order is left, middle, right band, each in its on-screen order, with hidden columns
    // included.
    for (Band band : {Band::Left, Band::Middle, Band::Right}) {
        for (int i : bandColumns(band))
            fields << m_columns[i].field;
    }
    return fields;
}

QStringList DataGrid::visibleColumns() const
{
    QStringList fields;
    for (const QString &field : columnOrder()) {
        if (isColumnVisible(field))
            fields << field;
    }
    return fields;
}

// ---------------------------------------------------------------- data

void DataGrid::setDataset(db::Dataset *dataset)
{
    // Setting the same dataset again keeps its filter and connections untouched.
    if (m_dataset == dataset)
        return;
    // The previous dataset gets its rows back without this grid's filter before it is let go.
    if (m_dataset && m_filterSet)
        m_dataset->clearFilter();
    m_filterSet = false;
    for (const auto &c : std::as_const(m_datasetConnections))
        disconnect(c);
    m_datasetConnections.clear();
    m_dataset = dataset;
    if (dataset) {
        // The indicator's pencil comes and goes with the dataset's state.
        for (auto signal : {&db::Dataset::afterEdit, &db::Dataset::afterInsert, &db::Dataset::afterPost,
                            &db::Dataset::afterCancel})
            m_datasetConnections << connect(dataset, signal, this, &DataGrid::updateRowIndicator);
    }
    m_model->setDataset(dataset);
    // Text already typed into the filter row applies to the new dataset at once.
    if (!m_filterRow->isEmpty())
        applyFilter();
    scheduleSummaries();
}

db::Dataset *DataGrid::dataset() const
{
    return m_dataset;
}

int DataGrid::currentRow() const
{
    const QModelIndex current = m_selection->currentIndex();
    return current.isValid() ? current.row() : -1;
}

void DataGrid::setCurrentRow(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    const QModelIndex current = m_selection->currentIndex();
    // The current column is kept. With nothing current, the first focusable column is used, or
    // column 0 when there is none.
    const int column = current.isValid() ? current.column() : std::max(0, firstFocusableColumn());
    const QModelIndex target = m_model->index(row, column);
    m_selection->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    if (BandView *view = viewOf(column))
        view->scrollTo(target);
}

QVector<int> DataGrid::focusableColumnsInOrder() const
{
    QVector<int> columns;
    for (Band band : {Band::Left, Band::Middle, Band::Right}) {
        for (int i : bandColumns(band)) {
            if (m_columns[i].visible && m_columns[i].focusable)
                columns.append(i);
        }
    }
    return columns;
}

// With a band given, this returns that band's first focusable column in on-screen order, or -1 if
// it has none.
int DataGrid::firstFocusableColumn(std::optional<Band> band) const
{
    for (int i : focusableColumnsInOrder()) {
        if (!band || m_columns[i].band == *band)
            return i;
    }
    return -1;
}

// From a column that is not focusable, the step lands on the first focusable column. A step past
// either end stays on the column. For example, with focusable columns [2, 5, 7], (5, +1) gives 7,
// (7, +1) gives 7, and (4, +1) gives 2.
int DataGrid::neighbourColumn(int column, int step) const
{
    const QVector<int> columns = focusableColumnsInOrder();
    const int at = int(columns.indexOf(column));
    if (at < 0)
        return columns.value(0, -1);
    const int to = at + step;
    return to >= 0 && to < columns.size() ? columns[to] : column;
}

// Rows are selected whole, but one column holds the focus: never a column that
// may not take it, and the band showing it takes the keyboard.
void DataGrid::currentIndexChanged(const QModelIndex &current, const QModelIndex &previous)
{
    if (!current.isValid() || m_adjustingCurrent)
        return;
    const int column = current.column();
    // If an icon-only or hidden column became current, focus goes back to the previous column when
    // it may hold focus, and otherwise to the first focusable column.
    if (!m_columns[column].focusable || !m_columns[column].visible) {
        int better = previous.isValid() && m_columns[previous.column()].focusable && m_columns[previous.column()].visible
                         ? previous.column()
                         : firstFocusableColumn();
        if (better >= 0 && better != column) {
            // The flag is set because setCurrentIndex re-enters this slot synchronously with the
            // corrected index.
            m_adjustingCurrent = true;
            m_selection->setCurrentIndex(m_model->index(current.row(), better),
                                         QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            m_adjustingCurrent = false;
            return;
        }
    }
    BandView *owner = viewOf(column);
    QWidget *focus = QApplication::focusWidget();
    // The band takes the keyboard only when one of the grid's views already has it, so moving the
    // row from code does not pull focus into the grid.
    const bool gridHasFocus = std::find(m_bands->views().begin(), m_bands->views().end(), focus) != m_bands->views().end();
    if (owner && gridHasFocus && focus != owner)
        owner->setFocus(Qt::OtherFocusReason);
    // A step between columns of the same row emits no currentRowChanged.
    if (!previous.isValid() || previous.row() != current.row())
        Q_EMIT currentRowChanged(current.row());
}

void DataGrid::bandFocused(BandView *view)
{
    const QModelIndex current = m_selection->currentIndex();
    // Entering a band whose column is not current moves the current cell, on the same row, to that
    // band's first focusable column.
    if (current.isValid() && m_columns[current.column()].band == view->band())
        return;
    const int column = firstFocusableColumn(view->band());
    if (column < 0 || !current.isValid())
        return;
    m_selection->setCurrentIndex(m_model->index(current.row(), column),
                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void DataGrid::setContextMenu(QMenu *menu)
{
    m_contextMenu = menu;
}

QMenu *DataGrid::contextMenu() const
{
    return m_contextMenu;
}

void DataGrid::showContextMenu(BandView *view, const QPoint &pos)
{
    const QPoint global = view->viewport()->mapToGlobal(pos);
    Q_EMIT contextMenuRequested(global);
    if (m_contextMenu)
        m_contextMenu->popup(global);
}

bool DataGrid::handleKey(BandView *view, QKeyEvent *event)
{
    // Enter counts only when it has no modifier other than the keypad one, so Shift+Enter or
    // Ctrl+Enter is passed on.
    const bool enter = (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
                       && !(event->modifiers() & ~Qt::KeypadModifier);
    if (view->cellEditor()) {
        // Keys an open editor passed on: Enter only commits it (the editor's own
        // handling does that), Escape drops its text, the rest move as usual.
        if (event->key() == Qt::Key_Escape) {
            view->finishEditing(false);
            return true;
        }
        // The editor closes on a queued call; the move comes after it.
        if (enter && m_enterMovesNext)
            QTimer::singleShot(0, this, [this] { moveToNextCell(); });
        // Returning false for other keys lets the editor's view handle them.
        return enter;
    }
    if (enter) {
        // In data-entry mode Enter steps to the next cell. Otherwise it activates the current row,
        // like a double click.
        if (m_enterMovesNext)
            moveToNextCell();
        else if (currentRow() >= 0)
            Q_EMIT rowActivated();
        return true;
    }
    // A read-only grid gives every other key to the incremental search.
    if (!m_model->isEditable())
        return m_search->handleKey(event);
    // Escape cancels the edited row only when no search text is pending. With search text present,
    // Escape goes to the search below instead.
    if (event->key() == Qt::Key_Escape && m_search->text().isEmpty() && m_dataset
        && m_dataset->state() == db::DatasetState::Edit) {
        m_dataset->cancel();
        return true;
    }
    const QModelIndex current = m_selection->currentIndex();
    // Returning false lets the view's AnyKeyPressed trigger open the editor with the typed
    // character in it.
    if (current.isValid() && m_model->isCellEditable(current.column()) && typesCharacter(event))
        return false; // the view opens the cell's editor with it
    if (m_search->handleKey(event))
        return true;
    // They carry a character as well, but open no editor.
    return event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace;
}

// ---------------------------------------------------------------- editing

void DataGrid::moveToNextCell()
{
    const QModelIndex current = m_selection->currentIndex();
    // Nothing moves while an editor is open. handleKey queues the move, so it runs once the editor
    // has closed.
    if (!current.isValid() || cellEditor())
        return;
    const QVector<int> columns = focusableColumnsInOrder();
    const int at = int(columns.indexOf(current.column()));
    if (columns.isEmpty())
        return;
    int row = current.row();
    int column = columns.value(at + 1, -1);
    // Past the last focusable column, or from a column that is not in the list, the move goes to
    // the first column of the next row. On the last row it stays put.
    if (at < 0 || column < 0) {
        // From the last cell on to the first cell of the next row (stored on the way).
        if (row + 1 >= m_model->rowCount())
            return;
        ++row;
        column = columns.first();
    }
    const QModelIndex target = m_model->index(row, column);
    m_selection->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // The index that is actually current is scrolled to, because mayMoveTo or currentIndexChanged
    // may have refused or redirected the target.
    if (BandView *view = viewOf(m_selection->currentIndex().column()))
        view->scrollTo(m_selection->currentIndex());
}

bool DataGrid::editCell(int row, const QString &name)
{
    const int column = columnIndex(name);
    // Returns false for an unknown column, a row out of range, or a column the model does not
    // edit.
    if (row < 0 || row >= m_model->rowCount() || column < 0 || !m_model->isCellEditable(column))
        return false;
    const QModelIndex target = m_model->index(row, column);
    m_selection->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    BandView *view = viewOf(column);
    if (!view)
        return false;
    view->setFocus(Qt::OtherFocusReason);
    view->scrollTo(target);
    static_cast<QAbstractItemView *>(view)->edit(target);
    QWidget *editor = view->cellEditor();
    // A line editor starts with all its text selected, so typing replaces the old value.
    if (auto *line = qobject_cast<QLineEdit *>(editor))
        line->selectAll();
    return editor != nullptr;
}

void DataGrid::setEditable(bool editable)
{
    if (!editable) {
        // Turning editing off commits any open editors first, so text already typed reaches the
        // dataset.
        for (BandView *view : m_bands->views())
            view->finishEditing(true);
    }
    m_model->setEditable(editable);
    // Editors open on the platform's edit key, on any typed key, or on a click in the
    // already-current cell.
    const QAbstractItemView::EditTriggers triggers = editable
        ? QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked
        : QAbstractItemView::NoEditTriggers;
    for (BandView *view : m_bands->views())
        view->setEditTriggers(triggers);
}

bool DataGrid::isEditable() const
{
    return m_model->isEditable();
}

QWidget *DataGrid::cellEditor() const
{
    for (BandView *view : m_bands->views()) {
        if (QWidget *editor = view->cellEditor())
            return editor;
    }
    return nullptr;
}

bool DataGrid::postEdits()
{
    // Open editors are committed first, so post stores what they hold.
    for (BandView *view : m_bands->views())
        view->finishEditing(true);
    if (!m_dataset || !m_dataset->isActive())
        return true;
    const db::DatasetState state = m_dataset->state();
    if (state != db::DatasetState::Edit && state != db::DatasetState::Insert)
        return true;
    try {
        // If post throws, the error is shown and the selection is realigned with the dataset's
        // record.
        m_dataset->post();
    } catch (const db::DbError &error) {
        ui::showError(error);
        m_link->followDataset();
        // False tells mayMoveTo and settleEdits to keep the row and not rebuild it.
        return false;
    }
    return true;
}

// Sorting and filtering rebuild the rows: a row being edited is stored first.
bool DataGrid::settleEdits()
{
    // A read-only grid holds no edits, so it always counts as settled.
    return !m_model->isEditable() || postEdits();
}

// Asked before the current index moves. Leaving a row stores it; when that
// fails the grid stays on the row.
bool DataGrid::mayMoveTo(const QModelIndex &target)
{
    // A read-only grid, or one without an active dataset, never holds a move back.
    if (!m_model->isEditable() || !m_dataset || !m_dataset->isActive())
        return true;
    const QModelIndex current = m_selection->currentIndex();
    if (!current.isValid() || !target.isValid() || target.row() == current.row())
        return true;
    if (m_dataset->recNo() == m_model->datasetRow(target.row()) + 1) {
        // The dataset went there first (the window moved it, storing the row on
        // its way); an editor still open belonged to the row it left.
        for (BandView *view : m_bands->views())
            view->finishEditing(false);
        return true;
    }
    return postEdits();
}

void DataGrid::setRowIndicatorVisible(bool visible)
{
    BandView *left = m_bands->view(Band::Left);
    // The indicator sits in the left band, so the band widths, that band's layout and the filter
    // editors above the columns all shift with it.
    left->rowIndicator()->setVisible(visible);
    m_bands->updateBandWidths();
    left->relayout();
    m_filterRow->layoutEditors();
}

bool DataGrid::isRowIndicatorVisible() const
{
    return !m_bands->view(Band::Left)->rowIndicator()->isHidden();
}

void DataGrid::updateRowIndicator()
{
    m_bands->view(Band::Left)->rowIndicator()->viewport()->update();
}

// ---------------------------------------------------------------- filter row

void DataGrid::setFilterRowVisible(bool visible)
{
    m_filterVisible = visible;
    // A hidden filter row takes no height in the band area.
    m_bands->setFilterHeight(visible ? m_filterRow->rowHeight() : 0);
    m_filterRow->setVisible(visible);
}

bool DataGrid::isFilterRowVisible() const
{
    return m_filterVisible;
}

void DataGrid::setFilterText(const QString &name, const QString &text)
{
    m_filterRow->setText(columnIndex(name), text);
}

QString DataGrid::filterText(const QString &name) const
{
    return m_filterRow->text(columnIndex(name));
}

QLineEdit *DataGrid::filterEditor(const QString &name) const
{
    return m_filterRow->editor(columnIndex(name));
}

void DataGrid::focusFilter(const QString &name)
{
    const int i = columnIndex(name);
    QLineEdit *edit = m_filterRow->editor(i);
    if (!edit)
        return;
    // A middle-band column may be scrolled partly out of view. In that case its left edge is
    // brought to the left of the viewport: a section at x = 500, 120 wide, with the bar at 200 and
    // a 350-pixel viewport ends at 620 > 550, so the bar moves to 500.
    if (m_columns[i].band == Band::Middle) {
        BandView *view = m_bands->view(Band::Middle);
        const int x = view->header()->sectionPosition(i);
        QScrollBar *bar = view->horizontalScrollBar();
        if (x < bar->value() || x + view->header()->sectionSize(i) > bar->value() + view->viewport()->width())
            bar->setValue(x);
    }
    // The editors are placed again after the scroll, so the focused one sits over its column.
    m_filterRow->layoutEditors();
    edit->setFocus(Qt::OtherFocusReason);
}

void DataGrid::applyFilter()
{
    // When the row being edited cannot be stored the dataset keeps its old filter.
    if (m_dataset && settleEdits()) {
        // predicate() is empty when no entry holds text. Then the dataset's filter is cleared,
        // even one this grid did not set.
        if (auto predicate = m_filterRow->predicate()) {
            m_dataset->setFilter(std::move(predicate));
            m_filterSet = true;
        } else if (m_filterSet || m_dataset->isFiltered()) {
            m_dataset->clearFilter();
            m_filterSet = false;
        }
    }
    // filterChanged is emitted even when nothing reached the dataset, for example with no dataset
    // or with an edit that could not be stored.
    Q_EMIT filterChanged();
}

void DataGrid::clearFilter()
{
    m_filterRow->clear(); // applies when an entry held text
    // A filter still on the dataset after that, such as one the grid did not set, is removed as
    // well.
    if (m_dataset && m_dataset->isFiltered() && settleEdits()) {
        m_dataset->clearFilter();
        m_filterSet = false;
        Q_EMIT filterChanged();
    }
}

// ---------------------------------------------------------------- sorting

void DataGrid::headerClicked(int column, Qt::KeyboardModifiers modifiers)
{
    // An edited row that cannot be stored blocks the sort.
    if (!settleEdits())
        return;
    QVector<SortKey> keys = m_model->sorting();
    auto it = std::find_if(keys.begin(), keys.end(), [column](const SortKey &k) { return k.column == column; });
    const auto flipped = [](Qt::SortOrder o) { return o == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder; };
    // Ctrl+click adds the column as a further key, or flips its direction in place. A plain click
    // makes it the only key, flipped if it already was one. For example, with keys [(2, asc)], a
    // click on 2 gives [(2, desc)] and a Ctrl+click on 4 gives [(2, asc), (4, asc)].
    if (modifiers & Qt::ControlModifier) {
        if (it != keys.end())
            it->order = flipped(it->order);
        else
            keys.append({column, Qt::AscendingOrder});
    } else {
        keys = {{column, it != keys.end() ? flipped(it->order) : Qt::AscendingOrder}};
    }
    // The busy cursor lasts until setSorting has rebuilt the rows.
    ui::BusyCursor busy;
    m_model->setSorting(keys);
}

void DataGrid::sortBy(const QString &name, Qt::SortOrder order, bool add)
{
    const int i = columnIndex(name);
    if (i < 0 || !settleEdits())
        return;
    QVector<SortKey> keys = add ? m_model->sorting() : QVector<SortKey>();
    // With add, any existing key on the column is removed and appended last with the new order.
    // Without add, it becomes the only key.
    keys.erase(std::remove_if(keys.begin(), keys.end(), [i](const SortKey &k) { return k.column == i; }), keys.end());
    keys.append({i, order});
    ui::BusyCursor busy;
    m_model->setSorting(keys);
}

QVector<QPair<QString, Qt::SortOrder>> DataGrid::sorting() const
{
    QVector<QPair<QString, Qt::SortOrder>> result;
    for (const auto &k : m_model->sorting())
        result.append({m_columns[k.column].field, k.order});
    return result;
}

void DataGrid::clearSorting()
{
    if (settleEdits())
        m_model->clearSorting();
}

void DataGrid::updateSortMarks()
{
    QVector<QPair<int, Qt::SortOrder>> marks;
    for (const auto &k : m_model->sorting())
        marks.append({k.column, k.order});
    for (BandView *view : m_bands->views())
        view->header()->setSortMarks(marks);
}

// ---------------------------------------------------------------- footer

void DataGrid::setFooterVisible(bool visible)
{
    m_bands->setFooterVisible(visible);
}

bool DataGrid::isFooterVisible() const
{
    return m_bands->isFooterVisible();
}

void DataGrid::scheduleSummaries()
{
    // Any number of change signals mark the footer dirty and start a single timer.
    m_footerDirty = true;
    if (!m_summaryTimer.isActive())
        m_summaryTimer.start();
}

// Runs from the event loop, so the first rows are on screen before the rest
// are fetched for the sums, and the fetching comes in slices the user hardly notices.
void DataGrid::summaryStep()
{
    if (!m_footerDirty)
        return;
    // The footer needs every row only when some column is summarized or an afterSummary callback
    // is set.
    const bool wanted = hasSummaries(*m_model) || afterSummary;
    // Each pass fetches one slice and re-arms the timer, so other events run between slices. Once
    // everything is fetched, the totals are computed.
    if (wanted && m_model->canFetchMore({})) {
        m_dataset->fetchMore(kBackgroundFetch);
        m_summaryTimer.start();
        return;
    }
    updateSummaries();
}

void DataGrid::updateSummaries()
{
    m_summaryTimer.stop();
    const bool wanted = hasSummaries(*m_model) || afterSummary;
    // When called directly, for example from footerValues, the remaining rows are fetched at once.
    if (wanted)
        m_model->fetchAll();
    m_footer = wanted ? computeSummaries(*m_model) : FooterValues();
    // afterSummary may add its own values to m_footer before the footers repaint.
    if (afterSummary)
        afterSummary(m_footer);
    m_footerDirty = false;
    m_bands->updateFooters();
    Q_EMIT summariesUpdated();
}

const FooterValues &DataGrid::footerValues()
{
    // Reading the footer before the timer has finished computes it now, synchronously.
    if (m_footerDirty)
        updateSummaries();
    return m_footer;
}

QString DataGrid::footerText(const QString &name)
{
    const int i = columnIndex(name);
    // A known name is looked up by its declared field. An unknown name is passed to the footer as
    // given.
    return footerValues().text(i < 0 ? name : m_columns[i].field);
}

// ---------------------------------------------------------------- incremental search

void DataGrid::setSearchTimeout(int ms)
{
    m_search->setTimeout(ms);
}

QString DataGrid::searchText() const
{
    return m_search->text();
}

int DataGrid::searchColumn() const
{
    const QModelIndex current = m_selection->currentIndex();
    if (current.isValid() && m_columns[current.column()].focusable && m_columns[current.column()].visible)
        return current.column();
    return firstFocusableColumn();
}

bool DataGrid::findPrefix(const QString &prefix)
{
    const int column = searchColumn();
    if (column < 0)
        return false;
    // The prefix and each cell's shown text both go through turkishFold before startsWith, so they
    // are compared in the same folded form.
    const QString wanted = db::values::turkishFold(prefix);
    const auto matches = [&](int row) { return db::values::turkishFold(m_model->displayText(row, column)).startsWith(wanted); };
    // The search starts at the current row itself, so typing one more character that still matches
    // keeps the row.
    const int start = std::max(0, currentRow());
    int found = -1;
    for (int row = start; found < 0; ++row) {
        // Past the rows fetched so far, more rows are fetched. The loop ends when no new row
        // arrives.
        if (row >= m_model->rowCount()) {
            if (!m_model->canFetchMore({}))
                break;
            m_model->fetchMore({});
            if (row >= m_model->rowCount())
                break;
        }
        if (matches(row))
            found = row;
    }
    // Then the search wraps round to the rows above the start.
    for (int row = 0; found < 0 && row < start; ++row) {
        if (matches(row))
            found = row;
    }
    if (found < 0)
        return false;
    setCurrentRow(found);
    return true;
}

// ---------------------------------------------------------------- layout

QVariantMap DataGrid::saveLayout() const
{
    QVector<ColumnLayout> columns;
    const auto keys = m_model->sorting();
    for (int i = 0; i < m_columns.size(); ++i) {
        ColumnLayout c;
        c.field = m_columns[i].field;
        // The position counts within the column's band, as moveColumn and restoreLayout use it.
        c.position = int(bandColumns(m_columns[i].band).indexOf(i));
        c.width = m_columns[i].width;
        c.visible = m_columns[i].visible;
        // sortIndex is the column's rank among the sort keys. A column that is not sorted keeps
        // ColumnLayout's default.
        for (int k = 0; k < keys.size(); ++k) {
            if (keys[k].column == i) {
                c.sortIndex = k;
                c.sortOrder = keys[k].order;
            }
        }
        columns.append(c);
    }
    return layoutmap::write(columns);
}

bool DataGrid::restoreLayout(const QVariantMap &layout)
{
    QStringList fields;
    for (const Column &c : std::as_const(m_columns))
        fields << c.field;
    // read is given the declared fields. An empty result means the layout is not used, and nothing
    // changes.
    const auto stored = layoutmap::read(layout, fields);
    if (!stored)
        return false;
    QHash<int, int> position;
    QVector<QPair<int, SortKey>> sortKeys;
    for (const ColumnLayout &c : *stored) {
        const int i = columnIndex(c.field);
        // Stored fields that are no longer declared are skipped.
        if (i < 0)
            continue;
        m_columns[i].width = c.width;
        m_columns[i].visible = c.visible;
        position.insert(i, c.position);
        if (c.sortIndex >= 0)
            sortKeys.append({c.sortIndex, {i, c.sortOrder}});
    }
    // The design order, widths and visibility are applied first. Then each band is reordered by
    // the stored positions.
    configureColumns();
    for (Band band : {Band::Left, Band::Middle, Band::Right}) {
        QVector<int> ordered = bandColumns(band);
        // Columns the file does not know keep their design place after the known ones.
        std::stable_sort(ordered.begin(), ordered.end(), [&position](int a, int b) {
            return position.value(a, INT_MAX) < position.value(b, INT_MAX);
        });
        arrangeBand(band, ordered);
    }
    // Keys are put back in their stored rank. For example, sortIndex 1 on column 3 and 0 on column
    // 5 gives [5, 3].
    std::stable_sort(sortKeys.begin(), sortKeys.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    QVector<SortKey> keys;
    for (const auto &k : std::as_const(sortKeys))
        keys.append(k.second);
    // The rows are re-sorted only when the keys differ and the edited row could be stored.
    if (keys != m_model->sorting() && settleEdits()) {
        ui::BusyCursor busy;
        m_model->setSorting(keys);
    }
    m_filterRow->layoutEditors();
    Q_EMIT columnsChanged();
    return true;
}

void DataGrid::storeLayout(const QString &path) const
{
    ui::LayoutFile::save(path, saveLayout());
}

bool DataGrid::restoreLayout(const QString &path)
{
    // A missing or unreadable file gives no layout, and the result is false.
    const auto layout = ui::LayoutFile::load(path);
    return layout && restoreLayout(*layout);
}

// ---------------------------------------------------------------- customisation

ColumnCustomizationBox *DataGrid::showCustomization()
{
    // Each grid has one box, created on first use and re-read on every show.
    if (!m_customization)
        m_customization = new ColumnCustomizationBox(this);
    m_customization->refresh();
    m_customization->show();
    m_customization->raise();
    m_customization->activateWindow();
    return m_customization;
}

ColumnCustomizationBox *DataGrid::customizationBox() const
{
    return m_customization;
}

// ---------------------------------------------------------------- export

sheet::Table DataGrid::exportTable()
{
    ui::BusyCursor busy;
    // All rows are fetched first, so the sheet holds every row the model shows, not only those
    // scrolled in so far.
    m_model->fetchAll();
    QVector<int> columns;
    // The visible columns are taken in on-screen band order; hidden ones are left out.
    for (const QString &field : visibleColumns())
        columns.append(columnIndex(field));
    return buildSheetTable(*m_model, columns);
}

void DataGrid::exportToFile(const QString &path)
{
    const sheet::Table table = exportTable();
    ui::BusyCursor busy;
    sheet::writeFile(path, table);
}

QString DataGrid::proposedExportFile(QWidget *parent) const
{
    const QWidget *owner = parent ? parent : this;
    // Without an export name, the owner window's title becomes the proposed file name.
    return ui::proposedExportFile(m_exportName.isEmpty() ? owner->window()->windowTitle() : m_exportName,
                                  QStringLiteral("xls"));
}

bool DataGrid::exportWithDialog(QWidget *parent)
{
    QString path;
    if (exportFileChooser) {
        path = exportFileChooser();
    } else {
        const QString xls = QStringLiteral("Microsoft Excel Belgesi (*.xls)");
        const QString xlsx = QStringLiteral("Excel Çalışma Kitabı (*.xlsx)");
        QFileDialog dialog(parent ? parent : this, QStringLiteral("Excel'e Aktar"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setNameFilters({xls, xlsx});
        dialog.setDefaultSuffix(QStringLiteral("xls"));
        const QFileInfo proposed(proposedExportFile(parent));
        dialog.setDirectory(proposed.absolutePath());
        dialog.selectFile(proposed.fileName());
        // Choosing the other filter switches the suffix added to a name typed without one.
        connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog, xlsx](const QString &filter) {
            dialog.setDefaultSuffix(filter == xlsx ? QStringLiteral("xlsx") : QStringLiteral("xls"));
        });
        // A cancelled dialog leaves the path empty, so nothing is exported.
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            path = dialog.selectedFiles().constFirst();
    }
    if (path.isEmpty())
        return false;
    // The next list exported starts where this one went.
    ui::rememberFolder(QStringLiteral("xls"), path);
    exportToFile(path);
    ui::tellFileWritten(path, parent ? parent : this);
    return true;
}

} // namespace grid

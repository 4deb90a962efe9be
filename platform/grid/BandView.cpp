/*
 * Sets up the QTableView of one band: a lighter grid-line style, the grid's own header, row
 * indicator and cell delegate, whole-row single selection, one fixed row height and no scroll bars
 * of its own. Editing runs through the delegate. A click opens an editor only on the cell that was
 * already current, and Tab in an editor moves to the column that neighbourColumn returns.
 * finishEditing closes an editor as the delegate's own signals would. keyHook sees every key
 * first, and neighbourColumn replaces Left and Right, so whoever sets these functions decides how
 * the cursor crosses bands.
 */
#include "BandView.h"

#include "CellEditing.h"
#include "GridHeader.h"
#include "RowIndicator.h"

#include <QKeyEvent>
#include <QProxyStyle>

namespace grid {

namespace {

// Lighter cell borders than the style's own, so the text stands out.
class GridLineStyle : public QProxyStyle
{
public:
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget, QStyleHintReturn *ret) const override
    {
        // The colour goes back as its rgba value in an int. Every other hint passes through
        // unchanged.
        if (hint == SH_Table_GridLineColor)
            return int(QColor(0xdc, 0xe1, 0xe8).rgba());
        return QProxyStyle::styleHint(hint, option, widget, ret);
    }
};

} // namespace

BandView::BandView(Band band, QWidget *parent)
    : QTableView(parent), m_band(band), m_header(new GridHeader(this)), m_indicator(new RowIndicator(this)),
      m_cells(new CellDelegate(this))
{
    auto *style = new GridLineStyle;
    // setStyle does not take ownership, so the view is made the style's parent and deletes it.
    style->setParent(this);
    setStyle(style);
    setHorizontalHeader(m_header);
    setVerticalHeader(m_indicator);
    setItemDelegate(m_cells);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab moves the focus out of the view rather than between cells. Inside an editor, closeEditor
    // below handles it.
    setTabKeyNavigation(false);
    setWordWrap(false);
    setTextElideMode(Qt::ElideRight);
    setAlternatingRowColors(true);
    setCornerButtonEnabled(false);
    setFrameShape(QFrame::NoFrame);
    // BandArea drives the outer scroll bars from these views' hidden ones.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // With per-row scrolling the vertical value counts rows, so copying it between bands shows the
    // same top row in each.
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setContextMenuPolicy(Qt::CustomContextMenu);
    verticalHeader()->hide();
    // One fixed row height: the views then never measure rows, whatever their number.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Six pixels of padding around the text, e.g. a font height of 16 gives 22-pixel rows.
    const int rowHeight = fontMetrics().height() + 6;
    // The minimum is set to the same value so that nothing can shrink the rows below it.
    verticalHeader()->setMinimumSectionSize(rowHeight);
    verticalHeader()->setDefaultSectionSize(rowHeight);
}

int BandView::contentWidth() const
{
    // The frame counts twice, once per side; with NoFrame it adds nothing.
    return m_header->length() + (verticalHeader()->isHidden() ? 0 : verticalHeader()->width()) + 2 * frameWidth();
}

QWidget *BandView::cellEditor() const
{
    return m_cells->openEditor();
}

void BandView::finishEditing(bool keepText)
{
    QWidget *editor = m_cells->openEditor();
    if (!editor)
        return;
    // As the editor's own keys would: through the delegate, which then lets the editor go.
    if (keepText)
        Q_EMIT m_cells->commitData(editor);
    Q_EMIT m_cells->closeEditor(editor, keepText ? QAbstractItemDelegate::SubmitModelCache
                                                 : QAbstractItemDelegate::RevertModelCache);
}

void BandView::mousePressEvent(QMouseEvent *event)
{
    const QModelIndex current = currentIndex();
    // This is read before the base handler runs, since the press may change the current index.
    // edit() uses it for the SelectedClicked trigger that follows.
    m_pressedOnCurrent = current.isValid() && indexAt(event->position().toPoint()) == current;
    QTableView::mousePressEvent(event);
}

bool BandView::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    // A click opens an editor only on the cell that was current already; any
    // other cell of the selected row is merely moved to.
    if (trigger == SelectedClicked && !m_pressedOnCurrent)
        return false;
    return QTableView::edit(index, trigger, event);
}

void BandView::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    if (hint != QAbstractItemDelegate::EditNextItem && hint != QAbstractItemDelegate::EditPreviousItem) {
        QTableView::closeEditor(editor, hint);
        return;
    }
    // Tab: on to the neighbouring cell of the row, over the bands, as the arrow keys go.
    QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
    const QModelIndex current = currentIndex();
    // Without neighbourColumn or a current cell, the editor just closes.
    if (!neighbourColumn || !current.isValid())
        return;
    const int column = neighbourColumn(current.column(), hint == QAbstractItemDelegate::EditNextItem ? 1 : -1);
    // A negative or unchanged column keeps the cursor in place. Selecting by Rows keeps the whole
    // row selected.
    if (column >= 0 && column != current.column())
        selectionModel()->setCurrentIndex(model()->index(current.row(), column),
                                          QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void BandView::keyPressEvent(QKeyEvent *event)
{
    // A true from the hook consumes the key, so the base view never sees it.
    if (keyHook && keyHook(event)) {
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void BandView::focusInEvent(QFocusEvent *event)
{
    QTableView::focusInEvent(event);
    Q_EMIT focusEntered();
}

QModelIndex BandView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex current = currentIndex();
    // Only Left and Right are redirected; Up, Down and paging keep the base behaviour.
    if (neighbourColumn && current.isValid() && (cursorAction == MoveLeft || cursorAction == MoveRight)) {
        const int column = neighbourColumn(current.column(), cursorAction == MoveLeft ? -1 : 1);
        return column < 0 ? current : model()->index(current.row(), column);
    }
    return QTableView::moveCursor(cursorAction, modifiers);
}

} // namespace grid

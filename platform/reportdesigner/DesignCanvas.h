#pragma once
// The report designer's drawing surface: every page of the template at true
// scale (96 dots per inch at 100 %), its bands stacked under one another,
// each under a caption strip that names it, the objects drawn as they print
// (expressions as written) over a dotted grid. Sits in a QScrollArea.
//
// Mouse: a click selects an object, Shift+click adds or takes it away, a
// drag on empty paper selects with a rubber band; dragging moves the
// selection (dropped on another band, into that band), dragging a handle
// resizes, dragging a band's bottom edge changes its height (on the grid;
// Alt held: free); Ctrl+wheel zooms. A click on a caption makes that band
// the current one. A double click on a text edits it in place (Ctrl+Enter
// or a click elsewhere keeps the text, Esc drops it).
// Keys: arrows move by the grid step, Ctrl+arrows by 0.1 mm, Shift+arrows
// resize (Ctrl+Shift by 0.1 mm), Delete deletes.

#include "DesignDocument.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class QPlainTextEdit;

namespace report {

class DesignCanvas : public QWidget
{
    Q_OBJECT
public:
    struct BandGeometry
    {
        BandRef ref;
        QRectF caption; // pixels, in the canvas
        QRectF area;    // the band itself; its top left is the band's (0, 0) mm
    };
    struct PageGeometry
    {
        int page;
        QRectF sheet;
        QRectF printable;
    };

    explicit DesignCanvas(DesignDocument *doc, QWidget *parent = nullptr);

    DesignDocument *document() const { return m_doc; }

    double zoom() const { return m_zoom; }
    void setZoom(double zoom);
    void zoomIn();
    void zoomOut();
    // The zoom at which the widest page fills `width` pixels.
    void zoomToWidth(int width);
    double pixelsPerMm() const;

    bool gridVisible() const { return m_gridVisible; }
    void setGridVisible(bool on);

    const QList<ObjectRef> &selection() const { return m_selection; }
    void setSelection(const QList<ObjectRef> &refs);
    // The band that new objects and pasted ones go to: the one clicked
    // last, or that of the selection.
    std::optional<BandRef> currentBand() const { return m_currentBand; }
    void setCurrentBand(const std::optional<BandRef> &ref);

    const QList<BandGeometry> &bandGeometries() const { return m_bands; }
    const QList<PageGeometry> &pageGeometries() const { return m_pages; }
    const BandGeometry *geometry(const BandRef &ref) const;
    // An object's rectangle in canvas pixels; empty for a stale ref.
    QRectF objectRect(const ObjectRef &ref) const;
    // The band under a canvas point, with the point in the band's mm.
    std::optional<std::pair<BandRef, QPointF>> bandAt(QPointF pos) const;
    bool isEditingText() const { return m_editor != nullptr; }
    // The in-place text editor while a text is edited, else null.
    QPlainTextEdit *textEditor() const { return m_editor; }
    // Inserts at the cursor of the text being edited in place (and gives it
    // the focus back); false when none is.
    bool insertIntoEditor(const QString &text);
    // The focus going into `w` (the field list) keeps the in-place editor open.
    void keepEditingWhileIn(QWidget *w) { m_keepEditingIn = w; }

    QSize sizeHint() const override;

public Q_SLOTS:
    void selectAll();
    void deleteSelection();
    void copySelection();
    void cutSelection();
    void paste();
    void editText(const report::ObjectRef &ref);

Q_SIGNALS:
    void selectionChanged();
    void currentBandChanged();
    // Where the mouse is: the band's caption and the point in its mm (empty caption: off the bands).
    void mouseMoved(const QString &band, QPointF mm);
    void zoomChanged(double zoom);
    // Scrolled or laid out again: the rulers follow.
    void geometryChanged();

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void wheelEvent(QWheelEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void moveEvent(QMoveEvent *e) override;

private:
    enum class Drag { None, Pending, Move, Resize, BandHeight, Rubber };

    void relayout();
    void documentChanged();
    void paintBand(QPainter &p, const BandGeometry &g);
    void paintObject(QPainter &p, const ReportObject &o, const QRectF &r);
    void paintSelection(QPainter &p);
    QRectF pixelRect(const BandGeometry &g, const QRectF &mm) const;
    std::optional<ObjectRef> objectAt(QPointF pos) const;
    // The handle of a selected object under `pos`: 0..7 clockwise from the top left.
    std::optional<std::pair<ObjectRef, int>> handleAt(QPointF pos) const;
    QList<QRectF> handleRects(const ObjectRef &ref, const QRectF &r) const;
    const BandGeometry *bandBottomAt(QPointF pos) const;
    QRectF resizedRect(QPointF deltaMm, bool snap) const;
    void finishMove(QPointF pos, bool snap);
    void finishEditing(bool keep);

    QPointer<DesignDocument> m_doc;
    double m_zoom = 1.0;
    bool m_gridVisible = true;
    QList<PageGeometry> m_pages;
    QList<BandGeometry> m_bands;
    QSize m_size;
    QList<ObjectRef> m_selection;
    std::optional<BandRef> m_currentBand;

    Drag m_drag = Drag::None;
    QPointF m_pressPos;
    QPointF m_dragDelta; // mm, Move
    ObjectRef m_resizeRef;
    int m_handle = -1;
    QRectF m_resizeStart, m_resizeRect; // mm, Resize
    BandRef m_heightBand;
    double m_heightStart = 0, m_height = 0; // mm, BandHeight
    QRectF m_rubber;
    QList<ObjectRef> m_rubberBase;

    QPlainTextEdit *m_editor = nullptr;
    QPointer<QWidget> m_keepEditingIn;
    ObjectRef m_editRef;
};

} // namespace report

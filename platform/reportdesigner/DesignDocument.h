#pragma once
// The template the report designer edits, with its undo stack. Every change
// goes through one of the functions below and becomes an undo step; the
// repeated small changes of one property of the same objects (arrow-key
// moves, typing a text, stepping a spin box) merge into one step.
//
// Bands are addressed by BandRef (the page, which fixed band or the path of
// indices to a data band, and the part of the data band: the band itself,
// its header or footer, or a group's header or footer), objects by ObjectRef
// (a band and the object's index in it). A ref names a place, so it goes
// stale when bands or objects before it are removed; views check refs with
// band()/object() after a change.

#include "ReportTemplate.h"

#include <QList>
#include <QObject>
#include <QPointF>
#include <QUndoStack>
#include <QVariant>
#include <QVector>

#include <optional>

namespace report {

struct BandRef
{
    enum class Slot { ReportTitle, PageHeader, ColumnHeader, Data, ReportSummary, PageFooter };
    enum class Role { Body, Header, Footer, GroupHeader, GroupFooter };

    int page = 0;
    Slot slot = Slot::Data;
    QVector<int> path; // Data: index into the page's data bands, then into details
    Role role = Role::Body;
    int group = -1; // GroupHeader / GroupFooter: index into the data band's groups

    static BandRef fixed(int page, Slot slot) { return BandRef{page, slot, {}, Role::Body, -1}; }
    static BandRef data(int page, QVector<int> path, Role role = Role::Body, int group = -1)
    {
        return BandRef{page, Slot::Data, std::move(path), role, group};
    }
    bool isData() const { return slot == Slot::Data; }
    // The data band itself that this band belongs to (its body).
    BandRef owner() const { return data(page, path); }

    bool operator==(const BandRef &o) const
    {
        return page == o.page && slot == o.slot && path == o.path && role == o.role && group == o.group;
    }
    bool operator!=(const BandRef &o) const { return !(*this == o); }
};

struct ObjectRef
{
    BandRef band;
    int index = 0;

    bool operator==(const ObjectRef &o) const { return band == o.band && index == o.index; }
    bool operator!=(const ObjectRef &o) const { return !(*this == o); }
};

// What the property panel and setObjectProperty read and write.
enum class ObjectProperty {
    Name, Text, FontFamily, FontSize, Bold, Italic, Underline, TextColor, Fill,
    HAlign, VAlign, FrameLeft, FrameTop, FrameRight, FrameBottom, FrameWidth, FrameColor,
    WordWrap, GrowToFit, Format, X, Y, Width, Height, File, Expression, KeepRatio, VisibleWhen,
    GradientStart, GradientEnd, GradientDirection, // direction: 0 vertical, 1 horizontal
    BarcodeType, ShowText, ChartType, ChartDataset, ChartLabel, ChartValue,
};

QVariant objectProperty(const ReportObject &o, ObjectProperty p);
void setObjectProperty(ReportObject &o, ObjectProperty p, const QVariant &value);

enum class AlignEdge { Left, Right, Top, Bottom, HCenter, VCenter };

class DesignDocument : public QObject
{
    Q_OBJECT
public:
    explicit DesignDocument(QObject *parent = nullptr);

    // Starts over on `t`: the undo stack is emptied and the document is unmodified.
    void setTemplate(const ReportTemplate &t, const QString &fileName = {});
    bool load(const QString &path, QString *error = nullptr);
    // Writes the template in the engine's format and marks the document unmodified.
    bool save(const QString &path, QString *error = nullptr);

    const ReportTemplate &reportTemplate() const { return m_template; }
    const QString &fileName() const { return m_fileName; }
    QUndoStack *undoStack() { return &m_undo; }
    bool isModified() const { return !m_undo.isClean(); }

    // --- looking things up (null for a stale ref)
    const PageTemplate *page(int index) const;
    const Band *band(const BandRef &ref) const;
    const DataBand *dataBand(const BandRef &ref) const; // the data band `ref` belongs to
    const ReportObject *object(const ObjectRef &ref) const;
    // The bands of a page top to bottom as the designer stacks them.
    QList<BandRef> bands(int page) const;
    // The names of the data bands' datasets on every page, first use first.
    QStringList datasetNames() const;

    // --- grid (mm)
    double gridStep() const { return m_grid; }
    void setGridStep(double mm) { m_grid = mm > 0 ? mm : 1; }
    bool snapToGrid() const { return m_snap; }
    void setSnapToGrid(bool on) { m_snap = on; }
    double snapped(double mm) const;
    // `delta` changed so that an edge of the moved objects' bounds meets the
    // nearest edge of another object of their band when it is within
    // `reach` mm (left and right edges across, top and bottom down); an
    // axis without such an edge keeps its delta.
    QPointF edgeSnapped(const QList<ObjectRef> &refs, QPointF delta, double reach) const;

    // --- objects
    // Moves by `delta`; with `snap` the first object's new top left corner
    // lands on the grid and the others keep their distance to it. `merge`:
    // one step with the moves of the same objects just before (arrow keys).
    void moveObjects(const QList<ObjectRef> &refs, QPointF delta, bool snap = false, bool merge = false);
    // Grows (or shrinks) the objects by `delta`, never below zero.
    void resizeObjects(const QList<ObjectRef> &refs, QSizeF delta, bool merge = false);
    void setObjectRect(const ObjectRef &ref, const QRectF &rect);
    // Takes the objects out of their bands into `target`, moved by `delta`
    // (mm, from their old band's corner to the new band's); their new refs.
    QList<ObjectRef> moveObjectsToBand(const QList<ObjectRef> &refs, const BandRef &target, QPointF delta);
    void setProperty(const QList<ObjectRef> &refs, ObjectProperty p, const QVariant &value);
    void setText(const ObjectRef &ref, const QString &text);
    ObjectRef addObject(const BandRef &band, const ReportObject &object);
    // A new object of `kind` at `pos` in the band, in a size that suits it.
    ObjectRef addObject(const BandRef &band, ObjectKind kind, QPointF pos = {}, const QString &text = {});
    void deleteObjects(const QList<ObjectRef> &refs);

    // The objects as XML on the clipboard (and kept here, for a process without one).
    void copy(const QList<ObjectRef> &refs);
    bool canPaste() const;
    // Adds what was copied to `band`; back in the band it came from it is
    // shifted a little so that it does not cover the original.
    QList<ObjectRef> paste(const BandRef &band);

    // Lines the objects up with the first one.
    void align(const QList<ObjectRef> &refs, AlignEdge edge);
    // Spreads three or more objects evenly between the outermost two.
    void distribute(const QList<ObjectRef> &refs, Qt::Orientation orientation);

    // --- bands
    // Fixed kinds on `page` (none when the band is there already); a master
    // data band with `text` as its dataset; a detail (or sub-detail) under
    // the data band `parent`; a data header or footer for `parent`; a group
    // header or footer for `parent`, with `text` as the expression when a
    // new group is needed.
    std::optional<BandRef> addBand(int page, BandKind kind, const QString &text = {},
                                   const std::optional<BandRef> &parent = {});
    void removeBand(const BandRef &ref);
    // Swaps a data band with its neighbour among its siblings; the new ref.
    std::optional<BandRef> moveDataBand(const BandRef &ref, int step);
    void setBandHeight(const BandRef &ref, double height, bool merge = false);
    void setDataset(const BandRef &ref, const QString &dataset);
    void setColumns(const BandRef &ref, int columns, double gap);
    void addGroup(const BandRef &ref, const QString &expression);
    void setGroupExpression(const BandRef &ref, int group, const QString &expression);
    void removeGroup(const BandRef &ref, int group);

    // --- pages
    PageSetup pageSetup(int page) const;
    void setPageSetup(int page, const PageSetup &setup);

    // Internal: the undo commands put their template back with this.
    void restore(const ReportTemplate &t);

Q_SIGNALS:
    // Anything in the template changed (an edit, undo or redo).
    void changed();

private:
    // Applies `edit` to a copy of the template and pushes the change.
    template<typename F> bool edit(const QString &text, F &&edit, int mergeId = -1, const QString &mergeKey = {});
    Band *bandIn(ReportTemplate &t, const BandRef &ref) const;
    DataBand *dataBandIn(ReportTemplate &t, const BandRef &ref) const;
    std::vector<DataBand> *siblingsIn(ReportTemplate &t, const BandRef &ref) const;
    ReportObject *objectIn(ReportTemplate &t, const ObjectRef &ref) const;
    static QString key(const QList<ObjectRef> &refs);

    ReportTemplate m_template;
    QString m_fileName;
    QUndoStack m_undo;
    double m_grid = 1.0;
    bool m_snap = true;
    QByteArray m_copied;
    BandRef m_copiedFrom;
};

// The band's caption in the designer, e.g. "Ana Veri: Fr_Rapor_Ust".
QString bandCaption(const DesignDocument &doc, const BandRef &ref);
// The Turkish name of a band kind, e.g. "Grup Başlığı".
QString bandKindTitle(BandKind kind);

} // namespace report

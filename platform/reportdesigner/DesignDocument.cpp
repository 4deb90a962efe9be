/*
 * Keeps the report template being edited and changes it only through an undo stack: each edit
 * copies the whole template, applies a change to the copy, and pushes a command holding both
 * copies, which Qt applies at once by calling redo. Bands and objects are reached through BandRef
 * and ObjectRef values resolved against the template on every call, so a ref can go stale after an
 * edit and every lookup returns null instead of failing. Commands with a merge id and an equal
 * merge key fold into one undo step, so a drag, a band height change or typing into a property
 * collapses into a single entry. The changed signal fires on every restore and whenever the clean
 * state flips, and callers re-read the template from it. Copy and paste carry objects as template
 * XML, on the system clipboard when a GUI application runs and in a private copy either way.
 */
#include "DesignDocument.h"
#include "ReportError.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QSaveFile>
#include <QUndoCommand>

#include <algorithm>
#include <cmath>
#include <functional>

namespace report {

namespace {

// Clipboard format under which copied objects travel as template XML; paste and canPaste look only
// for this format.
const QString objectsMime = QStringLiteral("application/x-mirdane-report-objects");

// Ids for QUndoCommand::id(); QUndoStack asks to merge only commands whose ids are equal and not
// -1, so edits pushed with -1 always stay separate steps.
enum MergeId { MergeMove = 1, MergeResize, MergeProperty, MergeBandHeight };

// One step: the whole template before and after. Templates are small, and
// whole copies keep undo exact for every kind of change.
class SnapshotCommand : public QUndoCommand
{
public:
    SnapshotCommand(DesignDocument *doc, const QString &text, ReportTemplate before, ReportTemplate after,
                    int mergeId, QString mergeKey)
        : QUndoCommand(text), m_doc(doc), m_before(std::move(before)), m_after(std::move(after)),
          m_mergeId(mergeId), m_mergeKey(std::move(mergeKey))
    {
    }

    // Undo and redo swap the whole template in without touching the stack; QUndoStack::push calls
    // redo, and that is what actually applies an edit.
    void undo() override { m_doc->restore(m_before); }
    void redo() override { m_doc->restore(m_after); }
    int id() const override { return m_mergeId; }
    bool mergeWith(const QUndoCommand *other) override
    {
        // The cast holds because QUndoStack merges only commands with equal ids, and these ids are
        // given only to SnapshotCommand here.
        const auto *o = static_cast<const SnapshotCommand *>(other);
        // Same id but a different key (another selection, property or band) keeps the steps apart.
        if (o->m_mergeKey != m_mergeKey)
            return false;
        // Keeps its own before and takes the newer after, so undoing the merged step goes back to
        // the state before the first of the merged edits.
        m_after = o->m_after;
        // Back where it started (right, then left again): no step at all.
        setObsolete(toXml(m_before) == toXml(m_after));
        return true;
    }

private:
    DesignDocument *m_doc;
    ReportTemplate m_before, m_after;
    int m_mergeId;
    QString m_mergeKey;
};

// Builds a text key for a band from its page, slot, path, role and group, used in merge keys; each
// path entry is followed by a dot, so path {1, 2} gives "1.2." between the slashes and differs
// from path {12}.
QString refKey(const BandRef &b)
{
    QString s = QStringLiteral("%1/%2/").arg(b.page).arg(int(b.slot));
    for (int i : b.path)
        s += QString::number(i) + u'.';
    return s + QStringLiteral("/%1/%2").arg(int(b.role)).arg(b.group);
}

// Starting height for a new band, in the band's millimetres; every kind not listed gets 6.
double defaultHeight(BandKind kind)
{
    switch (kind) {
    case BandKind::ReportTitle:
        return 20;
    case BandKind::ReportSummary:
        return 15;
    case BandKind::PageHeader:
        return 10;
    default:
        return 6;
    }
}

QClipboard *clipboard()
{
    // QGuiApplication::clipboard needs a GUI application; under a plain QCoreApplication this
    // returns null and copy and paste fall back to the private copy alone.
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) ? QGuiApplication::clipboard() : nullptr;
}

} // namespace

// Reads one object field as a QVariant in the form setObjectProperty takes back; enums go out as
// ints and the gradient direction as 1 for horizontal and 0 otherwise.
QVariant objectProperty(const ReportObject &o, ObjectProperty p)
{
    switch (p) {
    case ObjectProperty::Name: return o.name;
    case ObjectProperty::Text: return o.text;
    case ObjectProperty::FontFamily: return o.fontFamily;
    case ObjectProperty::FontSize: return o.fontSize;
    case ObjectProperty::Bold: return o.bold;
    case ObjectProperty::Italic: return o.italic;
    case ObjectProperty::Underline: return o.underline;
    case ObjectProperty::TextColor: return o.textColor;
    case ObjectProperty::Fill: return o.fill;
    case ObjectProperty::HAlign: return int(o.align);
    case ObjectProperty::VAlign: return int(o.valign);
    case ObjectProperty::FrameLeft: return o.frame.left;
    case ObjectProperty::FrameTop: return o.frame.top;
    case ObjectProperty::FrameRight: return o.frame.right;
    case ObjectProperty::FrameBottom: return o.frame.bottom;
    case ObjectProperty::FrameWidth: return o.frame.width;
    case ObjectProperty::FrameColor: return o.frame.color;
    case ObjectProperty::WordWrap: return o.wordWrap;
    case ObjectProperty::GrowToFit: return o.growToFit;
    case ObjectProperty::Format: return o.format;
    case ObjectProperty::X: return o.rect.x();
    case ObjectProperty::Y: return o.rect.y();
    case ObjectProperty::Width: return o.rect.width();
    case ObjectProperty::Height: return o.rect.height();
    case ObjectProperty::File: return o.file;
    case ObjectProperty::Expression: return o.expression;
    case ObjectProperty::KeepRatio: return o.keepAspect;
    case ObjectProperty::VisibleWhen: return o.visibleWhen;
    case ObjectProperty::GradientStart: return o.gradient.start;
    case ObjectProperty::GradientEnd: return o.gradient.end;
    case ObjectProperty::GradientDirection: return o.gradient.direction == Qt::Horizontal ? 1 : 0;
    case ObjectProperty::BarcodeType: return int(o.barcode);
    case ObjectProperty::ShowText: return o.showText;
    case ObjectProperty::ChartType: return int(o.chart);
    case ObjectProperty::ChartDataset: return o.chartDataset;
    case ObjectProperty::ChartLabel: return o.chartLabel;
    case ObjectProperty::ChartValue: return o.chartValue;
    }
    // Reached only for a value outside the enum; gives an invalid QVariant.
    return {};
}

// Writes one field from a QVariant, clamping what the template could not hold: font size at least
// 1, frame width, width and height at least 0, alignments and barcode type clamped into their enum
// ranges.
void setObjectProperty(ReportObject &o, ObjectProperty p, const QVariant &v)
{
    switch (p) {
    case ObjectProperty::Name: o.name = v.toString(); break;
    case ObjectProperty::Text: o.text = v.toString(); break;
    case ObjectProperty::FontFamily: o.fontFamily = v.toString(); break;
    case ObjectProperty::FontSize: o.fontSize = std::max(1.0, v.toDouble()); break;
    case ObjectProperty::Bold: o.bold = v.toBool(); break;
    case ObjectProperty::Italic: o.italic = v.toBool(); break;
    case ObjectProperty::Underline: o.underline = v.toBool(); break;
    case ObjectProperty::TextColor: o.textColor = v.value<QColor>(); break;
    case ObjectProperty::Fill: o.fill = v.value<QColor>(); break;
    case ObjectProperty::HAlign: o.align = HAlign(std::clamp(v.toInt(), 0, 3)); break;
    case ObjectProperty::VAlign: o.valign = VAlign(std::clamp(v.toInt(), 0, 2)); break;
    case ObjectProperty::FrameLeft: o.frame.left = v.toBool(); break;
    case ObjectProperty::FrameTop: o.frame.top = v.toBool(); break;
    case ObjectProperty::FrameRight: o.frame.right = v.toBool(); break;
    case ObjectProperty::FrameBottom: o.frame.bottom = v.toBool(); break;
    case ObjectProperty::FrameWidth: o.frame.width = std::max(0.0, v.toDouble()); break;
    case ObjectProperty::FrameColor: o.frame.color = v.value<QColor>(); break;
    case ObjectProperty::WordWrap: o.wordWrap = v.toBool(); break;
    case ObjectProperty::GrowToFit: o.growToFit = v.toBool(); break;
    case ObjectProperty::Format: o.format = v.toString(); break;
    // X and Y move the rectangle and keep its size; Width and Height below keep its top left.
    case ObjectProperty::X: o.rect.moveLeft(v.toDouble()); break;
    case ObjectProperty::Y: o.rect.moveTop(v.toDouble()); break;
    case ObjectProperty::Width: o.rect.setWidth(std::max(0.0, v.toDouble())); break;
    case ObjectProperty::Height: o.rect.setHeight(std::max(0.0, v.toDouble())); break;
    case ObjectProperty::File: o.file = v.toString(); break;
    case ObjectProperty::Expression: o.expression = v.toString(); break;
    case ObjectProperty::KeepRatio: o.keepAspect = v.toBool(); break;
    case ObjectProperty::VisibleWhen: o.visibleWhen = v.toString(); break;
    case ObjectProperty::GradientStart: o.gradient.start = v.value<QColor>(); break;
    case ObjectProperty::GradientEnd: o.gradient.end = v.value<QColor>(); break;
    // Mirrors objectProperty: 1 means horizontal, any other number vertical.
    case ObjectProperty::GradientDirection: o.gradient.direction = v.toInt() == 1 ? Qt::Horizontal : Qt::Vertical; break;
    case ObjectProperty::BarcodeType: o.barcode = report::BarcodeType(std::clamp(v.toInt(), 0, int(report::BarcodeType::DataMatrix))); break;
    case ObjectProperty::ShowText: o.showText = v.toBool(); break;
    // Only 1 selects a pie chart; every other value gives a bar chart.
    case ObjectProperty::ChartType: o.chart = v.toInt() == 1 ? report::ChartType::Pie : report::ChartType::Bar; break;
    case ObjectProperty::ChartDataset: o.chartDataset = v.toString().trimmed(); break;
    case ObjectProperty::ChartLabel: o.chartLabel = v.toString(); break;
    case ObjectProperty::ChartValue: o.chartValue = v.toString(); break;
    }
}

DesignDocument::DesignDocument(QObject *parent) : QObject(parent)
{
    // Older steps beyond 300 are dropped from the bottom of the stack.
    m_undo.setUndoLimit(300);
    // The clean state flips on saving and on undoing back to the saved state, so listeners also
    // hear about a change of the modified flag.
    connect(&m_undo, &QUndoStack::cleanChanged, this, &DesignDocument::changed);
}

void DesignDocument::setTemplate(const ReportTemplate &t, const QString &fileName)
{
    // Clearing first discards commands whose snapshots belong to the previous template; undoing
    // them would bring that one back.
    m_undo.clear();
    m_template = t;
    m_fileName = fileName;
    // A freshly set template counts as unmodified; changed is emitted anyway because neither clear
    // nor setClean is sure to change the clean state.
    m_undo.setClean();
    Q_EMIT changed();
}

bool DesignDocument::load(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // The error text is written only when the caller passed somewhere to put it; the same
        // holds for every error argument below.
        if (error)
            *error = QStringLiteral("Rapor şablonu açılamadı: %1 (%2)").arg(path, file.errorString());
        return false;
    }
    try {
        // fromFileData throws ReportError on content it cannot read; then the current template and
        // undo history stay as they were.
        setTemplate(fromFileData(file.readAll()), path);
    } catch (const ReportError &e) {
        if (error)
            *error = QStringLiteral("Rapor şablonu okunamadı: %1, %2").arg(path, e.message());
        return false;
    }
    return true;
}

bool DesignDocument::save(const QString &path, QString *error)
{
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves the old file in place.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(toXml(m_template)) < 0 || !file.commit()) {
        if (error)
            *error = QStringLiteral("Rapor şablonu kaydedilemedi: %1 (%2)").arg(path, file.errorString());
        return false;
    }
    m_fileName = path;
    // Marks the current undo position as saved; cleanChanged then carries the change of the
    // modified flag.
    m_undo.setClean();
    return true;
}

// Only for undo and redo: sets the template without pushing anything.
void DesignDocument::restore(const ReportTemplate &t)
{
    m_template = t;
    Q_EMIT changed();
}

template<typename F>
bool DesignDocument::edit(const QString &text, F &&apply, int mergeId, const QString &mergeKey)
{
    // The change is applied to a copy; m_template changes only when push calls the command's redo.
    ReportTemplate after = m_template;
    // An apply that returns false found nothing to change, and no undo step is recorded.
    if (!apply(after))
        return false;
    m_undo.push(new SnapshotCommand(this, text, m_template, std::move(after), mergeId, mergeKey));
    return true;
}

// --- looking up

const PageTemplate *DesignDocument::page(int index) const
{
    // Null for any index outside the page list.
    return index >= 0 && index < int(m_template.pages.size()) ? &m_template.pages[size_t(index)] : nullptr;
}

// Follows every path entry except the last through nested details lists and returns the list that
// holds the band itself; path {1, 2} returns pages[page].data[1].details. Null for a fixed band,
// an empty path, a bad page or a bad index on the way; the last index is not checked here.
std::vector<DataBand> *DesignDocument::siblingsIn(ReportTemplate &t, const BandRef &ref) const
{
    if (!ref.isData() || ref.path.isEmpty() || ref.page < 0 || ref.page >= int(t.pages.size()))
        return nullptr;
    std::vector<DataBand> *v = &t.pages[size_t(ref.page)].data;
    for (int level = 0; level < ref.path.size() - 1; ++level) {
        const int i = ref.path[level];
        if (i < 0 || i >= int(v->size()))
            return nullptr;
        v = &(*v)[size_t(i)].details;
    }
    return v;
}

DataBand *DesignDocument::dataBandIn(ReportTemplate &t, const BandRef &ref) const
{
    auto *v = siblingsIn(t, ref);
    // The last path entry picks the band within the sibling list, and only here is it range
    // checked.
    const int i = ref.path.isEmpty() ? -1 : ref.path.last();
    return v && i >= 0 && i < int(v->size()) ? &(*v)[size_t(i)] : nullptr;
}

Band *DesignDocument::bandIn(ReportTemplate &t, const BandRef &ref) const
{
    if (ref.page < 0 || ref.page >= int(t.pages.size()))
        return nullptr;
    PageTemplate &p = t.pages[size_t(ref.page)];
    // An absent optional band resolves to null, like a stale ref.
    auto opt = [](std::optional<Band> &b) { return b ? &*b : nullptr; };
    switch (ref.slot) {
    case BandRef::Slot::ReportTitle: return opt(p.reportTitle);
    case BandRef::Slot::PageHeader: return opt(p.pageHeader);
    case BandRef::Slot::ColumnHeader: return opt(p.columnHeader);
    case BandRef::Slot::ReportSummary: return opt(p.reportSummary);
    case BandRef::Slot::PageFooter: return opt(p.pageFooter);
    // Data refs fall through to the data-band lookup below, where the role picks the body, header,
    // footer or a group band.
    case BandRef::Slot::Data: break;
    }
    DataBand *d = dataBandIn(t, ref);
    if (!d)
        return nullptr;
    switch (ref.role) {
    case BandRef::Role::Body: return &d->band;
    case BandRef::Role::Header: return opt(d->header);
    case BandRef::Role::Footer: return opt(d->footer);
    case BandRef::Role::GroupHeader:
    case BandRef::Role::GroupFooter:
        // Group bands also need a group index inside the group list.
        if (ref.group < 0 || ref.group >= int(d->groups.size()))
            return nullptr;
        return opt(ref.role == BandRef::Role::GroupHeader ? d->groups[size_t(ref.group)].header
                                                          : d->groups[size_t(ref.group)].footer);
    }
    return nullptr;
}

ReportObject *DesignDocument::objectIn(ReportTemplate &t, const ObjectRef &ref) const
{
    Band *b = bandIn(t, ref.band);
    return b && ref.index >= 0 && ref.index < int(b->objects.size()) ? &b->objects[size_t(ref.index)] : nullptr;
}

const Band *DesignDocument::band(const BandRef &ref) const
{
    // The const_cast only satisfies the shared lookup, which takes a mutable template; nothing is
    // changed, and the pointer goes back out as const.
    return bandIn(const_cast<ReportTemplate &>(m_template), ref);
}

const DataBand *DesignDocument::dataBand(const BandRef &ref) const
{
    return dataBandIn(const_cast<ReportTemplate &>(m_template), ref);
}

const ReportObject *DesignDocument::object(const ObjectRef &ref) const
{
    return objectIn(const_cast<ReportTemplate &>(m_template), ref);
}

// Lists the page's bands in the order they are stacked: report title, page header and column
// header; then for each data band its header, group headers from the first group to the last, the
// body, its details the same way, group footers from the last group back to the first, and its
// footer; then report summary and page footer. With one group, band 0 lists header, group header
// 0, body, group footer 0, footer.
QList<BandRef> DesignDocument::bands(int pageIndex) const
{
    QList<BandRef> out;
    const PageTemplate *p = page(pageIndex);
    if (!p)
        return out;
    if (p->reportTitle)
        out << BandRef::fixed(pageIndex, BandRef::Slot::ReportTitle);
    if (p->pageHeader)
        out << BandRef::fixed(pageIndex, BandRef::Slot::PageHeader);
    if (p->columnHeader)
        out << BandRef::fixed(pageIndex, BandRef::Slot::ColumnHeader);
    // A std::function lets the lambda call itself for nested details.
    std::function<void(const std::vector<DataBand> &, const QVector<int> &)> walk =
        [&](const std::vector<DataBand> &list, const QVector<int> &parent) {
            for (int i = 0; i < int(list.size()); ++i) {
                const DataBand &d = list[size_t(i)];
                QVector<int> path = parent;
                path << i;
                if (d.header)
                    out << BandRef::data(pageIndex, path, BandRef::Role::Header);
                for (int g = 0; g < int(d.groups.size()); ++g)
                    if (d.groups[size_t(g)].header)
                        out << BandRef::data(pageIndex, path, BandRef::Role::GroupHeader, g);
                out << BandRef::data(pageIndex, path);
                walk(d.details, path);
                for (int g = int(d.groups.size()) - 1; g >= 0; --g)
                    if (d.groups[size_t(g)].footer)
                        out << BandRef::data(pageIndex, path, BandRef::Role::GroupFooter, g);
                if (d.footer)
                    out << BandRef::data(pageIndex, path, BandRef::Role::Footer);
            }
        };
    walk(p->data, {});
    if (p->reportSummary)
        out << BandRef::fixed(pageIndex, BandRef::Slot::ReportSummary);
    if (p->pageFooter)
        out << BandRef::fixed(pageIndex, BandRef::Slot::PageFooter);
    return out;
}

// Collects dataset names depth first over all pages; duplicates are found ignoring case, and the
// spelling met first is kept.
QStringList DesignDocument::datasetNames() const
{
    QStringList names;
    std::function<void(const std::vector<DataBand> &)> walk = [&](const std::vector<DataBand> &list) {
        for (const auto &d : list) {
            if (!names.contains(d.dataset, Qt::CaseInsensitive))
                names << d.dataset;
            walk(d.details);
        }
    };
    for (const auto &p : m_template.pages)
        walk(p.data);
    return names;
}

double DesignDocument::snapped(double mm) const
{
    // Rounds to the nearest grid multiple; with a 2.5 mm grid, 6.3 becomes round(2.52) = 3 steps,
    // 7.5 mm. A zero grid would divide by zero.
    return std::round(mm / m_grid) * m_grid;
}

// Adjusts a move so the moved selection's edges meet the nearest edges of other objects in the
// first ref's band, each axis on its own, within `reach` mm; with no edge in reach an axis keeps
// its delta.
QPointF DesignDocument::edgeSnapped(const QList<ObjectRef> &refs, QPointF delta, double reach) const
{
    if (refs.isEmpty())
        return delta;
    QRectF bounds;
    for (const ObjectRef &r : refs)
        bounds = bounds.isNull() ? object(r)->rect.normalized() : bounds.united(object(r)->rect.normalized());
    bounds.translate(delta);
    // The smallest shift that puts one of `mine` on one of `theirs`.
    struct Best
    {
        double shift = 0;
        bool found = false;
        void offer(double mine, double theirs, double reach)
        {
            const double d = theirs - mine;
            // Keeps the smallest shift in reach; on a tie the first found stays.
            if (std::abs(d) <= reach && (!found || std::abs(d) < std::abs(shift))) {
                shift = d;
                found = true;
            }
        }
    } across, down;
    const Band *b = band(refs.first().band);
    // Objects in the selection are skipped so they do not snap to themselves; objects in other
    // bands are never considered.
    for (int i = 0; i < int(b->objects.size()); ++i) {
        if (refs.contains(ObjectRef{refs.first().band, i}))
            continue;
        const QRectF other = b->objects[size_t(i)].rect.normalized();
        for (double mine : {bounds.left(), bounds.right()})
            for (double theirs : {other.left(), other.right()})
                across.offer(mine, theirs, reach);
        for (double mine : {bounds.top(), bounds.bottom()})
            for (double theirs : {other.top(), other.bottom()})
                down.offer(mine, theirs, reach);
    }
    // Example: after the delta the selection's left edge is at 10.2 and another object's right
    // edge is at 10 with reach 0.5, so the x shift is -0.2 and the edges touch.
    return delta + QPointF(across.shift, down.shift);
}

// Merge key of a selection: band key and index of each ref in list order, so only the same refs in
// the same order merge.
QString DesignDocument::key(const QList<ObjectRef> &refs)
{
    QString s;
    for (const auto &r : refs)
        s += refKey(r.band) + u'#' + QString::number(r.index) + u';';
    return s;
}

// --- objects

void DesignDocument::moveObjects(const QList<ObjectRef> &refs, QPointF delta, bool snap, bool merge)
{
    const ReportObject *first = refs.isEmpty() ? nullptr : object(refs.first());
    if (!first)
        return;
    // Only the first object's top left is put on the grid; the others move by the same delta and
    // keep their offsets. First at (3.1, 4), delta (1, 0), grid 1: target 4.1 snaps to 4, so the
    // delta becomes (0.9, 0).
    if (snap) {
        const QPointF target = first->rect.topLeft() + delta;
        delta = QPointF(snapped(target.x()), snapped(target.y())) - first->rect.topLeft();
    }
    // A move that snapping cancels records no step.
    if (delta.isNull())
        return;
    edit(QStringLiteral("Taşı"), [&](ReportTemplate &t) {
        for (const auto &r : refs)
            if (ReportObject *o = objectIn(t, r))
                o->rect.translate(delta);
        return true;
    }, merge ? MergeMove : -1, key(refs));
}

void DesignDocument::resizeObjects(const QList<ObjectRef> &refs, QSizeF delta, bool merge)
{
    // Sizes grow or shrink by the delta with the top left fixed, never below zero; no step when no
    // ref is valid.
    edit(QStringLiteral("Boyutlandır"), [&](ReportTemplate &t) {
        bool any = false;
        for (const auto &r : refs)
            if (ReportObject *o = objectIn(t, r)) {
                o->rect.setWidth(std::max(0.0, o->rect.width() + delta.width()));
                o->rect.setHeight(std::max(0.0, o->rect.height() + delta.height()));
                any = true;
            }
        return any;
    }, merge ? MergeResize : -1, key(refs));
}

void DesignDocument::setObjectRect(const ObjectRef &ref, const QRectF &rect)
{
    const ReportObject *o = object(ref);
    // Nothing happens for a stale ref or an unchanged rectangle.
    if (!o || o->rect == rect)
        return;
    edit(QStringLiteral("Boyutlandır"), [&](ReportTemplate &t) {
        QRectF r = rect;
        r.setWidth(std::max(0.0, r.width()));
        r.setHeight(std::max(0.0, r.height()));
        objectIn(t, ref)->rect = r;
        return true;
    });
}

// Moves objects from other bands into `target`, shifted by `delta` mm, and returns their new refs;
// refs already in the target band are skipped and stay where they are. Returns nothing when the
// target is gone or nothing is moving.
QList<ObjectRef> DesignDocument::moveObjectsToBand(const QList<ObjectRef> &refs, const BandRef &target, QPointF delta)
{
    const Band *to = band(target);
    std::vector<ReportObject> moving;
    for (const auto &r : refs)
        if (const ReportObject *o = object(r); o && r.band != target)
            moving.push_back(*o);
    if (!to || moving.empty())
        return {};
    QList<ObjectRef> added;
    edit(QStringLiteral("Başka banda taşı"), [&](ReportTemplate &t) {
        QList<ObjectRef> sorted = refs;
        // Erasing the highest indices first keeps the lower indices in the same band pointing at
        // the right objects.
        std::sort(sorted.begin(), sorted.end(), [](const ObjectRef &a, const ObjectRef &b) { return a.index > b.index; });
        for (const auto &r : sorted)
            if (Band *b = bandIn(t, r.band); b && r.band != target)
                b->objects.erase(b->objects.begin() + r.index);
        Band *b = bandIn(t, target);
        for (auto o : moving) {
            o.rect.translate(delta);
            // Moved objects are appended to the end of the target band, in the order of `refs`.
            added << ObjectRef{target, int(b->objects.size())};
            b->objects.push_back(o);
        }
        return true;
    });
    return added;
}

void DesignDocument::setProperty(const QList<ObjectRef> &refs, ObjectProperty p, const QVariant &value)
{
    bool differs = false;
    for (const auto &r : refs)
        if (const ReportObject *o = object(r))
            differs = differs || objectProperty(*o, p) != value;
    if (!differs)
        return;
    const QString text = p == ObjectProperty::Text ? QStringLiteral("Metni değiştir") : QStringLiteral("Özelliği değiştir");
    edit(text, [&](ReportTemplate &t) {
        for (const auto &r : refs)
            if (ReportObject *o = objectIn(t, r))
                setObjectProperty(*o, p, value);
        return true;
    }, MergeProperty, QString::number(int(p)) + u'|' + key(refs));
}

void DesignDocument::setText(const ObjectRef &ref, const QString &text)
{
    setProperty({ref}, ObjectProperty::Text, text);
}

ObjectRef DesignDocument::addObject(const BandRef &bandRef, const ReportObject &object)
{
    const Band *b = band(bandRef);
    // A missing band gives index -1 and changes nothing.
    if (!b)
        return {bandRef, -1};
    // The new object's index is taken before the edit: it is where push_back will put it.
    const ObjectRef ref{bandRef, int(b->objects.size())};
    edit(QStringLiteral("Nesne ekle"), [&](ReportTemplate &t) {
        bandIn(t, bandRef)->objects.push_back(object);
        return true;
    });
    return ref;
}

// Builds an object of `kind` with a default size in mm, its top left at `pos`; `text` becomes the
// text, the picture file or the checkbox expression depending on the kind, and text kinds get a
// sample text when it is empty.
ObjectRef DesignDocument::addObject(const BandRef &bandRef, ObjectKind kind, QPointF pos, const QString &text)
{
    ReportObject o;
    o.kind = kind;
    switch (kind) {
    case ObjectKind::Text:
        o.rect = QRectF(pos, QSizeF(30, 5));
        o.text = text.isEmpty() ? QStringLiteral("Metin") : text;
        break;
    case ObjectKind::Line:
        // A line is a rectangle of zero height.
        o.rect = QRectF(pos, QSizeF(50, 0));
        break;
    case ObjectKind::Rect:
        o.rect = QRectF(pos, QSizeF(30, 10));
        o.frame = Frame::all();
        break;
    case ObjectKind::Picture:
        o.rect = QRectF(pos, QSizeF(20, 20));
        o.file = text;
        break;
    case ObjectKind::Barcode:
        o.rect = QRectF(pos, QSizeF(50, 15));
        o.text = text.isEmpty() ? QStringLiteral("123456789012") : text;
        o.fontSize = 8;
        break;
    case ObjectKind::RichText:
        o.rect = QRectF(pos, QSizeF(60, 15));
        o.text = text.isEmpty() ? QStringLiteral("<b>Kalın</b>, <i>eğik</i> ve <u>altı çizili</u> yazı") : text;
        o.wordWrap = true;
        break;
    case ObjectKind::CheckBox:
        o.rect = QRectF(pos, QSizeF(5, 5));
        o.expression = text;
        break;
    case ObjectKind::Chart:
        o.rect = QRectF(pos, QSizeF(80, 50));
        o.fontSize = 8;
        // A chart starts with the first dataset name of the template, or none when there is no
        // data band.
        o.chartDataset = datasetNames().value(0);
        break;
    }
    return addObject(bandRef, o);
}

void DesignDocument::deleteObjects(const QList<ObjectRef> &refs)
{
    edit(QStringLiteral("Sil"), [&](ReportTemplate &t) {
        QList<ObjectRef> sorted = refs;
        // Later indices first, so that earlier ones stay where they are.
        std::sort(sorted.begin(), sorted.end(), [](const ObjectRef &a, const ObjectRef &b) { return a.index > b.index; });
        bool any = false;
        for (const auto &r : sorted) {
            Band *b = bandIn(t, r.band);
            if (b && r.index >= 0 && r.index < int(b->objects.size())) {
                b->objects.erase(b->objects.begin() + r.index);
                any = true;
            }
        }
        // Nothing valid to delete leaves no undo step.
        return any;
    });
}

// Copies objects by storing them in the report title band of a one-page holder template, so the
// usual template XML carries them.
void DesignDocument::copy(const QList<ObjectRef> &refs)
{
    ReportTemplate holder;
    PageTemplate p;
    p.reportTitle = Band{BandKind::ReportTitle, 0, {}};
    QStringList texts;
    for (const auto &r : refs)
        if (const ReportObject *o = object(r)) {
            p.reportTitle->objects.push_back(*o);
            if (hasTextContent(o->kind))
                texts << o->text;
        }
    // Nothing valid to copy leaves both the clipboard and the private copy unchanged.
    if (p.reportTitle->objects.empty())
        return;
    holder.pages.push_back(p);
    m_copied = toXml(holder);
    // The source band is remembered so paste can offset a copy pasted back into the same band.
    m_copiedFrom = refs.first().band;
    if (QClipboard *c = clipboard()) {
        // Plain text of the text objects goes along for other programs; QClipboard takes ownership
        // of the QMimeData.
        auto *data = new QMimeData;
        data->setData(objectsMime, m_copied);
        data->setText(texts.join(u'\n'));
        c->setMimeData(data);
    }
}

bool DesignDocument::canPaste() const
{
    if (QClipboard *c = clipboard())
        if (const QMimeData *d = c->mimeData(); d && d->hasFormat(objectsMime))
            return true;
    // Without objects on the clipboard, an earlier copy in this document still allows pasting.
    return !m_copied.isEmpty();
}

QList<ObjectRef> DesignDocument::paste(const BandRef &bandRef)
{
    // The system clipboard wins when it holds objects, which may come from another designer
    // window.
    QByteArray xml = m_copied;
    if (QClipboard *c = clipboard())
        if (const QMimeData *d = c->mimeData(); d && d->hasFormat(objectsMime))
            xml = d->data(objectsMime);
    const Band *target = band(bandRef);
    if (xml.isEmpty() || !target)
        return {};
    std::vector<ReportObject> objects;
    try {
        const ReportTemplate holder = fromXml(xml);
        if (!holder.pages.empty() && holder.pages.front().reportTitle)
            objects = holder.pages.front().reportTitle->objects;
    } catch (const ReportError &) {
        // Unreadable clipboard data pastes nothing and records no step.
        return {};
    }
    if (objects.empty())
        return {};
    // Pasting this document's own copy back into the band it came from shifts it by two grid steps
    // on both axes, so it does not lie exactly over the originals; with a 1 mm grid that is 2 mm
    // right and down.
    const double shift = (xml == m_copied && bandRef == m_copiedFrom) ? 2 * m_grid : 0;
    QList<ObjectRef> added;
    // Pasted objects are appended after the band's current objects, and the returned refs follow
    // from that count.
    const int start = int(target->objects.size());
    edit(QStringLiteral("Yapıştır"), [&](ReportTemplate &t) {
        Band *b = bandIn(t, bandRef);
        for (auto o : objects) {
            o.rect.translate(shift, shift);
            added << ObjectRef{bandRef, start + int(added.size())};
            b->objects.push_back(o);
        }
        return true;
    });
    return added;
}

// Aligns every other object to an edge or centre of the first ref's rectangle; sizes never change,
// and fewer than two refs do nothing.
void DesignDocument::align(const QList<ObjectRef> &refs, AlignEdge edge)
{
    const ReportObject *first = refs.isEmpty() ? nullptr : object(refs.first());
    if (!first || refs.size() < 2)
        return;
    const QRectF a = first->rect;
    edit(QStringLiteral("Hizala"), [&](ReportTemplate &t) {
        for (int i = 1; i < refs.size(); ++i) {
            ReportObject *o = objectIn(t, refs[i]);
            if (!o)
                continue;
            QRectF &r = o->rect;
            switch (edge) {
            case AlignEdge::Left: r.moveLeft(a.left()); break;
            case AlignEdge::Right: r.moveRight(a.right()); break;
            case AlignEdge::Top: r.moveTop(a.top()); break;
            case AlignEdge::Bottom: r.moveBottom(a.bottom()); break;
            case AlignEdge::HCenter: r.moveLeft(a.center().x() - r.width() / 2); break;
            case AlignEdge::VCenter: r.moveTop(a.center().y() - r.height() / 2); break;
            }
        }
        return true;
    });
}

// Spaces three or more objects evenly along one axis between the lowest start and the furthest
// end, keeping their sizes. Widths 10 at x 0, 15 and 50: used 30, end 60, gap (60 - 0 - 30) / 2 =
// 15, so they go to 0, 25 and 50.
void DesignDocument::distribute(const QList<ObjectRef> &refs, Qt::Orientation orientation)
{
    QList<std::pair<ObjectRef, QRectF>> items;
    for (const auto &r : refs)
        if (const ReportObject *o = object(r))
            items << std::make_pair(r, o->rect);
    if (items.size() < 3)
        return;
    const bool h = orientation == Qt::Horizontal;
    auto start = [h](const QRectF &r) { return h ? r.left() : r.top(); };
    auto length = [h](const QRectF &r) { return h ? r.width() : r.height(); };
    // Stable sorting keeps objects with equal starts in selection order.
    std::stable_sort(items.begin(), items.end(), [&](const auto &a, const auto &b) { return start(a.second) < start(b.second); });
    double used = 0;
    double end = 0;
    for (const auto &i : items) {
        used += length(i.second);
        end = std::max(end, start(i.second) + length(i.second));
    }
    const double from = start(items.first().second);
    // Overlapping objects can make the gap negative, and they then keep overlapping by that
    // amount.
    const double gap = (end - from - used) / (items.size() - 1);
    edit(QStringLiteral("Dağıt"), [&](ReportTemplate &t) {
        double pos = from;
        for (const auto &i : items) {
            ReportObject *o = objectIn(t, i.first);
            if (h)
                o->rect.moveLeft(pos);
            else
                o->rect.moveTop(pos);
            pos += length(i.second) + gap;
        }
        return true;
    });
}

// --- bands

std::optional<BandRef> DesignDocument::addBand(int pageIndex, BandKind kind, const QString &text,
                                               const std::optional<BandRef> &parent)
{
    const PageTemplate *p = page(pageIndex);
    if (!p)
        return std::nullopt;
    std::optional<BandRef> result;
    // A fixed slot that is already filled adds nothing, and the result stays empty.
    auto fixed = [&](std::optional<Band> PageTemplate::*slot, BandRef::Slot s) {
        if (p->*slot)
            return;
        result = BandRef::fixed(pageIndex, s);
        edit(QStringLiteral("Bant ekle"), [&](ReportTemplate &t) {
            t.pages[size_t(pageIndex)].*slot = Band{kind, defaultHeight(kind), {}};
            return true;
        });
    };
    // A parent that no longer resolves counts as no parent, so the data-band kinds below add
    // nothing.
    const DataBand *owner = parent ? dataBand(*parent) : nullptr;
    const QVector<int> ownerPath = owner ? parent->path : QVector<int>();
    switch (kind) {
    case BandKind::ReportTitle: fixed(&PageTemplate::reportTitle, BandRef::Slot::ReportTitle); break;
    case BandKind::PageHeader: fixed(&PageTemplate::pageHeader, BandRef::Slot::PageHeader); break;
    case BandKind::ColumnHeader: fixed(&PageTemplate::columnHeader, BandRef::Slot::ColumnHeader); break;
    case BandKind::ReportSummary: fixed(&PageTemplate::reportSummary, BandRef::Slot::ReportSummary); break;
    case BandKind::PageFooter: fixed(&PageTemplate::pageFooter, BandRef::Slot::PageFooter); break;
    case BandKind::MasterData:
        // A master band needs a dataset name and goes after the page's last master band.
        if (text.trimmed().isEmpty())
            break;
        result = BandRef::data(pageIndex, {int(p->data.size())});
        edit(QStringLiteral("Veri bandı ekle"), [&](ReportTemplate &t) {
            DataBand d;
            d.band = Band{BandKind::MasterData, defaultHeight(kind), {}};
            d.dataset = text.trimmed();
            t.pages[size_t(pageIndex)].data.push_back(d);
            return true;
        });
        break;
    case BandKind::DetailData:
    case BandKind::SubDetailData: {
        const int level = int(ownerPath.size());
        // Depth is capped at three levels, and a band with several columns takes no details, the
        // same rule setColumns keeps.
        if (!owner || level >= 3 || owner->columns > 1 || text.trimmed().isEmpty())
            break;
        QVector<int> path = ownerPath;
        path << int(owner->details.size());
        result = BandRef::data(pageIndex, path);
        edit(QStringLiteral("Veri bandı ekle"), [&](ReportTemplate &t) {
            DataBand d;
            // The kind follows the depth: a child of a top-level band is DetailData, any deeper
            // one SubDetailData, whatever kind was asked for.
            d.band = Band{level == 1 ? BandKind::DetailData : BandKind::SubDetailData, defaultHeight(kind), {}};
            d.dataset = text.trimmed();
            dataBandIn(t, *parent)->details.push_back(d);
            return true;
        });
        break;
    }
    case BandKind::DataHeader:
    case BandKind::DataFooter: {
        const bool header = kind == BandKind::DataHeader;
        // A data band holds at most one header and one footer.
        if (!owner || (header ? bool(owner->header) : bool(owner->footer)))
            break;
        result = BandRef::data(pageIndex, ownerPath, header ? BandRef::Role::Header : BandRef::Role::Footer);
        edit(QStringLiteral("Bant ekle"), [&](ReportTemplate &t) {
            DataBand *d = dataBandIn(t, *parent);
            (header ? d->header : d->footer) = Band{kind, defaultHeight(kind), {}};
            return true;
        });
        break;
    }
    case BandKind::GroupHeader:
    case BandKind::GroupFooter: {
        if (!owner)
            break;
        const bool header = kind == BandKind::GroupHeader;
        int group = -1;
        // Walking down from the end leaves `group` at the lowest-index group still lacking this
        // kind of band, so a new header fills a group that has only a footer, and the other way
        // round.
        for (int g = int(owner->groups.size()) - 1; g >= 0; --g)
            if (!(header ? owner->groups[size_t(g)].header : owner->groups[size_t(g)].footer))
                group = g;
        // With no such group a new one is made, and that needs an expression; when a group is
        // reused the text is ignored.
        if (group < 0 && text.trimmed().isEmpty())
            break;
        const bool newGroup = group < 0;
        if (newGroup)
            group = int(owner->groups.size());
        result = BandRef::data(pageIndex, ownerPath, header ? BandRef::Role::GroupHeader : BandRef::Role::GroupFooter, group);
        edit(QStringLiteral("Grup bandı ekle"), [&](ReportTemplate &t) {
            DataBand *d = dataBandIn(t, *parent);
            if (newGroup)
                d->groups.push_back(Group{text.trimmed(), std::nullopt, std::nullopt});
            Group &g = d->groups[size_t(group)];
            (header ? g.header : g.footer) = Band{kind, defaultHeight(kind), {}};
            return true;
        });
        break;
    }
    }
    return result;
}

void DesignDocument::removeBand(const BandRef &ref)
{
    if (!band(ref))
        return;
    edit(QStringLiteral("Bandı sil"), [&](ReportTemplate &t) {
        PageTemplate &p = t.pages[size_t(ref.page)];
        switch (ref.slot) {
        case BandRef::Slot::ReportTitle: p.reportTitle.reset(); return true;
        case BandRef::Slot::PageHeader: p.pageHeader.reset(); return true;
        case BandRef::Slot::ColumnHeader: p.columnHeader.reset(); return true;
        case BandRef::Slot::ReportSummary: p.reportSummary.reset(); return true;
        case BandRef::Slot::PageFooter: p.pageFooter.reset(); return true;
        case BandRef::Slot::Data: break;
        }
        DataBand *d = dataBandIn(t, ref);
        switch (ref.role) {
        case BandRef::Role::Body: {
            // Removing a body removes the whole data band, with its details, header, footer and
            // groups; later siblings move up by one index.
            auto *siblings = siblingsIn(t, ref);
            siblings->erase(siblings->begin() + ref.path.last());
            break;
        }
        case BandRef::Role::Header: d->header.reset(); break;
        case BandRef::Role::Footer: d->footer.reset(); break;
        case BandRef::Role::GroupHeader:
        case BandRef::Role::GroupFooter: {
            Group &g = d->groups[size_t(ref.group)];
            (ref.role == BandRef::Role::GroupHeader ? g.header : g.footer).reset();
            // A group with neither band left means nothing any more.
            if (!g.header && !g.footer)
                d->groups.erase(d->groups.begin() + ref.group);
            break;
        }
        }
        return true;
    });
}

// Moves a data band `step` places among its siblings, taking its details, header, footer and
// groups along, and returns its new ref; nothing for a stale ref, a zero step or a target outside
// the list.
std::optional<BandRef> DesignDocument::moveDataBand(const BandRef &ref, int step)
{
    const auto *siblings = siblingsIn(const_cast<ReportTemplate &>(m_template), ref);
    if (!siblings || !dataBand(ref))
        return std::nullopt;
    const int from = ref.path.last();
    const int to = from + step;
    if (to < 0 || to >= int(siblings->size()) || step == 0)
        return std::nullopt;
    edit(QStringLiteral("Veri bandını taşı"), [&](ReportTemplate &t) {
        auto *v = siblingsIn(t, ref);
        auto moved = std::move((*v)[size_t(from)]);
        v->erase(v->begin() + from);
        v->insert(v->begin() + to, std::move(moved));
        return true;
    });
    BandRef moved = ref;
    // Only the last path entry changes; refs to bands under the moved one keep the old index.
    moved.path.last() = to;
    return moved;
}

void DesignDocument::setBandHeight(const BandRef &ref, double height, bool merge)
{
    const Band *b = band(ref);
    height = std::max(0.0, height);
    // Adding 1 lets qFuzzyCompare, which cannot compare against zero, also treat a zero height as
    // equal.
    if (!b || qFuzzyCompare(b->height + 1, height + 1))
        return;
    edit(QStringLiteral("Bant yüksekliği"), [&](ReportTemplate &t) {
        bandIn(t, ref)->height = height;
        return true;
    }, merge ? MergeBandHeight : -1, refKey(ref));
}

void DesignDocument::setDataset(const BandRef &ref, const QString &dataset)
{
    const DataBand *d = dataBand(ref);
    const QString name = dataset.trimmed();
    if (!d || name.isEmpty() || d->dataset == name)
        return;
    edit(QStringLiteral("Veri kümesi"), [&](ReportTemplate &t) {
        dataBandIn(t, ref)->dataset = name;
        return true;
    });
}

void DesignDocument::setColumns(const BandRef &ref, int columns, double gap)
{
    const DataBand *d = dataBand(ref);
    // Several columns are refused while the band has details; equal columns and gap change
    // nothing, and a negative gap is stored as 0.
    if (!d || columns < 1 || (columns > 1 && !d->details.empty()) || (d->columns == columns && d->columnGap == gap))
        return;
    edit(QStringLiteral("Sütunlar"), [&](ReportTemplate &t) {
        DataBand *b = dataBandIn(t, ref);
        b->columns = columns;
        b->columnGap = std::max(0.0, gap);
        return true;
    });
}

void DesignDocument::addGroup(const BandRef &ref, const QString &expression)
{
    if (!dataBand(ref) || expression.trimmed().isEmpty())
        return;
    edit(QStringLiteral("Grup ekle"), [&](ReportTemplate &t) {
        Group g;
        g.expression = expression.trimmed();
        // A new group starts with a header band and no footer.
        g.header = Band{BandKind::GroupHeader, defaultHeight(BandKind::GroupHeader), {}};
        dataBandIn(t, ref)->groups.push_back(g);
        return true;
    });
}

void DesignDocument::setGroupExpression(const BandRef &ref, int group, const QString &expression)
{
    const DataBand *d = dataBand(ref);
    const QString e = expression.trimmed();
    if (!d || group < 0 || group >= int(d->groups.size()) || e.isEmpty() || d->groups[size_t(group)].expression == e)
        return;
    edit(QStringLiteral("Grup ifadesi"), [&](ReportTemplate &t) {
        dataBandIn(t, ref)->groups[size_t(group)].expression = e;
        return true;
    });
}

// Removing a group also removes its header and footer bands, and later groups move down one index.
void DesignDocument::removeGroup(const BandRef &ref, int group)
{
    const DataBand *d = dataBand(ref);
    if (!d || group < 0 || group >= int(d->groups.size()))
        return;
    edit(QStringLiteral("Grubu sil"), [&](ReportTemplate &t) {
        auto &groups = dataBandIn(t, ref)->groups;
        groups.erase(groups.begin() + group);
        return true;
    });
}

// --- pages

PageSetup DesignDocument::pageSetup(int index) const
{
    const PageTemplate *p = page(index);
    // A bad page index yields a default-constructed setup.
    return p ? pageSetupOf(*p) : PageSetup();
}

void DesignDocument::setPageSetup(int index, const PageSetup &s)
{
    if (!page(index))
        return;
    edit(QStringLiteral("Sayfa ayarları"), [&](ReportTemplate &t) {
        applyPageSetup(t.pages[size_t(index)], s);
        return true;
    });
}

QString bandKindTitle(BandKind kind)
{
    switch (kind) {
    case BandKind::ReportTitle: return QStringLiteral("Rapor Başlığı");
    case BandKind::PageHeader: return QStringLiteral("Sayfa Başlığı");
    case BandKind::ColumnHeader: return QStringLiteral("Sütun Başlığı");
    case BandKind::DataHeader: return QStringLiteral("Veri Başlığı");
    case BandKind::MasterData: return QStringLiteral("Ana Veri");
    case BandKind::DetailData: return QStringLiteral("Detay Veri");
    case BandKind::SubDetailData: return QStringLiteral("Alt Detay Veri");
    case BandKind::GroupHeader: return QStringLiteral("Grup Başlığı");
    case BandKind::GroupFooter: return QStringLiteral("Grup Altı");
    case BandKind::DataFooter: return QStringLiteral("Veri Altı");
    case BandKind::ReportSummary: return QStringLiteral("Rapor Özeti");
    case BandKind::PageFooter: return QStringLiteral("Sayfa Altı");
    }
    return {};
}

// Caption shown for a band: the kind's title, plus the dataset and a column count for a data body,
// the expression for a group band, and the owning dataset for a data header or footer; empty for a
// stale ref.
QString bandCaption(const DesignDocument &doc, const BandRef &ref)
{
    const Band *b = doc.band(ref);
    if (!b)
        return {};
    QString caption = bandKindTitle(b->kind);
    if (!ref.isData())
        return caption;
    const DataBand *d = doc.dataBand(ref);
    switch (ref.role) {
    case BandRef::Role::Body:
        caption += QStringLiteral(": ") + d->dataset;
        if (d->columns > 1)
            caption += QStringLiteral(" (%1 sütun)").arg(d->columns);
        break;
    case BandRef::Role::GroupHeader:
    case BandRef::Role::GroupFooter:
        caption += QStringLiteral(": ") + d->groups[size_t(ref.group)].expression;
        break;
    case BandRef::Role::Header:
    case BandRef::Role::Footer:
        // Whose header: with details there are several.
        caption += QStringLiteral(" (%1)").arg(d->dataset);
        break;
    }
    return caption;
}

} // namespace report

/*
 * Draws the report template as stacked paper sheets with their bands and objects, and turns mouse
 * and keyboard input into edits on the DesignDocument. relayout converts the document's millimetre
 * sizes into cached pixel rectangles (m_pages, m_bands). Painting and every hit test read those
 * caches, so they must be rebuilt after any document or zoom change; documentChanged does this
 * when the document emits changed. A press picks a Drag mode. Each move updates only preview state
 * (m_dragDelta, m_resizeRect, m_height, m_rubber), and the release writes that result to the
 * document in one call. Text is edited in a QPlainTextEdit laid over the object, watched through
 * eventFilter.
 */
#include "DesignCanvas.h"
#include "Barcode.h"
#include "Chart.h"
#include "ObjectDrawing.h"
#include "PreparedReport.h"
#include "RichText.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace report {

namespace {

// pixelsPerMm assumes 96 pixels per inch at zoom 1, so one millimetre is 96 / 25.4 ≈ 3.78 pixels.
constexpr double kScreenDpi = 96;
constexpr double kOuter = 24;        // pixels around the pages
constexpr double kCaption = 18;      // height of a band's caption strip
constexpr double kBandGap = 3;       // between a band and the next caption
constexpr double kPageGap = 32;      // between pages
constexpr double kHandle = 7;        // handle squares
constexpr double kFineStep = 0.1;    // mm, Ctrl+arrows
// Measured in screen pixels and divided by ppm before use, so the reach looks the same at every
// zoom: at ppm 3.78 it is about 1.3 mm.
constexpr double kEdgeReachPx = 5;   // a dragged edge meets another this close

// Data bands get one tint, data and group headers and footers another, and every other kind a
// third.
QColor captionColor(BandKind kind)
{
    switch (kind) {
    case BandKind::MasterData:
    case BandKind::DetailData:
    case BandKind::SubDetailData:
        return QColor(0xd6, 0xe4, 0xf5);
    case BandKind::DataHeader:
    case BandKind::DataFooter:
    case BandKind::GroupHeader:
    case BandKind::GroupFooter:
        return QColor(0xe2, 0xef, 0xda);
    default:
        return QColor(0xf3, 0xe6, 0xcc);
    }
}

// Combines the horizontal and the vertical choice into one flag set for drawText. If a value
// matches none of the cases, that axis adds no flag.
Qt::Alignment textAlignment(const ReportObject &o)
{
    Qt::Alignment a;
    switch (o.align) {
    case HAlign::Left: a = Qt::AlignLeft; break;
    case HAlign::Center: a = Qt::AlignHCenter; break;
    case HAlign::Right: a = Qt::AlignRight; break;
    case HAlign::Justify: a = Qt::AlignJustify; break;
    }
    switch (o.valign) {
    case VAlign::Top: a |= Qt::AlignTop; break;
    case VAlign::Center: a |= Qt::AlignVCenter; break;
    case VAlign::Bottom: a |= Qt::AlignBottom; break;
    }
    return a;
}

// Uses the object's own point size, without the zoom scaling that the Text branch of paintObject
// applies to its font.
QFont paperFontOf(const ReportObject &o)
{
    QFont f(o.fontFamily);
    f.setPointSizeF(o.fontSize);
    f.setBold(o.bold);
    f.setItalic(o.italic);
    f.setUnderline(o.underline);
    return f;
}

// What a chart looks like before its dataset is read.
const QList<ChartPoint> &sampleChart()
{
    // Static, so the returned reference stays valid for every paint. The three values add up to
    // 100.
    static const QList<ChartPoint> points{{QStringLiteral("Örnek 1"), QStringLiteral("30"), 30},
                                          {QStringLiteral("Örnek 2"), QStringLiteral("50"), 50},
                                          {QStringLiteral("Örnek 3"), QStringLiteral("20"), 20}};
    return points;
}

} // namespace

// relayout runs here so that m_size, and with it sizeHint, is set before the widget is first
// shown.
DesignCanvas::DesignCanvas(DesignDocument *doc, QWidget *parent) : QWidget(parent), m_doc(doc)
{
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0x9a, 0xa3, 0xad));
    setPalette(pal);
    connect(doc, &DesignDocument::changed, this, &DesignCanvas::documentChanged);
    relayout();
}

double DesignCanvas::pixelsPerMm() const
{
    return m_zoom * kScreenDpi / 25.4;
}

void DesignCanvas::setZoom(double zoom)
{
    // For example, zoomIn at 3.5 gives 4.375, which is clamped to 4.0. Another zoomIn at 4.0
    // clamps to 4.0 again, compares equal and returns without a relayout or a signal.
    zoom = std::clamp(zoom, 0.25, 4.0);
    if (qFuzzyCompare(zoom, m_zoom))
        return;
    m_zoom = zoom;
    relayout();
    Q_EMIT zoomChanged(m_zoom);
}

void DesignCanvas::zoomIn()
{
    setZoom(m_zoom * 1.25);
}

void DesignCanvas::zoomOut()
{
    setZoom(m_zoom / 1.25);
}

// Fits the widest page into `width` pixels minus the outer margin on both sides. For example,
// width 900 and a 210 mm page give (900 − 48) / (210 × 3.78) ≈ 1.07. With no pages, widest stays 0
// and the zoom is left alone.
void DesignCanvas::zoomToWidth(int width)
{
    double widest = 0;
    for (const auto &p : m_doc->reportTemplate().pages)
        widest = std::max(widest, p.size().width());
    if (widest > 0)
        setZoom((width - 2 * kOuter) / (widest * kScreenDpi / 25.4));
}

void DesignCanvas::setGridVisible(bool on)
{
    m_gridVisible = on;
    update();
}

QSize DesignCanvas::sizeHint() const
{
    return m_size;
}

// Lays out the pages top to bottom starting at kOuter. Inside the printable area, each band gets a
// caption strip kCaption high, then its area of height × ppm, then kBandGap before the next
// caption. The captions take room on screen but not on paper, which is why a sheet can grow past
// its paper height.
void DesignCanvas::relayout()
{
    const double ppm = pixelsPerMm();
    m_pages.clear();
    m_bands.clear();
    double y = kOuter;
    double width = 0;
    const auto &pages = m_doc->reportTemplate().pages;
    for (int i = 0; i < int(pages.size()); ++i) {
        const PageTemplate &page = pages[size_t(i)];
        const QSizeF size = page.size() * ppm;
        // The height is left at 0 for now. Its bottom is set below, once the bands show how tall
        // the sheet must be.
        const QRectF printable(kOuter + page.marginLeft * ppm, y + page.marginTop * ppm, page.printableWidth() * ppm, 0);
        double by = printable.top();
        for (const BandRef &ref : m_doc->bands(i)) {
            const Band *b = m_doc->band(ref);
            BandGeometry g{ref, QRectF(printable.left(), by, printable.width(), kCaption), {}};
            g.area = QRectF(printable.left(), by + kCaption, printable.width(), b->height * ppm);
            m_bands << g;
            by = g.area.bottom() + kBandGap;
        }
        // A sheet is at least as tall as the paper, or taller when bands and captions run past it.
        // For example, A4 at ppm 3.78 is about 1122 px; if the bands end 1150 px below the sheet
        // top, with a 10 mm (37.8 px) bottom margin, the sheet becomes 1187.8 px.
        const double sheetHeight = std::max(size.height(), by - y + page.marginBottom * ppm);
        PageGeometry pg{i, QRectF(kOuter, y, size.width(), sheetHeight), printable};
        pg.printable.setBottom(y + sheetHeight - page.marginBottom * ppm);
        m_pages << pg;
        y += sheetHeight + kPageGap;
        width = std::max(width, size.width());
    }
    // y already includes a kPageGap after the last page, so it is taken off again and the outer
    // margin added. One page of height H gives H + 48 pixels.
    m_size = QSize(int(std::ceil(width + 2 * kOuter)), int(std::ceil(y - kPageGap + kOuter)));
    // Fixing the minimum and the current size makes the widget exactly the laid-out size, whatever
    // its parent offers.
    setMinimumSize(m_size);
    resize(m_size);
    update();
    // Anything that tracks page or band positions on this widget learns of the new layout here.
    Q_EMIT geometryChanged();
}

// The order matters. The editor and stale selection entries go first, then the current band if its
// band is gone, and only then relayout, because painting looks each band and object up through
// m_doc.
void DesignCanvas::documentChanged()
{
    // The edited object no longer exists, so its text is dropped instead of being written back.
    if (m_editor && !m_doc->object(m_editRef))
        finishEditing(false);
    const int before = int(m_selection.size());
    m_selection.erase(std::remove_if(m_selection.begin(), m_selection.end(),
                                     [this](const ObjectRef &r) { return !m_doc->object(r); }),
                      m_selection.end());
    const bool bandGone = m_currentBand && !m_doc->band(*m_currentBand);
    if (bandGone)
        m_currentBand.reset();
    relayout();
    // The panel shows the values of the selection, which may have changed.
    Q_EMIT selectionChanged();
    // before is compared with the pruned size, so currentBandChanged also fires when deleted
    // objects shrank the selection.
    if (bandGone || before != m_selection.size())
        Q_EMIT currentBandChanged();
}

void DesignCanvas::moveEvent(QMoveEvent *e)
{
    QWidget::moveEvent(e);
    Q_EMIT geometryChanged();
}

// The returned pointer points into m_bands and becomes invalid at the next relayout, which clears
// that list.
const DesignCanvas::BandGeometry *DesignCanvas::geometry(const BandRef &ref) const
{
    for (const auto &g : m_bands)
        if (g.ref == ref)
            return &g;
    return nullptr;
}

// Millimetres relative to the band's top-left corner become pixels. For example, x = 10 mm at ppm
// 3.78 lands 37.8 px right of area.left().
QRectF DesignCanvas::pixelRect(const BandGeometry &g, const QRectF &mm) const
{
    const double ppm = pixelsPerMm();
    return QRectF(g.area.left() + mm.x() * ppm, g.area.top() + mm.y() * ppm, mm.width() * ppm, mm.height() * ppm);
}

QRectF DesignCanvas::objectRect(const ObjectRef &ref) const
{
    const ReportObject *o = m_doc->object(ref);
    const BandGeometry *g = geometry(ref.band);
    return o && g ? pixelRect(*g, o->rect) : QRectF();
}

// The area is extended down by kBandGap, so the gap belongs to the band above it. A zero-height
// band is hit within 2 px of its line. Captions are not hit, because the area starts below them.
// The returned point is in millimetres from the band's top-left.
std::optional<std::pair<BandRef, QPointF>> DesignCanvas::bandAt(QPointF pos) const
{
    const double ppm = pixelsPerMm();
    for (const auto &g : m_bands)
        if (g.area.adjusted(0, 0, 0, kBandGap).contains(pos) || (g.area.height() == 0 && std::abs(pos.y() - g.area.top()) < 2
                                                                  && pos.x() >= g.area.left() && pos.x() <= g.area.right()))
            return std::make_pair(g.ref, QPointF((pos.x() - g.area.left()) / ppm, (pos.y() - g.area.top()) / ppm));
    return std::nullopt;
}

// Each box is normalized and grown by 2 px, so boxes with negative size, thin lines and zero-sized
// objects can still be clicked. Later bands are searched first as well.
std::optional<ObjectRef> DesignCanvas::objectAt(QPointF pos) const
{
    // The object drawn last is on top.
    for (auto g = m_bands.crbegin(); g != m_bands.crend(); ++g) {
        const Band *b = m_doc->band(g->ref);
        for (int i = int(b->objects.size()) - 1; i >= 0; --i) {
            const QRectF r = pixelRect(*g, b->objects[size_t(i)].rect).normalized().adjusted(-2, -2, 2, 2);
            if (r.contains(pos))
                return ObjectRef{g->ref, i};
        }
    }
    return std::nullopt;
}

// Handles are numbered clockwise from the top-left: 0 top-left, 1 top middle, 2 top-right, 3 right
// middle, 4 bottom-right, 5 bottom middle, 6 bottom-left, 7 left middle. resizedRect and the
// cursor choice in mouseMoveEvent depend on this order.
QList<QRectF> DesignCanvas::handleRects(const ObjectRef &ref, const QRectF &r) const
{
    const ReportObject *o = m_doc->object(ref);
    const double h = kHandle / 2;
    auto at = [h](QPointF c) { return QRectF(c.x() - h, c.y() - h, kHandle, kHandle); };
    const QPointF mid = r.center();
    QList<QRectF> out{at(r.topLeft()), at({mid.x(), r.top()}), at(r.topRight()), at({r.right(), mid.y()}),
                      at(r.bottomRight()), at({mid.x(), r.bottom()}), at(r.bottomLeft()), at({r.left(), mid.y()})};
    // Only handles 0 and 4, the line's drawn ends, stay. The others become null rectangles rather
    // than being removed, so the indices keep their meaning.
    if (o && o->kind == ObjectKind::Line) // a line has its two ends only
        for (int i : {1, 2, 3, 5, 6, 7})
            out[i] = QRectF();
    return out;
}

// Only selected objects have handles, and they are tested in selection order. Each square gets one
// extra pixel of slack.
std::optional<std::pair<ObjectRef, int>> DesignCanvas::handleAt(QPointF pos) const
{
    for (const auto &ref : m_selection) {
        const auto handles = handleRects(ref, objectRect(ref));
        for (int i = 0; i < handles.size(); ++i)
            if (!handles[i].isNull() && handles[i].adjusted(-1, -1, 1, 1).contains(pos))
                return std::make_pair(ref, i);
    }
    return std::nullopt;
}

// True within 2 px above or below a band area's bottom edge, across the band's full width.
const DesignCanvas::BandGeometry *DesignCanvas::bandBottomAt(QPointF pos) const
{
    for (const auto &g : m_bands)
        if (pos.x() >= g.area.left() && pos.x() <= g.area.right() && std::abs(pos.y() - g.area.bottom()) <= 2)
            return &g;
    return nullptr;
}

// --- painting

void DesignCanvas::paintEvent(QPaintEvent *)
{
    // Sheets with their offset shadow go down first, then the bands, the selection outlines and
    // the rubber band, so each layer covers the one before it.
    QPainter p(this);
    for (const auto &pg : m_pages) {
        p.fillRect(pg.sheet.translated(3, 3), QColor(0, 0, 0, 60));
        p.fillRect(pg.sheet, Qt::white);
        p.setPen(QPen(QColor(0xb0, 0xb8, 0xc4), 1, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(pg.printable);
    }
    for (const auto &g : m_bands)
        paintBand(p, g);
    paintSelection(p);
    if (m_drag == Drag::Rubber) {
        p.setPen(QPen(QColor(0x30, 0x60, 0xc0), 1, Qt::DashLine));
        p.setBrush(QColor(0x30, 0x60, 0xc0, 30));
        p.drawRect(m_rubber);
    }
}

void DesignCanvas::paintBand(QPainter &p, const BandGeometry &g)
{
    const Band *b = m_doc->band(g.ref);
    const bool current = m_currentBand && *m_currentBand == g.ref;
    QColor caption = captionColor(b->kind);
    if (current)
        caption = caption.darker(118);
    p.fillRect(g.caption, caption);
    p.setPen(QColor(0x33, 0x3d, 0x4a));
    QFont f = font();
    f.setPointSizeF(8);
    f.setBold(current);
    p.setFont(f);
    // Nested data bands and their parts are set in by their depth.
    const double indent = g.ref.isData() ? 14.0 * (g.ref.path.size() - 1) : 0;
    if (indent > 0) {
        p.fillRect(QRectF(g.caption.left(), g.caption.top(), indent, g.caption.height()), caption.lighter(108));
        p.setPen(caption.darker(140));
        p.drawText(QRectF(g.caption.left(), g.caption.top(), indent, g.caption.height()), Qt::AlignCenter,
                   QString(int(g.ref.path.size()) - 1, QChar(0x203A)));
        p.setPen(QColor(0x33, 0x3d, 0x4a));
    }
    // The caption text is followed by the band height, with one decimal in the user's locale.
    p.drawText(g.caption.adjusted(6 + indent, 0, -6, 0), Qt::AlignVCenter | Qt::AlignLeft,
               QStringLiteral("%1  (%2 mm)").arg(bandCaption(*m_doc, g.ref), QLocale().toString(b->height, 'f', 1)));

    // The height being dragged shows as the band's new size.
    QRectF area = g.area;
    // Only this band is drawn at the dragged height. The captions of the following bands stay
    // where they are until the release commits the height and relayout runs.
    if (m_drag == Drag::BandHeight && m_heightBand == g.ref)
        area.setHeight(m_height * pixelsPerMm());

    // For example, a 1 mm grid at ppm 3.78 gives 3.78 px (too close) for k = 1 and 7.56 px for k =
    // 2, so k = 5 is picked and a dot is drawn every 5 mm. If no factor reaches 8 px, the step
    // stays at the grid step.
    if (m_gridVisible) {
        // The dots follow the grid step, thinned out until they are at least 8 pixels apart.
        const double ppm = pixelsPerMm();
        double step = m_doc->gridStep();
        for (double k : {1.0, 2.0, 5.0, 10.0, 20.0, 50.0})
            if (m_doc->gridStep() * k * ppm >= 8) {
                step = m_doc->gridStep() * k;
                break;
            }
        p.setPen(QPen(QColor(0xa8, 0xb0, 0xbc), 1));
        for (double y = 0; y * ppm <= area.height(); y += step)
            for (double x = 0; x * ppm <= area.width(); x += step)
                p.drawPoint(QPointF(area.left() + x * ppm, area.top() + y * ppm));
    }
    p.setPen(QPen(QColor(0x8c, 0x96, 0xa3), 1, Qt::DotLine));
    p.drawLine(area.bottomLeft(), area.bottomRight());
    if (g.ref.isData() && g.ref.role == BandRef::Role::Body) {
        // A label sheet's columns: the objects are laid out in the first one.
        const DataBand *d = m_doc->dataBand(g.ref);
        if (d->columns > 1) {
            const double ppm = pixelsPerMm();
            // This is the column width in millimetres. For example, a 190 mm band with 3 columns
            // and a 5 mm gap gives (190 − 10) / 3 = 60 mm. For c = 1, lines are drawn at 60 mm
            // (the end of column 1) and at 65 mm (the start of column 2).
            const double width = (area.width() / ppm - d->columnGap * (d->columns - 1)) / d->columns;
            p.setPen(QPen(QColor(0x5a, 0x8a, 0xd0), 1, Qt::DashLine));
            for (int c = 1; c < d->columns; ++c) {
                const double left = area.left() + (c * (width + d->columnGap) - d->columnGap) * ppm;
                p.drawLine(QPointF(left, area.top()), QPointF(left, area.bottom()));
                if (d->columnGap > 0)
                    p.drawLine(QPointF(left + d->columnGap * ppm, area.top()), QPointF(left + d->columnGap * ppm, area.bottom()));
            }
        }
    }

    for (int i = 0; i < int(b->objects.size()); ++i) {
        const ReportObject &o = b->objects[size_t(i)];
        QRectF r = pixelRect(g, o.rect);
        const ObjectRef ref{g.ref, i};
        // This is only a preview: the document keeps the old rectangles until mouseReleaseEvent
        // commits them.
        if (m_drag == Drag::Move && m_selection.contains(ref))
            r.translate(m_dragDelta * pixelsPerMm());
        if (m_drag == Drag::Resize && ref == m_resizeRef)
            r = pixelRect(g, m_resizeRect);
        paintObject(p, o, r);
    }
}

// The outer save/restore keeps pens, fonts and render hints from one object out of the next one's
// drawing.
void DesignCanvas::paintObject(QPainter &p, const ReportObject &o, const QRectF &r)
{
    const double ppm = pixelsPerMm();
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    auto framePen = [&](const Frame &fr) {
        // The frame width is converted from millimetres, but never drops below one pixel, so thin
        // frames stay visible at low zoom.
        QPen pen(fr.color, std::max(1.0, fr.width * ppm));
        pen.setCapStyle(Qt::FlatCap);
        return pen;
    };
    if (o.kind == ObjectKind::Line) {
        p.setPen(framePen(o.frame));
        p.drawLine(r.topLeft(), r.bottomRight());
        p.restore();
        return;
    }
    fillBox(p, r, o.fill, o.gradient);
    if (o.kind == ObjectKind::Text) {
        QFont f(o.fontFamily);
        // Points at the paper's scale: the font follows the zoom, not the screen.
        f.setPointSizeF(std::max(1.0, o.fontSize * ppm * 25.4 / logicalDpiY()));
        f.setBold(o.bold);
        f.setItalic(o.italic);
        f.setUnderline(o.underline);
        p.setFont(f);
        p.setPen(o.textColor);
        const double pad = kTextPadding * ppm;
        p.save();
        // The inner save/restore removes this clip again before the frame is drawn, so frame lines
        // on the box edge are not cut.
        p.setClipRect(r, Qt::IntersectClip);
        int flags = int(textAlignment(o));
        if (o.wordWrap)
            flags |= Qt::TextWordWrap;
        p.drawText(r.adjusted(pad, pad, -pad, -pad), flags, o.text);
        p.restore();
    } else if (o.kind == ObjectKind::Barcode) {
        // Data from expressions is not known yet: the kind and the expression stand in for the code.
        if (o.text.contains(u'[')) {
            p.fillRect(r, QColor(0xee, 0xf1, 0xf5));
            p.setPen(QColor(0x66, 0x70, 0x7c));
            QFont f = font();
            f.setPointSizeF(7);
            p.setFont(f);
            p.drawText(r, Qt::AlignCenter | Qt::TextWordWrap, QStringLiteral("%1\n%2").arg(barcodeTitle(o.barcode), o.text));
        } else {
            BarcodeSymbol::encode(o.barcode, o.text, o.showText).draw(p, r, o.textColor, paperFontOf(o));
        }
    } else if (o.kind == ObjectKind::RichText) {
        const double pad = kTextPadding * ppm;
        drawRichText(p, r.adjusted(pad, pad, -pad, -pad), o.text, paperFontOf(o), o.textColor, o.align, ppm);
    } else if (o.kind == ObjectKind::CheckBox) {
        drawCheckBox(p, r, true, o.textColor);
    } else if (o.kind == ObjectKind::Chart) {
        const double pad = kTextPadding * ppm;
        drawChart(p, r.adjusted(pad, pad, -pad, -pad), o.chart, sampleChart(), paperFontOf(o), o.textColor, ppm);
    } else if (o.kind == ObjectKind::Picture) {
        QString path = o.file;
        // A relative path is resolved against the folder of the saved document. Before the first
        // save, it is opened relative to the working directory.
        if (!path.isEmpty() && QFileInfo(path).isRelative() && !m_doc->fileName().isEmpty())
            path = QFileInfo(m_doc->fileName()).absoluteDir().filePath(path);
        // Only a regular file: reading a pipe or a device would hang the window.
        const QImage image = path.isEmpty() || !QFileInfo(path).isFile() ? QImage() : QImage(path);
        if (!image.isNull()) {
            QRectF target = r;
            // Only the size changes, so a kept-aspect image sits at the box's top-left corner.
            if (o.keepAspect)
                target.setSize(QSizeF(image.size()).scaled(r.size(), Qt::KeepAspectRatio));
            p.drawImage(target, image);
        } else {
            p.fillRect(r, QColor(0xee, 0xf1, 0xf5));
            p.setPen(QColor(0x66, 0x70, 0x7c));
            QFont f = font();
            f.setPointSizeF(7);
            p.setFont(f);
            // The label shows the expression in brackets if there is one, otherwise the file name,
            // and a fixed word when both are empty.
            p.drawText(r, Qt::AlignCenter | Qt::TextWordWrap,
                       o.expression.isEmpty() ? (o.file.isEmpty() ? QStringLiteral("Resim") : o.file)
                                              : QStringLiteral("[%1]").arg(o.expression));
        }
    }
    if (o.frame.any()) {
        p.setPen(framePen(o.frame));
        if (o.frame.left)
            p.drawLine(r.topLeft(), r.bottomLeft());
        if (o.frame.top)
            p.drawLine(r.topLeft(), r.topRight());
        if (o.frame.right)
            p.drawLine(r.topRight(), r.bottomRight());
        if (o.frame.bottom)
            p.drawLine(r.bottomLeft(), r.bottomRight());
    }
    // Rect objects get no dotted hint box.
    if (!o.frame.any() && o.kind != ObjectKind::Rect) {
        // Without a frame the object's box is hinted at, so that it can be found.
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(QPen(QColor(0xc4, 0xcb, 0xd4), 1, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(r);
    }
    p.restore();
}

// Uses the same preview offsets as paintBand, so the outlines follow the objects during a drag.
// The first selected object is drawn with filled handles.
void DesignCanvas::paintSelection(QPainter &p)
{
    const QColor blue(0x1f, 0x5f, 0xd0);
    for (const auto &ref : m_selection) {
        QRectF r = objectRect(ref);
        if (m_drag == Drag::Move)
            r.translate(m_dragDelta * pixelsPerMm());
        if (m_drag == Drag::Resize && ref == m_resizeRef)
            if (const auto *g = geometry(ref.band))
                r = pixelRect(*g, m_resizeRect);
        p.setPen(QPen(blue, 1, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(r);
        p.setPen(blue);
        p.setBrush(ref == m_selection.first() ? blue : QColor(Qt::white));
        for (const auto &h : handleRects(ref, r))
            if (!h.isNull())
                p.drawRect(h);
    }
}

// --- selection

void DesignCanvas::setSelection(const QList<ObjectRef> &refs)
{
    // Drops references to missing objects and duplicates, keeping the order of the rest.
    const QList<ObjectRef> wanted = refs; // may be m_selection itself
    m_selection.clear();
    for (const auto &r : wanted)
        if (m_doc->object(r) && !m_selection.contains(r))
            m_selection << r;
    // An empty selection leaves the current band as it was.
    if (!m_selection.isEmpty())
        setCurrentBand(m_selection.first().band);
    update();
    Q_EMIT selectionChanged();
}

// Repaints and signals only on a real change, so setting the same band again is free.
void DesignCanvas::setCurrentBand(const std::optional<BandRef> &ref)
{
    if (m_currentBand == ref)
        return;
    m_currentBand = ref;
    update();
    Q_EMIT currentBandChanged();
}

// Selects within the current band if there is one, otherwise in every band, in layout order.
void DesignCanvas::selectAll()
{
    QList<ObjectRef> all;
    const QList<BandRef> scope = m_currentBand ? QList<BandRef>{*m_currentBand} : QList<BandRef>();
    for (const auto &g : m_bands) {
        if (!scope.isEmpty() && !scope.contains(g.ref))
            continue;
        for (int i = 0; i < int(m_doc->band(g.ref)->objects.size()); ++i)
            all << ObjectRef{g.ref, i};
    }
    setSelection(all);
}

void DesignCanvas::deleteSelection()
{
    if (m_selection.isEmpty())
        return;
    // The selection is cleared before the delete. References are band and index pairs, and
    // documentChanged prunes only those whose object is gone, so shifted indices could otherwise
    // point at other objects.
    const QList<ObjectRef> refs = m_selection;
    m_selection.clear();
    m_doc->deleteObjects(refs);
    Q_EMIT selectionChanged();
}

void DesignCanvas::copySelection()
{
    m_doc->copy(m_selection);
}

void DesignCanvas::cutSelection()
{
    copySelection();
    deleteSelection();
}

// Pastes into the current band, or else into the first laid-out band. With no bands, nothing
// happens. The pasted objects become the selection.
void DesignCanvas::paste()
{
    std::optional<BandRef> target = m_currentBand;
    if (!target && !m_bands.isEmpty())
        target = m_bands.first().ref;
    if (target)
        setSelection(m_doc->paste(*target));
}

// --- mouse

void DesignCanvas::mousePressEvent(QMouseEvent *e)
{
    // An open edit is committed first, so the click acts on the updated document.
    if (m_editor)
        finishEditing(true);
    setFocus(Qt::MouseFocusReason);
    // A right-click selects the object under the mouse, unless it is already selected, so a
    // multi-selection survives for the menu.
    if (e->button() == Qt::RightButton) {
        // The context menu acts on what is under the mouse.
        if (auto hit = objectAt(e->position()); hit && !m_selection.contains(*hit))
            setSelection({*hit});
        return;
    }
    if (e->button() != Qt::LeftButton)
        return;
    const QPointF pos = e->position();
    m_pressPos = pos;
    m_dragDelta = {};
    const bool shift = e->modifiers() & Qt::ShiftModifier;

    // Tests are tried in this order: handles (skipped with Shift, so Shift-click toggles the
    // object), band bottom edges, objects, captions, and finally empty space, which starts a
    // rubber band.
    if (auto h = handleAt(pos); h && !shift) {
        m_drag = Drag::Resize;
        m_resizeRef = h->first;
        m_handle = h->second;
        // m_resizeStart stays fixed, and each move recomputes from it and the total delta, so
        // rounding does not add up over many moves.
        m_resizeStart = m_resizeRect = m_doc->object(m_resizeRef)->rect;
        return;
    }
    // A band's bottom edge comes before the objects that end on it.
    if (const BandGeometry *g = bandBottomAt(pos)) {
        m_drag = Drag::BandHeight;
        m_heightBand = g->ref;
        m_heightStart = m_height = m_doc->band(g->ref)->height;
        setCurrentBand(g->ref);
        return;
    }
    if (auto hit = objectAt(pos)) {
        if (shift) {
            QList<ObjectRef> sel = m_selection;
            if (sel.contains(*hit))
                sel.removeAll(*hit);
            else
                sel << *hit;
            setSelection(sel);
            m_drag = Drag::None;
            return;
        }
        if (!m_selection.contains(*hit))
            setSelection({*hit});
        setCurrentBand(hit->band);
        // The drag becomes Move only after startDragDistance, so a plain click never shifts the
        // objects.
        m_drag = Drag::Pending;
        return;
    }
    for (const auto &g : m_bands)
        if (g.caption.contains(pos)) {
            setCurrentBand(g.ref);
            if (!shift)
                setSelection({});
            m_drag = Drag::None;
            return;
        }
    if (auto band = bandAt(pos))
        setCurrentBand(band->first);
    // With Shift held, the rubber band adds to the selection saved here.
    m_rubberBase = shift ? m_selection : QList<ObjectRef>();
    if (!shift)
        setSelection({});
    m_drag = Drag::Rubber;
    m_rubber = QRectF(pos, QSizeF());
}

// Corner handles move two edges and middle handles one. For example, handle 4 with d = (5, 3) mm
// moves the right edge by 5 and the bottom edge by 3. Snapping applies to the moved edge's
// position, not to the delta.
QRectF DesignCanvas::resizedRect(QPointF d, bool snap) const
{
    QRectF r = m_resizeStart;
    auto s = [&](double v) { return snap ? m_doc->snapped(v) : v; };
    const int h = m_handle;
    if (h == 0 || h == 6 || h == 7)
        r.setLeft(s(r.left() + d.x()));
    if (h == 2 || h == 3 || h == 4)
        r.setRight(s(r.right() + d.x()));
    if (h == 0 || h == 1 || h == 2)
        r.setTop(s(r.top() + d.y()));
    if (h == 4 || h == 5 || h == 6)
        r.setBottom(s(r.bottom() + d.y()));
    const ReportObject *o = m_doc->object(m_resizeRef);
    // A line's box is not normalized: dragging one end past the other stops at zero width or
    // height, since the line always runs from top-left to bottom-right.
    if (o && o->kind == ObjectKind::Line) {
        r.setWidth(std::max(0.0, r.width()));
        r.setHeight(std::max(0.0, r.height()));
        return r;
    }
    return r.normalized();
}

void DesignCanvas::mouseMoveEvent(QMouseEvent *e)
{
    const QPointF pos = e->position();
    const double ppm = pixelsPerMm();
    // Holding Alt turns snapping off for this event only.
    const bool snap = m_doc->snapToGrid() && !(e->modifiers() & Qt::AltModifier);
    if (auto band = bandAt(pos))
        Q_EMIT mouseMoved(bandCaption(*m_doc, band->first), band->second);
    else
        Q_EMIT mouseMoved(QString(), {});

    const QPointF deltaMm = (pos - m_pressPos) / ppm;
    switch (m_drag) {
    case Drag::None:
        if (handleAt(pos)) {
            const int h = handleAt(pos)->second;
            // Handle index mod 4 picks the cursor: 0 and 4 get one diagonal, 2 and 6 the other, 1
            // and 5 vertical, 3 and 7 horizontal.
            setCursor(h % 4 == 0 ? Qt::SizeFDiagCursor : h % 4 == 2 ? Qt::SizeBDiagCursor : h % 4 == 1 ? Qt::SizeVerCursor : Qt::SizeHorCursor);
        } else if (bandBottomAt(pos)) {
            setCursor(Qt::SizeVerCursor);
        } else {
            setCursor(objectAt(pos) ? Qt::SizeAllCursor : Qt::ArrowCursor);
        }
        return;
    case Drag::Pending:
        if ((pos - m_pressPos).manhattanLength() < QApplication::startDragDistance())
            return;
        m_drag = Drag::Move;
        [[fallthrough]];
    case Drag::Move: {
        m_dragDelta = deltaMm;
        if (snap && !m_selection.isEmpty()) {
            // Only the first selected object's top-left is snapped, and the whole selection moves
            // by the same delta, so the objects keep their spacing.
            const QPointF start = m_doc->object(m_selection.first())->rect.topLeft();
            const QPointF target = start + deltaMm;
            m_dragDelta = QPointF(m_doc->snapped(target.x()), m_doc->snapped(target.y())) - start;
            // Edges of the band's other objects within a few pixels win over the grid.
            const bool oneBand = std::all_of(m_selection.begin(), m_selection.end(),
                                             [&](const ObjectRef &r) { return r.band == m_selection.first().band; });
            // edgeSnapped is used only when every selected object is in one band, since the edges
            // it compares belong to that band.
            if (oneBand)
                m_dragDelta = m_doc->edgeSnapped(m_selection, m_dragDelta, kEdgeReachPx / ppm);
        }
        break;
    }
    case Drag::Resize:
        m_resizeRect = resizedRect(deltaMm, snap);
        break;
    case Drag::BandHeight: {
        // The height is kept at zero or above before it is snapped.
        const double h = std::max(0.0, m_heightStart + deltaMm.y());
        m_height = snap ? m_doc->snapped(h) : h;
        break;
    }
    case Drag::Rubber: {
        // The selection is rebuilt from m_rubberBase on each move, so objects that leave the
        // rectangle drop out again. It is set directly here; setSelection on release sets the
        // current band.
        m_rubber = QRectF(m_pressPos, pos).normalized();
        QList<ObjectRef> sel = m_rubberBase;
        for (const auto &g : m_bands) {
            const Band *b = m_doc->band(g.ref);
            for (int i = 0; i < int(b->objects.size()); ++i) {
                const ObjectRef ref{g.ref, i};
                if (m_rubber.intersects(pixelRect(g, b->objects[size_t(i)].rect).normalized().adjusted(-1, -1, 1, 1))
                    && !sel.contains(ref))
                    sel << ref;
            }
        }
        m_selection = sel;
        Q_EMIT selectionChanged();
        break;
    }
    }
    update();
}

void DesignCanvas::mouseReleaseEvent(QMouseEvent *e)
{
    // m_drag is reset before committing, so the repaint triggered by the document change draws no
    // preview offsets. A Pending press that never moved commits nothing.
    const Drag drag = m_drag;
    m_drag = Drag::None;
    switch (drag) {
    case Drag::Move:
        finishMove(e->position(), m_doc->snapToGrid() && !(e->modifiers() & Qt::AltModifier));
        break;
    case Drag::Resize:
        m_doc->setObjectRect(m_resizeRef, m_resizeRect);
        break;
    case Drag::BandHeight:
        m_doc->setBandHeight(m_heightBand, m_height);
        break;
    case Drag::Rubber:
        // Passing m_selection itself works because setSelection copies its argument first.
        setSelection(m_selection);
        break;
    default:
        break;
    }
    m_dragDelta = {};
    update();
    QWidget::mouseReleaseEvent(e);
}

void DesignCanvas::finishMove(QPointF pos, bool snap)
{
    // Dropped on another band, the objects of one band go over to it.
    const auto target = bandAt(pos);
    const BandRef from = m_selection.first().band;
    const bool oneBand = std::all_of(m_selection.begin(), m_selection.end(), [&](const ObjectRef &r) { return r.band == from; });
    if (target && target->first != from && oneBand) {
        const BandGeometry *a = geometry(from);
        const BandGeometry *b = geometry(target->first);
        const double ppm = pixelsPerMm();
        const QPointF start = m_doc->object(m_selection.first())->rect.topLeft();
        // Where the first object's corner is over the new band.
        QPointF corner = (a->area.topLeft() + (start + m_dragDelta) * ppm - b->area.topLeft()) / ppm;
        if (snap)
            corner = QPointF(m_doc->snapped(corner.x()), m_doc->snapped(corner.y()));
        // The moved objects get new indices in the target band, so the returned references replace
        // the selection.
        const QList<ObjectRef> moved = m_doc->moveObjectsToBand(m_selection, target->first, corner - start);
        setCurrentBand(target->first);
        setSelection(moved);
        return;
    }
    // A drop on the same band, outside any band, or with objects from several bands moves each
    // object within its own band.
    m_doc->moveObjects(m_selection, m_dragDelta);
}

void DesignCanvas::mouseDoubleClickEvent(QMouseEvent *e)
{
    // Only kinds for which hasTextContent is true open the in-place editor.
    if (auto hit = objectAt(e->position())) {
        const ReportObject *o = m_doc->object(*hit);
        if (hasTextContent(o->kind)) {
            setSelection({*hit});
            editText(*hit);
        }
    }
}

// --- keys

void DesignCanvas::wheelEvent(QWheelEvent *e)
{
    // Without Ctrl, the event is ignored so that a parent can scroll.
    if (!(e->modifiers() & Qt::ControlModifier)) {
        e->ignore(); // the scroll area scrolls
        return;
    }
    // Each event zooms one 1.25 step, however large its delta.
    if (e->angleDelta().y() > 0)
        zoomIn();
    else if (e->angleDelta().y() < 0)
        zoomOut();
    e->accept();
}

void DesignCanvas::keyPressEvent(QKeyEvent *e)
{
    // The arrow keys move the selection by the grid step, or by 0.1 mm with Ctrl. Shift resizes
    // instead of moving. Keys not handled here go to the base class.
    const bool fine = e->modifiers() & Qt::ControlModifier;
    const bool resize = e->modifiers() & Qt::ShiftModifier;
    const double step = fine ? kFineStep : m_doc->gridStep();
    QPointF d;
    switch (e->key()) {
    case Qt::Key_Left: d = {-step, 0}; break;
    case Qt::Key_Right: d = {step, 0}; break;
    case Qt::Key_Up: d = {0, -step}; break;
    case Qt::Key_Down: d = {0, step}; break;
    case Qt::Key_Delete:
        deleteSelection();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (m_selection.size() == 1)
            editText(m_selection.first());
        return;
    default:
        QWidget::keyPressEvent(e);
        return;
    }
    if (m_selection.isEmpty())
        return;
    if (resize)
        m_doc->resizeObjects(m_selection, QSizeF(d.x(), d.y()), true);
    else
        m_doc->moveObjects(m_selection, d, false, true);
}

// --- text in place

void DesignCanvas::editText(const ObjectRef &ref)
{
    // The editor is a child of the canvas laid over the object's box, at least 220 × 60 px. Any
    // open editor is committed first, so only one exists at a time.
    const ReportObject *o = m_doc->object(ref);
    if (!o || !hasTextContent(o->kind))
        return;
    if (m_editor)
        finishEditing(true);
    m_editRef = ref;
    m_editor = new QPlainTextEdit(this);
    m_editor->setPlainText(o->text);
    QRect r = objectRect(ref).toAlignedRect();
    r.setWidth(std::max(r.width(), 220));
    r.setHeight(std::max(r.height(), 60));
    m_editor->setGeometry(r);
    m_editor->installEventFilter(this);
    m_editor->show();
    m_editor->setFocus();
    m_editor->selectAll();
}

// Returns false when no editor is open, so the caller can tell the text was not used.
bool DesignCanvas::insertIntoEditor(const QString &text)
{
    if (!m_editor)
        return false;
    m_editor->insertPlainText(text);
    m_editor->setFocus();
    return true;
}

bool DesignCanvas::eventFilter(QObject *watched, QEvent *event)
{
    // Escape discards and Ctrl+Enter keeps. A plain Enter reaches the editor and inserts a line
    // break.
    if (watched == m_editor) {
        if (event->type() == QEvent::KeyPress) {
            auto *k = static_cast<QKeyEvent *>(event);
            if (k->key() == Qt::Key_Escape) {
                finishEditing(false);
                return true;
            }
            if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && (k->modifiers() & Qt::ControlModifier)) {
                finishEditing(true);
                return true;
            }
        } else if (event->type() == QEvent::FocusOut) {
            // Keeps the text once the focus has really gone elsewhere (not to a menu).
            if (static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason)
                QMetaObject::invokeMethod(this, [this] {
                    QWidget *now = QApplication::focusWidget();
                    const bool picking = now && m_keepEditingIn && (now == m_keepEditingIn || m_keepEditingIn->isAncestorOf(now));
                    if (m_editor && !m_editor->hasFocus() && !picking)
                        finishEditing(true);
                }, Qt::QueuedConnection);
        }
    }
    return QWidget::eventFilter(watched, event);
}

// m_editor is cleared first, so a call made again while hiding (for example through a focus-out)
// returns at once. deleteLater lets this run from inside the editor's own event handling.
void DesignCanvas::finishEditing(bool keep)
{
    if (!m_editor)
        return;
    QPlainTextEdit *editor = m_editor;
    m_editor = nullptr;
    const QString text = editor->toPlainText();
    editor->removeEventFilter(this);
    editor->hide();
    editor->setParent(nullptr);
    editor->deleteLater();
    // The text is written only when keep is set and the object still exists.
    if (keep && m_doc->object(m_editRef))
        m_doc->setText(m_editRef, text);
    setFocus();
}

} // namespace report

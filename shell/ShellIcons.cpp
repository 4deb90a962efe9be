/*
 * Every icon is a QIcon built on PaintedIconEngine, which holds one drawing function and calls it
 * whenever Qt asks for a picture, after mapping a 24 x 24 grid onto the requested rectangle. The
 * helpers in the anonymous namespace draw shared shapes in grid units with a small palette: a
 * person, a sheet, a badge and a letter in a circle. The draw functions combine these shapes. The
 * public ShellIcons functions wrap a draw function with painted. treeNode picks one by node
 * position, and some entries bind an argument of a shared drawing in a lambda.
 */
#include "ShellIcons.h"

#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>

#include <functional>

namespace {

using Drawing = std::function<void(QPainter &)>;

// Draws one picture on demand at the requested size; a disabled icon is the same picture faded.
class PaintedIconEngine : public QIconEngine
{
public:
    // The drawing is moved in. clone copies it, so every copy of the icon gets its own engine with
    // the same picture.
    explicit PaintedIconEngine(Drawing draw) : m_draw(std::move(draw)) {}

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State) override
    {
        // Saving and restoring keeps the translate, scale and opacity set here from reaching
        // whatever the caller paints next.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setRenderHint(QPainter::TextAntialiasing);
        painter->translate(rect.topLeft());
        // Maps the grid onto the rectangle. For a 48 x 48 rect the scale is 2, so grid point (12,
        // 12) lands at pixel (24, 24). A rect that is not square stretches the picture.
        painter->scale(rect.width() / 24.0, rect.height() / 24.0);
        if (mode == QIcon::Disabled)
            painter->setOpacity(0.35);
        m_draw(*painter);
        painter->restore();
    }

    // The base class paints on an uninitialised pixmap; start from a transparent one.
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap pm(size);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        // The rect starts at the origin, so paint's translate does nothing here and only the scale
        // applies.
        paint(&p, QRect(QPoint(0, 0), size), mode, state);
        return pm;
    }

    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        // Draws at device pixels. At scale 2, a 24 x 24 request gives a 48 x 48 pixmap marked with
        // ratio 2, so it covers 24 logical pixels with twice the detail.
        QPixmap pm = pixmap(size * scale, mode, state);
        pm.setDevicePixelRatio(scale);
        return pm;
    }

    QIconEngine *clone() const override { return new PaintedIconEngine(m_draw); }

private:
    Drawing m_draw;
};

QIcon painted(Drawing draw)
{
    // QIcon takes ownership of the engine, which is why it is created with new and not deleted
    // here.
    return QIcon(new PaintedIconEngine(std::move(draw)));
}

namespace colour {
const QColor blue(0x2b, 0x6c, 0xd4);
const QColor navy(0x1d, 0x3a, 0x66);
const QColor teal(0x17, 0x93, 0x8f);
const QColor green(0x2e, 0x9e, 0x5b);
const QColor orange(0xe8, 0x8a, 0x25);
const QColor red(0xd2, 0x45, 0x45);
const QColor slate(0x5f, 0x6b, 0x7a);
const QColor paper(0xfb, 0xfc, 0xfe);
const QColor yellow(0xf2, 0xb2, 0x33);
const QColor darkYellow(0xc9, 0x8a, 0x12);
} // namespace colour

// Round caps and joins give every stroke the same soft ends. The default width is in grid units,
// so it scales with the icon.
QPen outline(const QColor &c, qreal width = 1.4)
{
    return QPen(c, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// A head and shoulders; (x, y) is the centre of the head.
void person(QPainter &p, qreal x, qreal y, qreal r, const QColor &c)
{
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawEllipse(QPointF(x, y), r, r);
    QPainterPath body;
    // The shoulders are 3.4 head radii wide and 3.2 tall, start 1.2 units below the head, and have
    // corners of 1.5 radii.
    const qreal w = r * 3.4;
    const qreal top = y + r + 1.2;
    body.addRoundedRect(QRectF(x - w / 2, top, w, r * 3.2), r * 1.5, r * 1.5);
    QPainterPath clip;
    // Cuts the shoulders off at y 21.5. For the front person of drawAccounts (y 8.6, r 3.5), top
    // is 13.3 and the body would reach 24.5, beyond the grid. The clip runs from 12.3 to 21.5.
    clip.addRect(QRectF(x - w, top - 1, 2 * w, 21.5 - top + 1));
    p.drawPath(body.intersected(clip));
}

// A sheet of paper with a folded corner and `lines` text lines.
void sheet(QPainter &p, const QRectF &r, int lines)
{
    QPainterPath path;
    // The fold cuts a 4-unit diagonal off the top-right corner, where the path goes from the top
    // edge down to the right edge.
    const qreal fold = 4;
    path.moveTo(r.left(), r.top());
    path.lineTo(r.right() - fold, r.top());
    path.lineTo(r.right(), r.top() + fold);
    path.lineTo(r.right(), r.bottom());
    path.lineTo(r.left(), r.bottom());
    path.closeSubpath();
    p.setPen(outline(colour::slate, 1.2));
    p.setBrush(colour::paper);
    p.drawPath(path);
    p.setPen(outline(QColor(0xa9, 0xb4, 0xc2), 1.4));
    for (int i = 0; i < lines; ++i) {
        // Lines start 5 units below the top and are 3.2 apart. The drawMovements sheet (top 2.5, 4
        // lines) gets lines at y 7.5, 10.7, 13.9 and 17.1. Odd lines stop 1.5 units shorter.
        const qreal y = r.top() + 5 + i * 3.2;
        p.drawLine(QPointF(r.left() + 2.5, y), QPointF(r.right() - (i % 2 ? 4 : 2.5), y));
    }
}

void roundBadge(QPainter &p, const QPointF &centre, qreal r, const QColor &c)
{
    // The white rim separates the badge from the shape it overlaps.
    p.setPen(QPen(Qt::white, 1.2));
    p.setBrush(c);
    p.drawEllipse(centre, r, r);
}

void letterInCircle(QPainter &p, const QColor &c, const QString &letter, bool serif = false)
{
    // The gradient centre sits up and left of the circle's centre (12, 12), so the circle is
    // lighter toward its top left.
    QRadialGradient g(QPointF(9, 8), 14);
    g.setColorAt(0, c.lighter(135));
    g.setColorAt(1, c);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(QRectF(2, 2, 20, 20));
    QFont f(serif ? QStringLiteral("DejaVu Serif") : QStringLiteral("DejaVu Sans"));
    f.setPixelSize(14);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    // The text box sits half a unit below the circle, which lowers the letter slightly from the
    // exact centre.
    p.drawText(QRectF(2, 2.5, 20, 20), Qt::AlignCenter, letter);
}

void drawHome(QPainter &p)
{
    p.setPen(outline(colour::navy, 1.3));
    p.setBrush(colour::paper);
    p.drawRect(QRectF(5.5, 10.5, 13, 10.5));
    p.setPen(Qt::NoPen);
    p.setBrush(colour::orange);
    // A door in the middle of the wall, drawn without an outline over the filled front.
    p.drawRect(QRectF(10, 14, 4, 7));
    QPainterPath roof;
    roof.moveTo(2, 12);
    roof.lineTo(12, 3);
    roof.lineTo(22, 12);
    roof.lineTo(19.5, 12);
    roof.lineTo(12, 5.6);
    roof.lineTo(4.5, 12);
    // The roof is a band: an outer edge from (2, 12) to the peak and back, then an inner edge 2.6
    // units lower, closed into one shape.
    roof.closeSubpath();
    p.setBrush(colour::red);
    p.drawPath(roof);
    p.setBrush(colour::slate);
    // A chimney on the right slope, drawn last so it covers the roof band.
    p.drawRect(QRectF(16, 4.5, 2.2, 4));
}

void drawAccounts(QPainter &p)
{
    // The back person is drawn first, so the larger front one overlaps it.
    person(p, 15.5, 6.5, 3.1, QColor(0x8f, 0xa8, 0xc8));
    person(p, 9.2, 8.6, 3.5, colour::blue);
}

void drawMovements(QPainter &p)
{
    sheet(p, QRectF(3, 2.5, 13, 17.5), 4);
    roundBadge(p, QPointF(16.5, 16.5), 6.2, colour::green);
    p.setPen(outline(Qt::white, 1.5));
    // Two opposite arrows on the badge: the upper one points right (its head is at x 19.4), the
    // lower one points left (its head is at x 13.6).
    p.drawLine(QPointF(13.3, 14.6), QPointF(19.4, 14.6));
    p.drawLine(QPointF(17.5, 12.8), QPointF(19.4, 14.6));
    p.drawLine(QPointF(13.6, 18.4), QPointF(19.7, 18.4));
    p.drawLine(QPointF(15.5, 20.2), QPointF(13.6, 18.4));
}

void drawExit(QPainter &p)
{
    p.setPen(outline(colour::slate, 1.4));
    p.setBrush(QColor(0xe9, 0xed, 0xf2));
    p.drawRect(QRectF(3.5, 2.5, 11, 19));
    QPainterPath door;
    door.moveTo(3.5, 2.5);
    // The door leaf is a four-sided shape hinged on the frame's left edge. Its free edge runs past
    // the frame's bottom, so the door looks opened toward the viewer.
    door.lineTo(10.5, 5);
    door.lineTo(10.5, 23);
    door.lineTo(3.5, 21.5);
    door.closeSubpath();
    p.setBrush(QColor(0x9a, 0x6b, 0x3e));
    p.setPen(outline(QColor(0x6e, 0x4a, 0x28), 1.1));
    p.drawPath(door);
    p.setPen(Qt::NoPen);
    p.setBrush(colour::yellow);
    p.drawEllipse(QPointF(9, 13.5), 0.9, 0.9);
    p.setPen(outline(colour::red, 2.4));
    // The shaft leaves the doorway to the right, and the triangle at x 22.5 makes it point
    // outward.
    p.drawLine(QPointF(13, 12), QPointF(21, 12));
    p.setBrush(colour::red);
    p.setPen(Qt::NoPen);
    QPolygonF head;
    head << QPointF(22.5, 12) << QPointF(18, 7.8) << QPointF(18, 16.2);
    p.drawPolygon(head);
}

void drawProgram(QPainter &p)
{
    QLinearGradient g(0, 2, 0, 22);
    g.setColorAt(0, colour::blue.lighter(115));
    g.setColorAt(1, colour::navy);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(QRectF(2, 2, 20, 20), 5, 5);
    p.setPen(outline(Qt::white, 2.6));
    // Two thick strokes meeting at (12, 17) form a V on the rounded square.
    p.drawLine(QPointF(7, 7.5), QPointF(12, 17));
    p.drawLine(QPointF(12, 17), QPointF(17, 7.5));
    p.setPen(Qt::NoPen);
    p.setBrush(colour::orange);
    p.drawEllipse(QPointF(17.5, 17.5), 2.2, 2.2);
}

// A cheque: a slip with the amount box and the signature line.
void drawPaper(QPainter &p)
{
    p.setPen(outline(colour::darkYellow, 1.2));
    p.setBrush(QColor(0xfb, 0xf1, 0xd0));
    p.drawRoundedRect(QRectF(1.5, 5.5, 21, 13), 1.5, 1.5);
    p.setPen(outline(colour::slate, 1.2));
    p.drawLine(QPointF(4, 9.5), QPointF(12, 9.5));
    p.drawLine(QPointF(4, 12.5), QPointF(10, 12.5));
    p.setBrush(colour::paper);
    p.drawRect(QRectF(14, 8, 6, 4));
    p.setPen(outline(colour::navy, 1.3));
    // The signature line rises slightly from left to right.
    p.drawLine(QPointF(12.5, 16), QPointF(20, 15));
}

// An invoice coming in: a sheet with a downward arrow on a badge.
// An invoice with a badge: an arrow down for one received, up for one sent.
void drawInvoiceWithArrow(QPainter &p, bool incoming)
{
    sheet(p, QRectF(3, 2.5, 13, 17.5), 4);
    roundBadge(p, QPointF(16.5, 16.5), 6.2, incoming ? colour::blue : colour::green);
    p.setPen(outline(Qt::white, 1.6));
    // The shaft is the same both ways. An incoming arrow has its tip at 19.8 with wings at 17, so
    // it points down. An outgoing arrow has its tip at 12.6 with wings at 15.4, so it points up.
    p.drawLine(QPointF(16.5, 12.6), QPointF(16.5, 19.8));
    const qreal tip = incoming ? 19.8 : 12.6;
    const qreal wing = incoming ? 17 : 15.4;
    p.drawLine(QPointF(13.8, wing), QPointF(16.5, tip));
    p.drawLine(QPointF(19.2, wing), QPointF(16.5, tip));
}

void drawGear(QPainter &p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(colour::slate);
    // Eight teeth, 45 degrees apart. Each is a bar from radius 5 to 10 drawn upward about the
    // centre and then rotated, with save and restore undoing each rotation.
    for (int i = 0; i < 8; ++i) {
        p.save();
        p.translate(12, 12);
        p.rotate(i * 45);
        p.drawRoundedRect(QRectF(-2, -10, 4, 5), 1, 1);
        p.restore();
    }
    p.drawEllipse(QPointF(12, 12), 7, 7);
    p.setBrush(colour::paper);
    // The hole is painted in paper colour over the solid disc.
    p.drawEllipse(QPointF(12, 12), 3, 3);
}

void drawCompany(QPainter &p)
{
    p.setPen(outline(colour::navy, 1.2));
    p.setBrush(QColor(0x6f, 0x93, 0xc6));
    p.drawRect(QRectF(4.5, 3.5, 11, 18));
    p.setBrush(QColor(0x9d, 0xb5, 0xd8));
    p.drawRect(QRectF(15.5, 9.5, 5, 12));
    p.setPen(Qt::NoPen);
    p.setBrush(colour::paper);
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 3; ++col)
            p.drawRect(QRectF(6.3 + col * 3, 5.5 + row * 3.3, 1.8, 1.9));
    p.setBrush(colour::navy);
    // A dark door at the foot of the tall block.
    p.drawRect(QRectF(9, 18, 2.5, 3.5));
}

void drawUsers(QPainter &p)
{
    person(p, 9.5, 7.5, 3.6, colour::green);
    // A key: only the administrator comes in here.
    p.setPen(outline(colour::darkYellow, 1.6));
    p.setBrush(colour::yellow);
    p.drawEllipse(QPointF(17.3, 14.5), 2.6, 2.6);
    p.drawLine(QPointF(17.3, 17.1), QPointF(17.3, 22));
    p.drawLine(QPointF(17.3, 20.2), QPointF(19.2, 20.2));
}

void drawDefinitions(QPainter &p)
{
    sheet(p, QRectF(3.5, 2.5, 17, 19), 0);
    // Knob x positions for the three slider lines, top to bottom. The middle knob is orange, the
    // others blue.
    const qreal knobs[] = {13, 7.5, 11};
    for (int i = 0; i < 3; ++i) {
        // Slider lines at y 7.5, 12.5 and 17.5.
        const qreal y = 7.5 + i * 5;
        p.setPen(outline(QColor(0xa9, 0xb4, 0xc2), 1.6));
        p.drawLine(QPointF(6.5, y), QPointF(17.5, y));
        p.setPen(QPen(Qt::white, 0.8));
        p.setBrush(i == 1 ? colour::orange : colour::blue);
        p.drawEllipse(QPointF(knobs[i], y), 2.1, 2.1);
    }
}

void drawGlobe(QPainter &p)
{
    QRadialGradient g(QPointF(9, 8), 14);
    g.setColorAt(0, QColor(0x7c, 0xc0, 0xf0));
    g.setColorAt(1, colour::blue);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(QRectF(2.5, 2.5, 19, 19));
    // Half-transparent white for the meridian ellipse, the axis lines and two parallels, so the
    // gradient shows through.
    p.setPen(outline(QColor(255, 255, 255, 210), 1.1));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(8, 2.5, 8, 19));
    p.drawLine(QPointF(12, 2.5), QPointF(12, 21.5));
    p.drawLine(QPointF(2.5, 12), QPointF(21.5, 12));
    p.drawLine(QPointF(4.3, 7.5), QPointF(19.7, 7.5));
    p.drawLine(QPointF(4.3, 16.5), QPointF(19.7, 16.5));
}

void drawMail(QPainter &p)
{
    p.setPen(outline(colour::navy, 1.3));
    p.setBrush(colour::paper);
    p.drawRoundedRect(QRectF(2.5, 5.5, 19, 13.5), 1.5, 1.5);
    p.setBrush(Qt::NoBrush);
    p.setPen(outline(colour::blue, 1.4));
    QPolygonF flap;
    // The flap meets at the envelope's middle, (12, 13).
    flap << QPointF(3.5, 6.8) << QPointF(12, 13) << QPointF(20.5, 6.8);
    p.drawPolyline(flap);
    p.setPen(outline(QColor(0xa9, 0xb4, 0xc2), 1.1));
    p.drawLine(QPointF(3.5, 18), QPointF(9.5, 12.3));
    p.drawLine(QPointF(20.5, 18), QPointF(14.5, 12.3));
}

void drawHelpRequest(QPainter &p)
{
    QPainterPath bubble;
    bubble.addRoundedRect(QRectF(2.5, 3.5, 19, 13.5), 4, 4);
    QPolygonF tail;
    tail << QPointF(6.5, 16) << QPointF(5.5, 21.5) << QPointF(11.5, 16);
    bubble.addPolygon(tail);
    // Merges tail and bubble into one outline. Without this, the path's odd-even fill would leave
    // their overlap unpainted.
    bubble = bubble.simplified();
    p.setPen(Qt::NoPen);
    p.setBrush(colour::orange);
    p.drawPath(bubble);
    p.setBrush(Qt::white);
    for (int i = 0; i < 3; ++i)
        p.drawEllipse(QPointF(7.5 + i * 4.5, 10.3), 1.5, 1.5);
}

void drawFolder(QPainter &p)
{
    QPainterPath back;
    back.moveTo(2.5, 19.5);
    back.lineTo(2.5, 5);
    back.lineTo(9, 5);
    back.lineTo(11, 7.5);
    back.lineTo(21.5, 7.5);
    back.lineTo(21.5, 19.5);
    back.closeSubpath();
    p.setPen(outline(colour::darkYellow, 1.1));
    p.setBrush(colour::darkYellow.lighter(125));
    p.drawPath(back);
    QLinearGradient g(0, 10, 0, 20);
    g.setColorAt(0, colour::yellow.lighter(120));
    g.setColorAt(1, colour::yellow);
    p.setBrush(g);
    // The front panel covers the lower part of the back, leaving the tab and the upper strip
    // visible.
    p.drawRect(QRectF(2.5, 10, 19, 9.5));
}

// A database drum with an arrow going into it (down) or coming out (up).
void drawDrumWithArrow(QPainter &p, bool into)
{
    p.setPen(outline(colour::navy, 1.1));
    QLinearGradient g(3, 0, 15, 0);
    g.setColorAt(0, colour::blue.lighter(150));
    g.setColorAt(1, colour::blue);
    p.setBrush(g);
    // The drum body has 6 x 3 rounded corners. The lighter ellipse drawn after it forms the lid.
    p.drawRoundedRect(QRectF(2.5, 6, 12, 15), 6, 3);
    p.setBrush(colour::blue.lighter(170));
    p.drawEllipse(QRectF(2.5, 5, 12, 5));
    const QColor arrow = into ? colour::green : colour::orange;
    p.setPen(outline(arrow, 2.2));
    const qreal x = 18.5;
    // Into: the shaft runs from 3 to 20, and with tip -4 the wings end at y 16, so the arrow
    // points down. Out: the shaft runs from 20 to 3, and the wings end at 7, so it points up.
    const qreal from = into ? 3 : 20;
    const qreal to = into ? 20 : 3;
    p.drawLine(QPointF(x, from), QPointF(x, to));
    const qreal tip = into ? -4 : 4;
    p.drawLine(QPointF(x, to), QPointF(x - 3.5, to + tip));
    p.drawLine(QPointF(x, to), QPointF(x + 3.5, to + tip));
}

} // namespace

QIcon ShellIcons::home() { return painted(drawHome); }
QIcon ShellIcons::accounts() { return painted(drawAccounts); }
QIcon ShellIcons::movements() { return painted(drawMovements); }
QIcon ShellIcons::exitDoor() { return painted(drawExit); }
QIcon ShellIcons::program() { return painted(drawProgram); }

QIcon ShellIcons::treeNode(int index)
{
    // Cases follow node order. Entries 4/5 and 10/11 are the same drawing with the direction
    // flipped.
    switch (index) {
    case 0: return program();
    case 1: return accounts();
    case 2: return movements();
    case 3: return painted(drawPaper);
    case 4: return painted([](QPainter &p) { drawInvoiceWithArrow(p, true); });
    case 5: return painted([](QPainter &p) { drawInvoiceWithArrow(p, false); });
    case 6: return painted(drawGear);
    case 7: return painted(drawCompany);
    case 8: return painted(drawUsers);
    case 9: return painted(drawDefinitions);
    case 10: return painted([](QPainter &p) { drawDrumWithArrow(p, true); });
    case 11: return painted([](QPainter &p) { drawDrumWithArrow(p, false); });
    case 12: return painted([](QPainter &p) { letterInCircle(p, colour::teal, QStringLiteral("?")); });
    case 13: return painted(drawGlobe);
    case 14: return painted(drawMail);
    case 15: return painted(drawHelpRequest);
    case 16: return painted([](QPainter &p) { letterInCircle(p, colour::blue, QStringLiteral("i"), true); });
    case 17: return painted(drawFolder);
    case 18: return exitDoor();
    // Any index outside 0 to 18 gives an empty icon.
    default: return QIcon();
    }
}

/*
 * Draws the coloured letter badges used as icons in the movement grids and combo boxes. badge
 * paints one size onto a transparent square; makeIcon puts the 16, 24 and 32 pixel versions into
 * one QIcon. The three public look-ups build their icons on first use in function statics and
 * return them from then on. kindIcon pairs each document kind with the kKindLooks entry at the
 * same position, so that table must keep the order and length of TFrm_Cari_Islem::documentKinds.
 */
#include "MovementIcons.h"

#include "TFrm_Cari_Islem.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>

namespace movements {
namespace {

// Shapes are laid out on a 16-unit grid and scaled by s = size / 16. At size 32 the sheet's folded
// corner at 10.5 units lands at 21 pixels. Two letters get 7.5 units of font instead of 10 so they
// fit: at size 16 that is qRound(7.5) = 8 pixels against 10.
QPixmap badge(int size, const QColor &fill, const QString &letters, bool sheetShape)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const qreal s = size / 16.0;
    QPainterPath shape;
    if (sheetShape) {
        // A sheet with a folded corner.
        shape.moveTo(2.5 * s, 1 * s);
        shape.lineTo(10.5 * s, 1 * s);
        shape.lineTo(13.5 * s, 4 * s);
        shape.lineTo(13.5 * s, 15 * s);
        shape.lineTo(2.5 * s, 15 * s);
        shape.closeSubpath();
    } else {
        shape.addRoundedRect(QRectF(1 * s, 1.5 * s, 14 * s, 13 * s), 3 * s, 3 * s);
    }
    // The outline is a darker shade of the fill, and its width scales with the badge so every size
    // looks alike.
    p.setPen(QPen(fill.darker(130), 0.8 * s));
    p.setBrush(fill);
    p.drawPath(shape);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    font.setPixelSize(qRound((letters.size() > 1 ? 7.5 : 10) * s));
    p.setFont(font);
    p.setPen(Qt::white);
    // The text box starts one unit down and is 14 units high. This centres the letters on the body
    // of both shapes rather than on the whole square.
    p.drawText(QRectF(0, 1 * s, size, 14 * s), Qt::AlignCenter, letters);
    return pm;
}

QIcon makeIcon(const QColor &fill, const QString &letters, bool sheetShape = false)
{
    QIcon icon;
    // Each size is drawn separately so Qt can pick a matching pixmap instead of scaling a single
    // one.
    for (int size : {16, 24, 32})
        icon.addPixmap(badge(size, fill, letters, sheetShape));
    return icon;
}

struct KindLook
{
    const char16_t *letters;
    QRgb colour;
};

// Letters and colour per kind, in the order of the kind list: payments in
// greens, papers (cheque, bill, policy) in oranges, invoices and trade in blues.
const KindLook kKindLooks[] = {
    {u"AL", 0x2b6cd4}, {u"AH", 0x5f6b7a}, {u"DK", 0x7a4fc2}, {u"DV", 0x5f6b7a}, {u"FT", 0x1d3a66},
    {u"HV", 0x17938f}, {u"KK", 0x2e9e5b}, {u"MS", 0xd24545}, {u"MT", 0x7a4fc2}, {u"NK", 0x2e9e5b},
    {u"PŞ", 0x2e9e5b}, {u"PL", 0xe88a25}, {u"ST", 0x2b6cd4}, {u"SN", 0xe88a25}, {u"TK", 0x17938f},
    {u"VF", 0xd24545}, {u"ÇK", 0xe88a25}, {u"İD", 0xc98a12}, {u"İŞ", 0x5f6b7a}, {u"MK", 0x17938f},
};

} // namespace

QIcon placeIcon(const QString &place)
{
    static const QIcon ledger = makeIcon(QColor(0x2e, 0x9e, 0x5b), QStringLiteral("C"), true);
    static const QIcon invoice = makeIcon(QColor(0x2b, 0x6c, 0xd4), QStringLiteral("F"), true);
    if (place == QLatin1String("CH"))
        return ledger;
    if (place == QLatin1String("F"))
        return invoice;
    return {};
}

QIcon sideIcon(const QString &side)
{
    static const QIcon debit = makeIcon(QColor(0xd2, 0x45, 0x45), QStringLiteral("B"));
    static const QIcon credit = makeIcon(QColor(0x2b, 0x6c, 0xd4), QStringLiteral("A"));
    static const QIcon none = makeIcon(QColor(0x9a, 0xa3, 0xad), QStringLiteral("-"));
    if (side == QLatin1String("B"))
        return debit;
    if (side == QLatin1String("A"))
        return credit;
    if (side == QLatin1String("-"))
        return none;
    return {};
}

QIcon kindIcon(const QString &kind)
{
    // Built once, on the first call, from the kind list. A kind not in it finds nothing, and
    // value() then returns an empty QIcon.
    static const QHash<QString, QIcon> icons = [] {
        QHash<QString, QIcon> map;
        const QStringList &kinds = TFrm_Cari_Islem::documentKinds();
        for (int i = 0; i < kinds.size(); ++i)
            map.insert(kinds[i], makeIcon(QColor(kKindLooks[i].colour), QString::fromUtf16(kKindLooks[i].letters)));
        return map;
    }();
    return icons.value(kind);
}

} // namespace movements

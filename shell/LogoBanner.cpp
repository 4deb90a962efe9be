/*
 * Draws the banner in paintEvent: a diagonal three-colour gradient, a faint ellipse that reaches
 * above the top edge, the program mark centred vertically, and the name and web address in two
 * lines around the middle, over a dark bottom line. A left-button release inside the widget emits
 * clicked().
 */
#include "LogoBanner.h"

#include "Maker.h"
#include "ShellIcons.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

LogoBanner::LogoBanner(QWidget *parent) : QWidget(parent)
{
    setCursor(Qt::PointingHandCursor);
    setToolTip(QString::fromUtf16(shell::maker::kWebAddress));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize LogoBanner::sizeHint() const
{
    // With a Fixed vertical policy the height is always 78. The width of 226 matches
    // HomePage::kLeftPanelWidth.
    return {226, 78};
}

void LogoBanner::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = rect();

    QLinearGradient g(r.topLeft(), r.bottomRight());
    g.setColorAt(0, QColor(0x1d, 0x3a, 0x66));
    g.setColorAt(0.65, QColor(0x2b, 0x6c, 0xd4));
    g.setColorAt(1, QColor(0x17, 0x93, 0x8f));
    p.fillRect(r, g);

    // A soft arc for depth, behind the text.
    QPainterPath arc;
    // The ellipse starts at 0.9 of the height above the top and is 1.9 heights tall, so only its
    // lower part shows, from 55% of the width onwards.
    arc.addEllipse(QRectF(r.width() * 0.55, -r.height() * 0.9, r.width() * 0.9, r.height() * 1.9));
    p.fillPath(arc, QColor(255, 255, 255, 22));

    const int mark = 34;
    // At the usual height of 78 the mark's top is (78 - 34) / 2 = 22.
    const QRect markRect(10, (height() - mark) / 2, mark, mark);
    ShellIcons::program().paint(&p, markRect);

    QFont nameFont = font();
    nameFont.setPixelSize(17);
    nameFont.setBold(true);
    p.setFont(nameFont);
    p.setPen(Qt::white);
    // markRect.right() is 10 + 34 - 1 = 43, so the text starts at x = 52.
    const int textLeft = markRect.right() + 9;
    // At height 78 the name sits on the bottom of a box ending at y = 45. The address box below
    // starts at y = 48, which leaves a 3-pixel gap.
    const QRect nameRect(textLeft, 0, width() - textLeft - 6, height() / 2 + 6);
    p.drawText(nameRect, Qt::AlignLeft | Qt::AlignBottom, QStringLiteral("Velmora Yazılım"));

    QFont webFont = font();
    webFont.setPixelSize(11);
    p.setFont(webFont);
    p.setPen(QColor(255, 255, 255, 200));
    const QRect webRect(textLeft, height() / 2 + 9, width() - textLeft - 6, height() / 2 - 9);
    p.drawText(webRect, Qt::AlignLeft | Qt::AlignTop, QString::fromUtf16(shell::maker::kWebAddress));

    p.setPen(QColor(0x0f, 0x24, 0x44));
    p.drawLine(r.bottomLeft(), r.bottomRight());
}

void LogoBanner::mouseReleaseEvent(QMouseEvent *event)
{
    // The position check means that a press dragged off the banner and released outside emits
    // nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
    QWidget::mouseReleaseEvent(event);
}

/*
 * Draws a bar or pie chart from labelled amounts into a device rectangle, and turns those amounts
 * into and back from the tab-separated text a prepared chart keeps. drawChart is the entry point:
 * it saves the painter, clips to the target, sets the paper-scaled font and hands one set of font
 * metrics to drawBars or drawPie, which size every gap and label from the metrics' line height.
 * Both drawers colour point i with colorOf(i), so a point keeps its colour slot even when a pie
 * skips it. chartPoints reads back what chartText writes, one point per line.
 */
#include "Chart.h"
#include "ObjectDrawing.h"

#include "NumberFormat.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace report {

namespace {

// Told apart on paper and on a grey printer alike.
const QColor kPalette[] = {QColor(0x4e, 0x79, 0xa7), QColor(0xf2, 0x8e, 0x2b), QColor(0xe1, 0x57, 0x59),
                           QColor(0x76, 0xb7, 0xb2), QColor(0x59, 0xa1, 0x4f), QColor(0xed, 0xc9, 0x48),
                           QColor(0xb0, 0x7a, 0xa1), QColor(0xff, 0x9d, 0xa7), QColor(0x9c, 0x75, 0x5f),
                           QColor(0xba, 0xb0, 0xac)};

// Cycles through the ten palette colours, so the eleventh point reuses the first; i is a point
// index and never negative here.
QColor colorOf(int i)
{
    return kPalette[i % int(std::size(kPalette))];
}

// A tab or line break in a label or shown amount would split a cell or a line of chartText's
// format, so each becomes a space.
QString oneLine(QString text)
{
    for (QChar &c : text)
        if (c == u'\t' || c == u'\n' || c == u'\r')
            c = u' ';
    return text;
}

void drawBars(QPainter &painter, const QRectF &target, const QList<ChartPoint> &points, const QFontMetricsF &metrics,
              const QColor &textColor)
{
    // One text line plus a gap is taken from the top for value labels and from the bottom for
    // category labels; if nothing is left for the bars, nothing is drawn.
    const double line = metrics.height();
    const double gap = line * 0.3;
    const QRectF plot = target.adjusted(0, line + gap, 0, -(line + gap));
    if (plot.height() <= 0)
        return;
    // Both ends of the range start at zero so the zero axis is always inside the plot, even when
    // every amount is positive or every one negative.
    double top = 0, bottom = 0;
    for (const auto &p : points) {
        top = std::max(top, p.value);
        bottom = std::min(bottom, p.value);
    }
    // top equals bottom only when every amount is zero; a top of 1 keeps span from being zero.
    if (top == bottom)
        top = 1;
    const double span = top - bottom;
    // Example: amounts 30 and -10 in a 200-pixel plot give span 40 and zeroY 150 below the plot
    // top; the 30 bar then reaches the top and the -10 bar the bottom.
    const double zeroY = plot.top() + top / span * plot.height();
    // Each point gets an equal slot; its bar fills the middle 70% and its labels are elided to the
    // slot width.
    const double slot = plot.width() / points.size();
    const double barWidth = slot * 0.7;
    for (int i = 0; i < points.size(); ++i) {
        const ChartPoint &p = points[i];
        const double x = plot.left() + i * slot;
        const double y = zeroY - p.value / span * plot.height();
        painter.fillRect(QRectF(x + (slot - barWidth) / 2, std::min(y, zeroY), barWidth, std::abs(zeroY - y)), colorOf(i));
        painter.setPen(textColor);
        // A positive amount is labelled above its bar, a negative one below it, in the space kept
        // free at the top or bottom.
        const QRectF valueBox = p.value >= 0 ? QRectF(x, y - line - gap / 2, slot, line) : QRectF(x, y + gap / 2, slot, line);
        painter.drawText(valueBox, Qt::AlignHCenter | Qt::AlignVCenter, metrics.elidedText(p.valueText, Qt::ElideRight, slot));
        painter.drawText(QRectF(x, plot.bottom() + gap, slot, line), Qt::AlignHCenter | Qt::AlignTop,
                         metrics.elidedText(p.label, Qt::ElideRight, slot));
    }
    // The axis is drawn after the bars so it stays visible over them, at least one pixel wide.
    painter.setPen(QPen(textColor, std::max(1.0, line / 20)));
    painter.drawLine(QPointF(plot.left(), zeroY), QPointF(plot.right(), zeroY));
}

void drawPie(QPainter &painter, const QRectF &target, const QList<ChartPoint> &points, const QFontMetricsF &metrics,
             const QColor &textColor)
{
    // Only positive amounts make up the whole; with none, nothing is drawn.
    double total = 0;
    for (const auto &p : points)
        if (p.value > 0)
            total += p.value;
    if (total <= 0)
        return;
    const double line = metrics.height() * 1.25;
    const double gap = metrics.height() * 0.5;
    QStringList legend;
    double legendWidth = 0;
    for (const auto &p : points) {
        // Every point gets a legend row, a skipped one with a share of 0; the doubled percent sign
        // leaves one literal percent sign before the share.
        const QString share = ui::formatNumber(p.value > 0 ? p.value / total * 100 : 0.0, QStringLiteral(",0.0"));
        legend << QStringLiteral("%1: %2 (%%3)").arg(p.label, p.valueText, share);
        legendWidth = std::max(legendWidth, metrics.horizontalAdvance(legend.last()));
    }
    // Room for the swatch is added, and the legend never takes more than 60% of the width; the pie
    // gets what remains, up to the height.
    legendWidth = std::min(legendWidth + line, target.width() * 0.6);
    const double diameter = std::min(target.height(), target.width() - legendWidth - gap);
    if (diameter <= 0)
        return;
    const QRectF pie(target.left(), target.center().y() - diameter / 2, diameter, diameter);
    // From twelve o'clock, clockwise; Qt counts sixteenths of a degree anticlockwise.
    double start = 90 * 16;
    for (int i = 0; i < points.size(); ++i) {
        if (points[i].value <= 0)
            continue;
        // Negative spans run clockwise; amounts 3 and 1 give -4320 and -1440 sixteenths, three
        // quarters and one quarter of the circle.
        const double span = -points[i].value / total * 360 * 16;
        painter.setPen(QPen(Qt::white, std::max(1.0, diameter / 200)));
        painter.setBrush(colorOf(i));
        if (points[i].value >= total)
            painter.drawEllipse(pie); // a whole circle: no seam at twelve o'clock
        else
            painter.drawPie(pie, qRound(start), qRound(span));
        start += span;
    }
    const double left = pie.right() + gap;
    // Only as many rows as fit the height are listed, at least one, centred on the pie's middle.
    const int rows = std::max(1, int(target.height() / line));
    double y = target.center().y() - std::min(rows, int(points.size())) * line / 2;
    for (int i = 0; i < points.size() && i < rows; ++i, y += line) {
        const double swatch = metrics.height() * 0.7;
        painter.fillRect(QRectF(left, y + (line - swatch) / 2, swatch, swatch), colorOf(i));
        painter.setPen(textColor);
        const double textLeft = left + swatch + metrics.height() * 0.4;
        // When points outnumber the rows, the last row shows an ellipsis instead of its entry.
        const QString text = i == rows - 1 && rows < points.size() ? QStringLiteral("…") : legend[i];
        painter.drawText(QRectF(textLeft, y, target.right() - textLeft, line), Qt::AlignLeft | Qt::AlignVCenter,
                         metrics.elidedText(text, Qt::ElideRight, target.right() - textLeft));
    }
}

} // namespace

QString chartText(const QList<ChartPoint> &points)
{
    QStringList lines;
    // Seventeen significant digits let the double read back unchanged.
    for (const auto &p : points)
        lines << oneLine(p.label) + u'\t' + oneLine(p.valueText) + u'\t' + QString::number(p.value, 'g', 17);
    return lines.join(u'\n');
}

QList<ChartPoint> chartPoints(const QString &text)
{
    QList<ChartPoint> points;
    for (const QString &line : text.split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList cells = line.split(u'\t');
        // Lines without exactly three cells, and amounts that don't parse or aren't finite, are
        // dropped instead of failing the whole chart.
        if (cells.size() != 3)
            continue;
        bool ok = false;
        const double value = cells[2].toDouble(&ok);
        if (ok && std::isfinite(value))
            points << ChartPoint{cells[0], cells[1], value};
    }
    return points;
}

void drawChart(QPainter &painter, const QRectF &target, ChartType type, const QList<ChartPoint> &points,
               const QFont &font, const QColor &textColor, double dotsPerMm)
{
    // An empty or inverted target draws nothing and leaves the painter untouched.
    if (target.width() <= 0 || target.height() <= 0)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    // Intersecting keeps any clip the caller already set; save and restore undo it, along with the
    // font and the render hint.
    painter.setClipRect(target, Qt::IntersectClip);
    const QFont f = paperFont(font, painter, dotsPerMm);
    painter.setFont(f);
    // Metrics are taken on the painter's device so measurements match the resolution being drawn
    // at.
    const QFontMetricsF metrics(f, painter.device());
    if (points.isEmpty()) {
        painter.setPen(QColor(0x80, 0x80, 0x80));
        painter.drawText(target, Qt::AlignCenter | Qt::TextWordWrap, QStringLiteral("Grafik için veri yok"));
    } else if (type == ChartType::Pie) {
        drawPie(painter, target, points, metrics, textColor);
    } else {
        drawBars(painter, target, points, metrics, textColor);
    }
    painter.restore();
}

} // namespace report

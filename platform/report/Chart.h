#pragma once
// Simple charts drawn with QPainter: bars or a pie, one bar or slice per
// label. A prepared chart keeps its points in the item's text, one line per
// point: the label, the amount as shown and the amount as a number
// (QString::number), separated by tabs.

#include "ReportTemplate.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QRectF>
#include <QString>

class QPainter;

namespace report {

struct ChartPoint
{
    QString label;
    QString valueText; // in the object's number format
    double value = 0;
};

QString chartText(const QList<ChartPoint> &points);
QList<ChartPoint> chartPoints(const QString &text);

// Draws into `target` (device pixels) on a device of `dotsPerMm`; the font's
// points are the paper's. A pie leaves out amounts that are not above zero.
void drawChart(QPainter &painter, const QRectF &target, ChartType type, const QList<ChartPoint> &points,
               const QFont &font, const QColor &textColor, double dotsPerMm);

} // namespace report

#pragma once
// Small drawing steps that the printed pages and the designer share.

#include "ReportTemplate.h"

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QVariant>

class QPainter;

namespace report {

// `font` sized so that its points are the paper's on a device of
// `dotsPerMm` (the designer's canvas at any zoom, a printer, an image).
QFont paperFont(const QFont &font, const QPainter &painter, double dotsPerMm);

// The box's background: the gradient when it has both colours, else the fill.
void fillBox(QPainter &painter, const QRectF &r, const QColor &fill, const Gradient &gradient);

// Whether a value ticks a check box: true, a number other than zero, or a
// text such as "Evet", "E", "1", "true", "X" (letter case ignored).
bool isChecked(const QVariant &value);
// A square box centred in `r` with a tick when `checked`.
void drawCheckBox(QPainter &painter, const QRectF &r, bool checked, const QColor &color);

} // namespace report

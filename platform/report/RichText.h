#pragma once
// Rich text objects: a subset of HTML (bold, italic, underline, colour, size,
// line breaks, paragraphs; whatever else QTextDocument reads is let through)
// laid out by QTextDocument. Nothing a document names (images, style sheets)
// is ever loaded: a template must not make the program read other files.

#include "ReportTemplate.h"

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>

class QPainter;

namespace report {

// A value put into rich text: escaped, with its line breaks kept.
QString richTextValue(const QString &text);
// The letters of the document without markup (text exports, find).
QString richTextPlain(const QString &html);
// The height in mm the document needs in a box `width` mm wide.
double richTextHeight(const QString &html, const QFont &font, double width);
// Draws into `target` (device pixels, the inside of the box) on a device of
// `dotsPerMm`; the layout is the one richTextHeight measured, whatever the
// device, so the designer can draw at any zoom.
void drawRichText(QPainter &painter, const QRectF &target, const QString &html, const QFont &font,
                  const QColor &color, HAlign align, double dotsPerMm);

} // namespace report

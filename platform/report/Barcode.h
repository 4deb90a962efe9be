#pragma once
// Barcodes through libzint: the symbol is encoded as vectors (bars, modules
// and the human-readable text in zint's units) and drawn into a rectangle at
// whatever resolution the painter has, so print, PDF and preview stay sharp.

#include "ReportTemplate.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QRectF>
#include <QString>

class QPainter;

namespace report {

// "Code 128", "EAN-13", "QR Kod" ...: the names the designer shows.
QString barcodeTitle(BarcodeType type);

class BarcodeSymbol
{
public:
    // Never throws: data the symbology cannot carry gives a symbol with an error.
    static BarcodeSymbol encode(BarcodeType type, const QString &data, bool showText);

    bool isEmpty() const { return m_bars.isEmpty() && m_error.isEmpty(); }
    // A Turkish sentence saying why the data cannot be printed, then a line of
    // zint's own text; empty for a good symbol.
    const QString &error() const { return m_error; }
    // Lines of the human-readable text, left to right (tests, exports).
    QStringList texts() const;

    // Fills `target` (device pixels): a matrix code keeps its squares and is
    // centred; a linear code spans the width, its bars take the height left
    // above the text. With modules of two device pixels or more, the modules
    // are whole pixels so that no bar edge is blurred. A symbol with an error
    // draws the reason in `target` instead.
    void draw(QPainter &painter, const QRectF &target, const QColor &color, const QFont &font) const;

private:
    struct Text
    {
        QPointF baseline; // zint's units; x is where the text is anchored
        double size = 0;
        double width = 0; // zint's suggested width, 0 for none
        int halign = 0;   // 0 centre, 1 left, 2 right
        QString text;
    };
    void drawError(QPainter &painter, const QRectF &target, const QFont &font) const;

    bool m_matrix = false;
    QSizeF m_size;
    QList<QRectF> m_bars;
    QList<Text> m_texts;
    QString m_error;
};

} // namespace report

#pragma once
// A ruler beside the design canvas, in centimetres: along the top it
// measures from the paper's left edge (the margins shaded), down the left
// side from the top of each band.

#include <QPointer>
#include <QWidget>

namespace report {

class DesignCanvas;

class CanvasRuler : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kThickness = 22;

    CanvasRuler(Qt::Orientation orientation, DesignCanvas *canvas, QWidget *parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    // Ticks from `zero` (pixels along the ruler) over `lengthMm`.
    void paintScale(QPainter &p, double zero, double lengthMm);

    Qt::Orientation m_orientation;
    QPointer<DesignCanvas> m_canvas;
};

} // namespace report

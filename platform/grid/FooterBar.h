#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

namespace grid {

class BandView;
class DatasetModel;
class FooterValues;

// The footer strip under one band: each column's footer text drawn right
// under the column, following its width, position and the band's sideways
// scrolling.
class FooterBar : public QWidget
{
    Q_OBJECT
public:
    FooterBar(BandView *view, const DatasetModel *model, QWidget *parent = nullptr);

    // Where the texts come from; asked at every paint.
    std::function<const FooterValues &()> values;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPointer<BandView> m_view;
    const DatasetModel *m_model;
};

} // namespace grid

#pragma once

#include <QHeaderView>

#include <functional>

namespace grid {

// A narrow strip at the left edge of a band, beside the rows: a small
// triangle marks the current row, a pencil while that row is being edited.
// It is the band view's vertical header, so it scrolls with the rows.
class RowIndicator : public QHeaderView
{
    Q_OBJECT
public:
    static constexpr int kWidth = 12;

    explicit RowIndicator(QWidget *parent = nullptr);

    // Whether the current row has changes not yet stored.
    std::function<bool()> editing;

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
};

} // namespace grid

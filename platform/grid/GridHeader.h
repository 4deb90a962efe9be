#pragma once

#include <QPair>
#include <QVector>
#include <QHeaderView>

namespace grid {

// The column header of one band. Its lower part holds the filter row (see
// FilterRow), every sorted column shows its own arrow (a grid may be sorted
// by several columns at once), and a click reports the keyboard modifiers
// it was made with, so Ctrl+click can add a sort column.
class GridHeader : public QHeaderView
{
    Q_OBJECT
public:
    explicit GridHeader(QWidget *parent = nullptr);

    // Room under the captions for the filter row's editors; 0 hides it.
    void setFilterHeight(int height);
    int filterHeight() const { return m_filterHeight; }
    int captionHeight() const;
    // The sorted columns in sort order; with more than one, each shows its rank too.
    void setSortMarks(const QVector<QPair<int, Qt::SortOrder>> &marks);

    QSize sizeHint() const override;

Q_SIGNALS:
    void sectionClickedWith(int logicalIndex, Qt::KeyboardModifiers modifiers);
    // The header got another size: whatever sits on it must be placed again.
    void resized();

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    int m_filterHeight = 0;
    QVector<QPair<int, Qt::SortOrder>> m_sortMarks;
    Qt::KeyboardModifiers m_pressModifiers;
    bool m_pressInFilterArea = false;
};

} // namespace grid

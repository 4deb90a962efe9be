#pragma once
// A status bar of numbered text panels side by side, each with its own
// width. A panel grows so that its text is never cut, and one panel (the
// stretch panel) takes up the rest of the bar. On a narrow screen empty
// panels give up their room first, then panels wider than their text, and
// then whole panels are left out, least wanted first.

#include <QStatusBar>
#include <QVector>

class QLabel;

class PanelStatusBar : public QStatusBar
{
    Q_OBJECT
public:
    PanelStatusBar(int panelCount, int stretchPanel, QWidget *parent = nullptr);

    int panelCount() const { return m_panels.size(); }
    void setPanelText(int index, const QString &text);
    QString panelText(int index) const;
    void setPanelWidth(int index, int width);
    int panelWidth(int index) const { return m_widths.at(index); }
    void setPanelAlignment(int index, Qt::Alignment alignment);
    // The panels to leave out first when the bar is too narrow; the others follow from the right.
    void setDropOrder(const QVector<int> &panels);
    QLabel *panel(int index) const { return m_panels.at(index); }

    // The widths the panels get in `available` pixels, given the width each was set to and
    // the width its text needs (0 for an empty panel); 0 leaves a panel out.
    static QVector<int> arrange(const QVector<int> &widths, const QVector<int> &needed, int stretchPanel,
                                const QVector<int> &dropOrder, int available);

private:
    class Row;
    void relayout();
    int neededWidth(int index) const;

    Row *m_row;
    QVector<QLabel *> m_panels;
    QVector<int> m_widths;
    QVector<int> m_dropOrder;
    int m_stretchPanel;
};

#pragma once
// A row of command buttons that never makes its window wider than the
// screen: on a narrow window the buttons that do not fit leave the row and
// are reached through the "»" button at its end, whose menu runs them.
// The bar shows and hides its buttons itself: a button the window shows
// and hides by its own rule stands outside the bar.

#include <QList>
#include <QWidget>

class QPushButton;
class QToolButton;

namespace ui {

class CommandBar : public QWidget
{
    Q_OBJECT
public:
    explicit CommandBar(QWidget *parent = nullptr);

    QPushButton *addButton(const QString &text, const QString &objectName);
    void addWidget(QWidget *widget);
    // Everything added after this stands at the bar's right end.
    void addStretch();

    // "»": shown only while some buttons do not fit.
    QToolButton *overflowButton() const { return m_more; }
    // The widgets that do not fit now, in their order.
    QList<QWidget *> overflowed() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;

private:
    struct Item
    {
        QWidget *widget = nullptr; // null: a stretch
        bool overflowed = false;
    };

    void arrange();
    void fillOverflowMenu();
    static int widthOf(const QWidget *widget);

    QList<Item> m_items;
    QToolButton *m_more;
    static constexpr int kSpacing = 4;
};

} // namespace ui

#include "CommandBar.h"

#include <QAbstractButton>
#include <QEvent>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

#include <algorithm>

namespace ui {

CommandBar::CommandBar(QWidget *parent) : QWidget(parent), m_more(new QToolButton(this))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_more->setObjectName(QStringLiteral("btnDigerKomutlar"));
    m_more->setText(QStringLiteral("»"));
    m_more->setToolTip(QStringLiteral("Sığmayan komutlar"));
    m_more->setPopupMode(QToolButton::InstantPopup);
    // Framed like the buttons beside it, so that it shows on coloured headers too.
    m_more->setStyleSheet(QStringLiteral("QToolButton { padding: 1px 6px; } QToolButton::menu-indicator { image: none; }"));
    auto *menu = new QMenu(m_more);
    connect(menu, &QMenu::aboutToShow, this, &CommandBar::fillOverflowMenu);
    m_more->setMenu(menu);
    m_more->hide();
}

QPushButton *CommandBar::addButton(const QString &text, const QString &objectName)
{
    auto *button = new QPushButton(text);
    button->setObjectName(objectName);
    button->setAutoDefault(false);
    addWidget(button);
    return button;
}

void CommandBar::addWidget(QWidget *widget)
{
    widget->setParent(this);
    widget->show();
    m_items.append(Item{widget, false});
    updateGeometry();
    arrange();
}

void CommandBar::addStretch()
{
    m_items.append(Item{});
    arrange();
}

QList<QWidget *> CommandBar::overflowed() const
{
    QList<QWidget *> widgets;
    for (const Item &item : m_items)
        if (item.widget && item.overflowed)
            widgets.append(item.widget);
    return widgets;
}

int CommandBar::widthOf(const QWidget *widget)
{
    return std::max(widget->sizeHint().width(), widget->minimumSizeHint().width());
}

QSize CommandBar::sizeHint() const
{
    int width = 0;
    int height = m_more->sizeHint().height();
    int count = 0;
    for (const Item &item : m_items)
        if (item.widget) {
            width += widthOf(item.widget);
            height = std::max(height, item.widget->sizeHint().height());
            ++count;
        }
    return {width + kSpacing * std::max(0, count - 1), height};
}

QSize CommandBar::minimumSizeHint() const
{
    // Everything may go into the menu; the bar keeps its height.
    return {m_more->sizeHint().width(), sizeHint().height()};
}

void CommandBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    arrange();
}

bool CommandBar::event(QEvent *event)
{
    // A button's new caption or font changes the room it needs.
    if (event->type() == QEvent::LayoutRequest) {
        updateGeometry();
        arrange();
    }
    return QWidget::event(event);
}

void CommandBar::arrange()
{
    const int available = width();
    const int rowHeight = height();
    const bool overflow = sizeHint().width() > available;
    const int room = overflow ? available - m_more->sizeHint().width() - kSpacing : available;

    // Which widgets stay on the row: in order, until one does not fit; it and every
    // later one go into the menu, keeping their order.
    int used = 0;
    int shown = 0;
    bool full = false;
    for (Item &item : m_items) {
        if (!item.widget)
            continue;
        const int width = widthOf(item.widget) + (shown ? kSpacing : 0);
        full = full || used + width > room;
        item.overflowed = full;
        item.widget->setVisible(!full);
        if (!full) {
            used += width;
            ++shown;
        }
    }

    // The width left over goes to the stretches, shared evenly, so that what stands
    // after a stretch keeps to the right end, next to "»" when there is one.
    const int stretches = int(std::count_if(m_items.cbegin(), m_items.cend(), [](const Item &i) { return !i.widget; }));
    const int share = stretches ? std::max(0, room - used) / stretches : 0;
    int x = 0;
    bool first = true;
    for (const Item &item : std::as_const(m_items)) {
        if (!item.widget) {
            x += share;
            continue;
        }
        if (item.overflowed)
            continue;
        const int width = widthOf(item.widget);
        const int start = first ? x : x + kSpacing;
        const int height = std::min(rowHeight, item.widget->sizeHint().height());
        item.widget->setGeometry(start, (rowHeight - height) / 2, width, height);
        x = start + width;
        first = false;
    }
    m_more->setVisible(overflow);
    if (overflow) {
        const QSize more = m_more->sizeHint();
        m_more->setGeometry(available - more.width(), (rowHeight - more.height()) / 2, more.width(), more.height());
    }
}

void CommandBar::fillOverflowMenu()
{
    QMenu *menu = m_more->menu();
    menu->clear();
    for (QWidget *widget : overflowed()) {
        auto *button = qobject_cast<QAbstractButton *>(widget);
        if (!button)
            continue;
        QAction *action = menu->addAction(button->text().remove(u'&'), button, &QAbstractButton::click);
        action->setObjectName(button->objectName());
        action->setEnabled(button->isEnabled());
    }
}

} // namespace ui

#include "CommandBar.h"

#include <QLayout>
#include <QPushButton>

namespace ui {

CommandBar::CommandBar(QWidget *parent) : QToolBar(parent)
{
    setMovable(false);
    setFloatable(false);
    layout()->setSpacing(4);
    layout()->setContentsMargins(0, 0, 0, 0);
    // Bars sit on coloured headers as well as on plain panels.
    setStyleSheet(QStringLiteral("QToolBar { background: transparent; border: none; }"));
}

QPushButton *CommandBar::addButton(const QString &text, const QString &objectName)
{
    auto *button = new QPushButton(text);
    button->setObjectName(objectName);
    button->setAutoDefault(false);
    addWidget(button);
    return button;
}

void CommandBar::addStretch()
{
    auto *spacer = new QWidget;
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    addWidget(spacer);
}

} // namespace ui

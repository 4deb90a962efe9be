/*
 * Gives a button a window-wide shortcut that clicks it, and rewrites its tooltip to add the key in
 * portable text.
 */
#include "ButtonKey.h"

#include <QAbstractButton>
#include <QPointer>
#include <QShortcut>

namespace ui {

void giveKey(QAbstractButton *button, const QKeySequence &key)
{
    auto *shortcut = new QShortcut(key, button->window());
    shortcut->setContext(Qt::WindowShortcut);
    // The QPointer lets the lambda skip a button that is already deleted.
    QObject::connect(shortcut, &QShortcut::activated, button, [button = QPointer<QAbstractButton>(button)] {
        if (button && button->isEnabled() && button->isVisible())
            button->click();
    });
    button->setToolTip(QStringLiteral("%1 (%2)").arg(button->text(), key.toString(QKeySequence::PortableText)));
}

} // namespace ui

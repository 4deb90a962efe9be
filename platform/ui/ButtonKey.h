#pragma once
// A key for a window's button: pressed anywhere in the window it clicks the
// button (while the button is enabled and shown), and the button's tooltip
// names it: "Kaydet (Ctrl+S)". Keys a focused editor uses itself stay its own.

#include <QKeySequence>

class QAbstractButton;

namespace ui {

void giveKey(QAbstractButton *button, const QKeySequence &key);

} // namespace ui

#pragma once
// The small pictures of the movement grids: where a movement was entered
// (plain movement or invoice), its side, and its document kind. Each is a
// coloured badge with a letter or two, drawn once per size and cached.

#include <QIcon>

namespace movements {

// "CH" a ledger sheet, "F" an invoice; anything else no icon.
QIcon placeIcon(const QString &place);
// 'B' red, 'A' blue, '-' grey, each with its letter; anything else no icon.
QIcon sideIcon(const QString &side);
// One of the twenty document kinds; a kind outside the list has no icon.
QIcon kindIcon(const QString &kind);

} // namespace movements

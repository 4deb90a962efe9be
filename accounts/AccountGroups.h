#pragma once
// The account group windows: the group editor "Cari Grup - İşlemler" and the
// group transfer "Cari Grup Aktarım". Each is created, shown modally and freed
// on close; neither needs its caller to prepare anything.

class QWidget;

namespace accounts {

// After "Kaydet" the accounts page's group list is read again (its first group current).
void openGroupEditor(QWidget *parent = nullptr);
// Moves are committed as they are made; the accounts page's list is read again on close.
void openGroupTransfer(QWidget *parent = nullptr);

} // namespace accounts

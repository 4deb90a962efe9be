#pragma once
// Movement entry "Cari Hareket - İşlemler": the window in which plain
// movements are filled in, changed and deleted. The opener positions (and for
// a new movement inserts and posts) the current row of Tbl_Cari_Hareket
// first; the window's work stays in the data module's open transaction until
// "Kaydet" commits it or "Vazgeç" rolls it back.

#include <functional>

class QWidget;

namespace movements {

// Where the window was opened from; only "İşlem Ekle" differs by it.
enum class EntryContext {
    None = 0,             // no entry window is open
    AccountMovements = 1, // the account movement window: Tbl_Cari_Hareket holds one account's movements
    MovementsPage = 2,    // the movements page: the latest movements of all accounts
};

// Which pair of audit columns "Kaydet" stamps.
enum class EntryMode {
    Add = 1,    // EKLEYEN, EKLEME_TARIH
    Change = 2, // DUZENLEYEN, DUZENLEME_TARIH
};

// The values of the run; set by openMovementEntry, the context back to None when the window closes.
extern EntryContext entryContext;
extern EntryMode entryMode;

// "İşlem Ekle" on the movements page: the account search in its movement-insert
// mode. True when an account was chosen and its new movement is the current row
// of Tbl_Cari_Hareket (posted, not committed). The program start sets it, since
// the search lives above this library; unset, the button does nothing there.
extern std::function<bool(QWidget *parent)> chooseAccountForNewMovement;

// Creates the window, shows it modally and returns when it closes; it frees itself.
void openMovementEntry(EntryContext context, EntryMode mode, QWidget *parent = nullptr);

} // namespace movements

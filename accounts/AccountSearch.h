#pragma once
// "Cari Hesap Arama": finding an account by the beginning of its title, for
// the accounts page (to move to it) and for the movement windows (to start a
// new movement or invoice for it).

class QWidget;

namespace accounts {

// What "Seç" does with the chosen account. The opener sets it before the
// window opens; the window puts it back to None when it closes.
enum class SearchMode {
    None = 0,
    Locate = 1,      // move Tbl_Cari_Grup_Liste / Tbl_Cari_Liste to the account
    NewMovement = 2, // post a new plain movement for it in Tbl_Cari_Hareket
    NewInvoice = 3,  // post a new invoice movement for it in Tbl_Cari_Hareket
};

// The search mode of the run.
extern SearchMode searchMode;
// Cleared when the search window is shown, set when "Seç" has posted a movement
// (modes 2 and 3). Openers continue only when it is set.
extern bool accountChosen;

// Sets the mode, shows the search window modally (it frees itself when closed) and
// returns the chosen flag. The new movement of modes 2 and 3 is the current row of
// Tbl_Cari_Hareket, posted but not committed; the caller opens the window that goes on with it.
bool searchAccount(SearchMode mode, QWidget *parent = nullptr);

} // namespace accounts

#pragma once
// The notes window: the free-text notes of an account or of a movement,
// read and changed in the movement transaction.

class QWidget;

namespace movements {

// Which notes the window shows; the caller names it when opening.
enum class NotesSource {
    AccountList = 1,     // NOTLAR of the current account of Tbl_Cari_Liste (accounts page "Notlar")
    Movement = 2,        // NOTLAR of the current movement of Tbl_Cari_Hareket ("Cari Hareket Notu")
    MovementAccount = 3, // NOTLAR of the current movement's account, Tbl_Cari_Hareket_Cari (" Notu Var !")
};

// Sets the source, then shows the notes window modally and frees it on close.
// The caller has made sure there is a current row to show.
void openNotes(NotesSource source, QWidget *parent = nullptr);

} // namespace movements

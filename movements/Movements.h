#pragma once
// Public entries of the movements subsystem.

#include "RecentLists.h"

#include <functional>

class QWidget;

namespace ui {
class RecentValueEdit;
}

namespace movements {

// Opens the list editor on list `listNumber` (1-9, see RecentLists.h) modally
// and returns when it closes; the rewritten file is its whole effect. Any
// other number shows an empty list and writes nothing.
void openRecentListEditor(int listNumber, QWidget *parent = nullptr);

// What an editor's ellipsis button does: saves the editor's list to its file,
// opens the list editor on it, calls `afterClose` (where the window refreshes
// the dataset the editor is bound to) and loads the list again from the file.
// Throws std::runtime_error when the list cannot be saved.
void editRecentList(ui::RecentValueEdit *edit, int listNumber, QWidget *parent,
                    const std::function<void()> &afterClose = {});

} // namespace movements

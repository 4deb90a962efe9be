/*
 * Opens the modal recent-list editor, and wraps it for an editor's ellipsis button. The button's
 * list is written to its file before editing and read back after, with the caller's refresh in
 * between.
 */
#include "Movements.h"

#include "RecentValueEdit.h"
#include "TFrm_Mru.h"

namespace movements {

void openRecentListEditor(int listNumber, QWidget *parent)
{
    TFrm_Mru form(listNumber, parent);
    form.exec();
}

void editRecentList(ui::RecentValueEdit *edit, int listNumber, QWidget *parent,
                    const std::function<void()> &afterClose)
{
    const QString path = recentListFile(listNumber);
    // A number that names no list gives an empty path, and nothing is saved or opened.
    if (path.isEmpty())
        return;
    edit->saveToFile(path);
    openRecentListEditor(listNumber, parent);
    if (afterClose)
        afterClose();
    edit->loadFromFile(path);
}

} // namespace movements

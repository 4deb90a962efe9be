#include "ShellWindows.h"

ShellWindows::Opener ShellWindows::companies;
ShellWindows::Opener ShellWindows::users;
ShellWindows::Opener ShellWindows::definitions;
ShellWindows::Opener ShellWindows::helpRequest;
ShellWindows::Opener ShellWindows::about;
ShellWindows::Opener ShellWindows::accountSearch;
ShellWindows::Opener ShellWindows::accountNotes;
ShellWindows::Opener ShellWindows::accountMovements;
ShellWindows::Opener ShellWindows::groupEditor;
ShellWindows::Opener ShellWindows::groupTransfer;
ShellWindows::Opener ShellWindows::accountImport;
ShellWindows::Opener ShellWindows::reportDesign;
std::function<void(int, QWidget *)> ShellWindows::report;

void ShellWindows::open(const Opener &opener, QWidget *parent)
{
    if (opener)
        opener(parent);
}

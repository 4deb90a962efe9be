#include "ShellWindows.h"

ShellWindows::Opener ShellWindows::companies;
ShellWindows::Opener ShellWindows::users;
ShellWindows::Opener ShellWindows::definitions;
ShellWindows::Opener ShellWindows::helpRequest;
ShellWindows::Opener ShellWindows::about;

void ShellWindows::open(const Opener &opener, QWidget *parent)
{
    if (opener)
        opener(parent);
}

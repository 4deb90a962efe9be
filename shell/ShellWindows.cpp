/*
 * Gives every opener a default that calls the window's own open function, so each command works
 * without any setup. Each opener is a plain static std::function, so code can replace one at run
 * time, and open skips one that has been cleared. Lambdas adapt functions that need an extra mode
 * or source argument to the one-argument Opener form.
 */
#include "ShellWindows.h"

#include "AccountGroups.h"
#include "AccountMovements.h"
#include "Admin.h"
#include "AccountSearch.h"
#include "Accounts.h"
#include "Notes.h"
#include "ReportDispatch.h"
#include "TFRMHAKKINDA.h"
#include "TFRMTANIMLIRAPOR.h"
#include "TFrmOnlineYardim.h"

ShellWindows::Opener ShellWindows::companies = admin::openCompanies;
ShellWindows::Opener ShellWindows::users = admin::openUsers;
ShellWindows::Opener ShellWindows::definitions = admin::openDefinitions;
ShellWindows::Opener ShellWindows::helpRequest = TFrmOnlineYardim::open;
ShellWindows::Opener ShellWindows::about = TFRMHAKKINDA::open;
ShellWindows::Opener ShellWindows::accountSearch = [](QWidget *parent) {
    accounts::searchAccount(accounts::SearchMode::Locate, parent);
};
ShellWindows::Opener ShellWindows::accountNotes = [](QWidget *parent) {
    movements::openNotes(movements::NotesSource::AccountList, parent);
};
ShellWindows::Opener ShellWindows::accountMovements = movements::openAccountMovements;
ShellWindows::Opener ShellWindows::groupEditor = accounts::openGroupEditor;
ShellWindows::Opener ShellWindows::groupTransfer = accounts::openGroupTransfer;
ShellWindows::Opener ShellWindows::accountImport = accounts::openAccountImport;
ShellWindows::Opener ShellWindows::reportDesign = TFRMTANIMLIRAPOR::open;
ShellWindows::Opener ShellWindows::dueListReport = [](QWidget *parent) { reporting::printDueList(parent); };
std::function<void(int, QWidget *)> ShellWindows::report = [](int number, QWidget *parent) {
    reporting::runMainReport(number, parent);
};

void ShellWindows::open(const Opener &opener, QWidget *parent)
{
    // Calling an empty std::function throws std::bad_function_call, so an opener that was cleared
    // is skipped here.
    if (opener)
        opener(parent);
}

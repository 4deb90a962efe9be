#pragma once
// transfer/: Sorvel, the year-end transfer program. It opens a new company
// period: a new company database, made by the one database-creation step of
// data/, receives the account groups and account cards of an existing company
// and each account's balance as one "DEVİR" opening movement; the new company
// is registered in FIRMA.FDB only once its database is complete. The window
// TFrm_Devir and the command line run the same runTransfer(). Uses platform/
// and data/ only; shares no code with the application's windows.

#include "TFrm_DataModule.h"
#include "YearEndTransfer.h"

#pragma once
// Shared desktop plumbing that every window of the program leans on: the
// message boxes (and their test recorder), the application object that
// turns escaping exceptions into error boxes, the fixed number and date
// conventions with the one formatter for display format strings, the one
// reader of typed amounts, quantities, whole numbers and dates, Enter as
// Tab in entry forms, handing addresses, mail and folders to the desktop,
// the screen's work area, Caps Lock, Windows-style ini files, grid layout
// files and the store of old connection aliases. Nothing here knows about
// the program's business: this folder may use only Qt and the value types
// of platform/db (db::Decimal).

#include "AliasRegistry.h"
#include "ButtonKey.h"
#include "CapsLock.h"
#include "EnterAsTab.h"
#include "ExportFile.h"
#include "Formats.h"
#include "IniFile.h"
#include "LayoutFile.h"
#include "MessageBox.h"
#include "MessageRecorder.h"
#include "NumberFormat.h"
#include "SafeApplication.h"
#include "Shell.h"
#include "ShellRecorder.h"
#include "TextEncoding.h"
#include "Translations.h"
#include "TypedInput.h"
#include "WorkArea.h"

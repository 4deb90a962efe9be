#pragma once
// data/: the schema of both databases (SQL with the rules the database keeps),
// the data modules that own the connections, transactions and shared datasets
// for the whole run, and the settings files beside the program. It uses
// platform/db for the database and platform/ui for ini files and formats;
// it holds no windows.

#include "AppPaths.h"
#include "CompanyDatabase.h"
#include "CompanyFiles.h"
#include "CompanyRegistry.h"
#include "DbSettings.h"
#include "EditorFormat.h"
#include "Schema.h"
#include "TFrm_DataModule.h"
#include "TFrm_DataModule_Firma.h"
#include "UnfinishedDatabases.h"

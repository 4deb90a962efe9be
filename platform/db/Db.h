#pragma once
// platform/db: the connection layer every window and program uses. Database
// (one attachment, embedded for a local path, a server for "host:/path"),
// Transaction (long-lived read committed, commit/rollback retaining), Dataset
// and DataSource (buffered, editable result sets with master links, generator
// keys, generated modify statements, row filters and lazy fetching), Query (a
// plain statement), Decimal (exact NUMERIC values) and the script runner.
// It depends on Qt Core and the Firebird client only. Every database failure
// is thrown as DbError carrying the server's text.

#include "ClientEnvironment.h"
#include "Database.h"
#include "Dataset.h"
#include "DbError.h"
#include "Decimal.h"
#include "IdleCommitTimer.h"
#include "Query.h"
#include "Savepoint.h"
#include "Script.h"
#include "Transaction.h"
#include "Values.h"

#pragma once
// Schema versions and the steps that bring an older database to the
// program's own. Every database records the steps it has been through in
// SEMA_SURUMU; one made before versions were recorded counts as version 1.
// A step is one file of data/sql/steps/<kind>/, run in one transaction, and
// written so that it may meet a database any earlier build left behind: each
// statement may carry a guard line that says when it is needed,
//
//   --@ if table|column|stored-column|index|trigger|generator|exception|collation NAME
//   --@ unless <same kinds> NAME
//   --@ always
//
// (a column as TABLE.COLUMN; stored-column: one that is not computed). A
// guard holds for the statements up to the next guard line.

#include "ExplainedError.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <stdexcept>

namespace db {
class Database;
}

namespace data {

enum class SchemaKind { Registry, Company };

struct SchemaStep
{
    int version = 0;
    QString name;   // the file's name without number and extension
    QString script;
};

// The steps of a kind in order; the program's version is the last one's.
const QVector<SchemaStep> &schemaSteps(SchemaKind kind);
int programSchemaVersion(SchemaKind kind);

// The statements that give a new database its version table, marked with
// the program's version (the schema scripts end with them).
QString versionTableSql(SchemaKind kind);

// The version a database records; 1 when it records none.
int schemaVersion(db::Database &database);

// "Bu veri tabanı programın daha yeni bir sürümüyle ..." naming both versions.
QString schemaTooNewMessage(int databaseVersion, int programVersion);

// A step that failed, or a database the program cannot use: a Turkish
// sentence, and the database's own text as detail.
class SchemaError : public ExplainedError
{
public:
    using ExplainedError::ExplainedError;
};

// A database newer than the program.
class SchemaTooNew : public SchemaError
{
public:
    SchemaTooNew(int databaseVersion, int programVersion);
    int databaseVersion;
    int programVersion;
};

using StepProgress = std::function<void(const SchemaStep &step)>;

// Runs every step the database has not been through, each in its own
// transaction, and returns their names ("3 hesap toplamları ..."). A failed
// step is rolled back and thrown as SchemaError; the steps before it stay. Throws
// SchemaTooNew for a database newer than the program. Harmless on a current
// database.
QStringList upgradeSchema(db::Database &database, SchemaKind kind, const StepProgress &progress = {});

// The registry is upgraded by whichever program opens it first: its steps
// only add what programs of this version rely on. A concurrent upgrade by
// another program is waited out.
void upgradeRegistry(db::Database &registry);

} // namespace data

/*
 * Executes each statement that splitScript yields, in order, and stops at the first DbError.
 */
#include "Script.h"
#include "Database.h"
#include "DbError.h"
#include "SqlText.h"

namespace db {

void runScript(Database &database, const QString &script)
{
    for (const QString &statement : splitScript(script)) {
        try {
            database.executeImmediate(statement);
        } catch (const DbError &e) {
            // Rethrows with the failing statement appended, cut to 400 characters, and keeps the
            // error's codes.
            throw DbError(e.text() + QStringLiteral("\n--- ") + statement.left(400), e.sqlCode(), e.sqlState(),
                          e.gdsCode());
        }
    }
}

} // namespace db

#pragma once

#include <QString>
#include <QStringList>

namespace db {

// A statement text with `:NAME` parameters rewritten to the positional `?`
// markers Firebird understands. Names are kept upper case, one per marker, in
// order; the same name may occur several times. Literals, quoted identifiers
// and comments are left alone, and values never become part of the text.
struct ParsedSql
{
    QString sql;
    QStringList paramNames;
};

ParsedSql parseNamedParameters(const QString &text);

// Splits a script into statements, honouring SET TERM and skipping comments,
// blank statements and the client-only commands SET AUTODDL / SET SQL DIALECT /
// SET NAMES / COMMIT (the runner commits after each statement itself).
QStringList splitScript(const QString &script);

} // namespace db

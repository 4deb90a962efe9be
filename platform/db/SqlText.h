#pragma once

#include <QString>
#include <QStringList>

#include <optional>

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

// A select statement cut before its own top-level ORDER BY, so the server can
// be asked for another order: `body` is everything before it and `orderBy` the
// keys it named (empty when it had none). Nothing when another order would
// change which rows come back or could not be put after the body: a statement
// that is not a plain select, or that has FIRST, SKIP, ROWS, OFFSET, FETCH,
// UNION, PLAN or FOR UPDATE at its top level.
struct SelectOrder
{
    QString body;
    QString orderBy;
};

std::optional<SelectOrder> splitOrderBy(const QString &select);

} // namespace db

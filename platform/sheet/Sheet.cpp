/*
 * Chooses the writer by extension: a ".xlsx" suffix in any case picks xlsx, anything else xls.
 */
#include "Sheet.h"

namespace sheet {

void writeFile(const QString &path, const Table &table)
{
    if (path.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive))
        writeXlsx(path, table);
    else
        writeXls(path, table);
}

} // namespace sheet

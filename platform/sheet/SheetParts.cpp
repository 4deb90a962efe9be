/*
 * Splits a row count over sheets of a format's row limit, and makes sheet names a spreadsheet
 * accepts. splitIntoSheets names each part through validSheetName, adding a " (n)" suffix from the
 * second part on, and the name and its suffix together stay within 31 characters.
 */
#include "SheetParts.h"

#include "Sheet.h"

#include <algorithm>

namespace sheet {

namespace {

constexpr int kMaxNameLength = 31;

} // namespace

int columnCount(const Table &table)
{
    // It starts from the captions, so a table of captions alone still has its width.
    qsizetype columns = table.headers.size();
    for (const auto &row : table.rows)
        columns = std::max(columns, row.size());
    return int(columns);
}

QString validSheetName(const QString &name, const QString &suffix)
{
    QString base;
    base.reserve(name.size());
    for (const QChar c : name) {
        // Refused characters become underscores and control characters are dropped: "a:b" gives
        // "a_b".
        if (c == u'[' || c == u']' || c == u':' || c == u'*' || c == u'?' || c == u'/' || c == u'\\')
            base += u'_';
        else if (c.category() != QChar::Other_Control)
            base += c;
    }
    auto trimApostrophes = [](QString &s) {
        while (s.startsWith(u'\''))
            s.remove(0, 1);
        while (s.endsWith(u'\''))
            s.chop(1);
    };
    // Apostrophes are trimmed both before and after the cut, since the cut can leave one at the
    // end.
    trimApostrophes(base);
    base = base.trimmed();
    if (base.isEmpty())
        base = QStringLiteral("Sayfa1");
    // The base leaves room for the suffix: with " (2)" (4 characters) it keeps at most 27.
    base.truncate(kMaxNameLength - int(suffix.size()));
    // A cut between the halves of a surrogate pair would leave half a character, so the lone high
    // half goes too.
    if (base.size() > 0 && base.back().isHighSurrogate())
        base.chop(1);
    trimApostrophes(base);
    return base + suffix;
}

QVector<SheetPart> splitIntoSheets(const QString &sheetName, int rowCount, int maxRows)
{
    const int perSheet = maxRows - 1; // the caption row takes one
    QVector<SheetPart> parts;
    int first = 0;
    // With maxRows 65536 and 100000 rows, part 1 holds 65535 rows from 0 and part 2, "name (2)",
    // holds 34465 from 65535.
    do {
        SheetPart part;
        const int number = int(parts.size()) + 1;
        part.name = validSheetName(sheetName, number == 1 ? QString() : QStringLiteral(" (%1)").arg(number));
        part.firstRow = first;
        part.rowCount = std::min(perSheet, rowCount - first);
        parts.append(part);
        first += part.rowCount;
    } while (first < rowCount);
    return parts;
}

} // namespace sheet

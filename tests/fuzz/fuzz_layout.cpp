// A grid layout file's bytes: the reader either refuses the file or gives
// columns the grid has, each once, that come back the same after a write.

#include "FuzzCheck.h"
#include "Column.h"
#include "LayoutFile.h"
#include "LayoutMap.h"

#include <QByteArray>
#include <QSet>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    // An empty result means the reader refused the bytes; refusing is an allowed outcome, so the
    // run ends with no finding.
    const auto map = ui::LayoutFile::fromJson(bytes);
    if (!map)
        return 0;
    // Known fields are kept as grid::fieldKey values, the same mapping applied to each column
    // below, so fields are matched and counted as duplicates by key.
    const QStringList fields{QStringLiteral("KOD"), QStringLiteral("UNVANI"), QStringLiteral("TARIH"),
                             QStringLiteral("BORC"), QStringLiteral("İL")};
    QSet<QString> known;
    for (const QString &f : fields)
        known.insert(grid::fieldKey(f));

    const auto columns = grid::layoutmap::read(*map, fields);
    if (!columns)
        return 0;
    QSet<QString> seen;
    for (const grid::ColumnLayout &c : *columns) {
        FUZZ_CHECK(known.contains(grid::fieldKey(c.field)));
        FUZZ_CHECK(!seen.contains(grid::fieldKey(c.field)));
        seen.insert(grid::fieldKey(c.field));
        // A sortIndex of -1 passes; anything lower fails the check.
        FUZZ_CHECK(c.width > 0 && c.position >= 0 && c.sortIndex >= -1);
    }
    // Writing the columns and reading them with the same field list must give the same count and,
    // index by index, the same values.
    const auto again = grid::layoutmap::read(grid::layoutmap::write(*columns), fields);
    FUZZ_CHECK(again && again->size() == columns->size());
    for (qsizetype i = 0; i < columns->size(); ++i) {
        const grid::ColumnLayout &a = (*columns)[i];
        const grid::ColumnLayout &b = (*again)[i];
        // sortOrder is compared only when sortIndex is 0 or more, so an unsorted column may come
        // back with any order.
        FUZZ_CHECK(a.field == b.field && a.position == b.position && a.width == b.width && a.visible == b.visible
                   && a.sortIndex == b.sortIndex && (a.sortIndex < 0 || a.sortOrder == b.sortOrder));
    }
    return 0;
}

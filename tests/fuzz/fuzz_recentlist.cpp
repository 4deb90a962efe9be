// A recent-value list file's bytes: the entries survive being written and read
// again, and accepting a value keeps the list's rules.

#include "FuzzCheck.h"
#include "RecentList.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace ui;
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    RecentList list = RecentList::fromBytes(bytes);
    for (const QString &entry : list.entries())
        FUZZ_CHECK(!entry.contains(u'\r') && !entry.contains(u'\n'));

    const RecentList again = RecentList::fromBytes(list.toBytes());
    FUZZ_CHECK(again.entries() == list.entries());

    if (!list.isEmpty()) {
        const QString last = list.entries().last();
        const int before = list.count();
        list.accept(last);
        FUZZ_CHECK(last.isEmpty() || list.entries().first() == last || list.count() == before);
        FUZZ_CHECK(list.count() == before || list.count() == before + 1);
    }
    return 0;
}

// An .xlsx or .ods file's bytes through minizip, the XML stream reader and our
// readers: every outcome is a sheet or a ReadError; a sheet's cells are where
// its counts say, each within the limits.

#include "FuzzCheck.h"
#include "SheetReader.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        const sheet::Worksheet ws = sheet::readZipped(bytes);
        FUZZ_CHECK(ws.rowCount() <= sheet::Worksheet::kMaxRows);
        FUZZ_CHECK(ws.columnCount() <= sheet::Worksheet::kMaxColumns);
        FUZZ_CHECK(ws.isEmpty() == (ws.rowCount() == 0));
        if (!ws.isEmpty()) {
            bool lastRowHasCell = false;
            for (int c = 1; c <= ws.columnCount() && c < 200; ++c)
                lastRowHasCell = lastRowHasCell || !ws.cell(ws.rowCount(), c).isEmpty();
            FUZZ_CHECK(lastRowHasCell || ws.columnCount() >= 200);
        }
    } catch (const sheet::ReadError &e) {
        FUZZ_CHECK(!e.sentence().isEmpty());
    }
    return 0;
}

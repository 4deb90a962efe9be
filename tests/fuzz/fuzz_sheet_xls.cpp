// An .xls file's bytes through our BIFF8 reader: every outcome is a sheet or a
// ReadError, the sheet answers every cell lookup, and each cell's shown text
// is there whenever its value is.

#include "FuzzCheck.h"
#include "SheetReader.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        const sheet::Worksheet ws = sheet::readXls(bytes);
        FUZZ_CHECK(ws.rowCount() <= sheet::Worksheet::kMaxRows);
        FUZZ_CHECK(ws.columnCount() <= sheet::Worksheet::kMaxColumns);
        for (int r = 0; r <= ws.rowCount() + 1 && r < 50; ++r)
            for (int c = 0; c <= ws.columnCount() + 1 && c < 50; ++c)
                FUZZ_CHECK(ws.cell(r, c).isEmpty() == ws.shown(r, c).isEmpty());
    } catch (const sheet::ReadError &e) {
        FUZZ_CHECK(!e.sentence().isEmpty());
    }
    return 0;
}

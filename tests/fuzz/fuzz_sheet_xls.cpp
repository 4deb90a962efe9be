// An .xls file's bytes through libfreexl and our reader: every outcome is a
// sheet or a ReadError, and the sheet answers every cell lookup. freexl reads
// only from a path, so the bytes go to a file of the harness's own first.

#include "FuzzCheck.h"
#include "SheetReader.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <unistd.h>

namespace {
QString scratchFile()
{
    static const QString path = QStringLiteral("/tmp/fuzz_sheet_xls_%1.xls").arg(::getpid());
    return path;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    {
        QFile file(scratchFile());
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    try {
        const sheet::Worksheet ws = sheet::readXlsFile(scratchFile());
        FUZZ_CHECK(ws.rowCount() <= sheet::Worksheet::kMaxRows);
        for (int r = 0; r <= ws.rowCount() + 1 && r < 50; ++r)
            for (int c = 0; c <= ws.columnCount() + 1 && c < 50; ++c)
                ws.cell(r, c);
    } catch (const sheet::ReadError &e) {
        FUZZ_CHECK(!e.sentence().isEmpty());
    }
    return 0;
}

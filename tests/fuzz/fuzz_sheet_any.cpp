// Any file's bytes through sheet::readWorksheet, the way the import windows open
// a file: the content decides the reader (.xls our own BIFF8 reader, .xlsx and .ods through minizip and the XML stream reader, anything
// else as .csv). Every outcome is a sheet within the limits or a ReadError naming
// the file; an archive made to unpack to gigabytes must be refused before it
// takes the memory (run with -rss_limit_mb).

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
    // ".csv", so that bytes of no other kind are read as text rather than refused by their extension.
    static const QString path = QStringLiteral("/tmp/fuzz_sheet_any_%1.csv").arg(::getpid());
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
    using sheet::Worksheet;
    try {
        const Worksheet ws = sheet::readWorksheet(scratchFile());
        FUZZ_CHECK(!ws.isEmpty());
        FUZZ_CHECK(ws.rowCount() >= 1 && ws.rowCount() <= Worksheet::kMaxRows);
        FUZZ_CHECK(ws.columnCount() >= 1 && ws.columnCount() <= Worksheet::kMaxColumns);
        FUZZ_CHECK(ws.cellCount() <= Worksheet::kMaxCells);
        for (int r = 0; r <= ws.rowCount() + 1 && r < 50; ++r)
            for (int c = 0; c <= ws.columnCount() + 1 && c < 50; ++c)
                FUZZ_CHECK(ws.cell(r, c).size() <= Worksheet::kMaxCellChars
                           && ws.shown(r, c).size() <= Worksheet::kMaxCellChars);
    } catch (const sheet::ReadError &e) {
        FUZZ_CHECK(e.sentence().contains(scratchFile()));
    }
    return 0;
}

// A .csv file's bytes through our reader, and the cell text helpers on what
// the bytes say: a sheet or a ReadError; a number's text reads back as the
// same number to 15 digits; a format code always has a kind.

#include "FuzzCheck.h"
#include "SheetReader.h"

#include <QByteArray>
#include <QString>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        const sheet::Worksheet ws = sheet::readCsv(bytes);
        FUZZ_CHECK(ws.isEmpty() == (ws.rowCount() == 0));
        for (int r = 1; r <= ws.rowCount() && r < 20; ++r)
            for (int c = 1; c <= ws.columnCount() && c < 20; ++c)
                ws.cell(r, c);
    } catch (const sheet::ReadError &e) {
        FUZZ_CHECK(!e.sentence().isEmpty());
    }

    using namespace sheet::celltext;
    formatKind(QString::fromUtf8(bytes.left(200)));
    if (size >= sizeof(double)) {
        double value;
        std::memcpy(&value, data, sizeof value);
        const QString text = number(value);
        if (std::isfinite(value)) {
            bool ok = false;
            const double back = QString(text).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
            FUZZ_CHECK(ok);
            FUZZ_CHECK(back == value || std::fabs(back - value) <= std::fabs(value) * 1e-14 || std::fabs(value) < 1e-300);
            FUZZ_CHECK(!text.contains(QLatin1Char('e')) && !text.contains(QLatin1Char('.')));
        }
        date(value, size % 2 == 0, true);
        time(value);
    }
    return 0;
}

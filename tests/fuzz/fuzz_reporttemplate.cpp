// A report template file's bytes (XML, or XML compressed with gzip): the
// reader gives a template or a ReportError, and a template it gives is
// written and read back to the same XML.

#include "FuzzCheck.h"
#include "ReportError.h"
#include "ReportTemplate.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        const report::ReportTemplate t = report::fromFileData(bytes);
        const QByteArray xml = report::toXml(t);
        FUZZ_CHECK(report::toXml(report::fromXml(xml)) == xml);
        for (const auto &page : t.pages)
            page.size();
    } catch (const report::ReportError &) {
    }
    return 0;
}

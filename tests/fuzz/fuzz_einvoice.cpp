// An e-invoice's bytes through UblTrReader: every outcome is an Invoice or an
// einvoice::Error with a sentence; an invoice read writes out again when its
// checks pass, and that document reads back equal.

#include "FuzzCheck.h"
#include "InvoiceCheck.h"
#include "UblTrReader.h"
#include "UblTrWriter.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        einvoice::Invoice inv = einvoice::UblTrReader::read(bytes);
        FUZZ_CHECK(!inv.lines.empty());
        if (einvoice::problems(inv).isEmpty()) {
            const QByteArray again = einvoice::UblTrWriter::toXml(inv);
            inv.customer.alias.clear();
            FUZZ_CHECK(einvoice::UblTrReader::read(again) == inv);
        }
    } catch (const einvoice::Error &e) {
        FUZZ_CHECK(!e.sentence().isEmpty());
    }
    return 0;
}

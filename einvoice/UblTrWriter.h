#pragma once
// Writes an Invoice as a UBL-TR 1.2 document (UTF-8), ready for the
// integrator to sign: the signature's place in ext:UBLExtensions holds a
// placeholder, cac:Signature names the supplier, and the document carries
// our own stylesheet (fatura.xslt) as its view. The same invoice always gives
// the same bytes.

#include "EInvoice.h"

#include <QByteArray>

namespace einvoice {

class UblTrWriter
{
public:
    // Throws Error when problems(invoice) is not empty: the sentence says the invoice
    // cannot be written, the detail lists each problem on a line of its own.
    static QByteArray toXml(const Invoice &invoice);
    // The stylesheet every written document carries.
    static QByteArray stylesheet();
};

} // namespace einvoice

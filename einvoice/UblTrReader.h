#pragma once
// Reads UBL-TR invoices, ours and other programs' alike: elements are found by
// namespace URI (any prefix), optional blocks may be absent, a party may be a
// company (cac:PartyName) or a person (cac:Person), and there may be several
// VAT rates and discounts. Hostile input is refused before it costs much: a
// size bound, any document type declaration (its entities could expand without
// bound or read files), a nesting bound and an element-count bound.

#include "EInvoice.h"

#include <QByteArray>

namespace einvoice {

class UblTrReader
{
public:
    static constexpr qint64 kMaxBytes = 20 * 1024 * 1024;
    static constexpr int kMaxDepth = 64;          // a UBL invoice nests some 15 deep
    static constexpr qint64 kMaxElements = 1000000;

    // Throws Error with a Turkish sentence (and the parser's own text as detail) when
    // the bytes are no readable UBL invoice or hold what this program does not handle
    // (taxes other than VAT, withholding, profiles and types it does not issue).
    static Invoice read(const QByteArray &xml);
    // The document's own stylesheet (the AdditionalDocumentReference of type XSLT),
    // decoded. Throws Error when the document has none or is refused as above.
    static QByteArray embeddedStylesheet(const QByteArray &xml);
    // Throws Error unless the bytes are well-formed XML within the bounds above.
    static void checkXml(const QByteArray &xml);
};

} // namespace einvoice

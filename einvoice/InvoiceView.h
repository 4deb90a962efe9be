#pragma once
// Shows an e-invoice as its sender meant: the document's own stylesheet
// applied by libxslt. Both inputs may come from anyone, so the transformation
// runs locked down: no network, no reading or writing of files (document(),
// xsl:import and xsl:include of outside files, exsl:document all refused), and
// both documents pass UblTrReader's bounds first.

#include <QByteArray>

namespace einvoice {

class InvoiceView
{
public:
    // The HTML (UTF-8, or the encoding the stylesheet asks for) that `xslt` makes of `xml`.
    // Throws Error when either is refused or the transformation fails.
    static QByteArray renderHtml(const QByteArray &xml, const QByteArray &xslt);
    // The document through its own embedded stylesheet.
    static QByteArray renderHtml(const QByteArray &xml);
};

} // namespace einvoice

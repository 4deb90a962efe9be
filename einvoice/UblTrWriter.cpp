/*
 * Turns an Invoice into UBL-TR XML bytes for the integrator to sign. toXml first refuses any
 * invoice whose problems() list is not empty, then writes every block in the schema's fixed order:
 * the signature placeholder, the header values, an optional return reference, the embedded
 * stylesheet, the signer, both parties, payment terms, the invoice discount, tax totals, monetary
 * totals and the lines. One Writer wraps the QXmlStreamWriter so that element text passes through
 * clean(). The free helpers write the repeated blocks (address, party, tax category and subtotal,
 * allowance) into that same Writer, in the order the caller needs.
 */
#include "UblTrWriter.h"
#include "InvoiceCheck.h"
#include "UblTrNames.h"
#include "UnitCodes.h"

#include <QFile>
#include <QXmlStreamWriter>

namespace einvoice {

namespace {

// Characters XML 1.0 cannot hold (controls other than tab and line breaks) are dropped:
// they are invisible typing accidents, and a document holding them is no XML at all.
QString clean(const QString &text)
{
    // Drops C0 controls other than tab, LF and CR, and the two noncharacters U+FFFE and U+FFFF,
    // then trims the result. For example, " abc\x07 " comes back as "abc".
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r')
            continue;
        if (u == 0xFFFE || u == 0xFFFF)
            continue;
        out += c;
    }
    return out.trimmed();
}

// The raw writer x is public so that toXml can write namespace declarations and attributes that
// the wrappers do not cover.
class Writer
{
public:
    explicit Writer(QByteArray *out) : x(out) { x.setAutoFormatting(true); x.setAutoFormattingIndent(2); }

    void start(const char *ns, const char *name) { x.writeStartElement(QLatin1String(ns), QLatin1String(name)); }
    void end() { x.writeEndElement(); }
    // Writes the element even when the cleaned value is empty. Use cbcIf when an empty value
    // should leave the element out.
    void cbc(const char *name, const QString &value)
    {
        x.writeTextElement(QLatin1String(ns::cbc), QLatin1String(name), clean(value));
    }
    void cbcIf(const char *name, const QString &value)
    {
        if (!clean(value).isEmpty())
            cbc(name, value);
    }
    // Only the text is cleaned here; the attribute value is written exactly as given.
    void cbcAttr(const char *name, const char *attr, const QString &attrValue, const QString &value)
    {
        start(ns::cbc, name);
        x.writeAttribute(QLatin1String(attr), attrValue);
        x.writeCharacters(clean(value));
        end();
    }
    // The amount text comes from Amount::toString, and the currency code becomes the currencyID
    // attribute.
    void amount(const char *name, Amount a, const QString &currency)
    {
        cbcAttr(name, "currencyID", currency, a.toString());
    }

    QXmlStreamWriter x;
};

// Formats as year-month-day with zero padding. An invalid QDate gives an empty string, so cbc
// writes an empty element.
QString date(const QDate &d)
{
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

// Every kind other than Vkn yields "TCKN".
QString idScheme(IdKind k)
{
    return k == IdKind::Vkn ? QStringLiteral("VKN") : QStringLiteral("TCKN");
}

// District, city and country are always written, even when empty. Street, building number and
// postal code appear only when they have text after cleaning.
void writeAddress(Writer &w, const char *element, const Address &a)
{
    w.start(ns::cac, element);
    w.cbcIf("StreetName", a.street);
    w.cbcIf("BuildingNumber", a.buildingNumber);
    w.cbc("CitySubdivisionName", a.district);
    w.cbc("CityName", a.city);
    w.cbcIf("PostalZone", a.postalCode);
    w.start(ns::cac, "Country");
    w.cbc("Name", a.country);
    w.end();
    w.end();
}

// Children are written in schema order. Identification and address are always present; the name,
// tax office and contact blocks appear only when they hold text after cleaning.
void writeParty(Writer &w, const Party &p)
{
    w.start(ns::cac, "Party");
    w.start(ns::cac, "PartyIdentification");
    w.cbcAttr("ID", "schemeID", idScheme(p.idKind), p.id);
    w.end();
    if (!clean(p.name).isEmpty()) {
        w.start(ns::cac, "PartyName");
        w.cbc("Name", p.name);
        w.end();
    }
    writeAddress(w, "PostalAddress", p.address);
    if (!clean(p.taxOffice).isEmpty()) {
        w.start(ns::cac, "PartyTaxScheme");
        w.start(ns::cac, "TaxScheme");
        w.cbc("Name", p.taxOffice);
        w.end();
        w.end();
    }
    if (!clean(p.phone).isEmpty() || !clean(p.email).isEmpty()) {
        w.start(ns::cac, "Contact");
        w.cbcIf("Telephone", p.phone);
        w.cbcIf("ElectronicMail", p.email);
        w.end();
    }
    // A TCKN party always gets a Person block, even when its first and family names are empty.
    if (p.idKind == IdKind::Tckn) {
        w.start(ns::cac, "Person");
        w.cbc("FirstName", p.firstName);
        w.cbc("FamilyName", p.familyName);
        w.end();
    }
    w.end();
}

// The exemption code and reason are written only for a zero rate. The tax scheme is always KDV
// with kVatTaxTypeCode.
void writeTaxCategory(Writer &w, Percent percent, const QString &code, const QString &reason)
{
    w.start(ns::cac, "TaxCategory");
    if (percent.isZero()) {
        w.cbc("TaxExemptionReasonCode", code);
        w.cbc("TaxExemptionReason", reason);
    }
    w.start(ns::cac, "TaxScheme");
    w.cbc("Name", QStringLiteral("KDV"));
    w.cbc("TaxTypeCode", QString::fromLatin1(kVatTaxTypeCode));
    w.end();
    w.end();
}

// Used both for the document's VAT subtotals and for each line's single subtotal.
void writeSubtotal(Writer &w, const QString &cur, Amount taxable, Amount vat, Percent percent,
                   const QString &code, const QString &reason)
{
    w.start(ns::cac, "TaxSubtotal");
    w.amount("TaxableAmount", taxable, cur);
    w.amount("TaxAmount", vat, cur);
    w.cbc("Percent", percent.toShortString());
    writeTaxCategory(w, percent, code, reason);
    w.end();
}

// ChargeIndicator false marks the amount as a discount rather than a surcharge.
void writeAllowance(Writer &w, const QString &cur, Amount amount)
{
    w.start(ns::cac, "AllowanceCharge");
    w.cbc("ChargeIndicator", QStringLiteral("false"));
    w.amount("Amount", amount, cur);
    w.end();
}

} // namespace

// Read from the Qt resource system each time it is called. Throws Error with the device's message
// when the resource cannot be opened.
QByteArray UblTrWriter::stylesheet()
{
    QFile f(QStringLiteral(":/einvoice/fatura.xslt"));
    if (!f.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Fatura görünümü (XSLT) programın içinde bulunamadı."), f.errorString());
    return f.readAll();
}

QByteArray UblTrWriter::toXml(const Invoice &inv)
{
    // Validation runs before any output, so a bad invoice never yields a partial document.
    const QStringList found = problems(inv);
    if (!found.isEmpty())
        throw Error(QStringLiteral("e-Fatura yazılamadı: faturada eksik ya da hatalı bilgiler var."),
                    found.join(u'\n'));

    const QString cur = inv.currency;
    QByteArray out;
    Writer w(&out);
    // The raw writer is needed for namespace declarations and attributes that Writer does not
    // wrap.
    QXmlStreamWriter &x = w.x;
    x.writeStartDocument();
    // Declared before the element opens, so that they land on it with these prefixes.
    x.writeDefaultNamespace(QLatin1String(ns::invoice));
    x.writeNamespace(QLatin1String(ns::cac), QStringLiteral("cac"));
    x.writeNamespace(QLatin1String(ns::cbc), QStringLiteral("cbc"));
    x.writeNamespace(QLatin1String(ns::ext), QStringLiteral("ext"));
    x.writeNamespace(QLatin1String(ns::xsi), QStringLiteral("xsi"));
    x.writeStartElement(QLatin1String(ns::invoice), QStringLiteral("Invoice"));
    x.writeAttribute(QLatin1String(ns::xsi), QStringLiteral("schemaLocation"),
                     QStringLiteral("urn:oasis:names:specification:ubl:schema:xsd:Invoice-2 UBL-Invoice-2.1.xsd"));

    // The integrator puts the XAdES signature here. The schema wants one element of a
    // foreign namespace in ExtensionContent, so an empty one of ours holds the place.
    w.start(ns::ext, "UBLExtensions");
    w.start(ns::ext, "UBLExtension");
    w.start(ns::ext, "ExtensionContent");
    // Declared while ExtensionContent is still open, so the placeholder element below is written
    // with the mrd prefix.
    x.writeNamespace(QLatin1String(ns::placeholder), QStringLiteral("mrd"));
    x.writeEmptyElement(QLatin1String(ns::placeholder), QStringLiteral("SignaturePlaceholder"));
    w.end();
    w.end();
    w.end();

    w.cbc("UBLVersionID", QStringLiteral("2.1"));
    w.cbc("CustomizationID", QStringLiteral("TR1.2"));
    w.cbc("ProfileID", profileCode(inv.profile));
    w.cbc("ID", inv.number);
    w.cbc("CopyIndicator", QStringLiteral("false"));
    w.cbc("UUID", inv.ettn);
    w.cbc("IssueDate", date(inv.issueDate));
    // IssueTime is optional and is written only for a valid time, as hours:minutes:seconds.
    if (inv.issueTime.isValid())
        w.cbc("IssueTime", inv.issueTime.toString(QStringLiteral("HH:mm:ss")));
    w.cbc("InvoiceTypeCode", invoiceTypeCode(inv.type));
    // Notes that are empty after cleaning are skipped.
    for (const QString &note : inv.notes)
        w.cbcIf("Note", note);
    w.cbc("DocumentCurrencyCode", cur);
    w.cbc("LineCountNumeric", QString::number(inv.lines.size()));

    // A return invoice without returnOf gets no BillingReference; other types never get one.
    if (inv.type == InvoiceType::Iade && inv.returnOf) {
        w.start(ns::cac, "BillingReference");
        w.start(ns::cac, "InvoiceDocumentReference");
        w.cbc("ID", inv.returnOf->number);
        w.cbc("IssueDate", date(inv.returnOf->date));
        w.end();
        w.end();
    }

    // The document's own view.
    w.start(ns::cac, "AdditionalDocumentReference");
    // The reference reuses the ETTN as its ID, and the file name is derived from the invoice
    // number.
    w.cbc("ID", inv.ettn);
    w.cbc("IssueDate", date(inv.issueDate));
    w.cbc("DocumentType", QStringLiteral("XSLT"));
    w.start(ns::cac, "Attachment");
    w.start(ns::cbc, "EmbeddedDocumentBinaryObject");
    x.writeAttribute(QStringLiteral("characterSetCode"), QStringLiteral("UTF-8"));
    x.writeAttribute(QStringLiteral("encodingCode"), QStringLiteral("Base64"));
    x.writeAttribute(QStringLiteral("filename"), inv.number + QStringLiteral(".xslt"));
    x.writeAttribute(QStringLiteral("mimeCode"), QStringLiteral("application/xml"));
    // stylesheet() can throw at this point, after validation, so toXml can still fail when the
    // resource is missing.
    x.writeCharacters(QString::fromLatin1(stylesheet().toBase64()));
    w.end();
    w.end();
    w.end();

    // Names the signer; the integrator's signature refers to it.
    w.start(ns::cac, "Signature");
    // The Signature ID always uses the scheme VKN_TCKN. The PartyIdentification below uses the
    // supplier's actual kind.
    w.cbcAttr("ID", "schemeID", QStringLiteral("VKN_TCKN"), inv.supplier.id);
    w.start(ns::cac, "SignatoryParty");
    w.start(ns::cac, "PartyIdentification");
    w.cbcAttr("ID", "schemeID", idScheme(inv.supplier.idKind), inv.supplier.id);
    w.end();
    writeAddress(w, "PostalAddress", inv.supplier.address);
    w.end();
    w.start(ns::cac, "DigitalSignatureAttachment");
    w.start(ns::cac, "ExternalReference");
    // The URI is "#Signature_" followed by the invoice number.
    w.cbc("URI", QStringLiteral("#Signature_") + inv.number);
    w.end();
    w.end();
    w.end();

    w.start(ns::cac, "AccountingSupplierParty");
    writeParty(w, inv.supplier);
    w.end();
    w.start(ns::cac, "AccountingCustomerParty");
    writeParty(w, inv.customer);
    w.end();

    // PaymentMeans is written only when the invoice has a due date.
    if (inv.dueDate) {
        w.start(ns::cac, "PaymentMeans");
        w.cbc("PaymentMeansCode", QStringLiteral("1")); // instrument not given
        w.cbc("PaymentDueDate", date(*inv.dueDate));
        w.end();
    }
    if (!inv.invoiceDiscount.isZero())
        writeAllowance(w, cur, inv.invoiceDiscount);

    // The document-level TaxAmount is the sum of the subtotal VAT amounts, not a stored total. For
    // example, subtotals of 18.00 and 1.00 give 19.00. An empty vat list leaves a TaxTotal with
    // the default Amount and no subtotals.
    Amount vatTotal;
    for (const VatSubtotal &s : inv.vat)
        vatTotal += s.vat;
    w.start(ns::cac, "TaxTotal");
    w.amount("TaxAmount", vatTotal, cur);
    for (const VatSubtotal &s : inv.vat)
        writeSubtotal(w, cur, s.taxable, s.vat, s.percent, s.exemptionCode, s.exemptionReason);
    w.end();

    // The totals are written as stored in inv.totals; nothing is recomputed here.
    w.start(ns::cac, "LegalMonetaryTotal");
    w.amount("LineExtensionAmount", inv.totals.lineExtension, cur);
    w.amount("TaxExclusiveAmount", inv.totals.taxExclusive, cur);
    w.amount("TaxInclusiveAmount", inv.totals.taxInclusive, cur);
    w.amount("AllowanceTotalAmount", inv.totals.allowance, cur);
    w.amount("PayableAmount", inv.totals.payable, cur);
    w.end();

    for (const Line &l : inv.lines) {
        w.start(ns::cac, "InvoiceLine");
        w.cbc("ID", QString::number(l.id));
        // codeFor's result is dereferenced without a check, so each line's unit must already be
        // one that the unit table knows.
        w.cbcAttr("InvoicedQuantity", "unitCode", *UnitCodes::codeFor(l.unit), l.quantity.toShortString());
        w.amount("LineExtensionAmount", l.net, cur);
        if (!l.discount.isZero())
            writeAllowance(w, cur, l.discount);
        w.start(ns::cac, "TaxTotal");
        w.amount("TaxAmount", l.vat, cur);
        // The line's net amount is its taxable amount.
        writeSubtotal(w, cur, l.net, l.vat, l.vatPercent, l.exemptionCode, l.exemptionReason);
        w.end();
        w.start(ns::cac, "Item");
        w.cbc("Name", l.name);
        if (!clean(l.stockCode).isEmpty()) {
            w.start(ns::cac, "SellersItemIdentification");
            w.cbc("ID", l.stockCode);
            w.end();
        }
        w.end();
        w.start(ns::cac, "Price");
        // The price is written through toShortString(2), not through Amount::toString as the other
        // amounts are.
        w.cbcAttr("PriceAmount", "currencyID", cur, l.unitPrice.toShortString(2));
        w.end();
        w.end();
    }
    // Closes the Invoice root; writeEndDocument then ends the document.
    x.writeEndElement();
    x.writeEndDocument();
    return out;
}

} // namespace einvoice

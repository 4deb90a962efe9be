/*
 * Reads UBL-TR invoice XML in two stages. First, parse streams the bytes with QXmlStreamReader
 * under size, element-count and depth bounds, refuses any DTD or entity reference, and builds a
 * tree of Node. Then toInvoice walks that tree by namespace and local name into an Invoice.
 * checkXml runs only the bounded parse and keeps no tree; read runs both stages;
 * embeddedStylesheet uses the tree to pull out the invoice's base64 XSLT attachment. Each refusal
 * is an Error with a Turkish sentence, and content the model cannot hold, such as other taxes,
 * charges or withholding, is refused rather than dropped.
 */
#include "UblTrReader.h"
#include "UblTrNames.h"
#include "UnitCodes.h"

#include <QXmlStreamReader>

#include <memory>
#include <vector>

namespace einvoice {

namespace {

// The document as a small tree, built under the bounds, then looked through by
// namespace and local name.
struct Node
{
    // Namespace URI and local name only. Prefixes are not kept, so lookups match whatever prefix
    // the document used.
    QString ns;
    QString name;
    std::vector<std::pair<QString, QString>> attributes; // unprefixed attributes only
    // Every character run directly inside the element, joined together; readers trim it.
    QString text;
    std::vector<std::unique_ptr<Node>> children;

    // Returns the first direct child with that namespace and name; deeper elements are not
    // searched.
    const Node *child(const char *nsUri, const char *local) const
    {
        for (const auto &c : children)
            if (c->name == QLatin1String(local) && c->ns == QLatin1String(nsUri))
                return c.get();
        return nullptr;
    }
    // Returns all direct matches in document order, e.g. every cac:InvoiceLine.
    std::vector<const Node *> all(const char *nsUri, const char *local) const
    {
        std::vector<const Node *> v;
        for (const auto &c : children)
            if (c->name == QLatin1String(local) && c->ns == QLatin1String(nsUri))
                v.push_back(c.get());
        return v;
    }
    // Returns an empty string both when the attribute is absent and when it is empty.
    QString attribute(const char *local) const
    {
        for (const auto &a : attributes)
            if (a.first == QLatin1String(local))
                return a.second;
        return {};
    }
};

// "cac:A/cac:B/cbc:C" as a path of (namespace, name) steps; nullptr where a step is missing.
const Node *at(const Node *n, std::initializer_list<std::pair<const char *, const char *>> path)
{
    // Once a step misses, the remaining steps are skipped and nullptr is returned.
    for (const auto &step : path) {
        if (!n)
            return nullptr;
        n = n->child(step.first, step.second);
    }
    return n;
}

// An absent element and an empty one both give an empty string, so callers that require a value
// test for emptiness.
QString textAt(const Node *n, std::initializer_list<std::pair<const char *, const char *>> path)
{
    const Node *found = at(n, path);
    return found ? found->text.trimmed() : QString();
}

#define CAC(x) std::pair<const char *, const char *>(ns::cac, x)
#define CBC(x) std::pair<const char *, const char *>(ns::cbc, x)

// With keepTree false it only checks the bounds and well-formedness and returns nullptr; with true
// it also returns the root Node.
std::unique_ptr<Node> parse(const QByteArray &bytes, bool keepTree)
{
    // Checked before any parsing. The MB figures are whole mebibytes rounded down by integer
    // division.
    if (bytes.size() > UblTrReader::kMaxBytes)
        throw Error(QStringLiteral("Dosya e-Fatura olamayacak kadar büyük (%1 MB); en çok %2 MB okunur.")
                        .arg(bytes.size() / (1024 * 1024)).arg(UblTrReader::kMaxBytes / (1024 * 1024)));
    QXmlStreamReader xml(bytes);
    // Entities are never expanded: a document type declaration is refused below before any
    // reference could use it, and this keeps the reader from expanding one if it got that far.
    xml.setEntityExpansionLimit(0);
    std::unique_ptr<Node> root;
    std::vector<Node *> open;
    // Counts every start element in the whole document, not per level.
    qint64 elements = 0;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::DTD:
            throw Error(QStringLiteral("Belge bir belge türü tanımı (DOCTYPE) içeriyor; güvenlik nedeniyle okunmadı."));
        case QXmlStreamReader::EntityReference:
            throw Error(QStringLiteral("Belge tanımsız bir varlık başvurusu (entity) içeriyor; okunmadı."),
                        xml.name().toString());
        case QXmlStreamReader::StartElement: {
            if (++elements > UblTrReader::kMaxElements)
                throw Error(QStringLiteral("Belge çok fazla öğe içeriyor; e-Fatura olarak okunmadı."));
            // Checked before the push, and the root sits at depth zero, so at most kMaxDepth
            // nested levels are accepted.
            if (int(open.size()) >= UblTrReader::kMaxDepth)
                throw Error(QStringLiteral("Belgedeki öğeler çok derin iç içe; e-Fatura olarak okunmadı."));
            if (!keepTree) {
                // A null entry keeps open balanced, so EndElement's pop_back still matches in
                // check-only mode.
                open.push_back(nullptr);
                break;
            }
            auto node = std::make_unique<Node>();
            node->ns = xml.namespaceUri().toString();
            node->name = xml.name().toString();
            // Attributes with a namespace, such as xsi:schemaLocation, are left out.
            for (const QXmlStreamAttribute &a : xml.attributes())
                if (a.namespaceUri().isEmpty())
                    node->attributes.emplace_back(a.name().toString(), a.value().toString());
            Node *raw = node.get();
            // The first element becomes the root; each later one goes under the innermost open
            // element.
            if (open.empty())
                root = std::move(node);
            else
                open.back()->children.push_back(std::move(node));
            open.push_back(raw);
            break;
        }
        case QXmlStreamReader::EndElement:
            open.pop_back();
            break;
        case QXmlStreamReader::Characters:
            // Text split by child elements is joined into the parent's text.
            if (keepTree && !open.empty())
                open.back()->text += xml.text();
            break;
        default:
            break;
        }
    }
    // readNext stops at the first error, so the loop ends and the reader's message, with line and
    // column, becomes the detail.
    if (xml.hasError())
        throw Error(QStringLiteral("Dosya okunabilir bir XML belgesi değil."),
                    QStringLiteral("%1 (satır %2, sütun %3)")
                        .arg(xml.errorString()).arg(xml.lineNumber()).arg(xml.columnNumber()));
    // In tree mode, input that gave no element at all is refused.
    if (keepTree && !root)
        throw Error(QStringLiteral("Dosya okunabilir bir XML belgesi değil."));
    return root;
}

const Node *invoiceRoot(const Node *root)
{
    // The detail names the root that was found as {namespace}name.
    if (!root || root->name != QLatin1String("Invoice") || root->ns != QLatin1String(ns::invoice))
        throw Error(QStringLiteral("Belge bir UBL faturası (Invoice) değil."),
                    root ? QStringLiteral("{%1}%2").arg(root->ns, root->name) : QString());
    return root;
}

// S is passed through to Fixed; this file uses 2 for amounts and percents, 4 for quantities and 6
// for unit prices.
template<int S>
Fixed<S> number(const Node *n, const QString &what, bool required = true)
{
    // A missing required element throws; a missing optional one yields a default-constructed
    // Fixed.
    if (!n) {
        if (required)
            throw Error(QStringLiteral("Faturada %1 bilgisi eksik.").arg(what));
        return {};
    }
    const auto v = Fixed<S>::parse(n->text);
    // The offending text is shown trimmed and cut to 40 characters.
    if (!v)
        throw Error(QStringLiteral("Faturadaki %1 okunamadı: '%2'.").arg(what, n->text.trimmed().left(40)));
    return *v;
}

QDate dateOf(const QString &text, const QString &what, bool required)
{
    // An empty optional date gives a null QDate. An empty required date fails the parse below and
    // throws.
    if (text.isEmpty() && !required)
        return {};
    // xs:date may carry a time zone ("2026-03-01+03:00"): the day is what counts here.
    const QDate d = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid())
        throw Error(QStringLiteral("Faturadaki %1 okunamadı: '%2'.").arg(what, text.left(40)));
    return d;
}

Amount allowancesOf(const Node *parent, const QString &where)
{
    Amount sum;
    // Only direct children are summed, so invoice-level and line-level discounts stay apart.
    for (const Node *ac : parent->all(ns::cac, "AllowanceCharge")) {
        // A missing ChargeIndicator also counts as a charge, since only the literal "false"
        // passes.
        if (textAt(ac, {CBC("ChargeIndicator")}) != QLatin1String("false"))
            throw Error(QStringLiteral("%1 ek masraf (artırım) var; bu tür faturalar okunamıyor.").arg(where));
        sum += number<2>(ac->child(ns::cbc, "Amount"), QStringLiteral("iskonto tutarı"));
    }
    return sum;
}

Party partyOf(const Node *holder, const QString &who)
{
    const Node *p = holder ? holder->child(ns::cac, "Party") : nullptr;
    if (!p)
        throw Error(QStringLiteral("Faturada %1 bilgileri yok.").arg(who));
    Party party;
    bool found = false;
    // The first identification whose ID carries the scheme VKN or TCKN wins; other schemes and IDs
    // without a scheme are skipped.
    for (const Node *pid : p->all(ns::cac, "PartyIdentification")) {
        const Node *id = pid->child(ns::cbc, "ID");
        if (!id)
            continue;
        const QString scheme = id->attribute("schemeID");
        if (scheme == QLatin1String("VKN") || scheme == QLatin1String("TCKN")) {
            party.idKind = scheme == QLatin1String("VKN") ? IdKind::Vkn : IdKind::Tckn;
            party.id = id->text.trimmed();
            found = true;
            break;
        }
    }
    if (!found)
        throw Error(QStringLiteral("Faturada %1 VKN/TCKN'si yok.").arg(who));
    // Optional fields: absent elements become empty strings.
    party.name = textAt(p, {CAC("PartyName"), CBC("Name")});
    party.firstName = textAt(p, {CAC("Person"), CBC("FirstName")});
    party.familyName = textAt(p, {CAC("Person"), CBC("FamilyName")});
    party.taxOffice = textAt(p, {CAC("PartyTaxScheme"), CAC("TaxScheme"), CBC("Name")});
    if (const Node *a = p->child(ns::cac, "PostalAddress")) {
        party.address.street = textAt(a, {CBC("StreetName")});
        party.address.buildingNumber = textAt(a, {CBC("BuildingNumber")});
        party.address.district = textAt(a, {CBC("CitySubdivisionName")});
        party.address.city = textAt(a, {CBC("CityName")});
        party.address.postalCode = textAt(a, {CBC("PostalZone")});
        party.address.country = textAt(a, {CAC("Country"), CBC("Name")});
    } else {
        // With no PostalAddress, the country is empty just like the other address fields.
        party.address.country.clear();
    }
    party.phone = textAt(p, {CAC("Contact"), CBC("Telephone")});
    party.email = textAt(p, {CAC("Contact"), CBC("ElectronicMail")});
    return party;
}

// The VAT subtotal of a TaxTotal; other taxes are refused, since the model holds VAT only.
std::vector<const Node *> vatSubtotals(const Node *taxTotal)
{
    std::vector<const Node *> v;
    // A single non-VAT subtotal refuses the whole invoice; an empty code is shown as "boş".
    for (const Node *s : taxTotal->all(ns::cac, "TaxSubtotal")) {
        const QString code = textAt(s, {CAC("TaxCategory"), CAC("TaxScheme"), CBC("TaxTypeCode")});
        if (code != QLatin1String(kVatTaxTypeCode))
            throw Error(QStringLiteral("Faturada KDV dışında vergi var (vergi kodu %1); bu tür faturalar okunamıyor.")
                            .arg(code.isEmpty() ? QStringLiteral("boş") : code));
        v.push_back(s);
    }
    return v;
}

Percent percentOf(const Node *subtotal)
{
    // A Percent directly on the subtotal comes first; otherwise the category's Percent is used,
    // and having neither throws.
    const Node *p = subtotal->child(ns::cbc, "Percent");
    if (!p)
        p = at(subtotal, {CAC("TaxCategory"), CBC("Percent")});
    return number<2>(p, QStringLiteral("KDV oranı"));
}

Invoice toInvoice(const Node *inv)
{
    Invoice out;
    const QString profile = textAt(inv, {CBC("ProfileID")});
    // Unknown profile or type codes throw rather than fall back to a default.
    const auto p = profileFromCode(profile);
    if (!p)
        throw Error(QStringLiteral("Fatura profili '%1' desteklenmiyor.").arg(profile));
    out.profile = *p;
    const QString type = textAt(inv, {CBC("InvoiceTypeCode")});
    const auto t = invoiceTypeFromCode(type);
    if (!t)
        throw Error(QStringLiteral("Fatura tipi '%1' desteklenmiyor.").arg(type));
    out.type = *t;
    out.number = textAt(inv, {CBC("ID")});
    if (out.number.isEmpty())
        throw Error(QStringLiteral("Faturada fatura numarası yok."));
    // The UUID is optional; when it is absent, ettn stays empty.
    out.ettn = textAt(inv, {CBC("UUID")});
    out.issueDate = dateOf(textAt(inv, {CBC("IssueDate")}), QStringLiteral("fatura tarihi"), true);
    const QString time = textAt(inv, {CBC("IssueTime")});
    if (!time.isEmpty()) {
        // Only the first eight characters are read, so fractions and a zone suffix are dropped:
        // "10:15:30.5+03:00" reads as 10:15:30.
        out.issueTime = QTime::fromString(time.left(8), QStringLiteral("HH:mm:ss"));
        if (!out.issueTime.isValid())
            throw Error(QStringLiteral("Faturadaki fatura saati okunamadı: '%1'.").arg(time.left(40)));
    }
    out.currency = textAt(inv, {CBC("DocumentCurrencyCode")});
    for (const Node *n : inv->all(ns::cbc, "Note"))
        out.notes << n->text.trimmed();

    // Only the first BillingReference that holds an InvoiceDocumentReference is taken; its date is
    // optional.
    for (const Node *br : inv->all(ns::cac, "BillingReference")) {
        if (const Node *ref = br->child(ns::cac, "InvoiceDocumentReference")) {
            out.returnOf = ReturnReference{textAt(ref, {CBC("ID")}),
                                           dateOf(textAt(ref, {CBC("IssueDate")}),
                                                  QStringLiteral("iade edilen faturanın tarihi"), false)};
            break;
        }
    }

    out.supplier = partyOf(inv->child(ns::cac, "AccountingSupplierParty"), QStringLiteral("satıcının"));
    out.customer = partyOf(inv->child(ns::cac, "AccountingCustomerParty"), QStringLiteral("alıcının"));

    // The first PaymentMeans with a non-empty due date supplies it; later ones are ignored.
    for (const Node *pm : inv->all(ns::cac, "PaymentMeans")) {
        const QString due = textAt(pm, {CBC("PaymentDueDate")});
        if (!due.isEmpty()) {
            out.dueDate = dateOf(due, QStringLiteral("vade tarihi"), true);
            break;
        }
    }
    out.invoiceDiscount = allowancesOf(inv, QStringLiteral("Faturada"));
    // Any withholding refuses the invoice outright.
    if (inv->child(ns::cac, "WithholdingTaxTotal"))
        throw Error(QStringLiteral("Faturada tevkifat var; tevkifatlı faturalar okunamıyor."));

    // Subtotals from every TaxTotal are merged into one list.
    for (const Node *tt : inv->all(ns::cac, "TaxTotal"))
        for (const Node *s : vatSubtotals(tt)) {
            VatSubtotal v;
            v.percent = percentOf(s);
            // The taxable amount is optional, while the VAT amount below is required.
            v.taxable = number<2>(s->child(ns::cbc, "TaxableAmount"), QStringLiteral("KDV matrahı"), false);
            v.vat = number<2>(s->child(ns::cbc, "TaxAmount"), QStringLiteral("KDV tutarı"));
            v.exemptionCode = textAt(s, {CAC("TaxCategory"), CBC("TaxExemptionReasonCode")});
            v.exemptionReason = textAt(s, {CAC("TaxCategory"), CBC("TaxExemptionReason")});
            out.vat.push_back(v);
        }

    const Node *lmt = inv->child(ns::cac, "LegalMonetaryTotal");
    if (!lmt)
        throw Error(QStringLiteral("Faturada toplamlar (LegalMonetaryTotal) yok."));
    // Of the totals, only PayableAmount is required; the others take their default when absent.
    out.totals.lineExtension = number<2>(lmt->child(ns::cbc, "LineExtensionAmount"), QStringLiteral("mal/hizmet toplamı"), false);
    out.totals.taxExclusive = number<2>(lmt->child(ns::cbc, "TaxExclusiveAmount"), QStringLiteral("vergi hariç tutar"), false);
    out.totals.taxInclusive = number<2>(lmt->child(ns::cbc, "TaxInclusiveAmount"), QStringLiteral("vergi dahil tutar"), false);
    out.totals.allowance = number<2>(lmt->child(ns::cbc, "AllowanceTotalAmount"), QStringLiteral("toplam iskonto"), false);
    out.totals.payable = number<2>(lmt->child(ns::cbc, "PayableAmount"), QStringLiteral("ödenecek tutar"));

    // position counts every line, so a fallback ID equals the line's place: a third line with ID
    // "A3" gets 3.
    int position = 0;
    for (const Node *ln : inv->all(ns::cac, "InvoiceLine")) {
        ++position;
        Line l;
        bool numeric = false;
        l.id = textAt(ln, {CBC("ID")}).toInt(&numeric);
        if (!numeric)
            l.id = position; // some programs number lines with text
        const Node *q = ln->child(ns::cbc, "InvoicedQuantity");
        // Quantity is required, so q is non-null by the time its unitCode is read on the next
        // line.
        l.quantity = number<4>(q, QStringLiteral("satır miktarı"));
        // The unitCode attribute is mapped through UnitCodes::nameFor into the model's unit.
        l.unit = UnitCodes::nameFor(q->attribute("unitCode").trimmed());
        l.net = number<2>(ln->child(ns::cbc, "LineExtensionAmount"), QStringLiteral("satır tutarı"));
        l.discount = allowancesOf(ln, QStringLiteral("Fatura satırında"));
        // Without a TaxTotal, the line keeps Line's default VAT fields.
        if (const Node *tt = ln->child(ns::cac, "TaxTotal")) {
            const auto subtotals = vatSubtotals(tt);
            // The model holds only one VAT rate per line.
            if (subtotals.size() > 1)
                throw Error(QStringLiteral("Fatura satırında birden fazla KDV oranı var; okunamıyor."));
            if (!subtotals.empty()) {
                const Node *s = subtotals.front();
                l.vatPercent = percentOf(s);
                l.vat = number<2>(s->child(ns::cbc, "TaxAmount"), QStringLiteral("satır KDV'si"));
                l.exemptionCode = textAt(s, {CAC("TaxCategory"), CBC("TaxExemptionReasonCode")});
                l.exemptionReason = textAt(s, {CAC("TaxCategory"), CBC("TaxExemptionReason")});
            }
        }
        l.name = textAt(ln, {CAC("Item"), CBC("Name")});
        l.stockCode = textAt(ln, {CAC("Item"), CAC("SellersItemIdentification"), CBC("ID")});
        // The unit price is optional; with no Price element it takes its default.
        l.unitPrice = number<6>(at(ln, {CAC("Price"), CBC("PriceAmount")}), QStringLiteral("birim fiyat"), false);
        out.lines.push_back(l);
    }
    // An invoice with no lines is refused, even if its totals are present.
    if (out.lines.empty())
        throw Error(QStringLiteral("Faturada hiç satır yok."));
    return out;
}

} // namespace

void UblTrReader::checkXml(const QByteArray &xml)
{
    // The tree is dropped; only whether parse throws matters here.
    parse(xml, false);
}

Invoice UblTrReader::read(const QByteArray &xml)
{
    // The tree stays owned here while toInvoice copies its values into the Invoice.
    const auto root = parse(xml, true);
    return toInvoice(invoiceRoot(root.get()));
}

QByteArray UblTrReader::embeddedStylesheet(const QByteArray &xml)
{
    const auto root = parse(xml, true);
    const Node *inv = invoiceRoot(root.get());
    // The first qualifying reference is used: DocumentType XSLT in any letter case, or a filename
    // ending in .xslt or .xsl.
    for (const Node *ref : inv->all(ns::cac, "AdditionalDocumentReference")) {
        const Node *object = at(ref, {CAC("Attachment"), CBC("EmbeddedDocumentBinaryObject")});
        if (!object)
            continue;
        const QString file = object->attribute("filename").toLower();
        if (textAt(ref, {CBC("DocumentType")}).compare(QLatin1String("XSLT"), Qt::CaseInsensitive) != 0
            && !file.endsWith(QLatin1String(".xslt")) && !file.endsWith(QLatin1String(".xsl")))
            continue;
        QByteArray base64 = object->text.toLatin1();
        // Whitespace from line-wrapped base64 is removed first, because decoding aborts on any
        // invalid character.
        base64.replace(' ', QByteArray()).replace('\n', QByteArray()).replace('\r', QByteArray()).replace('\t', QByteArray());
        const auto decoded = QByteArray::fromBase64Encoding(base64, QByteArray::AbortOnBase64DecodingErrors);
        // A failed or empty decode throws instead of trying a later reference.
        if (!decoded || decoded.decoded.isEmpty())
            throw Error(QStringLiteral("Faturanın görünüm dosyası (XSLT) çözülemedi."));
        return decoded.decoded;
    }
    // Reached when no reference qualified.
    throw Error(QStringLiteral("Faturada görünüm dosyası (XSLT) yok."));
}

} // namespace einvoice

/*
 * Maps the profile and invoice-type enums to the code strings that UBL-TR documents carry and back
 * again, defines field-by-field equality for the invoice model and makes new ETTNs. The reverse
 * lookups go through the forward functions over each enum value, so each code is spelled in one
 * place only.
 */
#include "EInvoice.h"

#include <QUuid>

namespace einvoice {

// A value outside the enum falls out of the switch and gets an empty string.
QString profileCode(Profile p)
{
    switch (p) {
    case Profile::TemelFatura: return QStringLiteral("TEMELFATURA");
    case Profile::TicariFatura: return QStringLiteral("TICARIFATURA");
    case Profile::EArsivFatura: return QStringLiteral("EARSIVFATURA");
    }
    return {};
}

QString invoiceTypeCode(InvoiceType t)
{
    switch (t) {
    case InvoiceType::Satis: return QStringLiteral("SATIS");
    case InvoiceType::Iade: return QStringLiteral("IADE");
    case InvoiceType::Istisna: return QStringLiteral("ISTISNA");
    }
    return {};
}

// The match is exact and case-sensitive, so "temelfatura" or any unknown code gives nullopt.
std::optional<Profile> profileFromCode(const QString &code)
{
    for (Profile p : {Profile::TemelFatura, Profile::TicariFatura, Profile::EArsivFatura})
        if (profileCode(p) == code)
            return p;
    return std::nullopt;
}

std::optional<InvoiceType> invoiceTypeFromCode(const QString &code)
{
    for (InvoiceType t : {InvoiceType::Satis, InvoiceType::Iade, InvoiceType::Istisna})
        if (invoiceTypeCode(t) == code)
            return t;
    return std::nullopt;
}

// Compares the listed fields one by one; the Party, Line, VAT subtotal, Totals and Invoice
// comparisons below build on these.
bool operator==(const Address &a, const Address &b)
{
    return a.street == b.street && a.buildingNumber == b.buildingNumber && a.district == b.district
        && a.city == b.city && a.postalCode == b.postalCode && a.country == b.country;
}

bool operator==(const Party &a, const Party &b)
{
    return a.idKind == b.idKind && a.id == b.id && a.name == b.name && a.firstName == b.firstName
        && a.familyName == b.familyName && a.taxOffice == b.taxOffice && a.address == b.address
        && a.email == b.email && a.phone == b.phone && a.alias == b.alias;
}

bool operator==(const Line &a, const Line &b)
{
    return a.id == b.id && a.stockCode == b.stockCode && a.name == b.name && a.quantity == b.quantity
        && a.unit == b.unit && a.unitPrice == b.unitPrice && a.discount == b.discount
        && a.vatPercent == b.vatPercent && a.exemptionCode == b.exemptionCode
        && a.exemptionReason == b.exemptionReason && a.net == b.net && a.vat == b.vat;
}

bool operator==(const VatSubtotal &a, const VatSubtotal &b)
{
    return a.percent == b.percent && a.taxable == b.taxable && a.vat == b.vat
        && a.exemptionCode == b.exemptionCode && a.exemptionReason == b.exemptionReason;
}

bool operator==(const Totals &a, const Totals &b)
{
    return a.lineExtension == b.lineExtension && a.taxExclusive == b.taxExclusive
        && a.taxInclusive == b.taxInclusive && a.allowance == b.allowance && a.payable == b.payable;
}

bool operator==(const ReturnReference &a, const ReturnReference &b)
{
    return a.number == b.number && a.date == b.date;
}

// Invoices are equal only when their parties, lines, VAT subtotals and totals all match; lines and
// subtotals are compared element by element, so their order matters.
bool operator==(const Invoice &a, const Invoice &b)
{
    return a.profile == b.profile && a.type == b.type && a.number == b.number && a.ettn == b.ettn
        && a.issueDate == b.issueDate && a.issueTime == b.issueTime && a.currency == b.currency
        && a.supplier == b.supplier && a.customer == b.customer && a.lines == b.lines
        && a.invoiceDiscount == b.invoiceDiscount && a.vat == b.vat && a.totals == b.totals
        && a.dueDate == b.dueDate && a.notes == b.notes && a.returnOf == b.returnOf;
}

QString newEttn()
{
    // A random UUID without braces, in upper case, matching the upper-case form in which ETTNs are
    // compared and kept.
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

} // namespace einvoice

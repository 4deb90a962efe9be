#pragma once
// The VAT exemption codes (cbc:TaxExemptionReasonCode) of the UBL-TR code
// list, for a picker and for the check of 0 % lines. The codes and the
// invoice types each may appear on are those of the rules' code list
// (TaxExemptionReasonCodeType and its istisna, özel matrah and ihraç kayıtlı
// sub-lists); the code list carries no names, so a code shows its group's
// name where this table has no name of its own.

#include "EInvoice.h"

#include <QString>

#include <vector>

namespace einvoice {

class ExemptionCodes
{
public:
    enum class Group { Otv, Partial, Full, Other, ExportRegistered, SpecialBase };

    struct Code
    {
        QString code;  // "351"
        QString name;  // "KDV - İstisna Olmayan Diğer"
        Group group;
        bool istisna; // on the rules' istisna sub-list
        QString label() const { return code + QStringLiteral(" - ") + name; }
    };

    // Every code, in the code list's order.
    static const std::vector<Code> &all();
    // The codes that may stand on an invoice of this type: what a picker offers.
    static std::vector<Code> forType(InvoiceType type);
    static const Code *find(const QString &code);
    // Whether the rules accept the code on an invoice of this type.
    static bool allowed(const QString &code, InvoiceType type);
};

} // namespace einvoice

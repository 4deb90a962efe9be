#pragma once
// Namespaces and fixed codes of UBL-TR documents, shared by the writer and the reader.

namespace einvoice {

namespace ns {
inline constexpr const char *invoice = "urn:oasis:names:specification:ubl:schema:xsd:Invoice-2";
inline constexpr const char *cac = "urn:oasis:names:specification:ubl:schema:xsd:CommonAggregateComponents-2";
inline constexpr const char *cbc = "urn:oasis:names:specification:ubl:schema:xsd:CommonBasicComponents-2";
inline constexpr const char *ext = "urn:oasis:names:specification:ubl:schema:xsd:CommonExtensionComponents-2";
inline constexpr const char *xsi = "http://www.w3.org/2001/XMLSchema-instance";
// Ours: the element that keeps the signature's place until the integrator signs.
inline constexpr const char *placeholder = "urn:mirdane:einvoice:unsigned";
} // namespace ns

// cac:TaxScheme/cbc:TaxTypeCode of VAT (KDV).
inline constexpr const char *kVatTaxTypeCode = "0015";

} // namespace einvoice

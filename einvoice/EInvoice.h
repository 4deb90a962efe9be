#pragma once
// e-Fatura / e-Arşiv invoices in UBL-TR 1.2: the invoice as plain values
// (this file), the checks that run before a document is written
// (InvoiceCheck), the writer and reader of the XML (UblTrWriter,
// UblTrReader), the rendering of a document through its own stylesheet
// (InvoiceView) and the code lists the rules accept (UnitCodes,
// ExemptionCodes, InvoiceNumber).
//
// The library knows nothing of the database or of windows: it links Qt Core,
// libxml2/libxslt (rendering) and minizip (reading .zip files) only. The
// caller fills an Invoice with the amounts as the printed invoice shows them;
// the writer does not recompute them, and refuses an invoice whose sums do not
// agree. The digital signature is applied later by the integrator.

#include "Fixed.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTime>

#include <optional>
#include <stdexcept>
#include <vector>

namespace einvoice {

enum class Profile { TemelFatura, TicariFatura, EArsivFatura };
enum class InvoiceType { Satis, Iade, Istisna };

// "TEMELFATURA", "SATIS", ... as written in cbc:ProfileID and cbc:InvoiceTypeCode.
QString profileCode(Profile p);
QString invoiceTypeCode(InvoiceType t);
std::optional<Profile> profileFromCode(const QString &code);
std::optional<InvoiceType> invoiceTypeFromCode(const QString &code);

enum class IdKind { Vkn, Tckn };

struct Address
{
    QString street;         // cbc:StreetName
    QString buildingNumber; // optional
    QString district;       // cbc:CitySubdivisionName (ilçe)
    QString city;           // cbc:CityName (il)
    QString postalCode;     // optional
    QString country = QStringLiteral("Türkiye");
};

struct Party
{
    IdKind idKind = IdKind::Vkn;
    QString id;          // 10-digit VKN or 11-digit TCKN
    QString name;        // title (cac:PartyName), required with a VKN
    QString firstName;   // cac:Person, required with a TCKN
    QString familyName;
    QString taxOffice;   // vergi dairesi
    Address address;
    QString email;       // optional
    QString phone;       // optional
    // The receiver's e-Fatura label ("urn:mail:…"). It travels in the envelope the
    // integrator builds, not in the invoice: the writer does not write it and the
    // reader leaves it empty.
    QString alias;
};

struct Line
{
    int id = 0;              // sequence, 1, 2, ...
    QString stockCode;       // optional
    QString name;
    Quantity quantity;
    QString unit;            // as the user typed it: "ADET", "Kg", "lt"
    Price unitPrice;         // VAT-exclusive
    Amount discount;         // the line's own discount
    Percent vatPercent;
    QString exemptionCode;   // 0 % lines: a code of ExemptionCodes
    QString exemptionReason;
    Amount net;              // LineExtensionAmount: after the discount, before VAT
    Amount vat;
};

// One entry of the VAT breakdown: one per rate (and per exemption code at 0 %).
struct VatSubtotal
{
    Percent percent;
    Amount taxable;
    Amount vat;
    QString exemptionCode;
    QString exemptionReason;
};

struct Totals
{
    Amount lineExtension; // sum of the lines' net amounts
    Amount taxExclusive;  // lineExtension less the invoice discount
    Amount taxInclusive;  // taxExclusive plus VAT
    Amount allowance;     // every discount: the lines' and the invoice's
    Amount payable;
};

struct ReturnReference
{
    QString number; // the returned invoice's number
    QDate date;
};

struct Invoice
{
    Profile profile = Profile::TemelFatura;
    InvoiceType type = InvoiceType::Satis;
    QString number; // ABC2026000000001
    QString ettn;   // UUID
    QDate issueDate;
    QTime issueTime; // optional (invalid: not written)
    QString currency = QStringLiteral("TRY");
    Party supplier;
    Party customer;
    std::vector<Line> lines;
    Amount invoiceDiscount; // discount on the whole invoice, beside the lines' own
    std::vector<VatSubtotal> vat;
    Totals totals;
    std::optional<QDate> dueDate;
    QStringList notes; // the amount in words among them when the caller gives it
    std::optional<ReturnReference> returnOf; // IADE: the invoice returned
};

bool operator==(const Address &a, const Address &b);
bool operator==(const Party &a, const Party &b);
bool operator==(const Line &a, const Line &b);
bool operator==(const VatSubtotal &a, const VatSubtotal &b);
bool operator==(const Totals &a, const Totals &b);
bool operator==(const ReturnReference &a, const ReturnReference &b);
bool operator==(const Invoice &a, const Invoice &b);
inline bool operator!=(const Invoice &a, const Invoice &b) { return !(a == b); }

// What failed, as a Turkish sentence for the user, with the system's or the
// parser's own text (or the list of problems) as detail.
class Error : public std::runtime_error
{
public:
    explicit Error(const QString &sentence, const QString &detail = {})
        : std::runtime_error(sentence.toStdString()), m_sentence(sentence), m_detail(detail) {}
    const QString &sentence() const { return m_sentence; }
    const QString &detail() const { return m_detail; }

private:
    QString m_sentence;
    QString m_detail;
};

// A fresh ETTN: an upper-case UUID without braces.
QString newEttn();

} // namespace einvoice

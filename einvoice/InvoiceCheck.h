#pragma once
// What must hold before an e-invoice is written: each problem as a Turkish
// sentence naming what to fill in or correct, so that the caller refuses
// before any file exists. UblTrWriter::toXml runs the same checks.

#include "EInvoice.h"

#include <QStringList>

namespace einvoice {

// Empty or malformed fields the rules need: numbers, parties, units, exemption codes,
// the profile's needs (an e-Fatura receiver's label, a return's reference).
QStringList missingFields(const Invoice &invoice);
// Amounts that do not agree: each line's own arithmetic (within one kuruş, since prices
// may carry VAT-inclusive rounding), the lines against the totals, and the VAT breakdown
// against the lines' VAT.
QStringList sumProblems(const Invoice &invoice);
// Both of the above.
QStringList problems(const Invoice &invoice);

// An amount as the user reads it: 1.234,56
QString displayAmount(Amount a);

} // namespace einvoice

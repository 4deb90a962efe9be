#pragma once
// Units as people type them on an invoice ("ADET", "Kg", "lt") and the UN/ECE
// recommendation 20 codes that e-invoices carry (C62, KGM, LTR). Only codes
// the UBL-TR code list accepts are in the table.

#include <QString>
#include <QStringList>

#include <optional>

namespace einvoice {

class UnitCodes
{
public:
    // The code for a unit name, matched after trimming and Turkish upper-casing
    // ("kg" -> KGM, "litre" -> LTR, "düzine" -> DZN); empty optional when unknown.
    static std::optional<QString> codeFor(const QString &unitName);
    // The unit name the program shows for a code ("C62" -> "ADET"); the code itself when
    // the table has no name for it (a document from another program may use any code).
    static QString nameFor(const QString &code);
    // The Turkish sentence refusing a unit with no code.
    static QString unknownUnit(const QString &unitName);
    // Every code of the table, for tests that hold them against the code list.
    static QStringList allCodes();
    // Turkish upper-casing ("i" -> "İ", "ı" -> "I") after trimming and joining spaces.
    static QString normalized(const QString &text);
};

} // namespace einvoice

#pragma once
// The longest texts the lists typically show in their key columns, in the
// forms the program's users write them. Grid columns are laid out wide enough
// for these (grid::Column::typicalText), so a code, a phone number or a
// document number is never cut off at the design layout.

#include <QString>

namespace data::samples {

inline const QString kAccountCode = QStringLiteral("320.01.00001");
inline const QString kPhone = QStringLiteral("0000 000 00 00");
inline const QString kDocumentNo = QStringLiteral("MMM2026000000000");
inline const QString kDocumentKind = QStringLiteral("KREDİ KARTI");
inline const QString kTaxNumber = QStringLiteral("00000000000");

} // namespace data::samples

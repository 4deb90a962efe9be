#pragma once
// Amounts written out in words for printed receipts, notes and invoices.
// Pure text functions: no state, no database, and the result does not depend
// on the user's locale.

#include <QString>
#include <QtGlobal>

namespace reporting {

// Turkish words with the lira units, no blanks between words:
//   1250.75 -> "BİNİKİYÜZELLİ.TL / YETMİŞBEŞ.Kr "
// The amount is read to 15 significant digits (below 10^13; the shortest exact
// decimal form above), and the kuruş are cut, not rounded, after two digits
// (12.999 -> "ONİKİ.TL / DOKSANDOKUZ.Kr "). A negative amount is prefixed with
// "EKSİ " unless it writes as zero. Amounts from 10^15 on, NaN and infinity
// give an error text starting with "HATA:".
QString Yazi_TL(double amount);

// Yazi_TL with ".DOLAR / " and ".CENT " in place of ".TL / " and ".Kr ".
QString Yazi_Dolar(double amount);

// English words of the whole part, a blank, "%" and the cents as two digits:
//   1250.75 -> "one thousand two hundred fifty %75"
// The amount is rounded to the cent first (half away from zero), so 12.999
// gives "thirteen %00". A negative amount that is not zero at the cent starts
// with "minus" ("minus zero %50" for -0.5). Whole parts from 10^12 on, NaN and
// infinity give an error text starting with "HATA:".
QString Yazi_Ingilizce(double amount);

// English words of a whole number: "zero", "minus forty five",
// "one hundred one thousand". Single blanks, no hyphens, no "and".
QString Ingilizce_Tam(qint32 number);

} // namespace reporting

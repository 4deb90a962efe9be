/*
 * Turns installment terms into plan rows. planInstallments checks the terms in a fixed order and
 * throws InvalidInstallmentTerms on the first one that fails. It then splits what is left after
 * the down payment into equal cent-rounded parts, the last part taking the remainder, and moves
 * the due dates forward. The helpers work in 128-bit integers, and toDecimal narrows each result
 * back to a 64-bit Decimal.
 */
#include "InstallmentPlan.h"

#include <QString>

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace movements {

namespace {

using Term = InvalidInstallmentTerms::Term;

[[noreturn]] void refuse(Term term, const QString &message)
{
    throw InvalidInstallmentTerms(term, message);
}

__int128 pow10(int exponent)
{
    __int128 p = 1;
    for (int i = 0; i < exponent; ++i)
        p *= 10;
    return p;
}

// numerator / denominator (both positive) to the nearest whole number, ties to the even one.
__int128 divideHalfEven(__int128 numerator, __int128 denominator)
{
    __int128 quotient = numerator / denominator;
    const __int128 twiceRest = 2 * (numerator % denominator);
    // Ties go to the even quotient: 5/2 gives 2 r1, twiceRest 2 equals 2, quotient 2 is even and
    // stays; 7/2 gives 3 r1 and rounds up to 4.
    if (twiceRest > denominator || (twiceRest == denominator && quotient % 2 != 0))
        ++quotient;
    return quotient;
}

db::Decimal toDecimal(__int128 units, int scale)
{
    // Throws std::overflow_error here, not InvalidInstallmentTerms, so the window's handler for
    // bad terms does not catch it.
    if (units > std::numeric_limits<qint64>::max() || units < std::numeric_limits<qint64>::min())
        throw std::overflow_error("decimal overflow");
    return db::Decimal(static_cast<qint64>(units), scale);
}

} // namespace

std::vector<Installment> planInstallments(const InstallmentTerms &terms)
{
    if (terms.count < 1)
        refuse(Term::Count, QStringLiteral("Taksit adedi giriniz."));
    if (terms.dayOfMonth && (*terms.dayOfMonth < 1 || *terms.dayOfMonth > 31))
        refuse(Term::DayOfMonth, QStringLiteral("\"Her Ayın\" 1 ile 31 arasında bir gün olmalıdır."));
    if (terms.downPayment.isNegative())
        refuse(Term::DownPayment, QStringLiteral("Peşinat eksi olamaz."));
    if (terms.downPayment >= terms.total)
        refuse(Term::DownPayment, QStringLiteral("Peşinat taksit tutarından küçük olmalıdır."));
    if (!terms.firstDue.isValid())
        refuse(Term::FirstDue, QStringLiteral("İlk taksit tarihini giriniz."));

    // The rest in units of its own scale (at least cents), divided into cents.
    const db::Decimal rest = terms.total - terms.downPayment;
    // The scale is at least 2, so centUnits is a whole power of ten of at least 1; a rest of 10.5
    // at scale 1 becomes 1050 units at scale 2.
    const int scale = std::max(rest.scale(), 2);
    const __int128 restUnits = rest.rescaled(scale).units();
    const __int128 centUnits = pow10(scale - 2);
    // Example: rest 100.00, count 3: 10000/3 gives 3333, so per is 33.33 and last is 10000 −
    // 3333·2 = 3334, that is 33.34.
    const __int128 perCents = divideHalfEven(restUnits, centUnits * terms.count);
    const db::Decimal per = toDecimal(perCents, 2);
    const db::Decimal last = toDecimal(restUnits - perCents * centUnits * (terms.count - 1), scale);

    std::vector<Installment> plan;
    plan.reserve(static_cast<size_t>(terms.count));
    QDate due = terms.firstDue;
    int year = due.year();
    // Year and month are counted apart from `due`, so clamping to a short month does not carry
    // over: with day 31, 31 Jan gives 28 Feb, then 31 Mar.
    int month = due.month();
    for (int i = 1; i <= terms.count; ++i) {
        // The first row always falls on firstDue, even when it is not on dayOfMonth.
        plan.push_back({due, i == terms.count ? last : per});
        if (terms.dayOfMonth) {
            if (++month > 12) {
                month = 1;
                ++year;
            }
            const int length = QDate(year, month, 1).daysInMonth();
            due = QDate(year, month, std::min(*terms.dayOfMonth, length));
        } else {
            due = due.addDays(terms.interval);
        }
    }
    return plan;
}

} // namespace movements

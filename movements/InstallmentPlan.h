#pragma once
// The installment plan of "Taksit Girişi" as a pure function: from the terms
// (sum, down payment, first due date, day of month or interval, count) to the
// plan rows. Amounts are exact decimals; nothing here touches the database.

#include "Decimal.h"

#include <QDate>

#include <QString>

#include <optional>
#include <stdexcept>
#include <vector>

namespace movements {

struct InstallmentTerms {
    db::Decimal total;              // "Taksit Tutarı"
    db::Decimal downPayment;        // "Peşinat"
    QDate firstDue;                 // "İlk Taksit Tarihi"
    std::optional<int> dayOfMonth;  // "Her Ayın"; empty: "Vade Aralığı" applies
    int interval = 30;              // "Vade Aralığı", days
    int count = 0;                  // "Taksit Adedi"
};

struct Installment { QDate due; db::Decimal amount; };

// What planInstallments throws: the message, and the term it is about (where the window puts the focus).
struct InvalidInstallmentTerms : std::invalid_argument
{
    enum class Term { Count, DayOfMonth, DownPayment, FirstDue };
    InvalidInstallmentTerms(Term term, const QString &message)
        : std::invalid_argument(message.toStdString()), term(term)
    {
    }
    Term term;
};

// The plan rows in order. Throws std::invalid_argument (with a Turkish message the window shows)
// for a count below 1 or a day of month outside 1..31.
//
// Every installment but the last is (total − down payment) / count rounded to
// cents with halves to even; the last one takes what is left, so the rows add
// up to total − down payment exactly. The first installment falls on
// `firstDue`; with a day of month each later one falls on that day of the next
// month (the month's last day when it is shorter), otherwise `interval` days
// after the one before. Also refused, as they would give installments of no
// or negative amount or no date: a down payment below 0 or not below the total,
// and an empty first due date.
std::vector<Installment> planInstallments(const InstallmentTerms &terms);

} // namespace movements

#pragma once
// Invoice numbers of e-invoices: a 3-character series (capital letters A-Z
// and digits, as the rules' pattern [A-Z0-9]{3} says), the 4-digit year and a
// 9-digit sequence: ABC2026000000001.

#include <QString>

#include <optional>

namespace einvoice {

class InvoiceNumber
{
public:
    struct Parts
    {
        QString series;
        int year = 0;
        qint64 sequence = 0;
    };

    static bool isValidSeries(const QString &series);
    // Empty when a part is out of range (series not valid, year outside 2000-2099,
    // sequence outside 1-999999999).
    static QString format(const QString &series, int year, qint64 sequence);
    static std::optional<Parts> parse(const QString &number);
    // A Turkish sentence saying what is wrong with the number; empty when it is valid.
    static QString problem(const QString &number);
};

} // namespace einvoice

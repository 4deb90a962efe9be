#pragma once
// An exact decimal number: a 64-bit integer of units and a scale (number of
// decimal places). Firebird keeps NUMERIC and DECIMAL values in this form, so
// amounts travel from the database to the screen and back without passing
// through binary floating point.

#include <QMetaType>
#include <QString>
#include <QtGlobal>
#include <optional>

namespace db {

class Decimal
{
public:
    constexpr Decimal() = default;
    constexpr Decimal(qint64 units, int scale) : m_units(units), m_scale(scale) {}
    static Decimal fromInt(qint64 value) { return Decimal(value, 0); }
    // Rounds half away from zero to `scale` places.
    static Decimal fromDouble(double value, int scale);
    // Accepts "-1234.5", "1234,50" and "1.234,50" style text; empty optional on bad text or overflow.
    static std::optional<Decimal> parse(QStringView text);

    qint64 units() const { return m_units; }
    int scale() const { return m_scale; }
    bool isZero() const { return m_units == 0; }
    bool isNegative() const { return m_units < 0; }

    // Same value at another scale; rounding half away from zero when places are dropped.
    // Throws std::overflow_error when the result does not fit.
    Decimal rescaled(int scale) const;
    // The same, but a dropped part of exactly one half goes to the even neighbour
    // (0.005 -> 0.00, 0.015 -> 0.02): banker's rounding, as balances carried over are rounded.
    Decimal rescaledHalfEven(int scale) const;
    double toDouble() const;
    // Plain text with '.' as the decimal point and all of its scale's places: "-1234.50".
    QString toString() const;

    Decimal operator-() const;
    friend Decimal operator+(const Decimal &a, const Decimal &b);
    friend Decimal operator-(const Decimal &a, const Decimal &b);
    friend bool operator==(const Decimal &a, const Decimal &b) { return compare(a, b) == 0; }
    friend bool operator!=(const Decimal &a, const Decimal &b) { return compare(a, b) != 0; }
    friend bool operator<(const Decimal &a, const Decimal &b) { return compare(a, b) < 0; }
    friend bool operator>(const Decimal &a, const Decimal &b) { return compare(a, b) > 0; }
    friend bool operator<=(const Decimal &a, const Decimal &b) { return compare(a, b) <= 0; }
    friend bool operator>=(const Decimal &a, const Decimal &b) { return compare(a, b) >= 0; }
    static int compare(const Decimal &a, const Decimal &b);

private:
    qint64 m_units = 0;
    int m_scale = 0;
};

} // namespace db

Q_DECLARE_METATYPE(db::Decimal)

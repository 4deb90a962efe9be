#pragma once
// An exact decimal with a fixed number of places: a 64-bit count of its
// smallest unit (kuruş for money). Money, quantities and unit prices of an
// e-invoice travel as these, never through double.
//
// Why not db::Decimal: linking platform_db for it would pull the Firebird
// client and the whole data layer into a library that only writes and reads
// XML. The caller converts with fromUnits(d.rescaled(Scale).units()).

#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <algorithm>
#include <limits>
#include <optional>

namespace einvoice {

template<int Scale>
class Fixed
{
public:
    static constexpr int kScale = Scale;

    constexpr Fixed() = default;
    static constexpr Fixed fromUnits(qint64 units) { Fixed f; f.m_units = units; return f; }
    static constexpr Fixed fromInt(qint64 whole) { return fromUnits(whole * factor()); }

    constexpr qint64 units() const { return m_units; }
    constexpr bool isZero() const { return m_units == 0; }
    constexpr bool isNegative() const { return m_units < 0; }

    static constexpr qint64 factor()
    {
        qint64 f = 1;
        for (int i = 0; i < Scale; ++i)
            f *= 10;
        return f;
    }

    // XML decimal text: optional sign, digits, optional '.' and places. More places than
    // Scale are accepted only when they are zeros ("12.5000" for a 2-place amount);
    // empty optional on anything else or on overflow.
    static std::optional<Fixed> parse(QStringView text)
    {
        text = text.trimmed();
        bool negative = false;
        if (!text.isEmpty() && (text.front() == u'-' || text.front() == u'+')) {
            negative = text.front() == u'-';
            text = text.mid(1);
        }
        if (text.isEmpty())
            return std::nullopt;
        qint64 units = 0;
        int places = -1; // -1 before the point
        bool digits = false;
        for (const QChar c : text) {
            if (c == u'.') {
                if (places >= 0)
                    return std::nullopt;
                places = 0;
                continue;
            }
            if (c < u'0' || c > u'9')
                return std::nullopt;
            const int d = c.unicode() - u'0';
            digits = true;
            if (places >= Scale) {
                if (d != 0)
                    return std::nullopt;
                continue;
            }
            if (units > (std::numeric_limits<qint64>::max() - d) / 10)
                return std::nullopt;
            units = units * 10 + d;
            if (places >= 0)
                ++places;
        }
        if (!digits)
            return std::nullopt;
        for (int p = std::max(places, 0); p < Scale; ++p) {
            if (units > std::numeric_limits<qint64>::max() / 10)
                return std::nullopt;
            units *= 10;
        }
        return fromUnits(negative ? -units : units);
    }

    // All places ("1234.50" for money): what amounts are written with.
    QString toString() const { return format(Scale); }
    // Trailing zeros dropped down to `minPlaces` ("2", "1.5", "100.00" with minPlaces 2).
    QString toShortString(int minPlaces = 0) const
    {
        int places = Scale;
        qint64 u = m_units < 0 ? -m_units : m_units;
        while (places > minPlaces && u % 10 == 0) {
            u /= 10;
            --places;
        }
        return format(places);
    }

    friend constexpr Fixed operator+(Fixed a, Fixed b) { return fromUnits(a.m_units + b.m_units); }
    friend constexpr Fixed operator-(Fixed a, Fixed b) { return fromUnits(a.m_units - b.m_units); }
    Fixed &operator+=(Fixed o) { m_units += o.m_units; return *this; }
    Fixed &operator-=(Fixed o) { m_units -= o.m_units; return *this; }
    friend constexpr bool operator==(Fixed a, Fixed b) { return a.m_units == b.m_units; }
    friend constexpr bool operator!=(Fixed a, Fixed b) { return a.m_units != b.m_units; }
    friend constexpr bool operator<(Fixed a, Fixed b) { return a.m_units < b.m_units; }
    friend constexpr bool operator>(Fixed a, Fixed b) { return a.m_units > b.m_units; }
    friend constexpr bool operator<=(Fixed a, Fixed b) { return a.m_units <= b.m_units; }
    friend constexpr bool operator>=(Fixed a, Fixed b) { return a.m_units >= b.m_units; }

private:
    QString format(int places) const
    {
        const bool negative = m_units < 0;
        // Through unsigned so that the smallest value has a magnitude too.
        quint64 u = negative ? quint64(0) - quint64(m_units) : quint64(m_units);
        for (int i = places; i < Scale; ++i)
            u /= 10;
        QString digits = QString::number(u);
        if (places > 0) {
            if (digits.size() <= places)
                digits = QString(places + 1 - digits.size(), u'0') + digits;
            digits.insert(digits.size() - places, u'.');
        }
        return negative ? QLatin1Char('-') + digits : digits;
    }

    qint64 m_units = 0;
};

using Amount = Fixed<2>;   // kuruş
using Quantity = Fixed<4>;
using Price = Fixed<6>;
using Percent = Fixed<2>;

// a × b rounded half away from zero to the result's places; empty optional on overflow.
template<int R, int A, int B>
std::optional<Fixed<R>> multiplyRounded(Fixed<A> a, Fixed<B> b)
{
    // Places of the exact product: A + B; drop A + B - R of them.
    __int128 p = __int128(a.units()) * b.units();
    int drop = A + B - R;
    __int128 div = 1;
    for (int i = 0; i < drop; ++i)
        div *= 10;
    const bool negative = p < 0;
    if (negative)
        p = -p;
    __int128 q = p / div;
    if ((p % div) * 2 >= div)
        ++q;
    if (q > std::numeric_limits<qint64>::max())
        return std::nullopt;
    return Fixed<R>::fromUnits(negative ? -qint64(q) : qint64(q));
}

} // namespace einvoice

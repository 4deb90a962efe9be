/*
 * Implements the exact decimal, where a value is units / 10^scale with the scale kept from 0 to
 * 18. Parsing, rescaling, negation and addition use checked integer steps that throw
 * std::overflow_error; parse returns an empty optional instead. Comparison widens to 128 bits and
 * never fails. fromDouble goes through decimal text, then parse, then rescaled, and subtraction
 * adds the negation.
 */
#include "Decimal.h"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace db {

namespace {

// Powers of ten from 10^0 to 10^18, indexed by a difference of scales. 10^18 is the largest that
// fits in qint64, so every scale check stops at 18.
constexpr qint64 kPow10[] = {1LL,
                             10LL,
                             100LL,
                             1000LL,
                             10000LL,
                             100000LL,
                             1000000LL,
                             10000000LL,
                             100000000LL,
                             1000000000LL,
                             10000000000LL,
                             100000000000LL,
                             1000000000000LL,
                             10000000000000LL,
                             100000000000000LL,
                             1000000000000000LL,
                             10000000000000000LL,
                             100000000000000000LL,
                             1000000000000000000LL};

qint64 checkedMul(qint64 a, qint64 b)
{
    qint64 r;
    if (__builtin_mul_overflow(a, b, &r))
        throw std::overflow_error("decimal overflow");
    return r;
}

qint64 checkedAdd(qint64 a, qint64 b)
{
    qint64 r;
    if (__builtin_add_overflow(a, b, &r))
        throw std::overflow_error("decimal overflow");
    return r;
}

} // namespace

Decimal Decimal::fromDouble(double value, int scale)
{
    if (scale < 0 || scale > 18 || !std::isfinite(value))
        throw std::overflow_error("decimal overflow");
    // Round on the decimal text of the double, which is what a user sees, so 1.005 gives 1.01.
    const QString text = QString::number(value, 'f', std::min(scale + 3, 18));
    // Example: 1.005 at scale 2 is printed with 5 places as "1.00500", parsed to 100500 units at
    // scale 5, then rescaled to 101 units, which is 1.01.
    const auto parsed = parse(text);
    if (!parsed)
        throw std::overflow_error("decimal overflow");
    return parsed->rescaled(scale);
}

std::optional<Decimal> Decimal::parse(QStringView text)
{
    QString s = text.trimmed().toString();
    if (s.isEmpty())
        return std::nullopt;
    bool negative = false;
    if (s.startsWith(u'-') || s.startsWith(u'+')) {
        negative = s.front() == u'-';
        s.remove(0, 1);
    }
    // The last '.' or ',' is the decimal point when both kinds occur or when the
    // separator is a comma; a lone '.' is a decimal point too.
    const int lastComma = s.lastIndexOf(u',');
    const int lastDot = s.lastIndexOf(u'.');
    // Examples: "1.234,50" has both kinds, so the later comma is the point and '.' groups. "1,5"
    // has one comma, which is the point. "1.234.567" has several dots and no point, so its dots
    // group and it reads 1234567.
    int point = -1;
    if (lastComma >= 0 && lastDot >= 0)
        point = std::max(lastComma, lastDot);
    else if (lastComma >= 0)
        point = s.count(u',') == 1 ? lastComma : -1;
    else if (lastDot >= 0)
        point = s.count(u'.') == 1 ? lastDot : -1;
    // Without a point, the separator that occurs is the group separator. Group separators are
    // skipped only before the point, so one after it makes the text invalid.
    const QChar groupSep = point >= 0 ? (s[point] == u',' ? u'.' : u',') : (lastDot >= 0 ? u'.' : u',');

    qint64 units = 0;
    int scale = 0;
    bool anyDigit = false;
    try {
        for (int i = 0; i < s.size(); ++i) {
            const QChar c = s[i];
            if (i == point)
                continue;
            if (c == groupSep && (point < 0 || i < point))
                continue;
            // Only ASCII 0 to 9 count as digits; other Unicode digits, inner spaces and stray
            // characters reject the whole text.
            if (!c.isDigit() || c.unicode() > '9')
                return std::nullopt;
            anyDigit = true;
            // Accumulate on the negative side, which holds one more value than the positive.
            units = checkedAdd(checkedMul(units, 10), -(c.unicode() - '0'));
            if (point >= 0 && i > point)
                ++scale;
        }
    } catch (const std::overflow_error &) {
        return std::nullopt;
    }
    if (!anyDigit || scale > 18)
        return std::nullopt;
    if (!negative && units == std::numeric_limits<qint64>::min())
        return std::nullopt;
    // Example: "12.50" accumulates -1250 at scale 2 and returns 1250. "-9223372036854775808" fits
    // only because accumulation is negative; the same digits without a sign are rejected just
    // above.
    return Decimal(negative ? units : -units, scale);
}

Decimal Decimal::rescaled(int scale) const
{
    if (scale < 0 || scale > 18)
        throw std::overflow_error("decimal scale");
    if (scale == m_scale)
        return *this;
    // Adding places multiplies exactly; for example 1.5 (15 at scale 1) to scale 3 is 1500. The
    // multiplication throws when the product overflows.
    if (scale > m_scale)
        return Decimal(checkedMul(m_units, kPow10[scale - m_scale]), scale);
    const qint64 div = kPow10[m_scale - scale];
    // Division truncates toward zero and the remainder takes the sign of units. For -1005 by 10
    // this gives -100 and -5, and |r|*2 >= 10 then rounds to -101.
    qint64 q = m_units / div;
    const qint64 r = m_units % div;
    // half away from zero
    if (r != 0 && (r < 0 ? -r : r) * 2 >= div)
        q += m_units < 0 ? -1 : 1;
    return Decimal(q, scale);
}

Decimal Decimal::rescaledHalfEven(int scale) const
{
    if (scale < 0 || scale > 18)
        throw std::overflow_error("decimal scale");
    if (scale >= m_scale)
        return rescaled(scale);
    const qint64 div = kPow10[m_scale - scale];
    qint64 q = m_units / div;
    const qint64 r = m_units % div;
    const qint64 twice = (r < 0 ? -r : r) * 2;
    // Example: 0.015 (15 at scale 3) to scale 2 gives q 1 and r 5. twice equals div and q is odd,
    // so the result is 2. For 0.005, q is 0 and even, so the result stays 0.00.
    if (twice > div || (twice == div && q % 2 != 0))
        q += m_units < 0 ? -1 : 1;
    return Decimal(q, scale);
}

double Decimal::toDouble() const
{
    return static_cast<double>(m_units) / static_cast<double>(kPow10[m_scale]);
}

QString Decimal::toString() const
{
    const bool negative = m_units < 0;
    // Work on the magnitude as unsigned so that the smallest int64 is safe.
    quint64 magnitude = negative ? quint64(0) - quint64(m_units) : quint64(m_units);
    QString digits = QString::number(magnitude);
    if (m_scale > 0) {
        // Example: 5 units at scale 3 is one digit, so three zeros are prepended to give "0005",
        // and the point goes before the last three: "0.005".
        if (digits.size() <= m_scale)
            digits.prepend(QString(m_scale - digits.size() + 1, u'0'));
        digits.insert(digits.size() - m_scale, u'.');
    }
    if (negative)
        digits.prepend(u'-');
    return digits;
}

Decimal Decimal::operator-() const
{
    if (m_units == std::numeric_limits<qint64>::min())
        throw std::overflow_error("decimal overflow");
    return Decimal(-m_units, m_scale);
}

Decimal operator+(const Decimal &a, const Decimal &b)
{
    // Both sides are raised to the larger scale first, which can itself throw; for example 1.5 +
    // 0.25 adds 150 and 25 at scale 2.
    const int scale = std::max(a.m_scale, b.m_scale);
    return Decimal(checkedAdd(a.rescaled(scale).m_units, b.rescaled(scale).m_units), scale);
}

Decimal operator-(const Decimal &a, const Decimal &b)
{
    return a + (-b);
}

int Decimal::compare(const Decimal &a, const Decimal &b)
{
    const int scale = std::max(a.m_scale, b.m_scale);
    // Compare in 128 bits so that rescaling can never overflow.
    __int128 x = a.m_units, y = b.m_units;
    for (int i = a.m_scale; i < scale; ++i)
        x *= 10;
    for (int i = b.m_scale; i < scale; ++i)
        y *= 10;
    return x < y ? -1 : (x > y ? 1 : 0);
}

} // namespace db

/*
 * Turns a spreadsheet number-format code into a parsed description once, then renders each cell
 * value with it. The constructor asks celltext for the format's kind. For date and time kinds it
 * keeps only whether seconds appear. For number formats it splits the code at unquoted semicolons
 * and parses up to three sections into tokens (literals, digit placeholders, a decimal point) plus
 * grouping, scaling and percent counts. show() picks a section by sign and zero, or falls back to
 * celltext::number. showNumber() rounds the magnitude with roundedDigits and lays the digits into
 * the placeholders with '.' groups and ',' decimals.
 */
#include "SheetCellFormat.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace sheet {

namespace {

// The code's sections, split at ';' outside quotes, escapes and brackets.
QStringList splitSections(const QString &code)
{
    // Quoted and bracketed parts are copied whole, and an unclosed one runs to the end. A
    // backslash, underscore or asterisk carries its next character along, so a ';' behind one
    // stays inside the section. The last section is always appended: `0;"a;b"` gives `0` and
    // `"a;b"`, a trailing ';' gives an empty last section, and an empty code gives one empty
    // section.
    QStringList sections;
    QString current;
    for (int i = 0; i < code.size(); ++i) {
        const QChar c = code.at(i);
        if (c == QLatin1Char('"')) {
            const int end = code.indexOf(QLatin1Char('"'), i + 1);
            const int last = end < 0 ? int(code.size()) - 1 : end;
            current += code.mid(i, last - i + 1);
            i = last;
        } else if ((c == QLatin1Char('\\') || c == QLatin1Char('_') || c == QLatin1Char('*')) && i + 1 < code.size()) {
            current += code.mid(i, 2);
            ++i;
        } else if (c == QLatin1Char('[')) {
            const int end = code.indexOf(QLatin1Char(']'), i + 1);
            const int last = end < 0 ? int(code.size()) - 1 : end;
            current += code.mid(i, last - i + 1);
            i = last;
        } else if (c == QLatin1Char(';')) {
            sections << current;
            current.clear();
        } else {
            current += c;
        }
    }
    sections << current;
    return sections;
}

bool isPlaceholder(QChar c)
{
    return c == QLatin1Char('0') || c == QLatin1Char('#') || c == QLatin1Char('?');
}

// Whether a date or time format shows seconds: an 's' outside quotes and brackets of the first section.
bool showsSeconds(const QString &section)
{
    for (int i = 0; i < section.size(); ++i) {
        const QChar c = section.at(i);
        if (c == QLatin1Char('"')) {
            const int end = section.indexOf(QLatin1Char('"'), i + 1);
            // An unclosed quote ends the search with no seconds found.
            if (end < 0)
                return false;
            i = end;
        } else if (c == QLatin1Char('\\') || c == QLatin1Char('_') || c == QLatin1Char('*')) {
            // The escaped or padded character is skipped, so \s or _s does not count as seconds.
            ++i;
        } else if (c == QLatin1Char('[')) {
            const int end = section.indexOf(QLatin1Char(']'), i + 1);
            if (end < 0)
                return false;
            if (section.mid(i + 1, end - i - 1).contains(QLatin1Char('s'), Qt::CaseInsensitive))
                return true; // [ss]
            i = end;
        } else if (c.toLower() == QLatin1Char('s')) {
            return true;
        }
    }
    return false;
}

// The digits of |value| to 15 significant digits, as a spreadsheet keeps them, rounded
// half away from zero to `places` decimals: the integer digits (without leading zeros)
// and exactly `places` fraction digits.
std::pair<QString, QString> roundedDigits(double value, int places)
{
    // "d.dddddddddddddde±x": fifteen significant digits and the exponent.
    const QString scientific = QString::number(std::fabs(value), 'e', 14);
    // QString::number with 'e' and 14 gives one digit before the point and fourteen after: 1234.5
    // becomes "1.23450000000000e+03", exponent 3, digits "123450000000000".
    const int ePos = int(scientific.indexOf(QLatin1Char('e')));
    const int exponent = scientific.mid(ePos + 1).toInt();
    QString digits = scientific.left(ePos);
    digits.remove(QLatin1Char('.'));
    // The point sits after exponent + 1 digits; pad on either side so both parts exist.
    int pointAt = exponent + 1;
    // For 0.00123 the exponent is -3, so pointAt is -2. Two zeros are prepended, giving
    // "00123000000000000" with pointAt 0.
    if (pointAt < 0) {
        digits.prepend(QString(-pointAt, QLatin1Char('0')));
        pointAt = 0;
    }
    // Makes sure a digit exists at pointAt + places, the one that decides the rounding.
    if (digits.size() < pointAt + places + 1)
        digits.append(QString(pointAt + places + 1 - digits.size(), QLatin1Char('0')));
    // Only the first dropped digit decides. Since the digits are of |value|, this rounds half away
    // from zero. Example: 2.345 with 2 places gives digits "234500…" and pointAt 1; the digit at
    // index 3 is '5', so "234" becomes "235", returned as "2" and "35".
    const bool roundUp = digits.at(pointAt + places) >= QLatin1Char('5');
    digits.truncate(pointAt + places);
    if (roundUp) {
        // The carry runs right to left: each 9 becomes 0 until a digit below 9 takes the one.
        int i = int(digits.size()) - 1;
        for (; i >= 0; --i) {
            if (digits.at(i) == QLatin1Char('9')) {
                digits[i] = QLatin1Char('0');
            } else {
                digits[i] = QChar(digits.at(i).unicode() + 1);
                break;
            }
        }
        // Every digit was 9, so a leading 1 widens the integer part. For 9.996 with 2 places,
        // "999" becomes "1000" with pointAt 2, returned as "10" and "00".
        if (i < 0) {
            digits.prepend(QLatin1Char('1'));
            ++pointAt;
        }
    }
    QString integer = digits.left(pointAt);
    // Leading zeros are stripped, so a value below one yields an empty integer string. showNumber
    // reads that as "no digits left" when deciding what a leftmost '0' or '?' shows.
    while (integer.startsWith(QLatin1Char('0')))
        integer.remove(0, 1);
    return {integer, digits.mid(pointAt)};
}

} // namespace

CellFormat::CellFormat(const QString &code)
{
    // An empty or General code keeps the defaults: m_general true, Number kind and no sections, so
    // show() gives the bare number.
    const QString trimmed = code.trimmed();
    if (trimmed.isEmpty() || trimmed.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0)
        return;
    m_general = false;
    m_kind = celltext::formatKind(code);
    const QStringList sections = splitSections(code);
    // Date, time and date-time formats are not tokenized; only the seconds flag of their first
    // section is kept.
    if (m_kind != celltext::FormatKind::Number) {
        m_seconds = showsSeconds(sections.first());
        return;
    }
    // A fourth section is for text cells; numbers use at most three.
    for (int i = 0; i < sections.size() && i < 3; ++i)
        m_sections << parseSection(sections.at(i));
}

// Ids neither in the table nor in the East Asian ranges, 0 among them, give a General format.
CellFormat CellFormat::builtIn(int id)
{
    // A function-local static, built on the first call and only looked up afterwards.
    static const QHash<int, QString> codes{
        {1, QStringLiteral("0")},
        {2, QStringLiteral("0.00")},
        {3, QStringLiteral("#,##0")},
        {4, QStringLiteral("#,##0.00")},
        {5, QStringLiteral("#,##0;-#,##0")},
        {6, QStringLiteral("#,##0;-#,##0")},
        {7, QStringLiteral("#,##0.00;-#,##0.00")},
        {8, QStringLiteral("#,##0.00;-#,##0.00")},
        // A Turkish computer puts the percent sign first in the built-in formats.
        {9, QStringLiteral("%0")},
        {10, QStringLiteral("%0.00")},
        {11, QStringLiteral("0.00E+00")},
        {12, QStringLiteral("# ?/?")},
        {13, QStringLiteral("# ?\?/?\?")},
        {14, QStringLiteral("dd.mm.yyyy")},
        {15, QStringLiteral("d-mmm-yy")},
        {16, QStringLiteral("d-mmm")},
        {17, QStringLiteral("mmm-yy")},
        {18, QStringLiteral("h:mm AM/PM")},
        {19, QStringLiteral("h:mm:ss AM/PM")},
        {20, QStringLiteral("h:mm")},
        {21, QStringLiteral("h:mm:ss")},
        {22, QStringLiteral("dd.mm.yyyy hh:mm")},
        {37, QStringLiteral("#,##0 ;(#,##0)")},
        {38, QStringLiteral("#,##0 ;[Red](#,##0)")},
        {39, QStringLiteral("#,##0.00;(#,##0.00)")},
        {40, QStringLiteral("#,##0.00;[Red](#,##0.00)")},
        {41, QStringLiteral("_(* #,##0_);_(* (#,##0);_(* \"-\"_);_(@_)")},
        {42, QStringLiteral("_(* #,##0_);_(* (#,##0);_(* \"-\"_);_(@_)")},
        {43, QStringLiteral("_(* #,##0.00_);_(* (#,##0.00);_(* \"-\"??_);_(@_)")},
        {44, QStringLiteral("_(* #,##0.00_);_(* (#,##0.00);_(* \"-\"??_);_(@_)")},
        {45, QStringLiteral("mm:ss")},
        {46, QStringLiteral("[h]:mm:ss")},
        {47, QStringLiteral("mm:ss.0")},
        {48, QStringLiteral("##0.0E+0")},
    };
    // A known id is parsed through the ordinary constructor, just as the same code typed by a user
    // would be.
    if (codes.contains(id))
        return CellFormat(codes.value(id));
    // The East Asian date formats.
    if ((id >= 27 && id <= 36) || (id >= 50 && id <= 58))
        return CellFormat(QStringLiteral("dd.mm.yyyy"));
    return CellFormat();
}

bool CellFormat::isPercent() const
{
    // Only the first section counts; General and date formats have no sections and so are never
    // percent.
    return !m_sections.isEmpty() && m_sections.first().percents > 0;
}

CellFormat::Section CellFormat::parseSection(const QString &code)
{
    Section s;
    bool inFraction = false;
    // Adjacent literal pieces merge into one token, so a run such as " TL" reaches showNumber as a
    // single literal.
    const auto literal = [&](const QString &text) {
        if (!s.tokens.isEmpty() && s.tokens.last().type == Token::Type::Literal)
            s.tokens.last().text += text;
        else
            s.tokens.append({Token::Type::Literal, QChar(), text});
    };
    for (int i = 0; i < code.size(); ++i) {
        const QChar c = code.at(i);
        if (c == QLatin1Char('"')) {
            // The quoted text becomes a literal without its quotes.
            int end = int(code.indexOf(QLatin1Char('"'), i + 1));
            if (end < 0)
                end = int(code.size());
            literal(code.mid(i + 1, end - i - 1));
            i = end;
        } else if (c == QLatin1Char('\\')) {
            // A trailing backslash with nothing after it adds nothing.
            if (i + 1 < code.size())
                literal(code.mid(++i, 1));
        } else if (c == QLatin1Char('_')) {
            ++i;
            literal(QStringLiteral(" ")); // room as wide as the next character
        } else if (c == QLatin1Char('*')) {
            ++i; // repeated to fill the column: nothing in a text
        } else if (c == QLatin1Char('[')) {
            int end = int(code.indexOf(QLatin1Char(']'), i + 1));
            if (end < 0)
                end = int(code.size());
            const QString inside = code.mid(i + 1, end - i - 1);
            if (inside.startsWith(QLatin1Char('$'))) {
                // [$₺-41F]: a currency symbol and a locale.
                literal(inside.mid(1).section(QLatin1Char('-'), 0, 0));
            } else if (!inside.isEmpty() && QStringLiteral("<>=").contains(inside.at(0))) {
                s.shown = false; // a condition picks the section: too rare to follow
            }
            // Any other bracket, such as a colour like [Red], is dropped without a trace.
            i = end;
        } else if (isPlaceholder(c)) {
            s.tokens.append({Token::Type::Digit, c, QString()});
            s.hasDigits = true;
        } else if (c == QLatin1Char('.') && !inFraction) {
            s.tokens.append({Token::Type::DecimalPoint, QChar(), QString()});
            inFraction = true;
        } else if (c == QLatin1Char(',')) {
            // A comma right after a placeholder and followed, past any further commas, by another
            // placeholder turns on grouping, as in "#,##0". After a placeholder but not before
            // one, each comma divides by 1000. Anywhere else it is a literal comma.
            const bool afterDigit = !s.tokens.isEmpty() && s.tokens.last().type == Token::Type::Digit;
            int next = i + 1;
            while (next < code.size() && code.at(next) == QLatin1Char(','))
                ++next;
            if (afterDigit && !inFraction && next < code.size() && isPlaceholder(code.at(next))) {
                s.grouping = true;
            } else if (afterDigit) {
                s.scaleThousands += next - i; // "#,##0,," shows thousands of thousands
                i = next - 1;
            } else {
                literal(QStringLiteral(","));
            }
        } else if (c == QLatin1Char('%')) {
            // Each '%' multiplies by a hundred in showNumber and also stays in the text as a
            // literal.
            ++s.percents;
            literal(QStringLiteral("%"));
        } else if ((c == QLatin1Char('E') || c == QLatin1Char('e')) && i + 1 < code.size()
                   && (code.at(i + 1) == QLatin1Char('+') || code.at(i + 1) == QLatin1Char('-'))) {
            // Only the 'E' is read here; the sign and exponent digits still become tokens, but the
            // section is never rendered.
            s.shown = false; // scientific
        } else if (c == QLatin1Char('/') && s.hasDigits) {
            // A '/' after placeholders marks a fraction like "# ?/?"; before any placeholder it
            // stays a literal.
            s.shown = false; // a fraction
        } else if (c == QLatin1Char('@')) {
            // The text of a text cell: not in a number's section.
        } else if (code.mid(i, 7).compare(QLatin1String("General"), Qt::CaseInsensitive) == 0) {
            s.shown = false;
            // Skips the remaining six letters of "General".
            i += 6;
        } else {
            // Anything else, such as a space, '-' or '(', is shown as it stands.
            literal(QString(c));
        }
    }
    return s;
}

QString CellFormat::show(double value, bool date1904) const
{
    using celltext::FormatKind;
    // NaN and infinities show as empty text.
    if (!std::isfinite(value))
        return {};
    switch (m_kind) {
    case FormatKind::Date:
        return celltext::date(value, date1904, false);
    case FormatKind::DateTime: {
        const QString text = celltext::date(value, date1904, true);
        // Without seconds in the format, the last three characters of celltext's text are dropped.
        return m_seconds ? text : text.left(text.size() - 3);
    }
    case FormatKind::Time: {
        const QString text = celltext::time(value);
        return m_seconds ? text : text.left(text.size() - 3);
    }
    case FormatKind::Number:
        break;
    }
    // Magnitudes of 1e21 and above always show as the bare number, whatever the format.
    if (m_general || m_sections.isEmpty() || std::fabs(value) >= 1e21)
        return celltext::number(value);
    // With two sections a negative value uses the second; with three a zero uses the third;
    // otherwise the first applies and a negative value gets a leading '-'. For example,
    // "#,##0;(#,##0)" shows -1234 as "(1.234)".
    const Section *section = &m_sections.first();
    bool sign = value < 0;
    if (value < 0 && m_sections.size() >= 2) {
        section = &m_sections.at(1);
        sign = false; // the negative section writes its own sign, if any
    } else if (value == 0 && m_sections.size() >= 3) {
        section = &m_sections.at(2);
    }
    if (!section->shown)
        return celltext::number(value);
    return showNumber(*section, std::fabs(value), sign);
}

QString CellFormat::showNumber(const Section &section, double value, bool negativeSign) const
{
    // Percent and scaling apply before rounding. So "0%" turns 0.2 into 20, and "#,##0," shows
    // 1234567 as 1234.567 rounded to "1.235".
    value *= std::pow(100.0, section.percents);
    value /= std::pow(1000.0, section.scaleThousands);

    const QVector<Token> &tokens = section.tokens;
    // With no decimal point, point equals the token count: every token belongs to the integer part
    // and places stays 0.
    int point = int(tokens.size());
    for (int i = 0; i < tokens.size(); ++i) {
        if (tokens.at(i).type == Token::Type::DecimalPoint) {
            point = i;
            break;
        }
    }
    int places = 0;
    for (int i = point + 1; i < tokens.size(); ++i)
        places += tokens.at(i).type == Token::Type::Digit;
    const auto [integerDigits, fractionDigits] = roundedDigits(value, places);

    // The integer part, right to left: each placeholder takes one digit, the leftmost all that remain.
    int leftmostDigit = -1;
    for (int i = 0; i < point; ++i) {
        if (tokens.at(i).type == Token::Type::Digit) {
            leftmostDigit = i;
            break;
        }
    }
    QString integer;
    int next = int(integerDigits.size()) - 1;
    int placed = 0;
    // Every third digit placed is preceded by '.' when the section groups, so 1234567 becomes
    // "1.234.567". Zeros from '0' placeholders count as placed digits too.
    const auto put = [&](QChar digit) {
        if (section.grouping && placed > 0 && placed % 3 == 0)
            integer.prepend(QLatin1Char('.'));
        integer.prepend(digit);
        ++placed;
    };
    for (int i = point - 1; i >= 0; --i) {
        const Token &t = tokens.at(i);
        if (t.type == Token::Type::Literal) {
            integer.prepend(t.text);
            continue;
        }
        // The leftmost placeholder takes every digit still left, so "0" shows 12345 in full. With
        // none left, a '0' shows a zero, a '?' a space and a '#' nothing; "0000" shows 7 as
        // "0007".
        if (i == leftmostDigit) {
            const bool any = next >= 0;
            while (next >= 0)
                put(integerDigits.at(next--));
            if (!any && t.placeholder == QLatin1Char('0'))
                put(QLatin1Char('0'));
            else if (!any && t.placeholder == QLatin1Char('?'))
                integer.prepend(QLatin1Char(' '));
        } else if (next >= 0) {
            put(integerDigits.at(next--));
        } else if (t.placeholder == QLatin1Char('0')) {
            put(QLatin1Char('0'));
        } else if (t.placeholder == QLatin1Char('?')) {
            integer.prepend(QLatin1Char(' '));
        }
    }
    // Digits a format without integer placeholders ("\"Tutar\" .00") still shows.
    if (leftmostDigit < 0 && point < tokens.size())
        integer += integerDigits;

    // The fraction, left to right; trailing zeros of '#' placeholders are dropped, of '?' turned to spaces.
    QString fraction;
    if (point < tokens.size()) {
        // One rounded fraction digit per placeholder after the point; fractionDigits holds exactly
        // places digits, so the index stays in range.
        QVector<QChar> shown;
        int digit = 0;
        for (int i = point + 1; i < tokens.size(); ++i)
            if (tokens.at(i).type == Token::Type::Digit)
                shown << fractionDigits.at(digit++);
        int keep = int(shown.size());
        QVector<QChar> kinds;
        for (int i = point + 1; i < tokens.size(); ++i)
            if (tokens.at(i).type == Token::Type::Digit)
                kinds << tokens.at(i).placeholder;
        // Walks from the right and stops at the first nonzero digit or the first '0' placeholder.
        // A null QChar marks a dropped digit. So "0.0#" shows 1.5 as "1,5" and 1.25 as "1,25".
        while (keep > 0 && shown.at(keep - 1) == QLatin1Char('0') && kinds.at(keep - 1) != QLatin1Char('0')) {
            if (kinds.at(keep - 1) == QLatin1Char('?'))
                shown[keep - 1] = QLatin1Char(' ');
            else
                shown[keep - 1] = QChar();
            --keep;
        }
        // The fraction starts with ',' even when every digit was dropped, so "#.##" shows 3 as
        // "3,".
        fraction = QStringLiteral(",");
        digit = 0;
        for (int i = point + 1; i < tokens.size(); ++i) {
            const Token &t = tokens.at(i);
            if (t.type == Token::Type::Literal)
                fraction += t.text;
            else if (t.type == Token::Type::Digit && !shown.at(digit++).isNull())
                fraction += shown.at(digit - 1);
        }
    }

    QString text = integer + fraction;
    // A value that rounds to all zeros loses its minus sign: -0.004 with "0.00" shows "0,00", not
    // "-0,00".
    const bool zero = !std::any_of(integerDigits.begin(), integerDigits.end(), [](QChar c) { return c != QLatin1Char('0'); })
                      && !std::any_of(fractionDigits.begin(), fractionDigits.end(), [](QChar c) { return c != QLatin1Char('0'); });
    if (negativeSign && !zero)
        text.prepend(QLatin1Char('-'));
    // Trimming removes the spaces that '?' placeholders and '_' padding leave at either end.
    return text.trimmed();
}

} // namespace sheet

/*
 * Parses the format once into up to three sections. apply then picks a section for each number,
 * rounds it to that section's decimals and renders it with '.' grouping and a ',' point. The
 * number stays a decimal digit string throughout, so rounding is exact and no double is involved.
 * The constructor runs splitSections and then parseSection on each piece. apply runs roundDigits,
 * isZero and render.
 */
#include "DisplayFormat.h"

namespace ui {

namespace {

// A ';' inside quotes does not split. After two splits any further ';' stays in the third section:
// "a;b;c;d" gives "a", "b", "c;d". An unclosed quote keeps the rest whole.
QList<QStringView> splitSections(QStringView format)
{
    QList<QStringView> sections;
    QChar quote;
    qsizetype start = 0;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u';' && sections.size() < 2) {
            sections.append(format.mid(start, i - start));
            start = i + 1;
        }
    }
    sections.append(format.mid(start));
    return sections;
}

// A dot goes before each digit whose remaining count is a multiple of three: "1234567" gives
// "1.234.567".
QString groupThousands(const QString &digits)
{
    QString out;
    out.reserve(digits.size() + digits.size() / 3);
    for (qsizetype i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += u'.';
        out += digits[i];
    }
    return out;
}

} // namespace

bool isZero(const DigitString &number)
{
    // An empty digit string also counts as zero.
    for (QChar c : number.digits) {
        if (c != u'0')
            return false;
    }
    return true;
}

DigitString roundDigits(const DigitString &number, int places)
{
    if (number.scale <= places)
        return number;
    const qsizetype drop = number.scale - places;
    QString digits = number.digits;
    // Pads with zeros so that at least one digit is left after chopping. Example: "7" at scale 3
    // (0,007) rounded to 1 place pads to "007", chops to "0" and gives 0,0.
    if (digits.size() <= drop)
        digits.prepend(QString(drop - digits.size() + 1, u'0'));
    const bool up = digits[digits.size() - drop] >= u'5';
    digits.chop(drop);
    // The carry runs through trailing 9s. Example: "995" at scale 3 rounded to 2 places rounds up,
    // "99" carries to "00", and a leading 1 gives "100", which is 1,00.
    if (up) {
        qsizetype i = digits.size() - 1;
        for (; i >= 0 && digits[i] == u'9'; --i)
            digits[i] = u'0';
        if (i >= 0)
            digits[i] = QChar(digits[i].unicode() + 1);
        else
            digits.prepend(u'1');
    }
    return {number.negative, digits, places};
}

DisplayFormat::DisplayFormat(const QString &format)
{
    for (QStringView text : splitSections(format))
        m_sections.append(parseSection(text));
}

DisplayFormat::Section DisplayFormat::parseSection(QStringView text)
{
    Section s;
    s.empty = text.isEmpty();
    QString pending;
    bool afterPoint = false;
    int intPlaceholders = 0;
    // Counts from the first '0' to the point, '#'s after it included. "#0" gives minInt 1 and "0#"
    // gives 2.
    int intFromFirstZero = -1; // placeholders from the first '0' on

    // The first placeholder, point or comma ends the prefix; text collected before it becomes the
    // prefix.
    const auto startNumber = [&] {
        if (!s.hasNumber) {
            s.prefix = pending;
            pending.clear();
            s.hasNumber = true;
        }
    };
    // Text between placeholders is collected as innerInt or innerFrac. render puts it after all
    // the integer or fraction digits, not at its own place.
    const auto flushInner = [&] {
        if (s.hasNumber && !pending.isEmpty()) {
            (afterPoint ? s.innerFrac : s.innerInt) += pending;
            pending.clear();
        }
    };

    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\'' || c == u'"') {
            const qsizetype end = text.indexOf(c, i + 1);
            const qsizetype stop = end < 0 ? text.size() : end;
            pending += text.mid(i + 1, stop - i - 1);
            i = stop;
        } else if (c == u'0' || c == u'#') {
            startNumber();
            flushInner();
            if (afterPoint) {
                ++s.maxFrac;
                // minFrac follows the last '0', so "0.#0" keeps at least two decimals and at most
                // two.
                if (c == u'0')
                    s.minFrac = s.maxFrac;
            } else {
                ++intPlaceholders;
                if (c == u'0' && intFromFirstZero < 0)
                    intFromFirstZero = 0;
                if (intFromFirstZero >= 0)
                    ++intFromFirstZero;
            }
        } else if (c == u'.' && !afterPoint) {
            startNumber();
            flushInner();
            afterPoint = true;
        } else if (c == u',') {
            startNumber();
            s.grouping = true;
        } else {
            pending += c;
        }
    }
    if (s.hasNumber)
        s.suffix = pending;
    else
        s.prefix = pending;
    s.minInt = intFromFirstZero < 0 ? 0 : intFromFirstZero;
    return s;
}

QString DisplayFormat::render(const Section &section, const DigitString &magnitude, bool minus)
{
    if (!section.hasNumber)
        return section.prefix;
    // intLen can be negative. Digits "5" at scale 3 give no integer digits and the fraction "005".
    const qsizetype intLen = magnitude.digits.size() - magnitude.scale;
    QString intDigits = intLen > 0 ? magnitude.digits.left(intLen) : QString();
    QString fracDigits = magnitude.digits.right(magnitude.scale);
    if (intLen < 0)
        fracDigits.prepend(QString(-intLen, u'0'));

    // Leading zeros go, then minInt pads back. With minInt 0, a value of 0,5 renders as ",5".
    qsizetype lead = 0;
    while (lead < intDigits.size() && intDigits[lead] == u'0')
        ++lead;
    intDigits.remove(0, lead);
    if (intDigits.size() < section.minInt)
        intDigits.prepend(QString(section.minInt - intDigits.size(), u'0'));
    if (section.grouping)
        intDigits = groupThousands(intDigits);

    if (fracDigits.size() < section.maxFrac)
        fracDigits += QString(section.maxFrac - fracDigits.size(), u'0');
    // Trailing fraction zeros are trimmed, but not below minFrac.
    qsizetype keep = fracDigits.size();
    while (keep > section.minFrac && fracDigits[keep - 1] == u'0')
        --keep;
    fracDigits.truncate(keep);

    QString out = section.prefix;
    if (minus)
        out += u'-';
    out += intDigits;
    out += section.innerInt;
    // The ',' appears only when some fraction digit is left.
    if (!fracDigits.isEmpty()) {
        out += u',';
        out += fracDigits;
    }
    out += section.innerFrac;
    out += section.suffix;
    return out;
}

QString DisplayFormat::apply(const DigitString &number) const
{
    // splitSections always yields at least one section, so front exists even for an empty format.
    const Section &positive = m_sections.front();
    // The negative section is used only if it exists, is not empty and the number is not zero.
    // That section then supplies its own sign text.
    const bool negativeSection =
        number.negative && m_sections.size() >= 2 && !m_sections[1].empty && !isZero(number);
    const Section &chosen = negativeSection ? m_sections[1] : positive;

    DigitString magnitude = roundDigits(number, chosen.maxFrac);
    magnitude.negative = false;
    // Example: -0,004 under ",0.00" rounds to "000" at scale 2, so the result is "0,00" from the
    // zero or positive section.
    if (isZero(magnitude)) {
        // Whatever rounds to nothing is shown as a plain zero, never "-0,00".
        const bool zeroSection = m_sections.size() >= 3 && !m_sections[2].empty;
        return render(zeroSection ? m_sections[2] : positive, DigitString{false, QStringLiteral("0"), 0}, false);
    }
    // A '-' is added only when a negative number falls back to the positive section.
    return render(chosen, magnitude, number.negative && !negativeSection);
}

} // namespace ui

#include "XlsStyles.h"

#include "BiffStream.h"

namespace sheet {

namespace {

constexpr quint16 kFont = 0x0031;
constexpr quint16 kFormat = 0x041E;
constexpr quint16 kXf = 0x00E0;
constexpr quint16 kStyle = 0x0293;

constexpr quint16 kFirstUserFormat = 164;
constexpr quint16 kDateFormat = 164;
constexpr quint16 kDateTimeFormat = 165;
constexpr quint16 kBoldFont = 6; // font index 4 does not exist, so the sixth record is index 6

// Number formats every reader knows by index; no FORMAT record needed for them.
quint16 builtInFormat(const QString &code)
{
    static const struct {
        const char16_t *code;
        quint16 index;
    } kBuiltIn[] = {{u"General", 0}, {u"0", 1},     {u"0.00", 2},      {u"#,##0", 3},
                    {u"#,##0.00", 4}, {u"0%", 9},   {u"0.00%", 10},    {u"0.00E+00", 11},
                    {u"@", 49}};
    for (const auto &b : kBuiltIn) {
        if (code == QStringView(b.code))
            return b.index;
    }
    return 0xFFFF;
}

void writeFont(BiffStream &out, bool bold)
{
    out.begin(kFont);
    out.u16(200);              // height in twips: 10 pt
    // Not italic or struck out. Bit 0 is ignored by BIFF8 itself, but older readers take it as bold.
    out.u16(bold ? 0x0001 : 0);
    out.u16(0x7FFF);           // automatic colour
    out.u16(bold ? 700 : 400); // weight
    out.u16(0);                // neither super- nor subscript
    out.u8(0);                 // no underline
    out.u8(2);                 // family: swiss
    out.u8(0);                 // character set: the text is Unicode anyway
    out.u8(0);
    out.string(QStringLiteral("Arial"), true);
    out.end();
}

// usedAttributes: for a cell XF the attribute groups that differ from its style
// (bit 0 number format, bit 1 font, ...); for a style XF the groups it leaves alone.
void writeXf(BiffStream &out, quint16 font, quint16 format, bool style, quint8 usedAttributes)
{
    out.begin(kXf);
    out.u16(font);
    out.u16(format);
    // Locked; a style XF has no parent (0xFFF), a cell XF hangs off the Normal style XF 0.
    out.u16(style ? 0xFFF5 : 0x0001);
    out.u8(0x20); // general horizontal, bottom vertical alignment
    out.u8(0);    // no rotation
    out.u8(0);    // no indent, no shrinking
    out.u8(quint8(usedAttributes << 2));
    out.u32(0);      // no borders
    out.u32(0);      // no border colours, no fill
    out.u16(0x20C0); // fill colours: system foreground and background
    out.end();
}

} // namespace

XlsStyles::XlsStyles(const QStringList &numberFormats, int columns)
{
    m_userFormats.append({kDateFormat, QStringLiteral("dd.mm.yyyy")});
    m_userFormats.append({kDateTimeFormat, QStringLiteral("dd.mm.yyyy hh:mm:ss")});
    m_columnXf.fill(kGeneralXf, columns);
    for (int c = 0; c < columns && c < numberFormats.size(); ++c) {
        const QString &code = numberFormats.at(c);
        if (code.isEmpty())
            continue;
        quint16 format = builtInFormat(code);
        if (format == 0xFFFF) {
            format = 0;
            for (const Format &f : m_userFormats) {
                if (f.code == code)
                    format = f.index;
            }
            if (format == 0) {
                format = quint16(kFirstUserFormat + m_userFormats.size());
                m_userFormats.append({format, code});
            }
        }
        const int existing = int(m_numberXfFormats.indexOf(format));
        if (existing >= 0) {
            m_columnXf[c] = quint16(kFirstNumberXf + existing);
        } else {
            m_columnXf[c] = quint16(kFirstNumberXf + m_numberXfFormats.size());
            m_numberXfFormats.append(format);
        }
    }
}

void XlsStyles::write(BiffStream &out) const
{
    for (int i = 0; i < 5; ++i)
        writeFont(out, false);
    writeFont(out, true);

    for (const Format &f : m_userFormats) {
        out.begin(kFormat);
        out.u16(f.index);
        out.string(f.code);
        out.end();
    }

    // Style XFs 0-14: Normal, then the outline-level styles readers expect to find.
    writeXf(out, 0, 0, true, 0);
    for (int i = 1; i < 15; ++i)
        writeXf(out, i <= 2 ? 1 : (i <= 4 ? 2 : 0), 0, true, 0x3D);
    writeXf(out, 0, 0, false, 0);                      // 15: general cell
    writeXf(out, kBoldFont, 0, false, 0x02);           // 16: caption
    writeXf(out, 0, kDateFormat, false, 0x01);         // 17: date
    writeXf(out, 0, kDateTimeFormat, false, 0x01);     // 18: date and time
    for (const quint16 format : m_numberXfFormats)     // 19...: column number formats
        writeXf(out, 0, format, false, 0x01);

    out.begin(kStyle);
    out.u16(0x8000); // built-in style on XF 0
    out.u8(0);       // Normal
    out.u8(0xFF);    // no outline level
    out.end();
}

} // namespace sheet

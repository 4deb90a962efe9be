/*
 * Converts text to and from bytes in the supported encodings and splits text into lines.
 * decodeText picks the encoding from a leading mark, or else tries strict UTF-8 and falls back to
 * Windows-1254. encodeText writes the matching mark back. Windows-1254 uses kCp1254High in both
 * directions, and the reverse map is built once, on first use.
 */
#include "TextEncoding.h"

#include <QHash>
#include <QStringDecoder>
#include <QStringEncoder>

namespace ui {

namespace {

// Windows-1254 bytes 0x80..0xFF. Undefined bytes keep their own number.
constexpr char16_t kCp1254High[128] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x008E, 0x008F, // 88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x009E, 0x0178, // 98
    0x00A0, 0x00A1, 0x00A2, 0x00A3, 0x00A4, 0x00A5, 0x00A6, 0x00A7, // A0
    0x00A8, 0x00A9, 0x00AA, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x00AF, // A8
    0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x00B4, 0x00B5, 0x00B6, 0x00B7, // B0
    0x00B8, 0x00B9, 0x00BA, 0x00BB, 0x00BC, 0x00BD, 0x00BE, 0x00BF, // B8
    0x00C0, 0x00C1, 0x00C2, 0x00C3, 0x00C4, 0x00C5, 0x00C6, 0x00C7, // C0
    0x00C8, 0x00C9, 0x00CA, 0x00CB, 0x00CC, 0x00CD, 0x00CE, 0x00CF, // C8
    0x011E, 0x00D1, 0x00D2, 0x00D3, 0x00D4, 0x00D5, 0x00D6, 0x00D7, // D0
    0x00D8, 0x00D9, 0x00DA, 0x00DB, 0x00DC, 0x0130, 0x015E, 0x00DF, // D8
    0x00E0, 0x00E1, 0x00E2, 0x00E3, 0x00E4, 0x00E5, 0x00E6, 0x00E7, // E0
    0x00E8, 0x00E9, 0x00EA, 0x00EB, 0x00EC, 0x00ED, 0x00EE, 0x00EF, // E8
    0x011F, 0x00F1, 0x00F2, 0x00F3, 0x00F4, 0x00F5, 0x00F6, 0x00F7, // F0
    0x00F8, 0x00F9, 0x00FA, 0x00FB, 0x00FC, 0x0131, 0x015F, 0x00FF, // F8
};

const QHash<char16_t, char> &cp1254Reverse()
{
    // Built on the first call and kept for the life of the program. Only the 128 high bytes are in
    // it, because ASCII is handled before any lookup.
    static const QHash<char16_t, char> table = [] {
        QHash<char16_t, char> t;
        for (int i = 0; i < 128; ++i)
            t.insert(kCp1254High[i], char(0x80 + i));
        return t;
    }();
    return table;
}

// The caller has taken the byte order mark off already; the decoder must not
// take a second one.
QString decodeWith(QStringConverter::Encoding encoding, const QByteArray &bytes)
{
    // ConvertInitialBom keeps a second U+FEFF after the removed mark as a character, so it
    // survives a round trip.
    QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    return decoder(bytes);
}

QByteArray encodeWith(QStringConverter::Encoding encoding, const QString &text)
{
    QStringEncoder encoder(encoding, QStringConverter::Flag::Stateless);
    return encoder(text);
}

} // namespace

QStringList splitLines(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c != u'\r' && c != u'\n')
            continue;
        // For "a\r\nb\rc\n": the CR at 1 ends "a" and skips its LF, the CR at 4 ends "b", and the
        // LF at 6 ends "c". start is then 7, equal to the length, so no empty line follows.
        lines << text.mid(start, i - start);
        if (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    // Text after the last line end counts as a line, so "x" gives one line and an empty text gives
    // none.
    if (start < n)
        lines << text.mid(start);
    return lines;
}

QString decodeCp1254(const QByteArray &bytes)
{
    // Each byte becomes exactly one UTF-16 unit, so the length is known in advance and every
    // position gets filled.
    QString text(bytes.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        text[i] = QChar(b < 0x80 ? char16_t(b) : kCp1254High[b - 0x80]);
    }
    return text;
}

QByteArray encodeCp1254(const QString &text)
{
    const auto &reverse = cp1254Reverse();
    QByteArray bytes;
    bytes.reserve(text.size());
    for (QChar c : text) {
        if (c.unicode() < 0x80)
            bytes += char(c.unicode());
        else
            bytes += reverse.value(c.unicode(), '?');
    }
    return bytes;
}

DecodedText decodeText(const QByteArray &bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return {decodeWith(QStringConverter::Utf8, bytes.mid(3)), TextEncoding::Utf8Bom};
    if (bytes.startsWith("\xFF\xFE"))
        return {decodeWith(QStringConverter::Utf16LE, bytes.mid(2)), TextEncoding::Utf16LE};
    if (bytes.startsWith("\xFE\xFF"))
        return {decodeWith(QStringConverter::Utf16BE, bytes.mid(2)), TextEncoding::Utf16BE};

    // Without a mark the whole input is decoded strictly. Any invalid sequence sends all the bytes
    // to Windows-1254 instead.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8(bytes);
    if (!utf8.hasError())
        return {text, TextEncoding::Utf8};
    return {decodeCp1254(bytes), TextEncoding::Cp1254};
}

QByteArray encodeText(const QString &text, TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Utf8:
        return text.toUtf8();
    case TextEncoding::Utf8Bom:
        return "\xEF\xBB\xBF" + text.toUtf8();
    case TextEncoding::Utf16LE:
        return "\xFF\xFE" + encodeWith(QStringConverter::Utf16LE, text);
    case TextEncoding::Utf16BE:
        return "\xFE\xFF" + encodeWith(QStringConverter::Utf16BE, text);
    case TextEncoding::Cp1254:
        return encodeCp1254(text);
    }
    // Reached only for a value outside the enumerators, since every case returns.
    return text.toUtf8();
}

} // namespace ui

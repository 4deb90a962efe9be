/*
 * Passes each part's bytes, unit by unit, through a small state machine of XML markup that tracks
 * token length, tag nesting, attribute and namespace counts, and the XML declaration. On the first
 * call, take() has start() choose the unit width. For 8-bit data it then jumps over text runs with
 * memchr and hands markup bytes to step(); for UTF-16 it pairs bytes into units and carries a lone
 * byte across calls. A refusal from refuse() or tooLarge() stores the error, and take() keeps
 * returning false after that. declarationEnded() checks the declared encoding against the width
 * start() chose.
 */
#include "XmlGuard.h"
#include "ZipPackage.h"

#include <QRegularExpression>

#include <cstring>

namespace sheet {

namespace {

// Units of the XML declaration kept to read its encoding; a declaration is a line.
constexpr int kMaxDeclaration = 1024;

// Matches "UTF-16", "utf16" or "UTF-16LE" without regard to case. The whole name must match, so
// "utf-16x" fails.
bool isUtf16(const QString &encoding)
{
    static const QRegularExpression kUtf16(QStringLiteral("^utf-?16([-_]?(le|be))?$"),
                                           QRegularExpression::CaseInsensitiveOption);
    return kUtf16.match(encoding).hasMatch();
}

// Encodings that write every ASCII character as its one ASCII byte.
bool isAsciiBased(const QString &encoding)
{
    // Anchored at both ends: "ISO-8859-9", "latin1" and "windows-1254" match.
    static const QRegularExpression kAsciiBased(
        QStringLiteral("^(utf-?8|(us-)?ascii|iso[-_]?8859[-_]\\d{1,2}|(iso[-_]?)?latin[-_]?\\d|windows-125\\d|cp-?125\\d)$"),
        QRegularExpression::CaseInsensitiveOption);
    return kAsciiBased.match(encoding).hasMatch();
}

} // namespace

// Returning false lets callers write "return refuse(...)". take() stops at once when m_refusal is
// set, so the first refusal is the one kept; tooLarge does the same with the oversize error.
bool XmlGuard::refuse(const QString &detail)
{
    m_refusal = damagedPackage(QStringLiteral("%1: %2").arg(m_part, detail));
    return false;
}

bool XmlGuard::tooLarge(const QString &detail)
{
    m_refusal = oversizedPackage(QStringLiteral("%1: %2").arg(m_part, detail));
    return false;
}

// Tells the encoding from the first bytes as the XML reader does (byte order mark, or the
// "<" the document begins with); `skip` passes the byte order mark.
bool XmlGuard::start(const char *data, qint64 size, qint64 *skip)
{
    // Bytes past the end read as -1, so a first read shorter than four bytes matches no pattern
    // that needs them and falls through to one-byte units.
    const auto byte = [&](int i) { return i < size ? int(uchar(data[i])) : -1; };
    const int b0 = byte(0), b1 = byte(1), b2 = byte(2), b3 = byte(3);
    // UTF-32 patterns, with or without a byte order mark, are refused because the guard only
    // handles units of 1 and 2 bytes. They are checked before the UTF-16 marks, which share their
    // first two bytes.
    if ((b0 == 0xFF && b1 == 0xFE && b2 == 0 && b3 == 0) || (b0 == 0 && b1 == 0 && b2 == 0xFE && b3 == 0xFF)
        || (b0 == '<' && b1 == 0 && b2 == 0 && b3 == 0) || (b0 == 0 && b1 == 0 && b2 == 0 && b3 == '<'))
        return refuse(QStringLiteral("UTF-32"));
    // A UTF-8 mark keeps width 1 and is skipped. A UTF-16 mark sets width 2, and FE FF as the
    // first bytes means big-endian.
    if (b0 == 0xEF && b1 == 0xBB && b2 == 0xBF) {
        *skip = 3;
    } else if ((b0 == 0xFF && b1 == 0xFE) || (b0 == 0xFE && b1 == 0xFF)) {
        m_width = 2;
        m_bigEndian = b0 == 0xFE;
        *skip = 2;
    } else if ((b0 == '<' && b1 == 0) || (b0 == 0 && b1 == '<')) {
        m_width = 2;
        m_bigEndian = b0 == 0;
    }
    return true;
}

// Each call goes on where the last one stopped, so the part may arrive in chunks of any size.
bool XmlGuard::take(const char *data, qint64 size)
{
    if (m_refusal)
        return false;
    qint64 i = 0;
    if (!m_started) {
        m_started = true;
        if (!start(data, size, &i))
            return false;
    }
    if (m_width == 1) {
        while (i < size) {
            if (m_state == State::Text) {
                // Most bytes are text between tags: on to the next "<" at once.
                const void *open = std::memchr(data + i, '<', size_t(size - i));
                const qint64 end = open ? static_cast<const char *>(open) - data : size;
                // A text run counts toward both the token length and m_units. The second count
                // keeps a later '<' from being taken as the start of the declaration.
                m_length += end - i;
                m_units += end - i;
                // Checked once per run, so a text split over several reads is refused once the
                // running total passes kMaxToken.
                if (m_length > kMaxToken)
                    return tooLarge(QStringLiteral("a text of more than %1 bytes").arg(kMaxToken));
                i = end;
                if (i == size)
                    break;
            }
            // Each byte is one unit, including non-ASCII UTF-8 bytes inside markup; step() only
            // acts on ASCII values.
            if (!step(char16_t(uchar(data[i++]))))
                return false;
        }
        return true;
    }
    // UTF-16 bytes are paired into units, and an odd count leaves one byte in m_pendingByte for
    // the next call. For example, little-endian 3C 00 gives unit 0x003C, '<'.
    for (; i < size; ++i) {
        const int b = uchar(data[i]);
        if (m_pendingByte < 0) {
            m_pendingByte = b;
            continue;
        }
        const char16_t unit = m_bigEndian ? char16_t(m_pendingByte << 8 | b) : char16_t(b << 8 | m_pendingByte);
        m_pendingByte = -1;
        if (!step(unit))
            return false;
    }
    return true;
}

bool XmlGuard::step(char16_t c)
{
    // Every unit counts toward the current token, markup included. m_length is set to 1 at each
    // '<' and back to 0 when a token ends.
    if (++m_length > kMaxToken)
        return tooLarge(QStringLiteral("a token of more than %1 units").arg(kMaxToken));
    // Stops collecting at kMaxDeclaration units; declarationEnded then refuses a declaration that
    // filled the buffer.
    if (m_inDeclaration && m_declaration.size() < kMaxDeclaration)
        m_declaration += QChar(c);
    // Records whether this unit changed the state, which decides below whether the unit history is
    // cleared.
    const State before = m_state;
    bool ended = false;
    switch (m_state) {
    case State::Text:
        if (c == u'<') {
            m_state = State::Open;
            m_length = 1;
            // Only a '<' that is the part's very first unit can begin the XML declaration; a
            // skipped byte order mark is not counted.
            m_inDeclaration = m_units == 0;
            if (m_inDeclaration)
                m_declaration = QStringLiteral("<");
        }
        break;
    case State::Open:
        // The unit after '<' sets the token's kind. Anything other than '!' or '?' begins a start
        // or end tag, and that tag's counters are reset here.
        if (c == u'!') {
            m_state = State::Bang;
        } else if (c == u'?') {
            m_state = State::Instruction;
        } else {
            m_state = State::Tag;
            m_closing = c == u'/';
            m_attributes = 0;
            m_declarations = 0;
            m_name.clear();
            m_nameEnded = false;
        }
        break;
    case State::Bang:
        // Within a document only comments and CDATA sections begin with "<!".
        if (c == u'-')
            m_state = State::CommentOpen;
        else if (c == u'[')
            m_state = State::CData;
        else
            return refuse(QStringLiteral("document type declaration"));
        break;
    case State::CommentOpen:
        if (c != u'-')
            return refuse(QStringLiteral("\"<!-\" without a comment"));
        m_state = State::Comment;
        break;
    case State::Comment:
        // The history is cleared on entering a comment, so the dashes of "<!--" cannot be reused
        // and "<!-->" does not end the comment.
        ended = c == u'>' && m_prev1 == u'-' && m_prev2 == u'-';
        break;
    case State::CData:
        // After "<![" the rest of "CDATA[" is not checked; everything up to "]]>" counts as one
        // token.
        ended = c == u'>' && m_prev1 == u']' && m_prev2 == u']';
        break;
    case State::Instruction:
        // An instruction ends at "?>". If it began the part, its text goes to declarationEnded,
        // and a refusal there stops the part.
        ended = c == u'>' && m_prev1 == u'?';
        if (ended && m_inDeclaration && !declarationEnded())
            return false;
        break;
    case State::Tag:
        // A quote opens an attribute value. Inside it, '>' and '=' mean nothing until the same
        // quote comes back.
        if (c == u'"' || c == u'\'') {
            m_quote = c;
            m_state = State::Quoted;
        } else if (c == u'=') {
            // Each '=' outside quotes counts as one attribute of the tag.
            if (++m_attributes > kMaxAttributes)
                return tooLarge(QStringLiteral("a tag with more than %1 attributes").arg(kMaxAttributes));
            // "xmlns" or "xmlns:prefix" declares a namespace.
            if (m_name.startsWith(QLatin1String("xmlns")) && (m_name.size() == 5 || m_name.at(5) == u':')
                && m_inScope + ++m_declarations > kMaxNamespaces)
                return tooLarge(QStringLiteral("more than %1 namespace declarations in scope").arg(kMaxNamespaces));
        } else if (c == u'>') {
            // An end tag releases the declarations of the innermost open element. A start tag that
            // does not end in "/>" becomes open and adds its declarations to those in scope. A
            // self-closing tag's declarations count only while that tag is being read.
            if (m_closing) {
                if (!m_declared.empty()) {
                    m_inScope -= m_declared.back();
                    m_declared.pop_back();
                }
            } else if (m_prev1 != u'/') {
                // Depth is the number of open elements, so the 1001st nested start tag is refused.
                if (int(m_declared.size()) >= kMaxDepth)
                    return tooLarge(QStringLiteral("elements nested more than %1 deep").arg(kMaxDepth));
                m_declared.push_back(m_declarations);
                m_inScope += m_declarations;
            }
            ended = true;
        } else if (c == u' ' || c == u'\t' || c == u'\n' || c == u'\r') {
            // Whitespace ends the current name, and the next name character starts a new one. In
            // "<row xmlns=", m_name goes from "row" to "xmlns".
            m_nameEnded = true;
        } else {
            if (m_nameEnded) {
                m_name.clear();
                m_nameEnded = false;
            }
            // Six characters are enough to tell "xmlns" followed by ':' or '=' from a longer name
            // such as "xmlnsx".
            if (m_name.size() < 6)
                m_name += QChar(c);
        }
        break;
    case State::Quoted:
        // Closing a value also ends the name, so the next attribute name starts fresh even with no
        // space after the quote.
        if (c == m_quote) {
            m_state = State::Tag;
            m_nameEnded = true;
        }
        break;
    }
    ++m_units;
    // A finished token resets the length and the history, and the next unit is read as text.
    if (ended) {
        m_state = State::Text;
        m_length = 0;
        m_inDeclaration = false;
        m_prev1 = m_prev2 = 0;
    } else if (m_state != before && (m_state == State::Comment || m_state == State::CData || m_state == State::Instruction)) {
        // The closing "-->", "]]>" or "?>" is looked for only past the opening.
        m_prev1 = m_prev2 = 0;
    } else {
        // Keeps the last two units so that the closing "-->", "]]>", "?>" and "/>" can be
        // recognised.
        m_prev2 = m_prev1;
        m_prev1 = c;
    }
    return true;
}

// The reader decodes the rest of the part in the encoding the declaration names: only
// encodings in which the guard sees the same "<", ">" and quotes may follow.
bool XmlGuard::declarationEnded()
{
    // Runs at the "?>" of an instruction that began the part.
    m_inDeclaration = false;
    // Needs "<?xml" followed by whitespace, so "<?xml-stylesheet" and other instructions pass
    // untouched.
    if (!m_declaration.startsWith(QLatin1String("<?xml")) || m_declaration.size() < 6 || !m_declaration.at(5).isSpace())
        return true; // another processing instruction
    // A buffer at its bound means the declaration was cut short, and the encoding read from it
    // could be incomplete.
    if (m_declaration.size() >= kMaxDeclaration)
        return refuse(QStringLiteral("XML declaration of more than %1 characters").arg(kMaxDeclaration));
    // The backreference requires the same closing quote. A declaration without an encoding passes
    // and keeps the width start() chose.
    static const QRegularExpression kEncoding(QStringLiteral("\\sencoding\\s*=\\s*([\"'])([^\"']*)\\1"));
    const QRegularExpressionMatch m = kEncoding.match(m_declaration);
    if (!m.hasMatch())
        return true;
    const QString encoding = m.captured(2);
    // The declared name must agree with the width found from the first bytes: a part detected as
    // 8-bit that declares "UTF-16" is refused, and so is a UTF-16 part declaring "UTF-8".
    if (m_width == 2 ? !isUtf16(encoding) : !isAsciiBased(encoding))
        return refuse(QStringLiteral("encoding %1").arg(encoding));
    return true;
}

} // namespace sheet

/*
 * Keeps an ini file as its list of lines and scans them afresh for each lookup, so lines it does
 * not parse (comments, blanks, anything else) come back unchanged from text(). sectionLine finds
 * the first header whose name matches without regard to case. sectionEnd stops at the next header,
 * and keyLine searches only between the two. value, keys and setValue all build on these three.
 */
#include "IniDocument.h"

#include <algorithm>

namespace ui {

namespace {

bool sameName(const QString &a, const QString &b)
{
    // Case folding makes "ANIMSA" match "Animsa"; the dotless "ı" folds to
    // itself, so it never matches "i" or "I".
    return QString::compare(a, b, Qt::CaseInsensitive) == 0;
}

} // namespace

IniDocument::IniDocument(const DecodedText &decoded) : m_lines(splitLines(decoded.text)), m_encoding(decoded.encoding) {}

std::optional<QString> IniDocument::sectionName(const QString &line)
{
    const QString t = line.trimmed();
    if (!t.startsWith(u'['))
        return std::nullopt;
    const qsizetype close = t.indexOf(u']');
    if (close < 0)
        return std::nullopt;
    // "[ Genel ] x" gives "Genel": any text after the first ']' is ignored.
    return t.mid(1, close - 1).trimmed();
}

std::optional<IniDocument::Entry> IniDocument::entry(const QString &line)
{
    const QString t = line.trimmed();
    if (t.startsWith(u';') || t.startsWith(u'['))
        return std::nullopt;
    const qsizetype eq = t.indexOf(u'=');
    if (eq < 0)
        return std::nullopt;
    // Split at the first '=', so "a=b=c" has key "a" and value "b=c"; a line without '=' is no
    // entry.
    return Entry{t.left(eq).trimmed(), t.mid(eq + 1).trimmed()};
}

qsizetype IniDocument::sectionLine(const QString &section) const
{
    const QString wanted = section.trimmed();
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        const auto name = sectionName(m_lines[i]);
        // When a section is repeated, only its first header is found, and keys under the later
        // ones are never seen.
        if (name && sameName(*name, wanted))
            return i;
    }
    return -1;
}

qsizetype IniDocument::sectionEnd(qsizetype header) const
{
    qsizetype i = header + 1;
    while (i < m_lines.size() && !sectionName(m_lines[i]))
        ++i;
    return i;
}

qsizetype IniDocument::keyLine(const QString &section, const QString &key) const
{
    const qsizetype header = sectionLine(section);
    if (header < 0)
        return -1;
    const QString wanted = key.trimmed();
    const qsizetype end = sectionEnd(header);
    for (qsizetype i = header + 1; i < end; ++i) {
        const auto e = entry(m_lines[i]);
        // For a repeated key, the first one wins.
        if (e && sameName(e->key, wanted))
            return i;
    }
    return -1;
}

std::optional<QString> IniDocument::value(const QString &section, const QString &key) const
{
    const qsizetype line = keyLine(section, key);
    if (line < 0)
        return std::nullopt;
    // keyLine only returns lines that parse as entries, so the optional is always filled here.
    return entry(m_lines[line])->value;
}

QStringList IniDocument::keys(const QString &section) const
{
    QStringList result;
    const qsizetype header = sectionLine(section);
    if (header < 0)
        return result;
    const qsizetype end = sectionEnd(header);
    for (qsizetype i = header + 1; i < end; ++i) {
        const auto e = entry(m_lines[i]);
        if (!e)
            continue;
        // Keys that differ only in case are listed once, in the first spelling met.
        const bool seen = std::any_of(result.cbegin(), result.cend(),
                                      [&](const QString &k) { return sameName(k, e->key); });
        if (!seen)
            result.append(e->key);
    }
    return result;
}

void IniDocument::setValue(const QString &section, const QString &key, const QString &value)
{
    const qsizetype line = keyLine(section, key);
    if (line >= 0) {
        // Keep the key as the file spells it.
        m_lines[line] = entry(m_lines[line])->key + u'=' + value.trimmed();
        return;
    }
    const QString newLine = key.trimmed() + u'=' + value.trimmed();
    const qsizetype header = sectionLine(section);
    if (header < 0) {
        // A new section goes at the end of the file, with no blank line before it.
        m_lines.append(u'[' + section.trimmed() + u']');
        m_lines.append(newLine);
        return;
    }
    // After the section's last non-blank line, so blank separators stay below.
    qsizetype at = sectionEnd(header);
    // For example, with the header at 0, then "a=1", a blank line and the next header at 3, at
    // backs from 3 to 2 and the entry goes in before the blank line.
    while (at > header + 1 && m_lines[at - 1].trimmed().isEmpty())
        --at;
    m_lines.insert(at, newLine);
}

QString IniDocument::text() const
{
    QString out;
    for (const QString &line : m_lines) {
        out += line;
        out += QStringLiteral("\r\n");
    }
    return out;
}

} // namespace ui

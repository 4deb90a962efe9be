/*
 * Keeps a recent-value list in memory and moves it to and from its file. fromBytes and toBytes
 * convert between the file's bytes and the entries plus their encoding, leaving decoding, line
 * splitting and encoding to the TextEncoding functions. load, save and loadOrCreate add the file
 * access around them. accept only reorders the entries in memory and does not touch the file.
 */
#include "RecentList.h"

#include "Values.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <stdexcept>

namespace ui {

namespace {

bool hasByteOrderMark(const QByteArray &bytes)
{
    // These are the same three marks that decodeText checks. decodeText is asked to choose only
    // when one is present, because without a mark it would take valid UTF-8 as UTF-8 instead of
    // Windows-1254.
    return bytes.startsWith("\xEF\xBB\xBF") || bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF");
}

bool fitsCp1254(const QString &text)
{
    // A character the code page cannot hold is encoded as '?', so it does not decode back and the
    // comparison fails.
    return decodeCp1254(encodeCp1254(text)) == text;
}

} // namespace

bool RecentList::accept(const QString &value)
{
    if (value.isEmpty())
        return false;
    const QString folded = db::values::turkishFold(value);
    for (int i = 0; i < count(); ++i) {
        // Both sides are folded, so only the matching ignores case; a moved entry keeps its stored
        // spelling.
        if (db::values::turkishFold(m_entries.at(i)) != folded)
            continue;
        if (i == 0)
            return false;
        m_entries.move(i, 0);
        return true;
    }
    m_entries.prepend(value);
    return true;
}

RecentList RecentList::fromBytes(const QByteArray &bytes)
{
    RecentList list;
    if (hasByteOrderMark(bytes)) {
        const DecodedText decoded = decodeText(bytes);
        list.m_entries = splitLines(decoded.text);
        list.m_encoding = decoded.encoding;
    } else {
        list.m_entries = splitLines(decodeCp1254(bytes));
        list.m_encoding = TextEncoding::Cp1254;
    }
    return list;
}

QByteArray RecentList::toBytes() const
{
    QString text;
    for (const QString &entry : m_entries)
        text += entry + QStringLiteral("\r\n");
    TextEncoding encoding = m_encoding;
    // Only the default code page falls back to UTF-8 with a mark. A list read as UTF-8 or UTF-16
    // keeps its own encoding.
    if (encoding == TextEncoding::Cp1254 && !fitsCp1254(text))
        encoding = TextEncoding::Utf8Bom;
    return encodeText(text, encoding);
}

bool RecentList::load(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return false;
    *this = fromBytes(bytes);
    return true;
}

void RecentList::save(const QString &path) const
{
    const QByteArray bytes = toBytes();
    QFile file(path);
    const bool written = file.open(QIODevice::WriteOnly | QIODevice::Truncate)
                         && file.write(bytes) == bytes.size() && file.flush();
    if (!written)
        throw std::runtime_error(QStringLiteral("\"%1\" dosyası oluşturulamadı.")
                                     .arg(QDir::toNativeSeparators(path))
                                     .toStdString());
}

RecentList RecentList::loadOrCreate(const QString &path)
{
    RecentList list;
    // A failed load leaves the list untouched, so it is still empty here. An empty path skips the
    // file altogether.
    if (path.isEmpty() || list.load(path))
        return list;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // Truncate creates or empties the file; a failed open is ignored, so this function never
    // throws.
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    return list;
}

} // namespace ui

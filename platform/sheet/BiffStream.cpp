/*
 * Appends BIFF8 records to one growing byte buffer. begin writes the type and a zero length and
 * remembers where the record starts; end patches in the byte count since then, so records must not
 * nest. String writers choose one byte or UTF-16LE per character for the whole string.
 */
#include "BiffStream.h"

#include <stdexcept>

namespace sheet {

void BiffStream::begin(quint16 type)
{
    m_recordStart = m_data.size();
    le::put16(m_data, type);
    le::put16(m_data, 0);
}

void BiffStream::end()
{
    const int length = recordLength();
    if (length > kMaxRecordData)
        throw std::logic_error("BIFF record longer than 8224 bytes");
    // Offset +2 skips the 16-bit type to reach the length field.
    le::patch16(m_data, m_recordStart + 2, quint16(length));
}

void BiffStream::emptyRecord(quint16 type)
{
    begin(type);
    end();
}

bool BiffStream::needsWide(const QString &text)
{
    for (const QChar c : text) {
        // One character such as U+011F makes the whole string two bytes per character.
        if (c.unicode() > 0xFF)
            return true;
    }
    return false;
}

void BiffStream::chars(const QString &text, qsizetype from, qsizetype count, bool wide)
{
    const QChar *p = text.constData() + from;
    if (!wide) {
        const qsizetype at = m_data.size();
        m_data.resize(at + count);
        char *out = m_data.data() + at;
        for (qsizetype i = 0; i < count; ++i)
            out[i] = char(p[i].unicode());
        return;
    }
    const qsizetype at = m_data.size();
    m_data.resize(at + 2 * count);
    char *out = m_data.data() + at;
    for (qsizetype i = 0; i < count; ++i)
        qToLittleEndian(p[i].unicode(), out + 2 * i);
}

void BiffStream::string(const QString &text, bool shortLength)
{
    const bool wide = needsWide(text);
    if (shortLength)
        u8(quint8(text.size()));
    else
        u16(quint16(text.size()));
    // The flags byte tells readers which width chars wrote: 1 means UTF-16LE.
    u8(wide ? 1 : 0);
    chars(text, 0, text.size(), wide);
}

} // namespace sheet

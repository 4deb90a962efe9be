#include "SharedStrings.h"

#include "BiffStream.h"

#include <algorithm>

namespace sheet {

namespace {

constexpr quint16 kSst = 0x00FC;
constexpr quint16 kContinue = 0x003C;
constexpr quint16 kExtSst = 0x00FF;
constexpr int kStringHeader = 3; // 16-bit character count and the flags byte

struct Bucket {
    quint32 streamPos;
    quint16 recordOffset;
};

} // namespace

quint32 SharedStrings::add(const QString &text)
{
    ++m_references;
    const auto found = m_index.constFind(text);
    if (found != m_index.constEnd())
        return found.value();
    const quint32 index = quint32(m_strings.size());
    m_index.insert(text, index);
    m_strings.append(text);
    return index;
}

void SharedStrings::write(BiffStream &out) const
{
    constexpr int kMax = BiffStream::kMaxRecordData;
    // EXTSST points at every dsst-th string so readers can seek; at most 128 buckets.
    const int perBucket = std::max(8, int(m_strings.size()) / 128 + 1);
    QVector<Bucket> buckets;

    out.begin(kSst);
    out.u32(m_references);
    out.u32(quint32(m_strings.size()));
    for (int i = 0; i < m_strings.size(); ++i) {
        const QString &s = m_strings.at(i);
        const bool wide = BiffStream::needsWide(s);
        const int charSize = wide ? 2 : 1;
        // The header is never split, and goes with at least its first character.
        const int start = kStringHeader + (s.isEmpty() ? 0 : charSize);
        if (out.recordLength() + start > kMax) {
            out.end();
            out.begin(kContinue);
        }
        if (i % perBucket == 0)
            buckets.append({quint32(out.position()), quint16(out.position() - out.recordStart())});
        out.u16(quint16(s.size()));
        out.u8(wide ? 1 : 0);
        qsizetype done = 0;
        while (done < s.size()) {
            qsizetype room = (kMax - out.recordLength()) / charSize;
            if (room == 0) {
                // Characters go on in a CONTINUE record that repeats the flags byte.
                out.end();
                out.begin(kContinue);
                out.u8(wide ? 1 : 0);
                room = (kMax - 1) / charSize;
            }
            const qsizetype n = std::min(room, s.size() - done);
            out.chars(s, done, n, wide);
            done += n;
        }
    }
    out.end();

    out.begin(kExtSst);
    out.u16(quint16(perBucket));
    for (const Bucket &b : buckets) {
        out.u32(b.streamPos);
        out.u16(b.recordOffset);
        out.u16(0);
    }
    out.end();
}

} // namespace sheet

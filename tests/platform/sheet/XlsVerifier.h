/*
 * Reads the whole file into memory once, then the constructor runs readContainer and, if that
 * passes, splitRecords, in that order. readContainer builds the FAT from the header and DIFAT
 * sectors, follows the directory chain to the Workbook entry and fills workbook. splitRecords then
 * cuts workbook into records. The first failed check stops the work and leaves its message in
 * error, so workbook and records may be only partly filled. Callers check error before calling
 * sharedStrings or ofType, which read only records and never the file.
 */
#pragma once
// Reads an .xls file's compound-file container the way a strict reader does
// (header, DIFAT, FAT chains, directory) and splits its Workbook stream into
// BIFF records, so tests can look at what freexl does not expose: formats,
// fonts, record lengths, sheet offsets, the EXTSST index, and strings that
// run over more than one CONTINUE record (freexl 1.0 garbles those).

#include <QByteArray>
#include <QFile>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QtEndian>

namespace sheettest {

// Little-endian readers at a byte offset. Neither checks bounds, so the caller must keep at + 2
// (or at + 4) within b.
inline quint16 u16(const QByteArray &b, qsizetype at) { return qFromLittleEndian<quint16>(b.constData() + at); }
inline quint32 u32(const QByteArray &b, qsizetype at) { return qFromLittleEndian<quint32>(b.constData() + at); }

// One BIFF record as found in the Workbook stream.
struct Record {
    quint16 type = 0;
    qsizetype offset = 0; // of the record header in the stream
    // The payload only, without the 4-byte type/length header; its size is the header's length
    // field.
    QByteArray data;
};

class XlsVerifier
{
public:
    // Any failure ends up as text in error; the object is still built and can be inspected.
    explicit XlsVerifier(const QString &path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            error = QStringLiteral("cannot open");
            return;
        }
        m_file = file.readAll();
        // splitRecords needs a complete workbook, so it runs only when the container was read
        // without error.
        error = readContainer();
        if (error.isEmpty())
            error = splitRecords();
    }

    QString error;          // empty when the file is sound
    QByteArray workbook;    // the Workbook stream
    QVector<Record> records;
    // Counts from the header (offsets 44 and 72). bigTableContinuesOnNextSheet relies on
    // difatSectors being non-zero.
    quint32 fatSectors = 0;
    quint32 difatSectors = 0;

    // The shared strings rebuilt from SST and its CONTINUE records; `problem` says what was wrong.
    QStringList sharedStrings(QString *problem) const
    {
        // An SST record (0x00FC) starts the list and each CONTINUE (0x003C) right after it is
        // appended. The first other record after the SST ends the scan. A later SST would reset
        // the list.
        QVector<QByteArray> parts;
        for (const Record &r : records) {
            if (r.type == 0x00FC)
                parts = {r.data};
            else if (!parts.isEmpty() && r.type == 0x003C)
                parts.append(r.data);
            else if (!parts.isEmpty())
                break;
        }
        QStringList strings;
        if (parts.isEmpty()) {
            *problem = QStringLiteral("no SST");
            return strings;
        }
        int part = 0;
        // Skips the two 32-bit counts at the start of the SST. The loop runs for the unique count
        // at offset 4.
        qsizetype at = 8;
        const quint32 unique = u32(parts.first(), 4);
        for (quint32 i = 0; i < unique; ++i) {
            // A string that ended exactly at a record's end makes the next string start at byte 0
            // of the next CONTINUE. There is no width byte there, because a string header starts
            // the record.
            if (at == parts.at(part).size() && part + 1 < parts.size()) {
                ++part;
                at = 0;
            }
            // A string header is a 2-byte character count plus one option byte, and it may not be
            // split across records.
            if (at + 3 > parts.at(part).size()) {
                *problem = QStringLiteral("header of string %1 is split").arg(i);
                return strings;
            }
            qsizetype left = u16(parts.at(part), at);
            // Bit 0 of the option byte picks 2-byte UTF-16 units over 1-byte characters.
            bool wide = parts.at(part).at(at + 2) & 1;
            at += 3;
            QString s;
            while (left > 0) {
                // Character data runs on into the next CONTINUE, whose first byte restates the
                // width, so reading resumes at byte 1.
                if (at == parts.at(part).size()) {
                    if (++part == parts.size()) {
                        *problem = QStringLiteral("string %1 runs past the SST").arg(i);
                        return strings;
                    }
                    wide = parts.at(part).at(0) & 1; // each continuation restates the width
                    at = 1;
                }
                const QByteArray &d = parts.at(part);
                // Counts whole characters that fit in what is left. Example: 7 bytes left with
                // wide set gives 3 characters and 1 spare byte. On the next pass that byte gives n
                // = 0, which means a character is split.
                const qsizetype n = qMin(left, (d.size() - at) / (wide ? 2 : 1));
                if (n == 0) {
                    *problem = QStringLiteral("character of string %1 is split").arg(i);
                    return strings;
                }
                for (qsizetype k = 0; k < n; ++k)
                    s += wide ? QChar(u16(d, at + 2 * k)) : QChar(uchar(d.at(at + k)));
                at += n * (wide ? 2 : 1);
                left -= n;
            }
            strings.append(s);
        }
        return strings;
    }

    // Copies of all records of that type, in stream order; empty when none match.
    QVector<Record> ofType(quint16 type) const
    {
        QVector<Record> out;
        for (const Record &r : records) {
            if (r.type == type)
                out.append(r);
        }
        return out;
    }

private:
    // Special FAT entry values from the compound-file format.
    static constexpr quint32 kEndOfChain = 0xFFFFFFFE;
    static constexpr quint32 kFatSect = 0xFFFFFFFD;
    static constexpr quint32 kDifSect = 0xFFFFFFFC;

    // Sector s starts at (s + 1) * 512 because the first 512 bytes are the header. The count
    // leaves the header out.
    qsizetype sectorCount() const { return m_file.size() / 512 - 1; }
    QByteArray sector(quint32 s) const { return m_file.mid((qsizetype(s) + 1) * 512, 512); }

    // Follows FAT links from start and appends each sector to out, which is not cleared first. The
    // walk fails on a sector beyond the FAT or the file, and on any repeated sector, so a looping
    // chain cannot run forever.
    QString chain(quint32 start, QByteArray &out) const
    {
        QSet<quint32> seen;
        for (quint32 s = start; s != kEndOfChain;) {
            if (s >= quint32(m_fat.size()) || s >= sectorCount())
                return QStringLiteral("chain leaves the file at sector %1").arg(s);
            if (seen.contains(s))
                return QStringLiteral("chain loops at sector %1").arg(s);
            seen.insert(s);
            out += sector(s);
            s = m_fat.at(s);
        }
        return {};
    }

    QString readContainer()
    {
        if (m_file.size() < 512 || !m_file.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"))
            return QStringLiteral("no compound file signature");
        if (m_file.size() % 512 != 0)
            return QStringLiteral("file is not whole sectors");
        // Major version 3 at offset 26, byte order mark 0xFFFE at 28, and sector shift 9 at 30,
        // which gives the 512-byte sectors used throughout.
        if (u16(m_file, 26) != 3 || u16(m_file, 30) != 9 || u16(m_file, 28) != 0xFFFE)
            return QStringLiteral("not a version 3 little-endian header");
        fatSectors = u32(m_file, 44);
        difatSectors = u32(m_file, 72);
        QVector<quint32> fatIds;
        // The header holds up to 109 FAT sector ids from offset 76; 76 + 109 * 4 fills the 512
        // bytes.
        for (quint32 i = 0; i < qMin<quint32>(fatSectors, 109); ++i)
            fatIds.append(u32(m_file, 76 + 4 * i));
        // Offset 68 names the first DIFAT sector. Each DIFAT sector holds 127 ids, and its last 4
        // bytes (offset 508) link to the next one.
        quint32 next = u32(m_file, 68);
        for (quint32 d = 0; d < difatSectors; ++d) {
            if (next >= sectorCount())
                return QStringLiteral("DIFAT chain broken");
            const QByteArray s = sector(next);
            for (int i = 0; i < 127 && quint32(fatIds.size()) < fatSectors; ++i)
                fatIds.append(u32(s, 4 * i));
            next = u32(s, 508);
        }
        // With zero DIFAT sectors, the header field itself must already be end-of-chain.
        if (next != kEndOfChain)
            return QStringLiteral("DIFAT does not end in ENDOFCHAIN");
        if (quint32(fatIds.size()) != fatSectors)
            return QStringLiteral("DIFAT lists %1 of %2 FAT sectors").arg(fatIds.size()).arg(fatSectors);
        for (const quint32 id : fatIds) {
            if (id >= sectorCount())
                return QStringLiteral("FAT sector outside the file");
            const QByteArray s = sector(id);
            // 128 entries per FAT sector, so entry i of m_fat is the link out of sector i.
            for (int i = 0; i < 128; ++i)
                m_fat.append(u32(s, 4 * i));
        }
        for (const quint32 id : fatIds) {
            // value() returns 0 for an id past the FAT, so such an id also fails here.
            if (m_fat.value(id) != kFatSect)
                return QStringLiteral("FAT sector %1 not marked as such").arg(id);
        }
        QByteArray directory;
        // The directory chain starts at the sector named at header offset 48.
        if (QString e = chain(u32(m_file, 48), directory); !e.isEmpty())
            return QStringLiteral("directory: ") + e;
        // Directory entries are 128 bytes. Byte 66 is the object type, and the first entry must be
        // the root storage (5).
        if (directory.size() < 256 || directory.at(66) != 5)
            return QStringLiteral("no root entry");
        for (qsizetype at = 0; at + 128 <= directory.size(); at += 128) {
            // Names are UTF-16. The 16-bit length at offset 64 counts bytes including the
            // terminator, hence / 2 - 1; qMax keeps a zero length from going negative.
            const QString name = QString::fromUtf16(reinterpret_cast<const char16_t *>(directory.constData() + at),
                                                    qMax(0, u16(directory, at + 64) / 2 - 1));
            // Type 2 marks a stream. Only the first matching entry is used.
            if (name != QLatin1String("Workbook") || directory.at(at + 66) != 2)
                continue;
            const quint32 size = u32(directory, at + 120);
            // Streams below 4096 bytes are kept in the mini stream, which this reader does not
            // follow.
            if (size < 4096)
                return QStringLiteral("Workbook stream would belong in the mini stream");
            if (QString e = chain(u32(directory, at + 116), workbook); !e.isEmpty())
                return QStringLiteral("Workbook: ") + e;
            // The chain must hold exactly the sectors the size needs. Example: size 5000 needs
            // (5000 + 511) / 512 = 10 sectors, which is 5120 bytes.
            if (workbook.size() != (qsizetype(size) + 511) / 512 * 512)
                return QStringLiteral("Workbook chain has %1 bytes for a size of %2").arg(workbook.size()).arg(size);
            // Drops the padding of the last sector.
            workbook.truncate(size);
            return {};
        }
        return QStringLiteral("no Workbook stream");
    }

    // Records run back to back; trailing zero padding after the last EOF is allowed.
    QString splitRecords()
    {
        qsizetype at = 0;
        // BOF (0x0809) raises and EOF (0x000A) lowers this depth.
        int openSubstreams = 0;
        while (at + 4 <= workbook.size()) {
            Record r;
            r.type = u16(workbook, at);
            const quint16 length = u16(workbook, at + 2);
            // A zero type and length is taken as padding only outside every substream; inside one
            // it is kept as a record.
            if (r.type == 0 && length == 0 && openSubstreams == 0)
                break;
            // 8224 is the BIFF8 cap on a record's payload.
            if (length > 8224)
                return QStringLiteral("record 0x%1 at %2 is %3 bytes long").arg(r.type, 0, 16).arg(at).arg(length);
            if (at + 4 + length > workbook.size())
                return QStringLiteral("record at %1 runs past the stream").arg(at);
            r.offset = at;
            r.data = workbook.mid(at + 4, length);
            if (r.type == 0x0809)
                ++openSubstreams;
            if (r.type == 0x000A)
                --openSubstreams;
            records.append(r);
            at += 4 + length;
        }
        if (openSubstreams != 0)
            return QStringLiteral("BOF and EOF records do not pair up");
        return {};
    }

    // The whole file; sector() slices it.
    QByteArray m_file;
    // Next-sector links for every sector the FAT covers.
    QVector<quint32> m_fat;
};

} // namespace sheettest

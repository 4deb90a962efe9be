#include "CompoundFile.h"

#include "LittleEndian.h"

#include <QIODevice>

namespace sheet {

namespace {

constexpr int kSectorSize = 512;
constexpr int kEntriesPerFatSector = kSectorSize / 4;
constexpr int kHeaderDifatEntries = 109;
constexpr int kEntriesPerDifatSector = kEntriesPerFatSector - 1; // the last one chains on
constexpr int kDirEntrySize = 128;
// Streams shorter than this would belong in the mini stream; ours are padded up to it.
constexpr int kMiniStreamCutoff = 4096;

constexpr quint32 kDifSect = 0xFFFFFFFC;
constexpr quint32 kFatSect = 0xFFFFFFFD;
constexpr quint32 kEndOfChain = 0xFFFFFFFE;
constexpr quint32 kFreeSect = 0xFFFFFFFF;
constexpr quint32 kNoStream = 0xFFFFFFFF;

quint32 sectorsFor(qint64 bytes, qint64 perSector) { return quint32((bytes + perSector - 1) / perSector); }

// Where everything goes: stream sectors first, then the directory, the FAT and the DIFAT.
struct Layout {
    quint32 streamSectors = 0;
    quint32 directorySector = 0;
    quint32 firstFatSector = 0;
    quint32 fatSectors = 0;
    quint32 firstDifatSector = 0;
    quint32 difatSectors = 0;

    explicit Layout(qint64 streamBytes)
    {
        streamSectors = sectorsFor(streamBytes, kSectorSize);
        // The FAT covers its own sectors and the DIFAT's too; grow both until they cover everything.
        for (;;) {
            const quint32 total = streamSectors + 1 + fatSectors + difatSectors;
            const quint32 fat = sectorsFor(total, kEntriesPerFatSector);
            const quint32 difat =
                fat > kHeaderDifatEntries ? sectorsFor(fat - kHeaderDifatEntries, kEntriesPerDifatSector) : 0;
            if (fat == fatSectors && difat == difatSectors)
                break;
            fatSectors = fat;
            difatSectors = difat;
        }
        directorySector = streamSectors;
        firstFatSector = directorySector + 1;
        firstDifatSector = firstFatSector + fatSectors;
    }
};

void putName(QByteArray &entry, const QString &name)
{
    QByteArray utf16(64, '\0');
    const int chars = std::min<int>(int(name.size()), 31);
    for (int i = 0; i < chars; ++i)
        le::patch16(utf16, 2 * i, name.at(i).unicode());
    entry.append(utf16);
    le::put16(entry, quint16((chars + 1) * 2)); // with the terminating zero
}

QByteArray directoryEntry(const QString &name, quint8 type, quint32 child, quint32 start, quint32 size)
{
    QByteArray e;
    e.reserve(kDirEntrySize);
    putName(e, name);
    le::put8(e, type);
    le::put8(e, 1); // black: a tree of one node per level is a valid red-black tree
    le::put32(e, kNoStream); // left sibling
    le::put32(e, kNoStream); // right sibling
    le::put32(e, child);
    e.append(16, '\0'); // class id
    le::put32(e, 0);    // state bits
    e.append(16, '\0'); // creation and modification times
    le::put32(e, start);
    le::put64(e, size);
    return e;
}

QByteArray unusedDirectoryEntry()
{
    QByteArray e(kDirEntrySize, '\0');
    le::patch32(e, 68, kNoStream);
    le::patch32(e, 72, kNoStream);
    le::patch32(e, 76, kNoStream);
    return e;
}

QByteArray header(const Layout &layout)
{
    QByteArray h;
    h.reserve(kSectorSize);
    h.append("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    h.append(16, '\0');       // class id
    le::put16(h, 0x003E);     // minor version
    le::put16(h, 0x0003);     // major version 3: 512-byte sectors
    le::put16(h, 0xFFFE);     // little-endian
    le::put16(h, 9);          // sector size 2^9
    le::put16(h, 6);          // mini sector size 2^6
    h.append(6, '\0');
    le::put32(h, 0);          // directory sectors: always 0 in version 3
    le::put32(h, layout.fatSectors);
    le::put32(h, layout.directorySector);
    le::put32(h, 0);          // transactions are not used
    le::put32(h, kMiniStreamCutoff);
    le::put32(h, kEndOfChain); // no mini FAT
    le::put32(h, 0);
    le::put32(h, layout.difatSectors ? layout.firstDifatSector : kEndOfChain);
    le::put32(h, layout.difatSectors);
    for (quint32 i = 0; i < quint32(kHeaderDifatEntries); ++i)
        le::put32(h, i < layout.fatSectors ? layout.firstFatSector + i : kFreeSect);
    return h;
}

QByteArray fat(const Layout &layout)
{
    QByteArray f;
    f.reserve(qsizetype(layout.fatSectors) * kSectorSize);
    for (quint32 i = 0; i + 1 < layout.streamSectors; ++i)
        le::put32(f, i + 1);
    le::put32(f, kEndOfChain); // last stream sector
    le::put32(f, kEndOfChain); // the directory is one sector
    for (quint32 i = 0; i < layout.fatSectors; ++i)
        le::put32(f, kFatSect);
    for (quint32 i = 0; i < layout.difatSectors; ++i)
        le::put32(f, kDifSect);
    while (f.size() < qsizetype(layout.fatSectors) * kSectorSize)
        le::put32(f, kFreeSect);
    return f;
}

QByteArray difat(const Layout &layout)
{
    QByteArray d;
    quint32 fatIndex = kHeaderDifatEntries;
    for (quint32 s = 0; s < layout.difatSectors; ++s) {
        for (int i = 0; i < kEntriesPerDifatSector; ++i, ++fatIndex)
            le::put32(d, fatIndex < layout.fatSectors ? layout.firstFatSector + fatIndex : kFreeSect);
        le::put32(d, s + 1 < layout.difatSectors ? layout.firstDifatSector + s + 1 : kEndOfChain);
    }
    return d;
}

} // namespace

bool CompoundFile::write(QIODevice &out, const QString &streamName, QByteArray stream)
{
    const qint64 size = std::max<qint64>(stream.size(), kMiniStreamCutoff);
    const Layout layout(size);
    stream.resize(qsizetype(layout.streamSectors) * kSectorSize, '\0');

    QByteArray directory = directoryEntry(QStringLiteral("Root Entry"), 5, 1, kEndOfChain, 0);
    directory += directoryEntry(streamName, 2, kNoStream, 0, quint32(size));
    while (directory.size() < kSectorSize)
        directory += unusedDirectoryEntry();

    for (const QByteArray &part : {header(layout), stream, directory, fat(layout), difat(layout)}) {
        if (out.write(part) != part.size())
            return false;
    }
    return true;
}

} // namespace sheet

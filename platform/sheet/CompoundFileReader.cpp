/*
 * Parses a compound file held whole in memory. The constructor reads the header, gathers the FAT
 * sector numbers from the header's 109 slots and then the DIFAT chain, loads the FAT, walks the
 * directory chain into entries and, when the root entry has a size, loads the mini stream and mini
 * FAT. stream() then finds a stream entry by name and follows either the FAT over regular sectors
 * or the mini FAT over the mini stream, chosen by the entry's size against the header's cutoff.
 * chain() bounds every walk, so a looping or out-of-range table throws ReadError instead of
 * running on.
 */
#include "CompoundFileReader.h"

#include "LittleEndian.h"

namespace sheet {

namespace {

// Sector numbers above this are markers rather than sectors, and are refused wherever a real
// sector is expected.
constexpr quint32 kMaxRegularSector = 0xFFFFFFFA;
constexpr quint32 kEndOfChain = 0xFFFFFFFE;
constexpr quint32 kFreeSect = 0xFFFFFFFF;
constexpr int kHeaderDifatEntries = 109;
constexpr int kDirEntrySize = 128;

ReadError damaged(const QString &detail)
{
    return ReadError(QStringLiteral("Dosya bozuk ya da bir Excel 97-2003 çalışma kitabı değil."), detail);
}

} // namespace

CompoundFileReader::CompoundFileReader(QByteArray file) : m_file(std::move(file))
{
    // The 512 bytes checked here cover every header field read below, up to the last DIFAT slot at
    // offset 76 + 4 * 108.
    if (m_file.size() < 512 || !m_file.startsWith(QByteArrayLiteral("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1")))
        throw damaged(QStringLiteral("no compound file header"));
    const char *h = m_file.constData();
    m_sectorShift = le::get16(h + 30);
    m_miniSectorShift = le::get16(h + 32);
    if ((m_sectorShift != 9 && m_sectorShift != 12) || m_miniSectorShift != 6)
        throw damaged(QStringLiteral("sector shift %1, mini sector shift %2").arg(m_sectorShift).arg(m_miniSectorShift));
    m_miniCutoff = le::get32(h + 56);
    const qint64 sectorSize = qint64(1) << m_sectorShift;
    // The header fills the first sectorSize bytes, so sectors are counted after it, a partial last
    // one included: a 1536-byte file with 512-byte sectors gives (1536 - 512 + 511) / 512 = 2.
    const qint64 sectorCount = (m_file.size() - sectorSize + sectorSize - 1) / sectorSize;
    if (sectorCount <= 0)
        throw damaged(QStringLiteral("no sectors"));

    // The FAT's own sectors: 109 in the header, the rest in the DIFAT chain.
    const quint32 fatSectors = le::get32(h + 44);
    if (fatSectors > quint32(sectorCount))
        throw damaged(QStringLiteral("%1 FAT sectors in %2").arg(fatSectors).arg(sectorCount));
    QVector<quint32> fatSectorList;
    for (int i = 0; i < kHeaderDifatEntries && quint32(fatSectorList.size()) < fatSectors; ++i)
        fatSectorList << le::get32(h + 76 + 4 * i);
    quint32 difat = le::get32(h + 68);
    // Each DIFAT sector holds sectorSize / 4 - 1 FAT sector numbers, 127 for 512-byte sectors; its
    // last four bytes name the next DIFAT sector.
    const qint64 perDifat = sectorSize / 4 - 1;
    for (qint64 steps = 0; quint32(fatSectorList.size()) < fatSectors; ++steps) {
        // steps bounds the walk, so a DIFAT chain that loops back on itself throws instead of
        // spinning.
        if (difat > kMaxRegularSector || qint64(difat) >= sectorCount || steps > sectorCount)
            throw damaged(QStringLiteral("DIFAT chain"));
        const QByteArray data = sectorData(difat);
        for (qint64 i = 0; i < perDifat && quint32(fatSectorList.size()) < fatSectors; ++i)
            fatSectorList << le::get32(data.constData() + 4 * i);
        difat = le::get32(data.constData() + 4 * perDifat);
    }
    m_fat.reserve(qsizetype(fatSectors) * (sectorSize / 4));
    for (const quint32 s : std::as_const(fatSectorList)) {
        if (s > kMaxRegularSector || qint64(s) >= sectorCount)
            throw damaged(QStringLiteral("FAT sector %1").arg(s));
        const QByteArray data = sectorData(s);
        for (qint64 i = 0; i < sectorSize / 4; ++i)
            m_fat << le::get32(data.constData() + 4 * i);
    }
    if (m_fat.size() > sectorCount)
        m_fat.resize(sectorCount); // entries past the file's end name no sector

    // The directory.
    QByteArray directory;
    for (const quint32 s : chain(m_fat, le::get32(h + 48), sectorCount))
        directory += sectorData(s);
    for (qsizetype at = 0; at + kDirEntrySize <= directory.size(); at += kDirEntrySize) {
        const char *e = directory.constData() + at;
        Entry entry;
        entry.type = quint8(e[66]);
        // The stored length counts bytes, terminator included; capping it at 64 keeps reads inside
        // the name field, and a zero code unit ends the name early.
        const int nameBytes = std::min<int>(le::get16(e + 64), 64);
        for (int i = 0; i + 1 < nameBytes; i += 2) {
            const char16_t c = le::get16(e + i);
            if (c == 0)
                break;
            entry.name += QChar(c);
        }
        entry.start = le::get32(e + 116);
        // With 512-byte sectors only the low 32 bits are read, so the size's upper four bytes are
        // ignored.
        entry.size = m_sectorShift == 9 ? le::get32(e + 120) : le::get64(e + 120);
        m_entries << entry;
    }
    // Entry 0 must be the root storage (type 5); its start and size describe the mini stream.
    if (m_entries.isEmpty() || m_entries.first().type != 5)
        throw damaged(QStringLiteral("no root entry"));

    // The mini stream and its table, for the streams shorter than the cutoff.
    const Entry &root = m_entries.first();
    if (root.size > 0) {
        if (root.size > quint64(m_file.size()))
            throw damaged(QStringLiteral("mini stream of %1 bytes").arg(root.size));
        for (const quint32 s : chain(m_fat, root.start, sectorCount))
            m_miniStream += sectorData(s);
        if (quint64(m_miniStream.size()) < root.size)
            throw damaged(QStringLiteral("mini stream cut short"));
        m_miniStream.truncate(qsizetype(root.size));
        const quint32 miniFatStart = le::get32(h + 60);
        // An end-of-chain or free marker means no mini FAT; m_miniFat then stays empty, and any
        // mini stream chain that does not end at once throws in chain().
        if (miniFatStart != kEndOfChain && miniFatStart != kFreeSect) {
            for (const quint32 s : chain(m_fat, miniFatStart, sectorCount)) {
                const QByteArray data = sectorData(s);
                for (qint64 i = 0; i < sectorSize / 4; ++i)
                    m_miniFat << le::get32(data.constData() + 4 * i);
            }
        }
    }
}

QByteArray CompoundFileReader::sectorData(quint32 sector) const
{
    const qint64 size = qint64(1) << m_sectorShift;
    // The header takes the first sector's worth of bytes, so sector n starts at (n + 1) * size:
    // with 512-byte sectors, sector 0 is at 512.
    const qint64 at = (qint64(sector) + 1) * size;
    // The last sector may be cut short by a writer that does not pad it; what is missing reads as zeros.
    QByteArray data = at < m_file.size() ? m_file.mid(at, size) : QByteArray();
    data.resize(size, '\0');
    return data;
}

QVector<quint32> CompoundFileReader::chain(const QVector<quint32> &table, quint32 start, qint64 limit) const
{
    QVector<quint32> sectors;
    quint32 s = start;
    while (s != kEndOfChain) {
        // A walk ends only on end-of-chain; it throws on a sector past the table or the limit, or
        // once it has taken as many steps as the table has entries, where a cyclic chain ends up.
        if (s >= quint32(table.size()) || s >= quint64(limit) || sectors.size() >= table.size())
            throw damaged(QStringLiteral("sector chain through %1").arg(s));
        sectors << s;
        s = table.at(s);
    }
    return sectors;
}

const CompoundFileReader::Entry *CompoundFileReader::find(const QString &name) const
{
    // Only stream entries (type 2) match, and the first one with the name wins.
    for (const Entry &e : m_entries)
        if (e.type == 2 && e.name.compare(name, Qt::CaseInsensitive) == 0)
            return &e;
    return nullptr;
}

bool CompoundFileReader::has(const QString &name) const
{
    return find(name) != nullptr;
}

QByteArray CompoundFileReader::stream(const QString &name) const
{
    const Entry *e = find(name);
    if (!e)
        throw damaged(QStringLiteral("no %1 stream").arg(name));
    // A size beyond the whole file cannot be real and is refused before reserving that many bytes.
    if (e->size > quint64(m_file.size()))
        throw damaged(QStringLiteral("%1 stream of %2 bytes in a file of %3").arg(name).arg(e->size).arg(m_file.size()));
    QByteArray data;
    // Streams below the cutoff index 64-byte mini sectors through the mini FAT, limited to the
    // mini sectors the mini stream actually holds.
    if (e->size < m_miniCutoff) {
        const qint64 miniSize = qint64(1) << m_miniSectorShift;
        const qint64 miniSectors = m_miniStream.size() / miniSize;
        for (const quint32 s : chain(m_miniFat, e->start, miniSectors))
            data += m_miniStream.mid(qint64(s) * miniSize, miniSize);
    } else {
        data.reserve(qsizetype(e->size));
        for (const quint32 s : chain(m_fat, e->start, m_fat.size())) {
            data += sectorData(s);
            if (quint64(data.size()) >= e->size)
                break; // a chain longer than the stream: the rest is not the stream's
        }
    }
    if (quint64(data.size()) < e->size)
        throw damaged(QStringLiteral("%1 stream cut short").arg(name));
    // Chains cover whole sectors, so the last one's padding is cut back to the entry's size.
    data.truncate(qsizetype(e->size));
    return data;
}

} // namespace sheet

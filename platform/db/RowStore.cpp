/*
 * Keeps a table of rows as compact byte blocks instead of QVariant vectors. PackedRow encodes one
 * row as tagged cells in a byte buffer with each cell's end offset. Values it cannot pack (invalid
 * dates, non-local stamps, other types, out-of-range decimal scales) are held aside as QVariants
 * and referenced by number. RowStore::put copies a PackedRow into an arena block, and an index of
 * block pointers gives row order. decodeCell turns cells back into QVariants, aside values are
 * renumbered into the store and freed with their rows, and arena waste triggers compaction.
 */
#include "RowStore.h"
#include "Decimal.h"

#include <QDateTime>
#include <QtGlobal>

#include <algorithm>
#include <cstring>
#include <limits>

namespace db {

static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "packed rows are read with little-endian loads");

namespace {

// The type byte that starts every cell that is not NULL.
enum : unsigned char {
    TagFalse = 1,
    TagTrue,
    TagInt,       // QVariant int
    TagInt64,     // QVariant qint64
    TagDouble,
    TagDate,      // Julian day less kEpochDay
    TagTime,      // milliseconds since midnight
    TagDateTime,  // local time: milliseconds since kEpochDay's midnight
    TagUtf8,
    TagLatin1,
    TagUtf16,     // text that does not survive UTF-8 (an unpaired surrogate)
    TagNullText,  // a null QString, as opposed to an empty one
    TagBytes,
    TagNullBytes,
    TagAside,     // the number of a value kept aside
    // Any tag from 64 upward is a decimal whose scale is the tag less 64. An empty cell, with no
    // tag at all, is NULL.
    TagDecimal = 64, // plus the scale
};
// Decimal scales outside 0 to 191 cannot fit in a tag and are kept aside.
constexpr int kMaxPackedScale = 255 - TagDecimal;

constexpr qint64 kEpochDay = 2451545; // 1 January 2000
constexpr qint64 kMsPerDay = 86400000;
// Time stamps further than this from the epoch are kept aside (the milliseconds would overflow).
constexpr qint64 kMaxPackedDays = 100000000;

constexpr std::size_t kChunkSize = 256 * 1024;
// Blocks larger than a quarter chunk (64 KiB) get an allocation of their own rather than space in
// a chunk.
constexpr std::size_t kOwnChunkOver = kChunkSize / 4;

// Returns the fewest two's-complement bytes that hold v: 127 needs 1, 128 needs 2, -128 needs 1
// and 0 needs none, so a zero cell is only its tag.
int significantBytes(qint64 v)
{
    if (v == 0)
        return 0;
    for (int k = 1; k < 8; ++k) {
        const qint64 limit = qint64(1) << (8 * k - 1);
        if (v >= -limit && v < limit)
            return k;
    }
    return 8;
}

qint64 readSigned(const unsigned char *p, unsigned length)
{
    if (length == 0)
        return 0;
    quint64 u = 0;
    std::memcpy(&u, p, length);
    const unsigned shift = 64 - 8 * length;
    // Sign-extends the little-endian bytes by shifting them to the top and back, so a single byte
    // 0x80 becomes -128.
    return qint64(u << shift) >> shift;
}

quint32 readEnd(const unsigned char *ends, unsigned width, int i)
{
    // End offsets are 1, 2 or 4 bytes wide, chosen per block by the length of its cell data.
    switch (width) {
    case 1:
        return ends[i];
    case 2: {
        quint16 e;
        std::memcpy(&e, ends + 2 * i, 2);
        return e;
    }
    default: {
        quint32 e;
        std::memcpy(&e, ends + 4 * std::size_t(i), 4);
        return e;
    }
    }
}

void writeEnd(unsigned char *ends, unsigned width, int i, quint32 e)
{
    switch (width) {
    case 1:
        ends[i] = static_cast<unsigned char>(e);
        break;
    case 2: {
        const auto v = static_cast<quint16>(e);
        std::memcpy(ends + 2 * i, &v, 2);
        break;
    }
    default:
        std::memcpy(ends + 4 * std::size_t(i), &e, 4);
    }
}

// The parts of a stored block.
struct Block
{
    const unsigned char *ends;
    const unsigned char *cells;
    unsigned width;

    // A block is one width byte, then `columns` end offsets of that width, then the cells. Cell i
    // runs from the end of cell i-1 (or 0) to its own end.
    Block(const unsigned char *block, int columns)
        : ends(block + 1), cells(block + 1 + std::size_t(columns) * block[0]), width(block[0])
    {
    }
    quint32 end(int column) const { return readEnd(ends, width, column); }
    quint32 start(int column) const { return column == 0 ? 0 : end(column - 1); }
};

std::size_t blockLength(const unsigned char *block, int columns)
{
    const Block b(block, columns);
    // The last end offset is the total length of the cells; for example 3 columns, width 1 and 40
    // cell bytes give 1 + 3 + 40 = 44.
    return 1 + std::size_t(columns) * b.width + (columns == 0 ? 0 : b.end(columns - 1));
}

} // namespace

// A local time stamp costs microseconds to make (the C library is asked for the
// zone's offset), against nanoseconds for any other value. A grid paints the
// same cells over and over, so the time stamps made last are kept by value.
struct RowStore::StampCache
{
    static constexpr int kSize = 512;
    qint64 keys[kSize];
    QDateTime stamps[kSize];
    // The smallest qint64 marks an empty slot. Packed stamps stay within about 8.64e15 ms of the
    // epoch, so none can equal it.
    StampCache() { std::fill(std::begin(keys), std::end(keys), std::numeric_limits<qint64>::min()); }
};

QDateTime RowStore::stamp(qint64 ms) const
{
    if (!m_stamps)
        m_stamps = std::make_unique<StampCache>();
    // The top nine bits of a multiplicative hash of ms pick one of the 512 slots; a different
    // stamp already in the slot is overwritten.
    const auto slot = int((quint64(ms) * 0x9E3779B97F4A7C15ULL) >> 55) & (StampCache::kSize - 1);
    if (m_stamps->keys[slot] != ms) {
        qint64 day = ms / kMsPerDay;
        qint64 rest = ms % kMsPerDay;
        // This is floor division: ms = -1 gives day 0 and rest -1, which is corrected to day -1 at
        // 86399999 ms, the last millisecond of 31 December 1999.
        if (rest < 0) {
            rest += kMsPerDay;
            --day;
        }
        m_stamps->stamps[slot] = QDateTime(QDate::fromJulianDay(day + kEpochDay), QTime::fromMSecsSinceStartOfDay(int(rest)));
        m_stamps->keys[slot] = ms;
    }
    return m_stamps->stamps[slot];
}

QVariant RowStore::decodeCell(const unsigned char *cell, quint32 length) const
{
    // A zero-length cell is NULL and decodes to an invalid QVariant.
    if (length == 0)
        return {};
    const unsigned char tag = cell[0];
    const unsigned char *p = cell + 1;
    const unsigned n = length - 1;
    const auto *chars = reinterpret_cast<const char *>(p);
    switch (tag) {
    case TagFalse:
        return QVariant(false);
    case TagTrue:
        return QVariant(true);
    case TagInt:
        return QVariant(int(readSigned(p, n)));
    case TagInt64:
        return QVariant(qlonglong(readSigned(p, n)));
    case TagDouble: {
        double d;
        std::memcpy(&d, p, sizeof d);
        return QVariant(d);
    }
    case TagDate:
        return QVariant(QDate::fromJulianDay(readSigned(p, n) + kEpochDay));
    case TagTime:
        return QVariant(QTime::fromMSecsSinceStartOfDay(int(readSigned(p, n))));
    case TagDateTime:
        return QVariant(stamp(readSigned(p, n)));
    case TagUtf8:
        return QVariant(QString::fromUtf8(chars, qsizetype(n)));
    case TagLatin1:
        return QVariant(QString::fromLatin1(chars, qsizetype(n)));
    // The payload is the raw UTF-16 units, n / 2 of them. They are copied back unchanged, so an
    // unpaired surrogate survives.
    case TagUtf16: {
        QString s(qsizetype(n / 2), Qt::Uninitialized);
        std::memcpy(s.data(), p, n);
        return QVariant(s);
    }
    case TagNullText:
        return QVariant(QString());
    case TagBytes:
        return QVariant(QByteArray(chars, qsizetype(n)));
    case TagNullBytes:
        return QVariant(QByteArray());
    case TagAside: {
        quint32 number;
        std::memcpy(&number, p, sizeof number);
        // In a store, the number indexes the store's own m_aside, because store() rewrites each
        // PackedRow number when the row is copied in.
        return m_aside[number];
    }
    default:
        return QVariant::fromValue(Decimal(readSigned(p, n), tag - TagDecimal));
    }
}

// ---------------------------------------------------------------- PackedRow

void PackedRow::clear()
{
    m_data.clear();
    m_ends.clear();
    m_aside.clear();
    m_asideCells.clear();
}

unsigned char *PackedRow::startCell(unsigned char tag, std::size_t payload)
{
    // The returned pointer is valid only until m_data grows again, so each caller fills its
    // payload before the next append.
    const std::size_t at = m_data.size();
    m_data.resize(at + 1 + payload);
    m_data[at] = tag;
    return m_data.data() + at + 1;
}

void PackedRow::appendSigned(unsigned char tag, qint64 value)
{
    const int k = significantBytes(value);
    unsigned char *p = startCell(tag, std::size_t(k));
    for (int i = 0; i < k; ++i)
        p[i] = static_cast<unsigned char>(quint64(value) >> (8 * i));
    endCell();
}

void PackedRow::appendAside(const QVariant &value)
{
    unsigned char *p = startCell(TagAside, sizeof(quint32));
    // This number is the PackedRow's own. The payload's offset is remembered in m_asideCells so
    // that store() can overwrite it with the store's number.
    const auto number = quint32(m_aside.size());
    std::memcpy(p, &number, sizeof number);
    m_asideCells.push_back(quint32(p - m_data.data()));
    m_aside.push_back(value);
    endCell();
}

void PackedRow::appendNull()
{
    // A NULL adds no bytes, leaving a cell whose start equals its end.
    endCell();
}

void PackedRow::appendBool(bool value)
{
    startCell(value ? TagTrue : TagFalse, 0);
    endCell();
}

void PackedRow::appendInt64(qint64 value)
{
    appendSigned(TagInt64, value);
}

void PackedRow::appendDecimal(qint64 units, int scale)
{
    if (scale < 0 || scale > kMaxPackedScale) {
        appendAside(QVariant::fromValue(Decimal(units, scale)));
        return;
    }
    appendSigned(static_cast<unsigned char>(TagDecimal + scale), units);
}

void PackedRow::appendDouble(double value)
{
    std::memcpy(startCell(TagDouble, sizeof value), &value, sizeof value);
    endCell();
}

void PackedRow::appendDate(QDate date)
{
    // An invalid date has no Julian day to pack, so it is kept aside as it is.
    if (!date.isValid()) {
        appendAside(QVariant(date));
        return;
    }
    appendSigned(TagDate, date.toJulianDay() - kEpochDay);
}

void PackedRow::appendTime(QTime time)
{
    if (!time.isValid()) {
        appendAside(QVariant(time));
        return;
    }
    appendSigned(TagTime, time.msecsSinceStartOfDay());
}

void PackedRow::appendDateTime(QDate date, QTime time)
{
    const qint64 day = date.isValid() ? date.toJulianDay() - kEpochDay : 0;
    // A stamp goes aside when either part is invalid or it lies beyond 100 million days from the
    // epoch either way.
    if (!date.isValid() || !time.isValid() || day > kMaxPackedDays || day < -kMaxPackedDays) {
        appendAside(QVariant(QDateTime(date, time)));
        return;
    }
    appendSigned(TagDateTime, day * kMsPerDay + time.msecsSinceStartOfDay());
}

void PackedRow::appendText(const char *data, qsizetype length, bool utf8)
{
    // A null pointer means a null string, which is distinct from empty text. Otherwise the bytes
    // are stored as given, tagged by the `utf8` flag, without being checked.
    if (!data) {
        startCell(TagNullText, 0);
        endCell();
        return;
    }
    unsigned char *p = startCell(utf8 ? TagUtf8 : TagLatin1, std::size_t(length));
    if (length > 0)
        std::memcpy(p, data, std::size_t(length));
    endCell();
}

void PackedRow::appendText(const QString &text)
{
    if (text.isNull()) {
        startCell(TagNullText, 0);
        endCell();
        return;
    }
    // UTF-8 by hand: one pass, no temporary, and an unpaired surrogate (which
    // UTF-8 cannot carry) is noticed on the way.
    const qsizetype n = text.size();
    const auto *u = reinterpret_cast<const char16_t *>(text.utf16());
    const std::size_t at = m_data.size();
    // Three bytes per UTF-16 unit is the most needed: a BMP character takes at most three, and a
    // surrogate pair takes four for two units.
    unsigned char *out = startCell(TagUtf8, std::size_t(n) * 3);
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = u[i];
        if (c < 0x80) {
            *out++ = static_cast<unsigned char>(c);
        } else if (c < 0x800) {
            *out++ = static_cast<unsigned char>(0xC0 | (c >> 6));
            *out++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
        } else if (QChar::isSurrogate(c)) {
            // The partial UTF-8 cell is cut off and the whole text is stored as raw UTF-16
            // instead.
            if (!QChar::isHighSurrogate(c) || i + 1 >= n || !QChar::isLowSurrogate(u[i + 1])) {
                m_data.resize(at);
                std::memcpy(startCell(TagUtf16, std::size_t(n) * 2), u, std::size_t(n) * 2);
                endCell();
                return;
            }
            const char32_t cp = QChar::surrogateToUcs4(c, u[++i]);
            *out++ = static_cast<unsigned char>(0xF0 | (cp >> 18));
            *out++ = static_cast<unsigned char>(0x80 | ((cp >> 12) & 0x3F));
            *out++ = static_cast<unsigned char>(0x80 | ((cp >> 6) & 0x3F));
            *out++ = static_cast<unsigned char>(0x80 | (cp & 0x3F));
        } else {
            *out++ = static_cast<unsigned char>(0xE0 | (c >> 12));
            *out++ = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
            *out++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
        }
    }
    // Shrinks the reserved space to what was written; for example "é" reserved 3 bytes and used 2.
    m_data.resize(std::size_t(out - m_data.data()));
    endCell();
}

void PackedRow::appendBytes(const char *data, qsizetype length)
{
    if (!data) {
        startCell(TagNullBytes, 0);
        endCell();
        return;
    }
    unsigned char *p = startCell(TagBytes, std::size_t(length));
    if (length > 0)
        std::memcpy(p, data, std::size_t(length));
    endCell();
}

void PackedRow::append(const QVariant &value)
{
    if (!value.isValid()) {
        appendNull();
        return;
    }
    switch (value.typeId()) {
    case QMetaType::QString:
        appendText(*static_cast<const QString *>(value.constData()));
        return;
    case QMetaType::LongLong:
        appendSigned(TagInt64, value.toLongLong());
        return;
    case QMetaType::Int:
        appendSigned(TagInt, value.toInt());
        return;
    case QMetaType::Bool:
        appendBool(value.toBool());
        return;
    case QMetaType::Double:
        appendDouble(value.toDouble());
        return;
    case QMetaType::QDate:
        appendDate(value.toDate());
        return;
    case QMetaType::QTime:
        appendTime(value.toTime());
        return;
    case QMetaType::QDateTime: {
        const auto &dt = *static_cast<const QDateTime *>(value.constData());
        // Only valid local-time stamps are packed, as date and time. UTC, offset and zone stamps
        // go aside so that their time spec is kept.
        if (dt.timeSpec() == Qt::LocalTime && dt.isValid())
            appendDateTime(dt.date(), dt.time());
        else
            appendAside(value);
        return;
    }
    case QMetaType::QByteArray: {
        const auto &bytes = *static_cast<const QByteArray *>(value.constData());
        // A null QByteArray is passed as a null pointer so that it stays null rather than becoming
        // empty.
        appendBytes(bytes.isNull() ? nullptr : bytes.constData(), bytes.size());
        return;
    }
    default:
        // Decimal is a user type, so it is recognised by its id here; any other type goes aside.
        if (value.userType() == qMetaTypeId<Decimal>()) {
            const auto &d = *static_cast<const Decimal *>(value.constData());
            appendDecimal(d.units(), d.scale());
        } else {
            appendAside(value);
        }
    }
}

// ---------------------------------------------------------------- RowStore

unsigned char *RowStore::Arena::take(std::size_t length)
{
    // handedOut counts every byte ever given out, so waste is handedOut less the live bytes.
    handedOut += length;
    if (length > kOwnChunkOver) {
        chunks.push_back({std::unique_ptr<unsigned char[]>(new unsigned char[length]), length});
        allocated += length;
        return chunks.back().data.get();
    }
    // The rest of the current chunk is left unused. It counts in `allocated` but not in handedOut,
    // so it never triggers compaction.
    if (length > room) {
        chunks.push_back({std::unique_ptr<unsigned char[]>(new unsigned char[kChunkSize]), kChunkSize});
        allocated += kChunkSize;
        free = chunks.back().data.get();
        room = kChunkSize;
    }
    unsigned char *p = free;
    free += length;
    room -= length;
    return p;
}

RowStore::RowStore(int columnCount) : m_columns(columnCount) {}

RowStore::~RowStore() = default;

void RowStore::reset(int columnCount)
{
    m_columns = columnCount;
    // Swapping with empty vectors releases their capacity. Replacing the arena frees every chunk,
    // which is why the index goes with it.
    std::vector<unsigned char *>().swap(m_index);
    m_arena = Arena();
    m_liveBytes = 0;
    std::vector<QVariant>().swap(m_aside);
    std::vector<quint32>().swap(m_asideFree);
    m_asideUsed = 0;
}

QVariant RowStore::value(int row, int column) const
{
    // Out-of-range rows or columns read as NULL here and in isNull.
    if (row < 0 || row >= rowCount() || column < 0 || column >= m_columns)
        return {};
    const Block b(m_index[std::size_t(row)], m_columns);
    const quint32 start = b.start(column);
    return decodeCell(b.cells + start, b.end(column) - start);
}

bool RowStore::isNull(int row, int column) const
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= m_columns)
        return true;
    const Block b(m_index[std::size_t(row)], m_columns);
    return b.start(column) == b.end(column);
}

Row RowStore::row(int row) const
{
    // Unlike value(), this has no range check, so `row` must be a valid row index. Empty cells
    // stay invalid QVariants.
    Row values(m_columns);
    const Block b(m_index[std::size_t(row)], m_columns);
    quint32 start = 0;
    for (int i = 0; i < m_columns; ++i) {
        const quint32 end = b.end(i);
        if (end != start)
            values[i] = decodeCell(b.cells + start, end - start);
        start = end;
    }
    return values;
}

// Writes `values` as a block at `into`, which has room for it.
unsigned char *RowStore::store(const PackedRow &values, unsigned char *into, unsigned width, std::size_t dataLength)
{
    const int given = values.size();
    into[0] = static_cast<unsigned char>(width);
    unsigned char *ends = into + 1;
    for (int i = 0; i < m_columns; ++i)
        writeEnd(ends, width, i, i < given ? values.m_ends[std::size_t(i)] : quint32(dataLength));
    unsigned char *cells = ends + std::size_t(m_columns) * width;
    if (dataLength > 0)
        std::memcpy(cells, values.m_data.data(), dataLength);
    for (std::size_t j = 0; j < values.m_asideCells.size(); ++j) {
        const quint32 at = values.m_asideCells[j];
        // Aside cells of columns cut off past m_columns lie at or beyond dataLength. m_asideCells
        // is in ascending order, so the loop stops at the first of them.
        if (at >= dataLength)
            break;
        quint32 number;
        // Freed numbers are reused before m_aside grows, and the copied cell's number is replaced
        // by the store's.
        if (m_asideFree.empty()) {
            number = quint32(m_aside.size());
            m_aside.push_back(values.m_aside[j]);
        } else {
            number = m_asideFree.back();
            m_asideFree.pop_back();
            m_aside[number] = values.m_aside[j];
        }
        ++m_asideUsed;
        std::memcpy(cells + at, &number, sizeof number);
    }
    return into;
}

void RowStore::put(std::size_t at, bool inserting, const PackedRow &values)
{
    const int given = values.size();
    const std::size_t dataLength = m_columns == 0 || given == 0 ? 0 : values.m_ends[std::size_t(std::min(given, m_columns) - 1)];
    // Example: 3 columns with 300 bytes of cells need 2-byte ends, so the block is 1 + 6 + 300 =
    // 307 bytes.
    const unsigned width = dataLength <= 0xFF ? 1 : dataLength <= 0xFFFF ? 2 : 4;
    const std::size_t length = 1 + std::size_t(m_columns) * width + dataLength;
    if (!inserting) {
        unsigned char *old = m_index[at];
        const std::size_t oldLength = blockLength(old, m_columns);
        // The old block's aside values are released before store() takes new numbers, so those
        // numbers can be reused at once.
        releaseAside(old);
        m_liveBytes -= oldLength;
        // A new block that fits is written over the old one; otherwise the old block's bytes
        // become waste in the arena.
        m_index[at] = store(values, length <= oldLength ? old : m_arena.take(length), width, dataLength);
    } else {
        m_index.insert(m_index.begin() + std::ptrdiff_t(at), store(values, m_arena.take(length), width, dataLength));
    }
    m_liveBytes += length;
    compactIfWasteful();
}

void RowStore::append(const PackedRow &values)
{
    put(m_index.size(), true, values);
}

void RowStore::append(const Row &values)
{
    insert(rowCount(), values);
}

void RowStore::insert(int at, const Row &values)
{
    m_scratch.clear();
    for (const QVariant &v : values)
        m_scratch.append(v);
    put(std::size_t(at), true, m_scratch);
}

void RowStore::replace(int at, const Row &values)
{
    m_scratch.clear();
    for (const QVariant &v : values)
        m_scratch.append(v);
    put(std::size_t(at), false, m_scratch);
}

void RowStore::remove(int at)
{
    // The removed block's bytes stay in the arena as waste until compaction.
    const unsigned char *old = m_index[std::size_t(at)];
    releaseAside(old);
    m_liveBytes -= blockLength(old, m_columns);
    m_index.erase(m_index.begin() + at);
    compactIfWasteful();
}

void RowStore::releaseAside(const unsigned char *block)
{
    // With no aside value in use, no block can hold a TagAside cell, so the scan is skipped.
    if (m_asideUsed == 0)
        return;
    const Block b(block, m_columns);
    quint32 start = 0;
    for (int i = 0; i < m_columns; ++i) {
        const quint32 end = b.end(i);
        if (end != start && b.cells[start] == TagAside) {
            quint32 number;
            std::memcpy(&number, b.cells + start + 1, sizeof number);
            // Clearing the slot frees the value's data now, and the number goes to the free list
            // for store() to reuse.
            m_aside[number] = QVariant();
            m_asideFree.push_back(number);
            --m_asideUsed;
        }
        start = end;
    }
}

// Space left behind by rewritten and removed rows is given back once there is
// more of it than of live rows (and more than a chunk), by copying the live
// rows into new chunks: the copying is paid for by the waste that led to it.
void RowStore::compactIfWasteful()
{
    // Example: 100 KiB live out of 400 KiB handed out is 300 KiB of waste, more than a chunk and
    // more than live, so rows are copied. 50 KiB live out of 200 KiB is not.
    const std::size_t waste = m_arena.handedOut - m_liveBytes;
    if (waste <= kChunkSize || waste <= m_liveBytes)
        return;
    Arena fresh;
    // Only index pointers change, so aside numbers inside the blocks stay valid. The old chunks
    // are freed when fresh replaces the arena.
    for (unsigned char *&block : m_index) {
        const std::size_t length = blockLength(block, m_columns);
        unsigned char *copy = fresh.take(length);
        std::memcpy(copy, block, length);
        block = copy;
    }
    m_arena = std::move(fresh);
}

qint64 RowStore::bytes() const
{
    // Counts arena chunks and vector capacities by element size. Memory owned by the aside
    // QVariants themselves and by the stamp cache is not included.
    return qint64(m_arena.allocated + m_index.capacity() * sizeof(unsigned char *) + m_aside.capacity() * sizeof(QVariant)
                  + m_asideFree.capacity() * sizeof(quint32));
}

} // namespace db

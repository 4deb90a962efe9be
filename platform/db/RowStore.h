#pragma once
// Compact storage for the rows a dataset buffers. A list of a million movements
// must fit in memory, so rows are not kept as vectors of QVariants (32 bytes a
// value, plus a heap block for every string) but packed, each row one block of
// bytes:
//
//   [width] [end of cell 0] ... [end of cell n-1] [cell 0] ... [cell n-1]
//
// `width` (1, 2 or 4) is the size of the end offsets, the smallest that holds
// the length of the row's cells. A cell of length 0 is NULL; any other cell is
// a type byte followed by the value in as few bytes as it needs: integers,
// decimal units, dates and time stamps as little-endian two's complement cut to
// their significant bytes (a zero takes none), text as UTF-8. Reading one value
// touches two offsets and one cell, whatever the column. Values of types that
// have no packed form are kept aside as QVariants, so every value comes back
// exactly as it went in, type and all.
//
// Blocks are cut from large chunks. A row rewritten with a longer one moves to
// fresh space; the space rows leave behind is reclaimed by copying the live rows
// into new chunks once it outgrows them.
//
// A store belongs to one thread: even reading changes it, as it keeps the time
// stamps it made last (making a local QDateTime is slow, see RowStore.cpp).

#include "Statement.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QVariant>

#include <cstddef>
#include <memory>
#include <vector>

namespace db {

// One row in packed form, built value by value (Statement::fetch fills it
// straight from the server's message) and then handed to a RowStore.
class PackedRow
{
public:
    void clear();
    int size() const { return int(m_ends.size()); }

    void append(const QVariant &value);
    void appendNull();
    void appendBool(bool value);
    void appendInt64(qint64 value);
    void appendDecimal(qint64 units, int scale);
    void appendDouble(double value);
    void appendDate(QDate date);
    void appendTime(QTime time);
    // A local time stamp, as QDateTime(date, time) makes it.
    void appendDateTime(QDate date, QTime time);
    // Text as it comes from the server: UTF-8, or one byte a character. As with
    // QString::fromUtf8 and QByteArray, a null `data` stands for a null value.
    void appendText(const char *data, qsizetype length, bool utf8 = true);
    void appendText(const QString &text);
    void appendBytes(const char *data, qsizetype length);

private:
    friend class RowStore;
    unsigned char *startCell(unsigned char tag, std::size_t payload);
    void endCell() { m_ends.push_back(quint32(m_data.size())); }
    void appendSigned(unsigned char tag, qint64 value);
    void appendAside(const QVariant &value);

    std::vector<unsigned char> m_data;
    std::vector<quint32> m_ends;
    std::vector<QVariant> m_aside;        // values with no packed form
    std::vector<quint32> m_asideCells;    // where their cells are in m_data
};

class RowStore
{
public:
    explicit RowStore(int columnCount = 0);
    ~RowStore();
    RowStore(const RowStore &) = delete;
    RowStore &operator=(const RowStore &) = delete;

    // Drops every row; rows stored from now on have `columnCount` values.
    void reset(int columnCount);
    void clear() { reset(m_columns); }
    int columnCount() const { return m_columns; }
    int rowCount() const { return int(m_index.size()); }
    bool isEmpty() const { return m_index.empty(); }

    // One value; NULL (an invalid QVariant) for a column out of range.
    QVariant value(int row, int column) const;
    bool isNull(int row, int column) const;
    Row row(int row) const;

    // Rows shorter than the column count are filled up with NULLs; values past it are dropped.
    void append(const PackedRow &values);
    void append(const Row &values);
    void insert(int at, const Row &values);
    void replace(int at, const Row &values);
    void remove(int at);

    // Memory the store holds: its chunks, its row index and the values kept aside.
    qint64 bytes() const;

private:
    struct Chunk
    {
        std::unique_ptr<unsigned char[]> data;
        std::size_t size;
    };
    struct Arena
    {
        std::vector<Chunk> chunks;
        unsigned char *free = nullptr; // the unused end of the newest regular chunk
        std::size_t room = 0;
        std::size_t allocated = 0;     // bytes in all chunks
        std::size_t handedOut = 0;     // bytes given to blocks, live or left behind
        unsigned char *take(std::size_t length);
    };

    struct StampCache;
    QVariant decodeCell(const unsigned char *cell, quint32 length) const;
    QDateTime stamp(qint64 ms) const;
    unsigned char *store(const PackedRow &values, unsigned char *into, unsigned width, std::size_t dataLength);
    void put(std::size_t at, bool inserting, const PackedRow &values);
    void releaseAside(const unsigned char *block);
    void compactIfWasteful();

    int m_columns = 0;
    std::vector<unsigned char *> m_index;
    Arena m_arena;
    std::size_t m_liveBytes = 0;         // bytes in the blocks of the rows in the index
    std::vector<QVariant> m_aside;       // values with no packed form, by number
    std::vector<quint32> m_asideFree;    // numbers in m_aside free for reuse
    std::size_t m_asideUsed = 0;
    PackedRow m_scratch;                 // reused to pack rows given as QVariants
    mutable std::unique_ptr<StampCache> m_stamps; // time stamps made last, made on first use
};

} // namespace db

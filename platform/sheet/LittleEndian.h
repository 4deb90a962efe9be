#pragma once
// Appending and patching little-endian fields in a byte buffer; both the
// compound file and BIFF8 store every number this way.

#include <QByteArray>
#include <QtEndian>
#include <cstring>

namespace sheet::le {

inline void put8(QByteArray &out, quint8 v) { out.append(char(v)); }

inline void put16(QByteArray &out, quint16 v)
{
    char b[2];
    qToLittleEndian(v, b);
    out.append(b, 2);
}

inline void put32(QByteArray &out, quint32 v)
{
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}

inline void put64(QByteArray &out, quint64 v)
{
    char b[8];
    qToLittleEndian(v, b);
    out.append(b, 8);
}

inline void putDouble(QByteArray &out, double v)
{
    quint64 bits;
    static_assert(sizeof bits == sizeof v);
    std::memcpy(&bits, &v, sizeof bits);
    put64(out, bits);
}

inline void patch16(QByteArray &out, qsizetype at, quint16 v) { qToLittleEndian(v, out.data() + at); }
inline void patch32(QByteArray &out, qsizetype at, quint32 v) { qToLittleEndian(v, out.data() + at); }

} // namespace sheet::le

namespace sheet::le {

// Reading: the caller has checked that the bytes are there.
inline quint16 get16(const char *at) { return qFromLittleEndian<quint16>(at); }
inline quint32 get32(const char *at) { return qFromLittleEndian<quint32>(at); }
inline quint64 get64(const char *at) { return qFromLittleEndian<quint64>(at); }
inline double getDouble(const char *at)
{
    const quint64 bits = get64(at);
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

} // namespace sheet::le

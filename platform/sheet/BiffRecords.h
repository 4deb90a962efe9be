#pragma once
// Record types of the BIFF8 Workbook stream that more than one writer part uses.

#include "BiffStream.h"

namespace sheet::biff {

constexpr quint16 kBof = 0x0809;
constexpr quint16 kEof = 0x000A;

constexpr quint16 kBofGlobals = 0x0005;
constexpr quint16 kBofWorksheet = 0x0010;

inline void writeBof(BiffStream &out, quint16 kind)
{
    out.begin(kBof);
    out.u16(0x0600); // BIFF8
    out.u16(kind);
    out.u16(0x0DBB); // build
    out.u16(0x07CC); // year
    out.u32(0);      // file history
    out.u32(0x0006); // lowest BIFF version that can read this
    out.end();
}

} // namespace sheet::biff

#pragma once
// The Workbook stream of an .xls file as it is written: a run of BIFF8 records,
// each a 16-bit type, a 16-bit length and at most 8224 bytes of data.

#include "LittleEndian.h"

#include <QByteArray>
#include <QString>

namespace sheet {

class BiffStream
{
public:
    static constexpr int kMaxRecordData = 8224;

    // Starts a record whose length is filled in by end().
    void begin(quint16 type);
    void end();
    // Bytes written to the record begun last.
    int recordLength() const { return int(m_data.size() - m_recordStart - 4); }
    qsizetype recordStart() const { return m_recordStart; }
    void emptyRecord(quint16 type);

    void u8(quint8 v) { le::put8(m_data, v); }
    void u16(quint16 v) { le::put16(m_data, v); }
    void u32(quint32 v) { le::put32(m_data, v); }
    void f64(double v) { le::putDouble(m_data, v); }
    // Character data of a string without its header: one byte a character when
    // `wide` is false (every character below 0x100), else UTF-16LE.
    void chars(const QString &text, qsizetype from, qsizetype count, bool wide);
    // A string with a 16-bit (or, when shortLength, 8-bit) character count and its flags byte.
    void string(const QString &text, bool shortLength = false);

    static bool needsWide(const QString &text);

    qsizetype position() const { return m_data.size(); }
    void patch32(qsizetype at, quint32 v) { le::patch32(m_data, at, v); }
    void reserve(qsizetype bytes) { m_data.reserve(bytes); }
    QByteArray take() { return std::move(m_data); }

private:
    QByteArray m_data;
    qsizetype m_recordStart = -1;
};

} // namespace sheet

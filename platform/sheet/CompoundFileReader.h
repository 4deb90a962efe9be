#pragma once
// Reading the streams of a compound file (OLE2 structured storage, 512- or
// 4096-byte sectors): the container of .xls workbooks and of password-protected
// Office files. Every sector number, chain and size the file states is checked
// against the file itself: a damaged file throws ReadError, never reads outside
// the bytes it has.

#include "SheetReader.h"

#include <QByteArray>
#include <QString>
#include <QVector>

namespace sheet {

class CompoundFileReader
{
public:
    // Reads the header, the sector tables and the directory. Throws ReadError.
    explicit CompoundFileReader(QByteArray file);

    // Whether the root storage holds a stream of this name (compared without letter case).
    bool has(const QString &name) const;
    // The stream's bytes. Throws ReadError when it is missing or damaged.
    QByteArray stream(const QString &name) const;

private:
    struct Entry
    {
        QString name;
        quint8 type = 0;
        quint32 start = 0;
        quint64 size = 0;
    };
    QVector<quint32> chain(const QVector<quint32> &table, quint32 start, qint64 limit) const;
    QByteArray sectorData(quint32 sector) const;
    const Entry *find(const QString &name) const;

    QByteArray m_file;
    int m_sectorShift = 9;
    int m_miniSectorShift = 6;
    quint32 m_miniCutoff = 4096;
    QVector<quint32> m_fat;
    QVector<quint32> m_miniFat;
    QVector<Entry> m_entries;
    QByteArray m_miniStream;
};

} // namespace sheet

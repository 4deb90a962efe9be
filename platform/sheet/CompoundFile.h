#pragma once
// A compound file (OLE2 structured storage, version 3, 512-byte sectors) with a
// single stream in its root storage: the container every .xls file lives in.

#include <QByteArray>
#include <QString>

class QIODevice;

namespace sheet {

class CompoundFile
{
public:
    // Lays out `stream` under `streamName` and writes the whole file to `out`.
    // Returns false when the device refuses the data.
    static bool write(QIODevice &out, const QString &streamName, QByteArray stream);
};

} // namespace sheet

#pragma once
// Reads many e-invoices at once: every .xml file of a folder, or of a .zip
// archive, each with its own result, so that one bad file does not hide the
// others. A zip archive is read within bounds (entries, bytes each, bytes in
// all), so a small archive made to unpack to gigabytes is refused early.

#include "EInvoice.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace einvoice {

struct ArchiveDocument
{
    QString name;                   // the file's name within the folder or the archive
    QByteArray xml;                 // empty when it could not be read
    std::optional<Invoice> invoice; // set when it was read
    QString error;                  // otherwise the Turkish sentence why not
    QString detail;
};

class InvoiceArchive
{
public:
    static constexpr int kMaxEntries = 10000;
    static constexpr qint64 kMaxTotalBytes = qint64(1) << 30;

    // Throws Error when the folder or the archive itself cannot be read.
    static std::vector<ArchiveDocument> readFolder(const QString &folder);
    static std::vector<ArchiveDocument> readZip(const QString &zipFile);
};

} // namespace einvoice

/*
 * Reads every .xml document of a folder or a zip archive into one ArchiveDocument each. It parses
 * with UblTrReader and turns a parse Error into that document's error text instead of stopping.
 * Per-file trouble (too large, unopenable, corrupt) becomes a failed entry. Only a fault of the
 * folder or archive as a whole, or a crossed count or total-size bound, throws and discards
 * everything read so far.
 */
#include "InvoiceArchive.h"
#include "UblTrReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <minizip/unzip.h>

#include <algorithm>

namespace einvoice {

namespace {

// Catches only Error; the bytes are kept whether or not parsing succeeds, so a rejected document
// can still be shown or saved.
ArchiveDocument readOne(const QString &name, QByteArray xml)
{
    ArchiveDocument d;
    d.name = name;
    try {
        d.invoice = UblTrReader::read(xml);
    } catch (const Error &e) {
        d.error = e.sentence();
        d.detail = e.detail();
    }
    d.xml = std::move(xml);
    return d;
}

ArchiveDocument failed(const QString &name, const QString &sentence, const QString &detail = {})
{
    ArchiveDocument d;
    d.name = name;
    d.error = sentence;
    d.detail = detail;
    return d;
}

// The megabyte figure is kMaxBytes integer-divided by 1024 × 1024, so it rounds down.
QString tooLarge()
{
    return QStringLiteral("Dosya e-Fatura olamayacak kadar büyük; en çok %1 MB okunur.")
        .arg(UblTrReader::kMaxBytes / (1024 * 1024));
}

bool isXmlName(const QString &name)
{
    return name.endsWith(QLatin1String(".xml"), Qt::CaseInsensitive);
}

} // namespace

std::vector<ArchiveDocument> InvoiceArchive::readFolder(const QString &folder)
{
    QDir dir(folder);
    if (!dir.exists())
        throw Error(QStringLiteral("Klasör '%1' bulunamadı.").arg(folder));
    // Only plain readable files of the folder itself, no subfolders, in case-insensitive name
    // order; this order is the result's order.
    const QFileInfoList files = dir.entryInfoList(QDir::Files | QDir::Readable, QDir::Name | QDir::IgnoreCase);
    std::vector<ArchiveDocument> out;
    for (const QFileInfo &f : files) {
        if (!isXmlName(f.fileName()))
            continue;
        // The bound counts only .xml files already taken into out, failed ones included.
        if (int(out.size()) >= kMaxEntries)
            throw Error(QStringLiteral("Klasörde %1'den fazla XML dosyası var; daha küçük gruplar halinde okuyun.").arg(kMaxEntries));
        if (f.size() > UblTrReader::kMaxBytes) {
            out.push_back(failed(f.fileName(), tooLarge()));
            continue;
        }
        QFile file(f.filePath());
        if (!file.open(QIODevice::ReadOnly)) {
            out.push_back(failed(f.fileName(), QStringLiteral("Dosya açılamadı."), file.errorString()));
            continue;
        }
        // Reading one byte past the bound means a file that grew after the size check still comes
        // back longer than kMaxBytes instead of being cut off exactly at it.
        out.push_back(readOne(f.fileName(), file.read(UblTrReader::kMaxBytes + 1)));
    }
    return out;
}

std::vector<ArchiveDocument> InvoiceArchive::readZip(const QString &zipFile)
{
    const QByteArray path = QFile::encodeName(zipFile);
    unzFile zip = unzOpen64(path.constData());
    if (!zip)
        throw Error(QStringLiteral("'%1' okunabilir bir zip arşivi değil.").arg(QFileInfo(zipFile).fileName()));
    // Closes the archive on every way out of the function, a thrown Error included.
    struct Close { unzFile z; ~Close() { unzClose(z); } } close{zip};

    std::vector<ArchiveDocument> out;
    qint64 total = 0;
    int entries = 0;
    for (int rc = unzGoToFirstFile(zip); rc == UNZ_OK; rc = unzGoToNextFile(zip)) {
        // Counts every entry, folders and non-XML files too, unlike readFolder.
        if (++entries > kMaxEntries)
            throw Error(QStringLiteral("Arşivde %1'den fazla dosya var; okunmadı.").arg(kMaxEntries));
        unz_file_info64 info{};
        char nameBuffer[1024];
        if (unzGetCurrentFileInfo64(zip, &info, nameBuffer, sizeof nameBuffer, nullptr, 0, nullptr, 0) != UNZ_OK)
            throw Error(QStringLiteral("Zip arşivi bozuk; okunamadı."));
        // Bit 11 of a zip entry's general-purpose flag marks a UTF-8 name; without it the name is
        // read as Latin-1.
        const QString name = (info.flag & (1 << 11)) ? QString::fromUtf8(nameBuffer) : QString::fromLatin1(nameBuffer);
        if (name.endsWith(u'/') || !isXmlName(name))
            continue;
        if (info.uncompressed_size > quint64(UblTrReader::kMaxBytes)) {
            out.push_back(failed(name, tooLarge()));
            continue;
        }
        if (unzOpenCurrentFile(zip) != UNZ_OK) {
            out.push_back(failed(name, QStringLiteral("Arşivdeki dosya açılamadı (bozuk ya da şifreli).")));
            continue;
        }
        // The size the archive states is not trusted: reading stops at the bound whatever it says.
        QByteArray bytes;
        char buffer[65536];
        bool over = false;
        int n = 0;
        while ((n = unzReadCurrentFile(zip, buffer, sizeof buffer)) > 0) {
            // Checked before appending, so bytes never passes kMaxBytes and the running total
            // never passes kMaxTotalBytes (1 GiB).
            if (bytes.size() + n > UblTrReader::kMaxBytes || total + bytes.size() + n > kMaxTotalBytes) {
                over = true;
                break;
            }
            bytes.append(buffer, n);
        }
        const int closed = unzCloseCurrentFile(zip);
        total += bytes.size();
        if (over) {
            // If even one more maximum-size document would no longer fit under the total, the
            // whole archive is refused; otherwise only this entry is marked too large.
            if (total + UblTrReader::kMaxBytes > kMaxTotalBytes)
                throw Error(QStringLiteral("Arşivdeki dosyalar açıldığında çok büyük; okunmadı."));
            out.push_back(failed(name, tooLarge()));
        } else if (n < 0 || closed == UNZ_CRCERROR) {
            out.push_back(failed(name, QStringLiteral("Arşivdeki dosya bozuk; okunamadı."), QStringLiteral("minizip %1").arg(n < 0 ? n : closed)));
        } else {
            out.push_back(readOne(name, std::move(bytes)));
        }
    }
    // QString's case-sensitive order, so "B.xml" sorts before "a.xml".
    std::sort(out.begin(), out.end(), [](const ArchiveDocument &a, const ArchiveDocument &b) { return a.name < b.name; });
    return out;
}

} // namespace einvoice

/*
 * Opens a zip archive held in memory with minizip, lists its entry names, and hands one XML part
 * at a time to a QXmlStreamReader through a device that unpacks on demand. The memory callbacks
 * count the packed bytes minizip draws, which PartDevice compares with what the part unpacks to.
 * The device also charges a budget shared by all parts (m_unpacked), feeds each chunk to an
 * XmlGuard and reports progress. Because exceptions may not pass through the reader, the device
 * records a cancel, refusal or zip error and ends the stream, and readXml throws them after read()
 * returns.
 */
#include "ZipPackage.h"
#include "XmlGuard.h"

#include <QIODevice>
#include <QXmlStreamReader>

#include <minizip/unzip.h>

#include <cstring>
#include <exception>
#include <optional>

namespace sheet {

// minizip reads the archive through these callbacks, from memory.
struct ZipPackage::Memory
{
    // Points at the caller's array. The package keeps only this pointer, so the array must outlive
    // it.
    const QByteArray *bytes = nullptr;
    // Read and seek cursor into the array.
    ZPOS64_T position = 0;
    qint64 drawn = 0; // bytes minizip has read, to tell what a part was packed to
};

namespace {

using Memory = ZipPackage::Memory;

// The file name is ignored: the opaque pointer is the stream, and opening it rewinds the cursor.
voidpf memOpen(voidpf opaque, const void *, int)
{
    auto *m = static_cast<Memory *>(opaque);
    m->position = 0;
    return m;
}

// Copies up to size bytes from the cursor and returns 0 at or past the end. drawn grows only by
// what is copied, so seeks do not count.
uLong memRead(voidpf, voidpf stream, void *buf, uLong size)
{
    auto *m = static_cast<Memory *>(stream);
    const ZPOS64_T total = ZPOS64_T(m->bytes->size());
    const ZPOS64_T n = m->position >= total ? 0 : std::min<ZPOS64_T>(size, total - m->position);
    if (n > 0)
        std::memcpy(buf, m->bytes->constData() + m->position, size_t(n));
    m->position += n;
    m->drawn += qint64(n);
    return uLong(n);
}

// The archive is only read; writes report zero bytes.
uLong memWrite(voidpf, voidpf, const void *, uLong)
{
    return 0;
}

ZPOS64_T memTell(voidpf, voidpf stream)
{
    return static_cast<Memory *>(stream)->position;
}

// Positions beyond the array fail with -1. On a 100-byte array, SEEK_END with offset 10 fails, and
// offset 0 puts the cursor at 100. Checking offset against total first keeps base + offset from
// wrapping.
long memSeek(voidpf, voidpf stream, ZPOS64_T offset, int origin)
{
    auto *m = static_cast<Memory *>(stream);
    const ZPOS64_T total = ZPOS64_T(m->bytes->size());
    ZPOS64_T base = 0;
    switch (origin) {
    case ZLIB_FILEFUNC_SEEK_SET:
        base = 0;
        break;
    case ZLIB_FILEFUNC_SEEK_CUR:
        base = m->position;
        break;
    case ZLIB_FILEFUNC_SEEK_END:
        base = total;
        break;
    default:
        return -1;
    }
    if (offset > total || base + offset > total)
        return -1;
    m->position = base + offset;
    return 0;
}

// Nothing to release: the memory belongs to the caller.
int memClose(voidpf, voidpf)
{
    return 0;
}

int memError(voidpf, voidpf)
{
    return 0;
}

// Leading slashes come off, so "/xl/workbook.xml" finds the entry "xl/workbook.xml".
QString normalised(QString name)
{
    while (name.startsWith(QLatin1Char('/')))
        name.remove(0, 1);
    return name;
}

// Binary megabytes with one decimal: 3,670,016 bytes prints as "3.5 MB".
QString megabytes(qint64 bytes)
{
    return QStringLiteral("%1 MB").arg(double(bytes) / (1 << 20), 0, 'f', 1);
}

// The current part of the archive as a sequential device for QXmlStreamReader. It counts
// what the part unpacks to against the bounds, and lets the guard see every byte before
// the reader does.
class PartDevice : public QIODevice
{
public:
    // Opens itself read-only at once, so the reader can pull bytes as soon as it is built.
    // m_drawnBefore takes the packed bytes drawn so far, so only this part's bytes enter the
    // ratio.
    PartDevice(unzFile zip, const QString &name, qint64 size, qint64 budget, const Memory &memory,
               const std::function<bool(qint64, qint64)> &progress)
        : m_zip(zip), m_name(name), m_size(size), m_budget(budget), m_memory(memory),
          m_drawnBefore(memory.drawn), m_progress(progress), m_guard(name)
    {
        open(QIODevice::ReadOnly);
    }
    int error() const { return m_error; }
    // Stopped through the progress callback: the XML reader saw the part end early.
    bool cancelled() const { return m_cancelled; }
    // Past a bound: the XML reader saw the part end early.
    const std::optional<ReadError> &refusal() const { return m_refusal; }
    qint64 unpacked() const { return m_done; }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        // No exception may pass through the XML reader: a cancel or a refusal ends the stream instead.
        if (m_error != UNZ_OK || m_cancelled || m_refusal)
            return -1;
        // Reads at most 1 MiB per call whatever maxSize is, which also keeps the count within
        // unsigned.
        const int n = unzReadCurrentFile(m_zip, data, unsigned(std::min<qint64>(maxSize, 1 << 20)));
        if (n < 0) {
            m_error = n;
            return -1;
        }
        // m_done counts this part only, while m_budget is what the package has left, so the bound
        // covers all parts together.
        m_done += n;
        const qint64 packed = m_memory.drawn - m_drawnBefore;
        if (m_done > m_budget) {
            m_refusal = oversizedPackage(QStringLiteral("%1: the parts unpack past %2")
                                             .arg(m_name, megabytes(ZipPackage::kMaxUnpacked)));
            return -1;
        }
        // The ratio check waits until more than kRatioFloor bytes are out, so small parts that
        // compress very well pass. Past that point, a part that drew 1,000 packed bytes is refused
        // once it unpacks to more than kMaxRatio * 1,000.
        if (m_done > ZipPackage::kRatioFloor && m_done > ZipPackage::kMaxRatio * packed) {
            m_refusal = oversizedPackage(QStringLiteral("%1: unpacks to more than %2 times its packed size (%3 from %4 bytes)")
                                             .arg(m_name)
                                             .arg(ZipPackage::kMaxRatio)
                                             .arg(megabytes(m_done))
                                             .arg(packed));
            return -1;
        }
        // The guard sees the chunk before the reader. On a refusal the chunk is not handed on, so
        // the reader never holds the token past its bound.
        if (!m_guard.take(data, n)) {
            m_refusal = m_guard.refusal();
            return -1;
        }
        // Progress goes out at most once per MiB. The total is never below what is done, since the
        // entry's stated size may be smaller. A false answer from the callback cancels the read.
        if (m_progress && m_done - m_reported >= (1 << 20)) {
            m_reported = m_done;
            if (!m_progress(m_done, std::max(m_size, m_done))) {
                m_cancelled = true;
                return -1;
            }
        }
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }
    // The reader may not seek, and a zip entry can only be read forward.
    bool isSequential() const override { return true; }

private:
    unzFile m_zip;
    QString m_name;
    qint64 m_size;
    qint64 m_budget;
    // Held by reference, like m_progress: both belong to the ZipPackage, which outlives the device
    // built inside readXml.
    const Memory &m_memory;
    qint64 m_drawnBefore;
    const std::function<bool(qint64, qint64)> &m_progress;
    XmlGuard m_guard;
    qint64 m_done = 0;
    qint64 m_reported = 0;
    int m_error = UNZ_OK;
    bool m_cancelled = false;
    std::optional<ReadError> m_refusal;
};

} // namespace

// The central directory is read at once. Each failure frees what was set up before it throws,
// because the destructor does not run when a constructor throws.
ZipPackage::ZipPackage(const QByteArray &bytes, std::function<bool(qint64, qint64)> progress)
    : m_progress(std::move(progress)), m_memory(new Memory{&bytes, 0})
{
    zlib_filefunc64_def io{};
    io.zopen64_file = memOpen;
    io.zread_file = memRead;
    io.zwrite_file = memWrite;
    io.ztell64_file = memTell;
    io.zseek64_file = memSeek;
    io.zclose_file = memClose;
    io.zerror_file = memError;
    io.opaque = m_memory;
    m_zip = unzOpen2_64("", &io);
    if (!m_zip) {
        delete m_memory;
        throw damagedPackage(QStringLiteral("zip: no central directory"));
    }
    unz_global_info64 info{};
    // An archive that claims more than 100,000 entries is refused before listing.
    if (unzGetGlobalInfo64(m_zip, &info) != UNZ_OK || info.number_entry > 100000) {
        unzClose(m_zip);
        delete m_memory;
        throw damagedPackage(QStringLiteral("zip: bad directory"));
    }
    // Names are listed in directory order, with qstrnlen bounding each to the buffer. An entry
    // whose info cannot be read stops the listing, and the names before it are kept.
    for (int more = unzGoToFirstFile(m_zip); more == UNZ_OK; more = unzGoToNextFile(m_zip)) {
        char name[1024];
        unz_file_info64 file{};
        if (unzGetCurrentFileInfo64(m_zip, &file, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK)
            break;
        m_names << QString::fromUtf8(name, qstrnlen(name, sizeof name));
    }
    // An archive without a single readable entry is not a package.
    if (m_names.isEmpty()) {
        unzClose(m_zip);
        delete m_memory;
        throw damagedPackage(QStringLiteral("zip: no parts"));
    }
}

ZipPackage::~ZipPackage()
{
    unzClose(m_zip);
    delete m_memory;
}

// Compares without regard to case after dropping leading slashes, and returns the first match as
// stored, which is the name minizip must be given. Empty when nothing matches.
QString ZipPackage::find(const QString &part) const
{
    const QString wanted = normalised(part);
    for (const QString &name : m_names) {
        if (name.compare(wanted, Qt::CaseInsensitive) == 0)
            return name;
    }
    return {};
}

bool ZipPackage::has(const QString &part) const
{
    return !find(part).isEmpty();
}

// The 1 asks minizip for a case-sensitive lookup, which is why callers pass the stored name from
// find().
bool ZipPackage::openPart(const QString &name)
{
    return unzLocateFile(m_zip, name.toUtf8().constData(), 1) == UNZ_OK && unzOpenCurrentFile(m_zip) == UNZ_OK;
}

// Reads at most limit bytes of the part at once and closes it again. A missing part, a failed open
// or a read error gives an empty array, and a longer part is cut at limit.
QByteArray ZipPackage::readBytes(const QString &part, qint64 limit)
{
    const QString name = find(part);
    if (name.isEmpty() || !openPart(name))
        return {};
    QByteArray bytes(int(limit), Qt::Uninitialized);
    const int n = unzReadCurrentFile(m_zip, bytes.data(), unsigned(limit));
    unzCloseCurrentFile(m_zip);
    bytes.resize(std::max(n, 0));
    return bytes;
}

// Checks the entry, then lets read() parse it through a PartDevice. The part's unpacked bytes are
// charged to the package total even when reading fails.
void ZipPackage::readXml(const QString &part, const std::function<void(QXmlStreamReader &)> &read)
{
    const QString name = find(part);
    if (name.isEmpty())
        throw damagedPackage(QStringLiteral("missing part %1").arg(part));
    if (unzLocateFile(m_zip, name.toUtf8().constData(), 1) != UNZ_OK)
        throw damagedPackage(QStringLiteral("zip: cannot find %1").arg(name));
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(m_zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
        throw damagedPackage(QStringLiteral("zip: bad entry %1").arg(name));
    // Bit 0 of the zip general purpose flag marks an encrypted entry.
    if (info.flag & 1)
        throw ReadError(QStringLiteral("Dosya şifre ile korunuyor. Şifresini kaldırıp yeniden deneyin."));
    const int opened = unzOpenCurrentFile(m_zip);
    if (opened != UNZ_OK)
        throw damagedPackage(QStringLiteral("zip: %1 (%2)").arg(opened).arg(name));
    // The device gets only what earlier parts have left of kMaxUnpacked.
    PartDevice device(m_zip, name, qint64(info.uncompressed_size), kMaxUnpacked - m_unpacked, *m_memory, m_progress);
    QXmlStreamReader xml(&device);
    // An exception from read() is held until the entry is closed and the total is updated.
    std::exception_ptr failure;
    try {
        read(xml);
    } catch (...) {
        failure = std::current_exception();
    }
    unzCloseCurrentFile(m_zip);
    m_unpacked += device.unpacked();
    // What stopped the stream comes first: the reading may have failed on the part cut short.
    if (device.cancelled())
        throw ReadCancelled();
    if (device.refusal())
        throw *device.refusal();
    if (failure)
        std::rethrow_exception(failure);
    // A zip read error that read() did not turn into an exception of its own is reported as
    // damage.
    if (device.error() != UNZ_OK)
        throw damagedPackage(QStringLiteral("zip: %1 (%2)").arg(device.error()).arg(name));
    // Only after all that is the reader checked for malformed XML.
    checkXml(xml, name);
}

void checkXml(const QXmlStreamReader &xml, const QString &part)
{
    // CustomError is left out here because it comes from raiseError() called by the reading code.
    if (xml.hasError() && xml.error() != QXmlStreamReader::CustomError)
        throw damagedPackage(QStringLiteral("%1: %2 (satır %3)").arg(part, xml.errorString()).arg(xml.lineNumber()));
}

ReadError damagedPackage(const QString &detail)
{
    return ReadError(QStringLiteral("Dosya bozuk ya da bir Excel / OpenDocument dosyası değil."), detail);
}

ReadError oversizedPackage(const QString &detail)
{
    return ReadError(QStringLiteral("Dosyanın içeriği olağan dışı büyük ya da karmaşık: dosya bozuk ya da "
                                    "kötü niyetle hazırlanmış olabilir."),
                     detail);
}

// Throws before appending, so text never grows past Worksheet::kMaxCellChars; a text exactly at
// the bound passes.
void appendCellText(QString &text, QStringView more)
{
    if (text.size() + more.size() > Worksheet::kMaxCellChars)
        throw ReadError(QStringLiteral("Dosyada okunamayacak kadar uzun bir hücre metni var."),
                        QStringLiteral("more than %1 characters").arg(Worksheet::kMaxCellChars));
    text += more;
}

// Expects the reader on the start tag of a cell's text, which depth 1 counts. It returns at the
// matching end tag, collecting text from nested elements and skipping other tokens. It also stops
// when the reader reaches the end or an error.
void readCellText(QXmlStreamReader &xml, QString &text)
{
    int depth = 1;
    while (depth > 0 && !xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            ++depth;
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        case QXmlStreamReader::Characters:
        case QXmlStreamReader::EntityReference:
            appendCellText(text, xml.text());
            break;
        default:
            break;
        }
    }
}

} // namespace sheet

#pragma once
// The parts of a zipped document (.xlsx, .ods), each read as an XML stream
// straight from the archive, so a large sheet is never unpacked whole. What the
// parts unpack to is bounded (see readXml), so that an archive of a few
// megabytes made to unpack to gigabytes is refused early. Uses
// the system's minizip, the same library libxlsxwriter writes .xlsx files
// with (a second, bundled copy of minizip in the same program would take over
// the writer's calls).

#include "SheetReader.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>

class QXmlStreamReader;

namespace sheet {

class ZipPackage
{
public:
    // The parts read from one archive unpack to at most kMaxUnpacked bytes together. A part
    // may unpack to kRatioFloor bytes whatever it was packed to; past that, to at most
    // kMaxRatio bytes for each byte it takes from the archive. Sheet XML packs at some 5 to
    // 40 to one, and up to 150 when its rows differ only in their numbers (an .ods of
    // formulas over empty cells); a run of one character packs at a thousand to one.
    static constexpr qint64 kMaxUnpacked = qint64(1) << 30;
    static constexpr qint64 kRatioFloor = qint64(8) << 20;
    static constexpr qint64 kMaxRatio = 200;

    // Throws ReadError when the bytes hold no readable zip archive. The bytes must
    // outlive the package.
    // `progress` hears of the parts' unpacked bytes as readXml goes through them.
    explicit ZipPackage(const QByteArray &bytes, std::function<bool(qint64, qint64)> progress = {});
    ~ZipPackage();
    ZipPackage(const ZipPackage &) = delete;
    ZipPackage &operator=(const ZipPackage &) = delete;

    // Part names are compared without regard to case, with or without a leading "/".
    bool has(const QString &part) const;
    // Runs `read` on the part's XML. Throws ReadError when the part is missing, cannot be
    // unpacked (damaged, encrypted), is no well-formed XML, or passes the bounds above or
    // those of XmlGuard (one token, nesting, attributes of a tag).
    void readXml(const QString &part, const std::function<void(QXmlStreamReader &)> &read);
    // The first `limit` bytes of a part ("mimetype"); empty when it cannot be read.
    QByteArray readBytes(const QString &part, qint64 limit);

    struct Memory; // the archive's bytes as minizip reads them

private:
    QString find(const QString &part) const;
    bool openPart(const QString &name);

    std::function<bool(qint64, qint64)> m_progress;
    void *m_zip = nullptr;
    Memory *m_memory = nullptr;
    QStringList m_names;
    qint64 m_unpacked = 0; // by the parts read so far
};

// The XML reader's failure, or a stream that ended early, as a ReadError.
void checkXml(const QXmlStreamReader &xml, const QString &part);

// A part that is no zip or XML an office program writes.
ReadError damagedPackage(const QString &detail);
// A part that unpacks past the bounds.
ReadError oversizedPackage(const QString &detail);

// Gathers a cell's text: the text within the current element and its children, as
// QXmlStreamReader::readElementText(IncludeChildElements) gives it, added to `text`. Throws
// ReadError once `text` would pass Worksheet::kMaxCellChars. Ends on the element's end.
void readCellText(QXmlStreamReader &xml, QString &text);
// Adds `more` to a cell's text, within the same bound.
void appendCellText(QString &text, QStringView more);

} // namespace sheet

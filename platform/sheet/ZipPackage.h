#pragma once
// The parts of a zipped document (.xlsx, .ods), each read as an XML stream
// straight from the archive, so a large sheet is never unpacked whole. Uses
// the system's minizip, the same library libxlsxwriter writes .xlsx files
// with (a second, bundled copy of minizip in the same program would take over
// the writer's calls).

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

class QXmlStreamReader;

namespace sheet {

class ZipPackage
{
public:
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
    // unpacked (damaged, encrypted) or is no well-formed XML.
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
};

// The XML reader's failure, or a stream that ended early, as a ReadError.
void checkXml(const QXmlStreamReader &xml, const QString &part);

} // namespace sheet

#pragma once
// The parts of a zipped document (.xlsx, .ods), each read as an XML stream
// straight from the archive, so a large sheet never sits in memory twice.

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QIODevice;
class QXmlStreamReader;
class QuaZip;

namespace sheet {

class ZipPackage
{
public:
    // Throws ReadError when the device holds no readable zip archive.
    explicit ZipPackage(QIODevice *device);
    ~ZipPackage();
    ZipPackage(const ZipPackage &) = delete;
    ZipPackage &operator=(const ZipPackage &) = delete;

    // Part names are compared without regard to case, with or without a leading "/".
    bool has(const QString &part) const;
    // Runs `read` on the part's XML. Throws ReadError when the part is missing, cannot be
    // unpacked (damaged, encrypted) or is no well-formed XML.
    void readXml(const QString &part, const std::function<void(QXmlStreamReader &)> &read);
    // The part's bytes (small parts only: "mimetype").
    QByteArray readBytes(const QString &part, qint64 limit);

private:
    QString find(const QString &part) const;

    std::unique_ptr<QuaZip> m_zip;
    QStringList m_names;
};

// The XML reader's failure, or a stream that ended early, as a ReadError.
void checkXml(const QXmlStreamReader &xml, const QString &part);

} // namespace sheet

#include "ZipPackage.h"
#include "SheetReader.h"

#include <QXmlStreamReader>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

namespace sheet {

namespace {
QString normalised(QString name)
{
    while (name.startsWith(QLatin1Char('/')))
        name.remove(0, 1);
    return name;
}

ReadError damaged(const QString &detail)
{
    return ReadError(QStringLiteral("Dosya bozuk ya da bir Excel / OpenDocument dosyası değil."), detail);
}
} // namespace

ZipPackage::ZipPackage(QIODevice *device) : m_zip(std::make_unique<QuaZip>(device))
{
    if (!m_zip->open(QuaZip::mdUnzip))
        throw damaged(QStringLiteral("zip: %1").arg(m_zip->getZipError()));
    m_names = m_zip->getFileNameList();
    if (m_names.isEmpty())
        throw damaged(QStringLiteral("zip: no parts"));
}

ZipPackage::~ZipPackage()
{
    m_zip->close();
}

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

QByteArray ZipPackage::readBytes(const QString &part, qint64 limit)
{
    const QString name = find(part);
    if (name.isEmpty() || !m_zip->setCurrentFile(name, QuaZip::csSensitive))
        return {};
    QuaZipFile file(m_zip.get());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.read(limit);
}

void ZipPackage::readXml(const QString &part, const std::function<void(QXmlStreamReader &)> &read)
{
    const QString name = find(part);
    if (name.isEmpty())
        throw damaged(QStringLiteral("missing part %1").arg(part));
    if (!m_zip->setCurrentFile(name, QuaZip::csSensitive))
        throw damaged(QStringLiteral("zip: %1 (%2)").arg(m_zip->getZipError()).arg(name));
    QuaZipFile file(m_zip.get());
    if (!file.open(QIODevice::ReadOnly)) {
        if (file.getZipError() == UNZ_PARAMERROR || file.getZipError() == UNZ_BADZIPFILE)
            throw damaged(QStringLiteral("zip: %1 (%2)").arg(file.getZipError()).arg(name));
        throw ReadError(QStringLiteral("Dosyanın bir bölümü açılamadı; dosya bozuk ya da şifreli olabilir."),
                        QStringLiteral("zip: %1 (%2)").arg(file.getZipError()).arg(name));
    }
    QXmlStreamReader xml(&file);
    read(xml);
    checkXml(xml, name);
}

void checkXml(const QXmlStreamReader &xml, const QString &part)
{
    if (xml.hasError() && xml.error() != QXmlStreamReader::CustomError)
        throw damaged(QStringLiteral("%1: %2 (satır %3)").arg(part, xml.errorString()).arg(xml.lineNumber()));
}

} // namespace sheet

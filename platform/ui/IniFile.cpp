#include "IniFile.h"

#include "IniDocument.h"

#include <QFile>
#include <QSaveFile>
#include <optional>
#include <stdexcept>
#include <utility>

namespace ui {

namespace {

// Empty when the file is there but cannot be read.
std::optional<IniDocument> read(const QString &path)
{
    QFile file(path);
    if (!file.exists())
        return IniDocument();
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return IniDocument(decodeText(file.readAll()));
}

IniDocument load(const QString &path)
{
    return read(path).value_or(IniDocument());
}

[[noreturn]] void failWrite(const QString &path)
{
    throw std::runtime_error(QStringLiteral("Ayar dosyası yazılamadı: %1").arg(path).toStdString());
}

} // namespace

IniFile::IniFile(QString path) : m_path(std::move(path)) {}

QString IniFile::readString(const QString &section, const QString &key, const QString &defaultValue) const
{
    return load(m_path).value(section, key).value_or(defaultValue);
}

bool IniFile::sectionExists(const QString &section) const
{
    return load(m_path).hasSection(section);
}

QStringList IniFile::keys(const QString &section) const
{
    return load(m_path).keys(section);
}

void IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    std::optional<IniDocument> doc = read(m_path);
    // Never replace a file whose content we could not see.
    if (!doc)
        failWrite(m_path);
    doc->setValue(section, key, value);
    // Written beside and renamed, so a failure never leaves half a file.
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly))
        failWrite(m_path);
    file.write(encodeText(doc->text(), doc->encoding()));
    if (!file.commit())
        failWrite(m_path);
}

} // namespace ui

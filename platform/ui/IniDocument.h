#pragma once
// The lines of one ini file and the lookups on them; IniFile does the file side.

#include "TextEncoding.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace ui {

class IniDocument
{
public:
    IniDocument() = default;
    explicit IniDocument(const DecodedText &decoded);

    TextEncoding encoding() const { return m_encoding; }
    bool hasSection(const QString &section) const { return sectionLine(section) >= 0; }
    std::optional<QString> value(const QString &section, const QString &key) const;
    QStringList keys(const QString &section) const;
    void setValue(const QString &section, const QString &key, const QString &value);
    // All lines, each ended by CR LF.
    QString text() const;

private:
    struct Entry
    {
        QString key;
        QString value;
    };

    static std::optional<QString> sectionName(const QString &line);
    static std::optional<Entry> entry(const QString &line);
    // Line index of the section's first header, -1 when missing.
    qsizetype sectionLine(const QString &section) const;
    // One past the section's last line.
    qsizetype sectionEnd(qsizetype header) const;
    qsizetype keyLine(const QString &section, const QString &key) const;

    QStringList m_lines;
    TextEncoding m_encoding = TextEncoding::Utf8;
};

} // namespace ui

#pragma once
// Windows-style ini files, shared with the program's Windows side: [sections]
// and key=value lines. Sections and keys match without regard to case, but
// "ı" is not "i": "Veri Tabani Yol" and "Veri Tabanı Yol" are different keys.
// Values are taken as they stand, only trimmed. The file is read afresh on
// every call and rewritten at once on every write, in the encoding it came
// in (new files: UTF-8 without BOM), with CR LF line ends; comments and any
// other lines are kept.

#include <QString>
#include <QStringList>

namespace ui {

class IniFile
{
public:
    explicit IniFile(QString path);

    const QString &path() const { return m_path; }

    // The default when the file, the section or the key is missing.
    QString readString(const QString &section, const QString &key, const QString &defaultValue = {}) const;
    // Creates the file but never a folder. Throws std::runtime_error on failure.
    void writeString(const QString &section, const QString &key, const QString &value);
    bool sectionExists(const QString &section) const;
    QStringList keys(const QString &section) const;

private:
    QString m_path;
};

} // namespace ui

#pragma once
// A recent-value list: the values last typed into one free-text column,
// newest first, kept in a plain text file in the settings folder and shared
// by every window that edits that column.
//
// File format: one entry per line, every line (the last included) ended by
// CR LF; a blank line is an empty entry and an empty file an empty list. A
// last line without CR LF, or lines ended by a lone LF or CR, read the same.
// A file that starts with a UTF-8 or UTF-16 (LE/BE) byte order mark is read
// in that encoding and written back in it, mark included; any other file is
// read and written in Windows-1254 without a mark, as is a list that was
// never read from a file. A list holding a character that Windows-1254 has
// no byte for is written as UTF-8 with a mark instead, so that nothing is
// turned into '?'; the file is then read back as UTF-8 from then on.

#include "TextEncoding.h"

#include <QString>
#include <QStringList>
#include <utility>

namespace ui {

class RecentList
{
public:
    RecentList() = default;
    explicit RecentList(QStringList entries) : m_entries(std::move(entries)) {}

    const QStringList &entries() const { return m_entries; }
    void setEntries(const QStringList &entries) { m_entries = entries; }
    int count() const { return int(m_entries.size()); }
    bool isEmpty() const { return m_entries.isEmpty(); }

    // The encoding the list was read in (Windows-1254 for a list never read).
    TextEncoding encoding() const { return m_encoding; }

    // Takes a value the user accepted in an editor. An empty value, or one
    // equal to the first entry without regard to case (Turkish letters
    // included: "i"/"İ", "ı"/"I"), changes nothing; one equal to a later
    // entry moves that entry, as it is stored, to the top; any other value
    // is inserted at the top. There is no maximum count. True when the list
    // changed.
    bool accept(const QString &value);

    // Replaces the entries and the encoding with the file's. False when the
    // file cannot be opened or read; the list is then left as it was.
    bool load(const QString &path);
    // Writes the whole file (created or truncated). Throws std::runtime_error
    // with a message for the user when the file cannot be written.
    void save(const QString &path) const;
    // The list in the file; when it cannot be read, an empty list, and the
    // file is replaced by an empty one (its folder made if missing). Never
    // throws: a file that cannot even be created leaves just the empty list.
    static RecentList loadOrCreate(const QString &path);

    // The file's bytes and back; exposed for the tests of the format.
    static RecentList fromBytes(const QByteArray &bytes);
    QByteArray toBytes() const;

private:
    QStringList m_entries;
    TextEncoding m_encoding = TextEncoding::Cp1254;
};

} // namespace ui

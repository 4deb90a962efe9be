#pragma once
// Reading and writing the text files that the Windows side of the program
// shares with us (ini files), in whatever encoding they came in. Windows-1254
// is done with our own table so that no converter library has to know it.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace ui {

enum class TextEncoding { Utf8, Utf8Bom, Utf16LE, Utf16BE, Cp1254 };

struct DecodedText
{
    QString text;
    TextEncoding encoding = TextEncoding::Utf8;
};

// A byte order mark decides; without one, valid UTF-8 is UTF-8 and anything
// else is Windows-1254. Only the one mark is taken off: a U+FEFF right after
// it is text and is written back.
DecodedText decodeText(const QByteArray &bytes);
// Writes the byte order mark back for the encodings that had one.
QByteArray encodeText(const QString &text, TextEncoding encoding);

// The lines of a text: every CR LF, lone LF or lone CR ends one, and text
// after the last line end is a line of its own. Works on the UTF-16 code
// units alone, so a damaged character (an unpaired surrogate) spoils only
// its own line.
QStringList splitLines(const QString &text);

// Bytes the code page leaves undefined map to the C1 control with the same
// number, so that any file survives a round trip. Characters it cannot
// hold are written as '?'.
QString decodeCp1254(const QByteArray &bytes);
QByteArray encodeCp1254(const QString &text);

} // namespace ui

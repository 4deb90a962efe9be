#pragma once
// Byte-level helpers for tests of text files in their various encodings.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringEncoder>
#include <QtTest>

namespace testsupport {

inline QByteArray readBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The text in a Unicode encoding, byte-order mark first.
inline QByteArray withBom(QStringConverter::Encoding encoding, const QString &text)
{
    QStringEncoder encoder(encoding, QStringConverter::Flag::WriteBom);
    return encoder(text);
}

inline const QString kTurkish = QStringLiteral("ğüşıöçĞÜŞİÖÇ");
// The same twelve letters in Windows-1254.
inline const QByteArray kTurkishCp1254("\xF0\xFC\xFE\xFD\xF6\xE7\xD0\xDC\xDE\xDD\xD6\xC7");

} // namespace testsupport

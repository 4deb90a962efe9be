// An ini file's bytes: every lookup answers, a written key reads back at once
// and after the document went to bytes and back, and the text survives its
// encoding unchanged.

#include "FuzzCheck.h"
#include "IniDocument.h"
#include "TextEncoding.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace ui;
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const DecodedText decoded = decodeText(bytes);
    IniDocument doc(decoded);

    const QString section = QStringLiteral("ACILIS");
    for (const QString &key : doc.keys(section))
        FUZZ_CHECK(doc.value(section, key).has_value());
    doc.hasSection(QStringLiteral("DB_YOL"));
    doc.value(QStringLiteral("DB_YOL"), QStringLiteral("Veri Tabani Yol"));

    const QString value = QStringLiteral("Şifre=1");
    doc.setValue(section, QStringLiteral("SIFRE"), value);
    FUZZ_CHECK(doc.value(section, QStringLiteral("SIFRE")) == value);
    doc.setValue(QStringLiteral("YENİ"), QStringLiteral("ANAHTAR"), QStringLiteral("x"));
    FUZZ_CHECK(doc.value(QStringLiteral("yenİ"), QStringLiteral("anahtar")) == QStringLiteral("x"));

    const QString text = doc.text();
    const QByteArray written = encodeText(text, doc.encoding());
    if (doc.encoding() == TextEncoding::Cp1254) {
        // The text came from Windows-1254 bytes, so every character has its byte.
        FUZZ_CHECK(decodeCp1254(written) == text);
    } else {
        const DecodedText again = decodeText(written);
        FUZZ_CHECK(again.encoding == doc.encoding());
        FUZZ_CHECK(again.text == text);
        FUZZ_CHECK(IniDocument(again).value(section, QStringLiteral("SIFRE")) == value);
    }
    return 0;
}

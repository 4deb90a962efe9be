#include "SecretBox.h"

#include "Sodium.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <array>
#include <sodium.h>
#include <stdexcept>

namespace crypto {

namespace {

constexpr qint64 KeySize = crypto_secretbox_KEYBYTES;
constexpr qint64 NonceSize = crypto_secretbox_NONCEBYTES;
constexpr qint64 MacSize = crypto_secretbox_MACBYTES;
constexpr auto Base64Options = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;

// Holds the key only for the duration of one operation and wipes it afterwards.
class SecretKey
{
public:
    SecretKey() = default;
    SecretKey(const SecretKey &) = delete;
    SecretKey &operator=(const SecretKey &) = delete;
    ~SecretKey() { sodium_memzero(m_bytes.data(), m_bytes.size()); }

    unsigned char *data() { return m_bytes.data(); }

private:
    std::array<unsigned char, KeySize> m_bytes{};
};

// Wipes a buffer that held plain text when it goes out of scope.
class WipeOnExit
{
public:
    explicit WipeOnExit(QByteArray &bytes) : m_bytes(bytes) {}
    WipeOnExit(const WipeOnExit &) = delete;
    WipeOnExit &operator=(const WipeOnExit &) = delete;
    ~WipeOnExit()
    {
        if (!m_bytes.isEmpty())
            sodium_memzero(m_bytes.data(), static_cast<size_t>(m_bytes.size()));
    }

private:
    QByteArray &m_bytes;
};

unsigned char *bytes(QByteArray &array) { return reinterpret_cast<unsigned char *>(array.data()); }
const unsigned char *bytes(const QByteArray &array)
{
    return reinterpret_cast<const unsigned char *>(array.constData());
}

std::runtime_error keyFileError(const QString &message, const QString &path)
{
    return std::runtime_error(message.arg(QDir::toNativeSeparators(path)).toStdString());
}

// False when the file is missing, cannot be opened or is not exactly one key long.
bool readKeyFile(const QString &path, SecretKey &key)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() != KeySize)
        return false;
    return file.read(reinterpret_cast<char *>(key.data()), KeySize) == KeySize;
}

// Writes a new random key under a temporary name and moves it into place only if
// no key file exists by then. A concurrent first use therefore never replaces a
// key that is already in use, and nobody ever sees a half-written key file.
void createKeyFile(const QString &path)
{
    const QFileInfo target(path);
    if (!QDir().mkpath(target.absolutePath()))
        throw keyFileError(QStringLiteral("Anahtar klasörü oluşturulamadı: %1"), target.absolutePath());

    // QTemporaryFile creates its file as owner read/write only; the explicit call
    // keeps that true where the default differs. Both happen before the key is written.
    QTemporaryFile file(target.absoluteFilePath() + QStringLiteral(".XXXXXX"));
    if (!file.open() || !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        throw keyFileError(QStringLiteral("Anahtar dosyası oluşturulamadı: %1"), path);

    SecretKey key;
    randombytes_buf(key.data(), KeySize);
    if (file.write(reinterpret_cast<const char *>(key.data()), KeySize) != KeySize || !file.flush())
        throw keyFileError(QStringLiteral("Anahtar dosyası yazılamadı: %1"), path);

    // rename() never overwrites; losing the race to another first use is fine.
    if (file.rename(target.absoluteFilePath()))
        file.setAutoRemove(false);
    else if (!QFileInfo::exists(path))
        throw keyFileError(QStringLiteral("Anahtar dosyası yerine konamadı: %1"), path);
}

// Accepts only the exact text encrypt() produces, so no two texts decode alike.
std::optional<QByteArray> decodeBase64Url(const QString &text)
{
    const auto result = QByteArray::fromBase64Encoding(
        text.toLatin1(), Base64Options | QByteArray::AbortOnBase64DecodingErrors);
    if (!result || QString::fromLatin1(result.decoded.toBase64(Base64Options)) != text)
        return std::nullopt;
    return result.decoded;
}

} // namespace

SecretBox::SecretBox(const QString &keyFilePath)
    : m_keyFilePath(keyFilePath.isEmpty() ? defaultKeyFilePath() : keyFilePath)
{
}

QString SecretBox::defaultKeyFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)
        + QStringLiteral("/anahtar.key");
}

QString SecretBox::encrypt(const QString &plain) const
{
    detail::ensureSodium();
    if (!QFileInfo::exists(m_keyFilePath))
        createKeyFile(m_keyFilePath);
    SecretKey key;
    if (!readKeyFile(m_keyFilePath, key))
        throw keyFileError(QStringLiteral("Anahtar dosyası okunamadı ya da bozuk: %1"), m_keyFilePath);

    QByteArray message = plain.toUtf8();
    const WipeOnExit wipeMessage(message);
    QByteArray box(NonceSize + MacSize + message.size(), Qt::Uninitialized);
    unsigned char *nonce = bytes(box);
    randombytes_buf(nonce, NonceSize);
    crypto_secretbox_easy(nonce + NonceSize, bytes(std::as_const(message)),
                          static_cast<unsigned long long>(message.size()), nonce, key.data());
    return QString::fromLatin1(box.toBase64(Base64Options));
}

std::optional<QString> SecretBox::decrypt(const QString &text) const
{
    detail::ensureSodium();
    const std::optional<QByteArray> box = decodeBase64Url(text);
    if (!box || box->size() < NonceSize + MacSize)
        return std::nullopt;
    SecretKey key;
    if (!readKeyFile(m_keyFilePath, key))
        return std::nullopt;

    QByteArray message(box->size() - NonceSize - MacSize, Qt::Uninitialized);
    const WipeOnExit wipeMessage(message);
    const unsigned char *nonce = bytes(*box);
    if (crypto_secretbox_open_easy(bytes(message), nonce + NonceSize,
                                   static_cast<unsigned long long>(box->size() - NonceSize),
                                   nonce, key.data())
        != 0)
        return std::nullopt;
    return QString::fromUtf8(message);
}

} // namespace crypto

#include "PasswordHash.h"

#include "Sodium.h"

#include <QByteArray>
#include <QRegularExpression>
#include <sodium.h>
#include <stdexcept>

namespace crypto {

// isPasswordHash() recognises only Argon2id texts, so the default must be it.
static_assert(crypto_pwhash_ALG_DEFAULT == crypto_pwhash_ALG_ARGON2ID13);

namespace {

constexpr QLatin1String HashPrefix("$argon2id$");

// Old plain-text row: compare UTF-16 code units in constant time so the
// position of the first difference does not leak.
bool equalPlainText(const QString &stored, const QString &password)
{
    if (stored.size() != password.size())
        return false;
    return sodium_memcmp(stored.utf16(), password.utf16(),
                         static_cast<size_t>(stored.size()) * sizeof(char16_t))
        == 0;
}

} // namespace

QString hashPassword(const QString &password)
{
    detail::ensureSodium();
    const QByteArray utf8 = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, utf8.constData(), static_cast<unsigned long long>(utf8.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE)
        != 0)
        throw std::runtime_error("Parola özeti hesaplanırken bellek yetmedi.");
    return QString::fromLatin1(out);
}

bool isPasswordHash(const QString &stored)
{
    // $argon2id$v=19$m=65536,t=2,p=1$<salt>$<hash>, salt and hash in unpadded base64.
    // ASCII classes only, and \z rather than $ so a trailing newline is not accepted.
    static const QRegularExpression shape(QStringLiteral(
        R"(\A\$argon2id\$v=[0-9]+\$m=[0-9]+,t=[0-9]+,p=[0-9]+\$[A-Za-z0-9+/]+\$[A-Za-z0-9+/]+\z)"));
    return stored.size() < static_cast<qsizetype>(crypto_pwhash_STRBYTES)
        && shape.match(stored).hasMatch();
}

bool verifyPassword(const QString &stored, const QString &password)
{
    detail::ensureSodium();
    if (!stored.startsWith(HashPrefix))
        return equalPlainText(stored, password);
    // A damaged hash never verifies, not even against its own text.
    if (!isPasswordHash(stored))
        return false;
    const QByteArray hash = stored.toLatin1(); // NUL-terminated, as libsodium needs
    const QByteArray utf8 = password.toUtf8();
    return crypto_pwhash_str_verify(hash.constData(), utf8.constData(),
                                    static_cast<unsigned long long>(utf8.size()))
        == 0;
}

} // namespace crypto

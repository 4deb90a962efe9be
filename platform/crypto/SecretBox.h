#pragma once
// Encryption of short secrets (the remembered sign-in password) with a random
// per-user key file kept outside the program folder.

#include <QString>
#include <optional>

namespace crypto {

class SecretBox
{
public:
    // An empty path means defaultKeyFilePath(); tests pass their own.
    explicit SecretBox(const QString &keyFilePath = QString());

    // <user's config folder for this program>/anahtar.key
    static QString defaultKeyFilePath();
    const QString &keyFilePath() const { return m_keyFilePath; }

    // Encrypts the UTF-8 bytes of `plain` under a fresh random nonce and returns
    // nonce + ciphertext as unpadded base64url (plain ASCII, safe in an ini file).
    // Creates the key file (owner read/write only) on first use. Throws
    // std::runtime_error with a Turkish, UTF-8 message when the key file cannot be
    // created or is unreadable (for example of the wrong size).
    QString encrypt(const QString &plain) const;

    // The original text, or nullopt when `text` is damaged, was made with another
    // key, or the key file is missing or unreadable. Never creates a key file.
    std::optional<QString> decrypt(const QString &text) const;

private:
    QString m_keyFilePath;
};

} // namespace crypto

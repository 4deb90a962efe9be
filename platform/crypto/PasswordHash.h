#pragma once
// Password hashing for stored user passwords (Argon2id, "$argon2id$..." text).

#include <QString>

namespace crypto {

// Salted Argon2id hash of the password's UTF-8 bytes; every call gives a
// different text. Throws std::runtime_error when memory for hashing runs out.
QString hashPassword(const QString &password);

// True when `stored` looks like a hash made by hashPassword(), as opposed to
// an old row that still holds the password itself.
bool isPasswordHash(const QString &stored);

// Checks a sign-in attempt against a stored value. A hash is verified with
// Argon2id; a value that starts like a hash but is damaged never verifies. Any
// other value is an old plain-text row and must match exactly (case-sensitive);
// the caller replaces such a row by hashPassword() once it has verified.
bool verifyPassword(const QString &stored, const QString &password);

} // namespace crypto

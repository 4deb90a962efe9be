#pragma once
// Reversible scrambling of the remembered password in the sign-in settings file.
// Text is packed 6 bits at a time into a fixed alphabet of 64 characters that
// an ini value can hold unquoted. This only keeps the value from being read at
// a glance; the password itself is encrypted (crypto::SecretBox) before it is
// scrambled.

#include <QString>

namespace shell {

// The 64 distinct characters of scrambled text; position = 6-bit value.
QLatin1String scrambleAlphabet();

// True when every code unit of `plain` is at most 255 (Latin-1).
bool canScramble(const QString &plain);

// Packs the 8-bit codes of `plain` into alphabet characters, the last one padded
// with zero bits: 1 character gives 2, 3 give 4, 4 give 6. Empty gives empty.
// Throws std::invalid_argument unless canScramble(plain).
QString scramble(const QString &plain);

// Reverses scramble(). Stops at the first character outside the alphabet and
// returns what was decoded before it; leftover bits at the end are dropped.
QString unscramble(const QString &stored);

} // namespace shell

/*
 * Turns a text whose characters are all at most U+00FF into a string over a fixed 64-symbol
 * alphabet and back. Each character is treated as 8 bits of a bit stream that is cut into 6-bit
 * symbols, so unscramble(scramble(s)) gives back s for any s that canScramble accepts.
 */
#include "CredentialScrambler.h"

#include <stdexcept>

namespace shell {

namespace {

// Fixed forever: changing it would make every remembered password unreadable.
constexpr QLatin1String Alphabet("Tj4ZUSw2RH61VLXeaQDznBtub9q38GvCOcFd-pmis5fAW_rlxPgEJhYNk0MKoy7I");
// Exactly 64 symbols lets every 6-bit value from 0 to 63 index one symbol.
static_assert(Alphabet.size() == 64);

} // namespace

QLatin1String scrambleAlphabet()
{
    return Alphabet;
}

bool canScramble(const QString &plain)
{
    // Each character is packed as exactly 8 bits, so higher code points would lose bits; an empty
    // text passes.
    for (const QChar c : plain) {
        if (c.unicode() > 0xFF)
            return false;
    }
    return true;
}

QString scramble(const QString &plain)
{
    if (!canScramble(plain))
        throw std::invalid_argument("scramble: text has characters above U+00FF");

    QString out;
    // Room for ceil(8n/6) symbols: 1 character gives 2 symbols, 3 characters give 4.
    out.reserve((plain.size() * 8 + 5) / 6);
    quint32 acc = 0; // never holds more than 13 bits
    int bits = 0;
    for (const QChar c : plain) {
        acc = (acc << 8) | c.unicode();
        bits += 8;
        // Emits the top 6 pending bits and keeps the rest.
        while (bits >= 6) {
            bits -= 6;
            out += Alphabet.at(acc >> bits);
            acc &= (1u << bits) - 1;
        }
    }
    // Leftover bits are moved to the top of one last symbol with zero padding: a single character
    // leaves 2 bits, shifted left by 4.
    if (bits > 0)
        out += Alphabet.at(acc << (6 - bits));
    return out;
}

QString unscramble(const QString &stored)
{
    QString out;
    out.reserve(stored.size() * 6 / 8);
    quint32 acc = 0; // never holds more than 13 bits
    int bits = 0;
    for (const QChar c : stored) {
        // Decoding stops at the first character outside the alphabet and returns what was decoded
        // so far.
        const qsizetype value = Alphabet.indexOf(c);
        if (value < 0)
            break;
        acc = (acc << 6) | quint32(value);
        bits += 6;
        // A single check is enough here because the pending bits never exceed 12, so each symbol
        // completes at most one character.
        if (bits >= 8) {
            bits -= 8;
            out += QChar(char16_t((acc >> bits) & 0xFF));
            acc &= (1u << bits) - 1;
        }
    }
    // Fewer than 8 leftover bits are the zero padding from scramble and are dropped.
    return out;
}

} // namespace shell

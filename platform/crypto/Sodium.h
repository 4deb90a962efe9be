#pragma once
// Internal to platform_crypto: every entry point calls this before using libsodium.

namespace crypto::detail {

// Initialises libsodium once per process (safe from any thread).
// Throws std::runtime_error when the library cannot start.
void ensureSodium();

} // namespace crypto::detail

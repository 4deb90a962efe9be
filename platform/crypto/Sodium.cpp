#include "Sodium.h"

#include <sodium.h>
#include <stdexcept>

namespace crypto::detail {

void ensureSodium()
{
    // A function-local static is initialised exactly once, even with threads.
    static const int result = sodium_init();
    if (result < 0)
        throw std::runtime_error("Şifreleme kitaplığı başlatılamadı.");
}

} // namespace crypto::detail

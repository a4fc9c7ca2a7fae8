#include "chat-e2e/crypto/random.hpp"

#include <openssl/rand.h>

#include <climits>
#include <cstdlib>

namespace zelto::crypto {

void SystemRandom::fill(std::span<std::uint8_t> out) {
  while (!out.empty()) {
    const std::size_t chunk = std::min<std::size_t>(out.size(), INT_MAX);
    // A generator that cannot be seeded would hand out guessable keys: stop rather than go on.
    if (RAND_bytes(out.data(), static_cast<int>(chunk)) != 1) std::abort();
    out = out.subspan(chunk);
  }
}

SeededRandom::SeededRandom(BytesView seed) { stream_.absorb(seed); }

}  // namespace zelto::crypto

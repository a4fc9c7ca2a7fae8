#include "chat-e2e/crypto/constant_time.hpp"

#include <openssl/crypto.h>

#include <cassert>

namespace zelto::crypto {

bool constant_time_equal(BytesView a, BytesView b) {
  if (a.size() != b.size()) return false;
  return CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

void constant_time_select(bool choose_first, BytesView first, BytesView second,
                          std::span<std::uint8_t> out) {
  assert(first.size() == out.size() && second.size() == out.size());
  // All ones to take the first, all zeros to take the second: no branch on the choice.
  const auto mask = static_cast<std::uint8_t>(-static_cast<std::uint8_t>(choose_first));
  for (std::size_t i = 0; i < out.size(); ++i) {
    out[i] = static_cast<std::uint8_t>((first[i] & mask) | (second[i] & ~mask));
  }
}

}  // namespace zelto::crypto

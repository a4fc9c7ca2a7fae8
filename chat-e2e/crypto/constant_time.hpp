#pragma once
// Comparisons and selections whose running time does not depend on the secret bytes involved.

#include <cstdint>
#include <span>

#include "chat-e2e/crypto/bytes.hpp"

namespace zelto::crypto {

// Equal contents; the lengths are taken as public and compared first.
bool constant_time_equal(BytesView a, BytesView b);

// out = choose_first ? first : second, touching every byte either way. first, second and out
// have one length.
void constant_time_select(bool choose_first, BytesView first, BytesView second,
                          std::span<std::uint8_t> out);

}  // namespace zelto::crypto

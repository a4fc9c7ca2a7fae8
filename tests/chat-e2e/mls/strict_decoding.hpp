#pragma once
// The strictness every decoder must show: each cut of a valid encoding is an error, and each
// flipped bit is an error or reads a value that writes back to the very input, so nothing is
// read loosely and nothing crashes.

#include <gtest/gtest.h>

#include "chat-e2e/crypto/bytes.hpp"
#include "chat-e2e/test_vectors.hpp"

namespace zelto::mls::test_support {

template <class Decode, class Encode>
void expect_strict(const crypto::Bytes& encoded, Decode decode, Encode encode) {
  for (std::size_t cut = 0; cut < encoded.size(); ++cut) {
    EXPECT_FALSE(decode(crypto::BytesView(encoded).first(cut)).ok()) << "cut at " << cut;
  }
  for (std::size_t bit = 0; bit < 8 * encoded.size(); ++bit) {
    crypto::Bytes flipped = encoded;
    flipped[bit / 8] ^= static_cast<std::uint8_t>(1u << (bit % 8));
    auto decoded = decode(flipped);
    if (decoded.ok()) {
      EXPECT_EQ(test::to_hex(encode(decoded.value()).value()), test::to_hex(flipped))
          << "bit " << bit;
    }
  }
}

}  // namespace zelto::mls::test_support

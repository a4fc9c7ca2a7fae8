#pragma once
// Multiples of the base point B of edwards25519 (RFC 8032), left projective: libsodium's own
// returns them compressed, which costs a field inversion, where an X25519 public key needs only
// the ratio (Z + Y) / (Z - Y) and a check of one needs no inversion at all.

#include <array>
#include <cstdint>

#include "chat-e2e/crypto/field25519.hpp"

namespace zelto::crypto {

// y = Y / Z of a point; never the identity for a clamped scalar, so Z - Y is never zero.
struct EdwardsYZ {
  field25519::Limbs y;
  field25519::Limbs z;
};

// [scalar]B for a 32-byte little-endian scalar below 2^255, in time and memory access that do
// not depend on it.
EdwardsYZ edwards_base_multiple(const std::array<std::uint8_t, 32>& scalar);

}  // namespace zelto::crypto

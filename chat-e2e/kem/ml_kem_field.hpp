#pragma once
// Arithmetic modulo q = 3329 without branches or divisions, since most operands are secret.

#include <cstdint>

namespace zelto::kem::mlkem {

constexpr std::uint32_t q = 3329;

// x - q when x ≥ q, for x < 2q; the choice is a mask from the sign, not a branch.
constexpr std::uint16_t subtract_q_if_needed(std::uint32_t x) {
  const std::uint32_t reduced = x - q;
  const std::uint32_t keep_mask = 0u - (reduced >> 31);  // all ones when x < q
  return static_cast<std::uint16_t>(reduced + (q & keep_mask));
}

// ⌊a / q⌋ for a < 2^23 by a multiplication: 2^36 / q rounded up is close enough that the error
// stays below 1/q over that whole range.
constexpr std::uint32_t divide_by_q(std::uint32_t a) {
  constexpr std::uint64_t inverse = ((std::uint64_t{1} << 36) + q - 1) / q;
  return static_cast<std::uint32_t>((a * inverse) >> 36);
}

// a mod q for any 32-bit a (Barrett reduction with 2^32 / q).
constexpr std::uint16_t reduce(std::uint32_t a) {
  constexpr std::uint64_t inverse = (std::uint64_t{1} << 32) / q;
  const auto quotient = static_cast<std::uint32_t>((a * inverse) >> 32);
  return subtract_q_if_needed(a - quotient * q);
}

constexpr std::uint16_t add(std::uint16_t a, std::uint16_t b) {
  return subtract_q_if_needed(a + b);
}
constexpr std::uint16_t subtract(std::uint16_t a, std::uint16_t b) {
  return subtract_q_if_needed(a + q - b);
}
constexpr std::uint16_t multiply(std::uint16_t a, std::uint16_t b) {
  return reduce(std::uint32_t{a} * b);
}

}  // namespace zelto::kem::mlkem

#pragma once
// Arithmetic modulo p = 2^255 - 19 on five limbs of 51 bits, for what libsodium does not export:
// the base point's multiples kept projective, and the map from an Edwards point to the
// Montgomery u = (1 + y) / (1 - y) of RFC 7748 section 4.1. No branch or index depends on a
// value, as the scalars multiplied are private keys.

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

namespace zelto::crypto::field25519 {

using Limbs = std::array<std::uint64_t, 5>;
__extension__ using Wide = unsigned __int128;
constexpr std::uint64_t low51 = (std::uint64_t{1} << 51) - 1;

// Little-endian words, as one load or store each on a little-endian machine.
inline std::uint64_t load64(const std::uint8_t* bytes) {
  std::uint64_t value;
  std::memcpy(&value, bytes, sizeof value);
  if constexpr (std::endian::native == std::endian::big) value = __builtin_bswap64(value);
  return value;
}

inline void store64(std::uint64_t value, std::uint8_t* bytes) {
  if constexpr (std::endian::native == std::endian::big) value = __builtin_bswap64(value);
  std::memcpy(bytes, &value, sizeof value);
}

// The 255 low bits of a little-endian number.
inline Limbs field_from_bytes(const std::uint8_t* bytes) {
  return {load64(bytes) & low51, load64(bytes + 6) >> 3 & low51, load64(bytes + 12) >> 6 & low51,
          load64(bytes + 19) >> 1 & low51, load64(bytes + 24) >> 12 & low51};
}

// Limbs below 2^51 again, the carry out of the top folded back in times 19.
[[gnu::always_inline]] inline Limbs carried(Wide r0, Wide r1, Wide r2, Wide r3, Wide r4) {
  r1 += r0 >> 51;
  r2 += r1 >> 51;
  r3 += r2 >> 51;
  r4 += r3 >> 51;
  const Wide folded = (r0 & low51) + (r4 >> 51) * 19;
  return {static_cast<std::uint64_t>(folded) & low51,
          (static_cast<std::uint64_t>(r1) & low51) + static_cast<std::uint64_t>(folded >> 51),
          static_cast<std::uint64_t>(r2) & low51, static_cast<std::uint64_t>(r3) & low51,
          static_cast<std::uint64_t>(r4) & low51};
}

[[gnu::always_inline]] inline Wide wide_mul(std::uint64_t a, std::uint64_t b) {
  return static_cast<Wide>(a) * b;
}

// 2^255 is 19 modulo p: the part of a product past the top limb comes back times 19.
[[gnu::always_inline]] inline Limbs field_mul(const Limbs& a, const Limbs& b) {
  const std::uint64_t b1 = b[1] * 19, b2 = b[2] * 19, b3 = b[3] * 19, b4 = b[4] * 19;
  return carried(wide_mul(a[0], b[0]) + wide_mul(a[1], b4) + wide_mul(a[2], b3) +
                     wide_mul(a[3], b2) + wide_mul(a[4], b1),
                 wide_mul(a[0], b[1]) + wide_mul(a[1], b[0]) + wide_mul(a[2], b4) +
                     wide_mul(a[3], b3) + wide_mul(a[4], b2),
                 wide_mul(a[0], b[2]) + wide_mul(a[1], b[1]) + wide_mul(a[2], b[0]) +
                     wide_mul(a[3], b4) + wide_mul(a[4], b3),
                 wide_mul(a[0], b[3]) + wide_mul(a[1], b[2]) + wide_mul(a[2], b[1]) +
                     wide_mul(a[3], b[0]) + wide_mul(a[4], b4),
                 wide_mul(a[0], b[4]) + wide_mul(a[1], b[3]) + wide_mul(a[2], b[2]) +
                     wide_mul(a[3], b[1]) + wide_mul(a[4], b[0]));
}

// a^2, the products that appear twice taken once and doubled.
[[gnu::always_inline]] inline Limbs field_square(const Limbs& a) {
  const std::uint64_t d0 = 2 * a[0], d1 = 2 * a[1], d2 = 2 * a[2], d3 = 2 * a[3];
  const std::uint64_t a3_19 = 19 * a[3], a4_19 = 19 * a[4];
  return carried(wide_mul(a[0], a[0]) + wide_mul(d1, a4_19) + wide_mul(d2, a3_19),
                 wide_mul(d0, a[1]) + wide_mul(d2, a4_19) + wide_mul(a[3], a3_19),
                 wide_mul(d0, a[2]) + wide_mul(a[1], a[1]) + wide_mul(d3, a4_19),
                 wide_mul(d0, a[3]) + wide_mul(d1, a[2]) + wide_mul(a[4], a4_19),
                 wide_mul(d0, a[4]) + wide_mul(d1, a[3]) + wide_mul(a[2], a[2]));
}

// a^(2^times).
inline Limbs field_square_times(Limbs a, int times) {
  while (times-- > 0) a = field_square(a);
  return a;
}

// a^(p - 2), the inverse for a nonzero a, by the usual chain of 254 squarings and 11 products.
inline Limbs field_invert(const Limbs& z) {
  const Limbs z2 = field_square_times(z, 1);
  const Limbs z9 = field_mul(field_square_times(z2, 2), z);
  const Limbs z11 = field_mul(z9, z2);
  const Limbs z_5_0 = field_mul(field_square_times(z11, 1), z9);  // z^(2^5 - 1)
  const Limbs z_10_0 = field_mul(field_square_times(z_5_0, 5), z_5_0);
  const Limbs z_20_0 = field_mul(field_square_times(z_10_0, 10), z_10_0);
  const Limbs z_40_0 = field_mul(field_square_times(z_20_0, 20), z_20_0);
  const Limbs z_50_0 = field_mul(field_square_times(z_40_0, 10), z_10_0);
  const Limbs z_100_0 = field_mul(field_square_times(z_50_0, 50), z_50_0);
  const Limbs z_200_0 = field_mul(field_square_times(z_100_0, 100), z_100_0);
  const Limbs z_250_0 = field_mul(field_square_times(z_200_0, 50), z_50_0);
  return field_mul(field_square_times(z_250_0, 5), z11);  // z^(2^255 - 21)
}

// 1 / a_i for every a_i (none of them zero) in one inversion: with c_i the product of the first i,
// 1 / c_n walked back down gives each 1 / a_i as c_(i-1) / c_i, for three products a value.
inline std::vector<Limbs> field_invert_all(std::span<const Limbs> values) {
  std::vector<Limbs> inverses(values.size());
  if (values.empty()) return inverses;
  inverses[0] = values[0];
  for (std::size_t i = 1; i < values.size(); ++i)
    inverses[i] = field_mul(inverses[i - 1], values[i]);
  Limbs inverse = field_invert(inverses.back());  // 1 / c_n
  for (std::size_t i = values.size() - 1; i > 0; --i) {
    inverses[i] = field_mul(inverse, inverses[i - 1]);  // c_(i-1) / c_i
    inverse = field_mul(inverse, values[i]);            // 1 / c_(i-1)
  }
  inverses[0] = inverse;
  return inverses;
}

// The canonical 32 bytes, below p.
inline void field_to_bytes(Limbs a, std::uint8_t* out) {
  a = carried(a[0], a[1], a[2], a[3], a[4]);
  // q is 1 when a >= p: the carry out of a + 19 past bit 255.
  std::uint64_t q = (a[0] + 19) >> 51;
  for (int i = 1; i < 5; ++i) q = (a[i] + q) >> 51;
  a[0] += 19 * q;
  for (int i = 0; i < 4; ++i) {
    a[i + 1] += a[i] >> 51;
    a[i] &= low51;
  }
  a[4] &= low51;  // less q times 2^255
  store64(a[0] | a[1] << 51, out);
  store64(a[1] >> 13 | a[2] << 38, out + 8);
  store64(a[2] >> 26 | a[3] << 25, out + 16);
  store64(a[3] >> 39 | a[4] << 12, out + 24);
}

// Limbs of a sum or difference stay below 2^54, which the products above take.
[[gnu::always_inline]] inline Limbs field_add(const Limbs& a, const Limbs& b) {
  return {a[0] + b[0], a[1] + b[1], a[2] + b[2], a[3] + b[3], a[4] + b[4]};
}

// a - b as a + 4p - b, so that no limb goes below zero for a b of limbs below 2^53.
[[gnu::always_inline]] inline Limbs field_sub(const Limbs& a, const Limbs& b) {
  constexpr std::uint64_t four_p0 = 0x1fffffffffffb4ULL, four_p = 0x1ffffffffffffcULL;
  return carried(a[0] + four_p0 - b[0], a[1] + four_p - b[1], a[2] + four_p - b[2],
                 a[3] + four_p - b[3], a[4] + four_p - b[4]);
}

// b where the mask is all ones, a where it is zero.
[[gnu::always_inline]] inline void field_select(Limbs& a, const Limbs& b, std::uint64_t mask) {
  for (int i = 0; i < 5; ++i) a[i] ^= (a[i] ^ b[i]) & mask;
}

}  // namespace zelto::crypto::field25519

#include "chat-e2e/crypto/edwards25519_base.hpp"

#include <cstddef>
#include <vector>

#include "base/wipe.hpp"

namespace zelto::crypto {
namespace {

using field25519::Limbs;
using namespace field25519;

constexpr Limbs zero{0, 0, 0, 0, 0};
constexpr Limbs one{1, 0, 0, 0, 0};

Limbs small(std::uint64_t value) { return {value, 0, 0, 0, 0}; }

// Extended coordinates: x = X / Z, y = Y / Z, x y = T / Z.
struct Extended {
  Limbs x, y, z, t;
};

// The sum or double before its last four products, which make it extended again.
struct Completed {
  Limbs x, y, z, t;
};

// An affine point as additions take it: y + x, y - x and 2 d x y.
struct Precomputed {
  Limbs y_plus_x, y_minus_x, xy2d;
};

// A projective point as additions take it: Y + X, Y - X, Z and 2 d T.
struct Cached {
  Limbs y_plus_x, y_minus_x, z, t2d;
};

Extended extended(const Completed& p) {
  return {field_mul(p.x, p.t), field_mul(p.y, p.z), field_mul(p.z, p.t), field_mul(p.x, p.y)};
}

Completed doubled(const Extended& p) {
  const Limbs xx = field_square(p.x);
  const Limbs yy = field_square(p.y);
  const Limbs zz = field_square(p.z);
  const Limbs sum_squared = field_square(field_add(p.x, p.y));
  const Limbs y_plus = field_add(yy, xx);
  const Limbs y_minus = field_sub(yy, xx);
  return {field_sub(sum_squared, y_plus), y_plus, y_minus, field_sub(field_add(zz, zz), y_minus)};
}

Completed added(const Extended& p, const Precomputed& q) {
  const Limbs a = field_mul(field_add(p.y, p.x), q.y_plus_x);
  const Limbs b = field_mul(field_sub(p.y, p.x), q.y_minus_x);
  const Limbs c = field_mul(q.xy2d, p.t);
  const Limbs z2 = field_add(p.z, p.z);
  return {field_sub(a, b), field_add(a, b), field_add(z2, c), field_sub(z2, c)};
}

Completed added(const Extended& p, const Cached& q) {
  const Limbs a = field_mul(field_add(p.y, p.x), q.y_plus_x);
  const Limbs b = field_mul(field_sub(p.y, p.x), q.y_minus_x);
  const Limbs c = field_mul(q.t2d, p.t);
  const Limbs zz = field_mul(p.z, q.z);
  const Limbs z2 = field_add(zz, zz);
  return {field_sub(a, b), field_add(a, b), field_add(z2, c), field_sub(z2, c)};
}

// [j 256^i]B for j from 1 to 8 in row i: a scalar's 64 signed digits of four bits, each below
// 8 in size, take one entry each.
struct BaseTable {
  std::array<std::array<Precomputed, 8>, 32> rows;

  BaseTable() {
    const Limbs d = field_sub(zero, field_mul(small(121665), field_invert(small(121666))));
    const Limbs d2 = field_add(d, d);
    // B's x, little-endian; its y is 4/5.
    constexpr std::uint8_t base_x[32] = {0x1a, 0xd5, 0x25, 0x8f, 0x60, 0x2d, 0x56, 0xc9,
                                         0xb2, 0xa7, 0x25, 0x95, 0x60, 0xc7, 0x2c, 0x69,
                                         0x5c, 0xdc, 0xd6, 0xfd, 0x31, 0xe2, 0xa4, 0xc0,
                                         0xfe, 0x53, 0x6e, 0xcd, 0xd3, 0x36, 0x69, 0x21};
    const Limbs x = field_from_bytes(base_x);
    const Limbs y = field_mul(small(4), field_invert(small(5)));
    Extended row_base{x, y, one, field_mul(x, y)};

    constexpr std::size_t count = 32 * 8;
    std::vector<Extended> all(count);
    for (std::size_t row = 0; row < 32; ++row) {
      const Cached step{field_add(row_base.y, row_base.x), field_sub(row_base.y, row_base.x),
                        row_base.z, field_mul(row_base.t, d2)};
      Extended* const multiples = &all[row * 8];
      multiples[0] = row_base;
      for (int j = 1; j < 8; ++j) multiples[j] = extended(added(multiples[j - 1], step));
      for (int k = 0; k < 8; ++k) row_base = extended(doubled(row_base));
    }
    std::vector<Limbs> zs(count);
    for (std::size_t i = 0; i < count; ++i) zs[i] = all[i].z;
    const std::vector<Limbs> one_over_z = field_invert_all(zs);
    for (std::size_t i = 0; i < count; ++i) {
      const Limbs ax = field_mul(all[i].x, one_over_z[i]);
      const Limbs ay = field_mul(all[i].y, one_over_z[i]);
      rows[i / 8][i % 8] = {field_add(ay, ax), field_sub(ay, ax), field_mul(field_mul(ax, ay), d2)};
    }
  }
};

const BaseTable& base_table() {
  static const BaseTable table;
  return table;
}

// All ones when a equals b, for a and b below 256.
std::uint64_t equal_mask(std::uint32_t a, std::uint32_t b) {
  return std::uint64_t{0} - static_cast<std::uint64_t>(((a ^ b) - 1) >> 31);
}

// digit 256^row B for a digit from -8 to 8, every entry of the row read whatever the digit.
Precomputed table_entry(const std::array<Precomputed, 8>& row, std::int8_t digit) {
  const auto negative = static_cast<std::uint32_t>(static_cast<std::uint8_t>(digit) >> 7);
  const std::int32_t value = digit;
  const auto size =
      static_cast<std::uint32_t>(value - (-static_cast<std::int32_t>(negative) & value) * 2);
  Precomputed entry{one, one, zero};
  for (std::uint32_t j = 0; j < 8; ++j) {
    const std::uint64_t mask = equal_mask(size, j + 1);
    field_select(entry.y_plus_x, row[j].y_plus_x, mask);
    field_select(entry.y_minus_x, row[j].y_minus_x, mask);
    field_select(entry.xy2d, row[j].xy2d, mask);
  }
  // -(x, y) is (-x, y): y + x and y - x trade places, 2 d x y changes sign.
  const std::uint64_t negate = std::uint64_t{0} - negative;
  const Precomputed flipped{entry.y_minus_x, entry.y_plus_x, field_sub(zero, entry.xy2d)};
  field_select(entry.y_plus_x, flipped.y_plus_x, negate);
  field_select(entry.y_minus_x, flipped.y_minus_x, negate);
  field_select(entry.xy2d, flipped.xy2d, negate);
  return entry;
}

}  // namespace

EdwardsYZ edwards_base_multiple(const std::array<std::uint8_t, 32>& scalar) {
  const BaseTable& table = base_table();
  // Digits from -8 to 8, the last one taking the carry (the scalar is below 2^255).
  std::array<std::int8_t, 64> digits;
  const base::WipeOnExit wipe_digits(digits);
  for (int i = 0; i < 32; ++i) {
    digits[2 * i] = static_cast<std::int8_t>(scalar[i] & 15);
    digits[2 * i + 1] = static_cast<std::int8_t>(scalar[i] >> 4);
  }
  std::int8_t carry = 0;
  for (int i = 0; i < 63; ++i) {
    digits[i] = static_cast<std::int8_t>(digits[i] + carry);
    carry = static_cast<std::int8_t>((digits[i] + 8) >> 4);
    digits[i] = static_cast<std::int8_t>(digits[i] - carry * 16);
  }
  digits[63] = static_cast<std::int8_t>(digits[63] + carry);

  // The odd digits' sum, times 16, then the even digits'.
  Extended h{zero, one, one, zero};
  for (int i = 1; i < 64; i += 2) h = extended(added(h, table_entry(table.rows[i / 2], digits[i])));
  for (int k = 0; k < 4; ++k) h = extended(doubled(h));
  for (int i = 0; i < 64; i += 2) h = extended(added(h, table_entry(table.rows[i / 2], digits[i])));
  return {h.y, h.z};
}

}  // namespace zelto::crypto

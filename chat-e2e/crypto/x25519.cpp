#include "chat-e2e/crypto/x25519.hpp"

#include <sodium.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "base/wipe.hpp"

namespace zelto::crypto {
namespace {

// Arithmetic modulo p = 2^255 - 19 on five limbs of 51 bits, for the one step libsodium does not
// export: the map from an Edwards point's y to the Montgomery u = (1 + y) / (1 - y), RFC 7748
// section 4.1. It works on public values only (a public key's coordinates), and keeps no branch
// or index on them all the same.
using Limbs = std::array<std::uint64_t, 5>;
__extension__ using Wide = unsigned __int128;
constexpr std::uint64_t low51 = (std::uint64_t{1} << 51) - 1;

// Little-endian words, as one load or store each on a little-endian machine.
std::uint64_t load64(const std::uint8_t* bytes) {
  std::uint64_t value;
  std::memcpy(&value, bytes, sizeof value);
  if constexpr (std::endian::native == std::endian::big) value = __builtin_bswap64(value);
  return value;
}

void store64(std::uint64_t value, std::uint8_t* bytes) {
  if constexpr (std::endian::native == std::endian::big) value = __builtin_bswap64(value);
  std::memcpy(bytes, &value, sizeof value);
}

// The 255 low bits of a little-endian number.
Limbs field_from_bytes(const std::uint8_t* bytes) {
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
Limbs field_mul(const Limbs& a, const Limbs& b) {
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

// a^(2^times), each square with the products that appear twice taken once and doubled.
Limbs field_square_times(Limbs a, int times) {
  while (times-- > 0) {
    const std::uint64_t d0 = 2 * a[0], d1 = 2 * a[1], d2 = 2 * a[2], d3 = 2 * a[3];
    const std::uint64_t a3_19 = 19 * a[3], a4_19 = 19 * a[4];
    a = carried(wide_mul(a[0], a[0]) + wide_mul(d1, a4_19) + wide_mul(d2, a3_19),
                wide_mul(d0, a[1]) + wide_mul(d2, a4_19) + wide_mul(a[3], a3_19),
                wide_mul(d0, a[2]) + wide_mul(a[1], a[1]) + wide_mul(d3, a4_19),
                wide_mul(d0, a[3]) + wide_mul(d1, a[2]) + wide_mul(a[4], a4_19),
                wide_mul(d0, a[4]) + wide_mul(d1, a[3]) + wide_mul(a[2], a[2]));
  }
  return a;
}

// a^(p - 2), the inverse for a nonzero a, by the usual chain of 254 squarings and 11 products.
Limbs field_invert(const Limbs& z) {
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

// The canonical 32 bytes, below p.
void field_to_bytes(Limbs a, std::uint8_t* out) {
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

// 1 + y and 1 - y of the Edwards point whose compressed form is given (its y, the sign of x in
// the top bit), whose Montgomery u is (1 + y) / (1 - y).
struct MapTerms {
  Limbs one_plus_y;
  Limbs one_minus_y;
};
MapTerms map_terms(const std::uint8_t* edwards) {
  const Limbs y = field_from_bytes(edwards);
  // 1 - y as 2p + 1 - y, so no limb goes below zero.
  return {{y[0] + 1, y[1], y[2], y[3], y[4]},
          {0xfffffffffffdbULL - y[0], 0xffffffffffffeULL - y[1], 0xffffffffffffeULL - y[2],
           0xffffffffffffeULL - y[3], 0xffffffffffffeULL - y[4]}};
}

void montgomery_u(const std::uint8_t* edwards, std::uint8_t* u) {
  const MapTerms terms = map_terms(edwards);
  field_to_bytes(field_mul(terms.one_plus_y, field_invert(terms.one_minus_y)), u);
}

// libsodium's X25519 works on the raw bytes and is no slower than OpenSSL's, whose key object
// computes the public key again on every parse. Both clamp the scalar and mask the top bit of the
// peer's u-coordinate, as RFC 7748 asks. Started once: each start takes libsodium's global lock.
Status<> start_library() {
  static const bool started = sodium_init() >= 0;
  if (!started) return fail(Error{ErrorCode::library_failure, "X25519 library did not start"});
  return {};
}

Status<> check_private(BytesView private_key) {
  if (private_key.size() != x25519_bytes) {
    return fail(Error{ErrorCode::bad_length, "X25519 private key is not 32 bytes"});
  }
  return start_library();
}

Result<SecretBytes> agree(BytesView private_key, BytesView public_key) {
  if (public_key.size() != x25519_bytes) {
    return fail(Error{ErrorCode::bad_length, "X25519 public key is not 32 bytes"});
  }
  SecretBytes shared(x25519_bytes);
  // Refused when the result is all zeros: the one fault of a low-order point.
  if (crypto_scalarmult(shared.data(), private_key.data(), public_key.data()) != 0) {
    return fail(Error{ErrorCode::bad_shared_secret, "X25519 shared secret is zero"});
  }
  return shared;
}

// [k]B on the Edwards curve for the clamped private key k.
Status<> edwards_public_point(BytesView private_key, std::uint8_t* edwards) {
  ZELTO_TRY_VOID(check_private(private_key));
  std::array<std::uint8_t, x25519_bytes> scalar;
  const base::WipeOnExit wipe_scalar(scalar);
  std::copy(private_key.begin(), private_key.end(), scalar.begin());
  scalar[0] &= 248;
  scalar[31] &= 127;
  scalar[31] |= 64;
  if (crypto_scalarmult_ed25519_base_noclamp(edwards, scalar.data()) != 0)
    return fail(Error{ErrorCode::library_failure, "X25519 public key not computed"});
  return {};
}

}  // namespace

Result<X25519Key> X25519Key::from_private(BytesView private_key) {
  X25519Key parsed;
  ZELTO_TRY(parsed.public_key_, x25519_public_key(private_key));
  parsed.private_key_ = to_secret(private_key);
  return parsed;
}

Result<SecretBytes> X25519Key::shared_secret(BytesView public_key) const {
  if (private_key_.size() != x25519_bytes)
    return fail(Error{ErrorCode::library_failure, "X25519 key not parsed"});
  return agree(private_key_, public_key);
}

// X25519(k, 9) is the u of [k]B on the Edwards curve, B its base point, whose multiples
// libsodium takes from a table in less than half the time of the Montgomery ladder.
Result<Bytes> x25519_public_key(BytesView private_key) {
  std::uint8_t edwards[32];
  ZELTO_TRY_VOID(edwards_public_point(private_key, edwards));
  Bytes public_key(x25519_bytes);
  montgomery_u(edwards, public_key.data());
  return public_key;
}

// u = (1 + y) / (1 - y) exactly when u (1 - y) = 1 + y, the denominator never being zero for a
// clamped key; u must be below p, as the bytes of a computed key are.
Result<bool> x25519_public_key_is(BytesView private_key, BytesView public_key) {
  std::uint8_t edwards[32];
  ZELTO_TRY_VOID(edwards_public_point(private_key, edwards));
  if (public_key.size() != x25519_bytes || public_key[31] & 0x80) return false;
  const Limbs u = field_from_bytes(public_key.data());
  std::uint8_t canonical[32];
  field_to_bytes(u, canonical);
  if (!std::equal(canonical, canonical + 32, public_key.begin())) return false;
  const MapTerms terms = map_terms(edwards);
  std::uint8_t left[32];
  std::uint8_t right[32];
  field_to_bytes(field_mul(u, terms.one_minus_y), left);
  field_to_bytes(terms.one_plus_y, right);
  return std::equal(left, left + 32, right);
}

// u_i = (1 + y_i) / (1 - y_i) for every key, the denominators inverted together: with c_i the
// product of the first i of them, one inversion of c_n gives each 1 / d_i as c_(i-1) / c_i,
// walking back down, for three products a key.
Result<std::vector<Bytes>> x25519_public_keys(std::span<const SecretBytes> private_keys) {
  std::vector<MapTerms> terms;
  terms.reserve(private_keys.size());
  for (const SecretBytes& private_key : private_keys) {
    std::uint8_t edwards[32];
    ZELTO_TRY_VOID(edwards_public_point(private_key, edwards));
    terms.push_back(map_terms(edwards));
  }
  std::vector<Bytes> public_keys(private_keys.size(), Bytes(x25519_bytes));
  if (terms.empty()) return public_keys;
  std::vector<Limbs> products(terms.size());
  products[0] = terms[0].one_minus_y;
  for (std::size_t i = 1; i < terms.size(); ++i)
    products[i] = field_mul(products[i - 1], terms[i].one_minus_y);
  Limbs inverse = field_invert(products.back());  // 1 / c_n
  for (std::size_t i = terms.size(); i-- > 0;) {
    const Limbs one_over_d = i == 0 ? inverse : field_mul(inverse, products[i - 1]);
    if (i > 0) inverse = field_mul(inverse, terms[i].one_minus_y);  // 1 / c_(i-1)
    field_to_bytes(field_mul(terms[i].one_plus_y, one_over_d), public_keys[i].data());
  }
  return public_keys;
}

Result<SecretBytes> x25519_shared_secret(BytesView private_key, BytesView public_key) {
  ZELTO_TRY_VOID(check_private(private_key));
  return agree(private_key, public_key);
}

}  // namespace zelto::crypto

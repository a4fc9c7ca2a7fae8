#include "chat-e2e/crypto/x25519.hpp"

#include <sodium.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "base/wipe.hpp"
#include "chat-e2e/crypto/edwards25519_base.hpp"
#include "chat-e2e/crypto/field25519.hpp"

namespace zelto::crypto {
namespace {

using namespace field25519;

// Z + Y and Z - Y of an Edwards point (X : Y : Z), whose Montgomery u is (1 + y) / (1 - y) for
// y = Y / Z.
struct MapTerms {
  Limbs one_plus_y;
  Limbs one_minus_y;
};

void montgomery_u(const MapTerms& terms, std::uint8_t* u) {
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

// [k]B on the Edwards curve for the clamped private key k, left projective.
Result<MapTerms> edwards_public_point(BytesView private_key) {
  ZELTO_TRY_VOID(check_private(private_key));
  std::array<std::uint8_t, x25519_bytes> scalar;
  const base::WipeOnExit wipe_scalar(scalar);
  std::copy(private_key.begin(), private_key.end(), scalar.begin());
  scalar[0] &= 248;
  scalar[31] &= 127;
  scalar[31] |= 64;
  const EdwardsYZ point = edwards_base_multiple(scalar);
  return MapTerms{field_add(point.z, point.y), field_sub(point.z, point.y)};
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

// X25519(k, 9) is the u of [k]B on the Edwards curve, B its base point, whose multiples come
// from a table in less than half the time of the Montgomery ladder.
Result<Bytes> x25519_public_key(BytesView private_key) {
  ZELTO_TRY(const MapTerms terms, edwards_public_point(private_key));
  Bytes public_key(x25519_bytes);
  montgomery_u(terms, public_key.data());
  return public_key;
}

// u = (1 + y) / (1 - y) exactly when u (1 - y) = 1 + y, the denominator never being zero for a
// clamped key; u must be below p, as the bytes of a computed key are.
Result<bool> x25519_public_key_is(BytesView private_key, BytesView public_key) {
  ZELTO_TRY(const MapTerms terms, edwards_public_point(private_key));
  if (public_key.size() != x25519_bytes || public_key[31] & 0x80) return false;
  const Limbs u = field_from_bytes(public_key.data());
  std::uint8_t canonical[32];
  field_to_bytes(u, canonical);
  if (!std::equal(canonical, canonical + 32, public_key.begin())) return false;
  std::uint8_t left[32];
  std::uint8_t right[32];
  field_to_bytes(field_mul(u, terms.one_minus_y), left);
  field_to_bytes(terms.one_plus_y, right);
  return std::equal(left, left + 32, right);
}

// u_i = (1 + y_i) / (1 - y_i) for every key, the denominators inverted together.
Result<std::vector<Bytes>> x25519_public_keys(std::span<const SecretBytes> private_keys) {
  std::vector<Limbs> numerators;
  std::vector<Limbs> denominators;
  numerators.reserve(private_keys.size());
  denominators.reserve(private_keys.size());
  for (const SecretBytes& private_key : private_keys) {
    ZELTO_TRY(const MapTerms terms, edwards_public_point(private_key));
    numerators.push_back(terms.one_plus_y);
    denominators.push_back(terms.one_minus_y);
  }
  const std::vector<Limbs> inverses = field_invert_all(denominators);
  std::vector<Bytes> public_keys(private_keys.size(), Bytes(x25519_bytes));
  for (std::size_t i = 0; i < public_keys.size(); ++i)
    field_to_bytes(field_mul(numerators[i], inverses[i]), public_keys[i].data());
  return public_keys;
}

Result<SecretBytes> x25519_shared_secret(BytesView private_key, BytesView public_key) {
  ZELTO_TRY_VOID(check_private(private_key));
  return agree(private_key, public_key);
}

}  // namespace zelto::crypto

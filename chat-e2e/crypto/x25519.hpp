#pragma once
// X25519 (RFC 7748): 32-byte private scalars, 32-byte public u-coordinates.

#include <cstddef>
#include <span>
#include <vector>

#include "chat-e2e/crypto/bytes.hpp"
#include "chat-e2e/crypto/error.hpp"

namespace zelto::crypto {

constexpr std::size_t x25519_bytes = 32;

// A private key with its public key computed once, for a key that serves more than one
// operation: an agreement does not derive the public key again. Each copy holds its own private
// bytes and wipes them when it goes.
class X25519Key {
 public:
  // Empty: agreements fail until a key is made into it.
  X25519Key() = default;
  static Result<X25519Key> from_private(BytesView private_key);

  const Bytes& public_key() const { return public_key_; }
  // X25519(private, public); a result of all zeros (a low-order public key) is refused.
  Result<SecretBytes> shared_secret(BytesView public_key) const;

 private:
  SecretBytes private_key_;
  Bytes public_key_;
};

// X25519(private, 9).
Result<Bytes> x25519_public_key(BytesView private_key);
// X25519(private, 9) of each key, one field inversion made for all of them (Montgomery's
// trick) instead of one each: the ephemeral keys of a Welcome's many seals.
Result<std::vector<Bytes>> x25519_public_keys(std::span<const SecretBytes> private_keys);
// Whether X25519(private, 9) is `public_key`, as its 32 canonical bytes: the check of a derived
// key pair against the public key sent for it, made without the field inversion the public key
// itself takes.
Result<bool> x25519_public_key_is(BytesView private_key, BytesView public_key);
// X25519(private, public); a result of all zeros (a low-order public key) is refused.
Result<SecretBytes> x25519_shared_secret(BytesView private_key, BytesView public_key);

}  // namespace zelto::crypto

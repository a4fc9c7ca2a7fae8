#pragma once
// Ed25519 signatures (RFC 8032): 32-byte private seeds and public keys, 64-byte signatures.

#include <cstddef>
#include <memory>

#include "chat-e2e/crypto/bytes.hpp"
#include "chat-e2e/crypto/error.hpp"

namespace zelto::crypto {

constexpr std::size_t ed25519_key_bytes = 32;
constexpr std::size_t ed25519_signature_bytes = 64;

// A signing key parsed once, for a key that signs again and again: libsodium's 64-byte secret key
// (the seed and the public key computed from it) is kept and shared by copies, and wiped when the
// last copy goes.
class Ed25519Key {
 public:
  // Empty: signing fails until a key is parsed into it.
  Ed25519Key() = default;
  static Result<Ed25519Key> from_private(BytesView private_key);

  const Bytes& public_key() const { return public_key_; }
  Result<Bytes> sign(BytesView message) const;

 private:
  std::shared_ptr<const SecretBytes> secret_key_;
  Bytes public_key_;
};

Result<Bytes> ed25519_public_key(BytesView private_key);
Result<Bytes> ed25519_sign(BytesView private_key, BytesView message);
// False for a signature, key or message that do not match, and for malformed inputs.
bool ed25519_verify(BytesView public_key, BytesView message, BytesView signature);
// The strict check certificates need: a canonical S below the group order, no public key or R
// of small order, a canonical public key, and no cofactor in the equation.
bool ed25519_verify_strict(BytesView public_key, BytesView message, BytesView signature);

}  // namespace zelto::crypto

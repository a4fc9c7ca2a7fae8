#pragma once
// X25519 (RFC 7748): 32-byte private scalars, 32-byte public u-coordinates.

#include <cstddef>
#include <memory>

#include "chat-e2e/crypto/bytes.hpp"
#include "chat-e2e/crypto/error.hpp"

namespace zelto::crypto {

constexpr std::size_t x25519_bytes = 32;

namespace detail {
struct KeyObject;
}

// A private key parsed once, for a key that serves more than one operation: the library's key
// object (which computed the public key) is kept and shared by copies, so that an agreement does
// not parse the key and derive its public key again. The private bytes stay in the object only,
// which wipes them when the last copy goes.
class X25519Key {
 public:
  // Empty: agreements fail until a key is parsed into it.
  X25519Key() = default;
  static Result<X25519Key> from_private(BytesView private_key);

  const Bytes& public_key() const { return public_key_; }
  // X25519(private, public); a result of all zeros (a low-order public key) is refused.
  Result<SecretBytes> shared_secret(BytesView public_key) const;

 private:
  std::shared_ptr<const detail::KeyObject> object_;
  Bytes public_key_;
};

// X25519(private, 9).
Result<Bytes> x25519_public_key(BytesView private_key);
// X25519(private, public); a result of all zeros (a low-order public key) is refused.
Result<SecretBytes> x25519_shared_secret(BytesView private_key, BytesView public_key);

}  // namespace zelto::crypto

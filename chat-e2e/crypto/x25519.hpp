#pragma once
// X25519 (RFC 7748): 32-byte private scalars, 32-byte public u-coordinates.

#include <cstddef>

#include "chat-e2e/crypto/bytes.hpp"
#include "chat-e2e/crypto/error.hpp"

namespace zelto::crypto {

constexpr std::size_t x25519_bytes = 32;

// X25519(private, 9).
Result<Bytes> x25519_public_key(BytesView private_key);
// X25519(private, public); a result of all zeros (a low-order public key) is refused.
Result<SecretBytes> x25519_shared_secret(BytesView private_key, BytesView public_key);

}  // namespace zelto::crypto

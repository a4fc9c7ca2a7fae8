#pragma once
// HMAC-SHA256 and HKDF-SHA256 (RFC 5869), the derivations of both suites, over the floor's
// SHA-256.

#include <cstddef>

#include "base/sha256.hpp"
#include "chat-e2e/crypto/bytes.hpp"
#include "chat-e2e/crypto/error.hpp"

namespace zelto::crypto {

SecretBytes hmac_sha256(BytesView key, BytesView data);

// PRK = HMAC(salt, ikm); an empty salt stands for 32 zero bytes.
SecretBytes hkdf_extract(BytesView salt, BytesView ikm);
// Refuses lengths past 255 blocks, as the RFC does.
Result<SecretBytes> hkdf_expand(BytesView prk, BytesView info, std::size_t length);

}  // namespace zelto::crypto

#pragma once
// HMAC-SHA256 and HKDF-SHA256 (RFC 5869), the derivations of both suites, over the floor's
// SHA-256.

#include <openssl/sha.h>

#include <cstddef>
#include <initializer_list>

#include "base/sha256.hpp"
#include "chat-e2e/crypto/bytes.hpp"
#include "chat-e2e/crypto/error.hpp"

namespace zelto::crypto {

// An HMAC-SHA256 key made ready once: the hash states after its inner and outer padded blocks.
// Each MAC under it then hashes only its data and the inner digest, so a secret that keys several
// MACs or expansions pays for its pads once. Cleared when it goes.
class HmacKey {
 public:
  explicit HmacKey(BytesView key);
  ~HmacKey();
  HmacKey(const HmacKey&) = delete;
  HmacKey& operator=(const HmacKey&) = delete;

  // The MAC of the parts joined, into 32 bytes at out.
  void mac(std::initializer_list<BytesView> parts, std::uint8_t* out) const;
  SecretBytes mac(BytesView data) const;

 private:
  SHA256_CTX inner_;
  SHA256_CTX outer_;
};

SecretBytes hmac_sha256(BytesView key, BytesView data);

// PRK = HMAC(salt, ikm); an empty salt stands for 32 zero bytes. The ikm may come in parts.
SecretBytes hkdf_extract(BytesView salt, BytesView ikm);
SecretBytes hkdf_extract(BytesView salt, std::initializer_list<BytesView> ikm);
// Refuses lengths past 255 blocks, as the RFC does.
Result<SecretBytes> hkdf_expand(BytesView prk, BytesView info, std::size_t length);
Result<SecretBytes> hkdf_expand(const HmacKey& prk, BytesView info, std::size_t length);

}  // namespace zelto::crypto

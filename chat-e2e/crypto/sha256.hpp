#pragma once
// SHA-256, HMAC-SHA256 and HKDF-SHA256 (RFC 5869), the hash and derivations of both suites.

#include <array>
#include <cstddef>
#include <cstdint>

#include "chat-e2e/crypto/bytes.hpp"
#include "chat-e2e/crypto/result.hpp"
#include "chat-e2e/crypto/secret_bytes.hpp"

namespace zelto::crypto {

constexpr std::size_t sha256_bytes = 32;

std::array<std::uint8_t, sha256_bytes> sha256(BytesView data);

// SHA-256 over data that arrives in pieces, such as a file read segment by segment.
class Sha256Stream {
 public:
  Sha256Stream();
  ~Sha256Stream();
  Sha256Stream(const Sha256Stream&) = delete;
  Sha256Stream& operator=(const Sha256Stream&) = delete;

  void update(BytesView data);
  std::array<std::uint8_t, sha256_bytes> finish();

 private:
  void* ctx_;  // EVP_MD_CTX, kept out of the header
};

SecretBytes hmac_sha256(BytesView key, BytesView data);

// PRK = HMAC(salt, ikm); an empty salt stands for 32 zero bytes.
SecretBytes hkdf_extract(BytesView salt, BytesView ikm);
// Refuses lengths past 255 blocks, as the RFC does.
Result<SecretBytes> hkdf_expand(BytesView prk, BytesView info, std::size_t length);

}  // namespace zelto::crypto

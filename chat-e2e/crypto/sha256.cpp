/*
 * Computes SHA-256, in one call or piece by piece, and HMAC through OpenSSL, and makes both HKDF
 * steps out of hmac_sha256. Extract condenses the input into a key, which expand then stretches. A
 * failing library call ends the process, so the length limit of hkdf_expand is the one error a
 * caller gets to handle.
 */
#include "chat-e2e/crypto/sha256.hpp"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <cstdlib>

namespace zelto::crypto {
namespace {

// OpenSSL takes a null pointer for an empty input as a missing one: point at a byte instead.
const std::uint8_t* never_null(BytesView bytes) {
  static constexpr std::uint8_t none = 0;
  return bytes.empty() ? &none : bytes.data();
}

}  // namespace

std::array<std::uint8_t, sha256_bytes> sha256(BytesView data) {
  std::array<std::uint8_t, sha256_bytes> digest;
  unsigned int size = 0;
  // Fails only when the library cannot allocate a context; nothing sensible goes on from there.
  if (EVP_Digest(never_null(data), data.size(), digest.data(), &size, EVP_sha256(), nullptr) != 1) {
    std::abort();
  }
  return digest;
}

Sha256Stream::Sha256Stream() : ctx_(EVP_MD_CTX_new()) {
  if (!ctx_ || EVP_DigestInit_ex(static_cast<EVP_MD_CTX*>(ctx_), EVP_sha256(), nullptr) != 1) {
    std::abort();
  }
}

Sha256Stream::~Sha256Stream() { EVP_MD_CTX_free(static_cast<EVP_MD_CTX*>(ctx_)); }

void Sha256Stream::update(BytesView data) {
  // An empty piece adds nothing to the hash, so its pointer, which may be null, is not passed on.
  if (!data.empty() &&
      EVP_DigestUpdate(static_cast<EVP_MD_CTX*>(ctx_), data.data(), data.size()) != 1) {
    std::abort();
  }
}

// Finalizes the context itself, not a copy: no update or second finish may follow.
std::array<std::uint8_t, sha256_bytes> Sha256Stream::finish() {
  std::array<std::uint8_t, sha256_bytes> digest;
  unsigned int size = 0;
  if (EVP_DigestFinal_ex(static_cast<EVP_MD_CTX*>(ctx_), digest.data(), &size) != 1) std::abort();
  return digest;
}

SecretBytes hmac_sha256(BytesView key, BytesView data) {
  SecretBytes mac(sha256_bytes);
  unsigned int size = 0;
  if (HMAC(EVP_sha256(), never_null(key), static_cast<int>(key.size()), never_null(data),
           data.size(), mac.data(), &size) == nullptr) {
    std::abort();
  }
  return mac;
}

SecretBytes hkdf_extract(BytesView salt, BytesView ikm) { return hmac_sha256(salt, ikm); }

Result<SecretBytes> hkdf_expand(BytesView prk, BytesView info, std::size_t length) {
  if (length > 255 * sha256_bytes) {
    return Error{ErrorCode::too_long, "HKDF-Expand cannot give more than 255 blocks"};
  }
  SecretBytes okm;
  // Room for the whole output up front, so appending blocks does not reallocate.
  okm.reserve(length);
  SecretBytes block;  // T(i-1) || info || i
  SecretBytes previous;
  // The counter starts at 1 and is one byte; the length check stops it at 255, before a wrapped
  // value could be hashed. Length 0 skips the loop and gives an empty result.
  for (std::uint8_t counter = 1; okm.size() < length; ++counter) {
    block.assign(previous.begin(), previous.end());
    block.insert(block.end(), info.begin(), info.end());
    block.push_back(counter);
    previous = hmac_sha256(prk, block);
    // The last block may be cut: 48 bytes take 32 from the first block and 16 from the second.
    const std::size_t take = std::min(previous.size(), length - okm.size());
    okm.insert(okm.end(), previous.begin(), previous.begin() + static_cast<std::ptrdiff_t>(take));
  }
  return okm;
}

}  // namespace zelto::crypto

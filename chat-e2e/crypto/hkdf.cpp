#include "chat-e2e/crypto/hkdf.hpp"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <algorithm>
#include <cstdlib>

namespace zelto::crypto {
namespace {

// OpenSSL takes a null pointer for an empty input as a missing one: point at a byte instead.
const std::uint8_t* never_null(BytesView bytes) {
  static constexpr std::uint8_t none = 0;
  return bytes.empty() ? &none : bytes.data();
}

}  // namespace

SecretBytes hmac_sha256(BytesView key, BytesView data) {
  SecretBytes mac(base::sha256_bytes);
  unsigned int size = 0;
  // Fails only when the library cannot allocate a context; nothing sensible goes on from there.
  if (HMAC(EVP_sha256(), never_null(key), static_cast<int>(key.size()), never_null(data),
           data.size(), mac.data(), &size) == nullptr) {
    std::abort();
  }
  return mac;
}

SecretBytes hkdf_extract(BytesView salt, BytesView ikm) { return hmac_sha256(salt, ikm); }

Result<SecretBytes> hkdf_expand(BytesView prk, BytesView info, std::size_t length) {
  if (length > 255 * base::sha256_bytes) {
    return fail(Error{ErrorCode::too_long, "HKDF-Expand cannot give more than 255 blocks"});
  }
  SecretBytes okm;
  okm.reserve(length);
  SecretBytes block;  // T(i-1) || info || i
  SecretBytes previous;
  for (std::uint8_t counter = 1; okm.size() < length; ++counter) {
    block.assign(previous.begin(), previous.end());
    block.insert(block.end(), info.begin(), info.end());
    block.push_back(counter);
    previous = hmac_sha256(prk, block);
    const std::size_t take = std::min(previous.size(), length - okm.size());
    okm.insert(okm.end(), previous.begin(), previous.begin() + static_cast<std::ptrdiff_t>(take));
  }
  return okm;
}

}  // namespace zelto::crypto

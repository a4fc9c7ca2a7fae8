#include "chat-e2e/crypto/hkdf.hpp"

#include <openssl/core_names.h>
#include <openssl/evp.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace zelto::crypto {
namespace {

// OpenSSL takes a null pointer for an empty input as a missing one: point at a byte instead.
const std::uint8_t* never_null(BytesView bytes) {
  static constexpr std::uint8_t none = 0;
  return bytes.empty() ? &none : bytes.data();
}

// HMAC is fetched from the library once: a fetch per MAC costs as much as the MAC of a short
// input. The fetched algorithm is only read, from any thread.
EVP_MAC* hmac_algorithm() {
  static EVP_MAC* const mac = EVP_MAC_fetch(nullptr, "HMAC", nullptr);
  return mac;
}

struct MacCtxFree {
  void operator()(EVP_MAC_CTX* ctx) const { EVP_MAC_CTX_free(ctx); }
};

}  // namespace

SecretBytes hmac_sha256(BytesView key, BytesView data) {
  SecretBytes mac(base::sha256_bytes);
  char digest[] = "SHA256";
  const OSSL_PARAM params[] = {OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digest, 0),
                               OSSL_PARAM_construct_end()};
  EVP_MAC* algorithm = hmac_algorithm();
  // The context clears the key it copied when freed.
  std::unique_ptr<EVP_MAC_CTX, MacCtxFree> ctx(algorithm ? EVP_MAC_CTX_new(algorithm) : nullptr);
  std::size_t size = 0;
  // Fails only when the library cannot allocate a context; nothing sensible goes on from there.
  if (!ctx || EVP_MAC_init(ctx.get(), never_null(key), key.size(), params) != 1 ||
      EVP_MAC_update(ctx.get(), never_null(data), data.size()) != 1 ||
      EVP_MAC_final(ctx.get(), mac.data(), &size, mac.size()) != 1 || size != mac.size()) {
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

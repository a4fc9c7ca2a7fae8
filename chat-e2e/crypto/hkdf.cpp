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

struct MacCtxFree {
  void operator()(EVP_MAC_CTX* ctx) const { EVP_MAC_CTX_free(ctx); }
};
using MacCtx = std::unique_ptr<EVP_MAC_CTX, MacCtxFree>;

// HMAC-SHA256 with no key yet, made once per thread: each MAC copies it, so that neither the MAC
// nor its digest is looked up by name again (a lookup costs as much as the MAC of a short input).
// The copy, which holds the key, is freed and cleared after its one MAC.
const EVP_MAC_CTX* hmac_template() {
  thread_local const MacCtx made = [] {
    EVP_MAC* mac = EVP_MAC_fetch(nullptr, "HMAC", nullptr);
    MacCtx ctx(mac ? EVP_MAC_CTX_new(mac) : nullptr);
    EVP_MAC_free(mac);
    char digest[] = "SHA256";
    const OSSL_PARAM params[] = {OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digest, 0),
                                 OSSL_PARAM_construct_end()};
    if (ctx && EVP_MAC_CTX_set_params(ctx.get(), params) != 1) ctx.reset();
    return ctx;
  }();
  return made.get();
}

}  // namespace

SecretBytes hmac_sha256(BytesView key, BytesView data) {
  SecretBytes mac(base::sha256_bytes);
  const EVP_MAC_CTX* made = hmac_template();
  MacCtx ctx(made ? EVP_MAC_CTX_dup(made) : nullptr);
  std::size_t size = 0;
  // Fails only when the library cannot allocate a context; nothing sensible goes on from there.
  if (!ctx || EVP_MAC_init(ctx.get(), never_null(key), key.size(), nullptr) != 1 ||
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

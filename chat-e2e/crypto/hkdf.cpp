#include "chat-e2e/crypto/hkdf.hpp"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>

namespace zelto::crypto {
namespace {

struct MdCtxFree {
  void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};

constexpr std::size_t block_bytes = 64;

// One digest context per thread that every MAC takes and resets before it is done: a MAC makes
// no context of its own (which, with the MAC looked up and copied for each, cost twice the MAC of
// a short input), and the reset clears what the key left in it.
EVP_MD_CTX* digest_context() {
  thread_local const std::unique_ptr<EVP_MD_CTX, MdCtxFree> ctx(EVP_MD_CTX_new());
  return ctx.get();
}

// H(key ^ pad || data) into out.
bool padded_digest(EVP_MD_CTX* ctx, const std::array<std::uint8_t, block_bytes>& key,
                   std::uint8_t pad, BytesView data, std::uint8_t* out) {
  std::array<std::uint8_t, block_bytes> padded;
  for (std::size_t i = 0; i < block_bytes; ++i) padded[i] = key[i] ^ pad;
  unsigned int size = 0;
  const bool ok = EVP_DigestInit_ex2(ctx, base::sha256_method(), nullptr) == 1 &&
                  EVP_DigestUpdate(ctx, padded.data(), padded.size()) == 1 &&
                  (data.empty() || EVP_DigestUpdate(ctx, data.data(), data.size()) == 1) &&
                  EVP_DigestFinal_ex(ctx, out, &size) == 1 && size == base::sha256_bytes;
  OPENSSL_cleanse(padded.data(), padded.size());
  return ok;
}

}  // namespace

// RFC 2104: H(K ^ opad || H(K ^ ipad || data)), K the key zero-padded to a block, or its hash
// when it is longer than one.
SecretBytes hmac_sha256(BytesView key, BytesView data) {
  std::array<std::uint8_t, block_bytes> block{};
  if (key.size() > block_bytes) {
    base::Sha256Digest hashed = base::sha256(key);
    std::copy(hashed.begin(), hashed.end(), block.begin());
    OPENSSL_cleanse(hashed.data(), hashed.size());
  } else {
    std::copy(key.begin(), key.end(), block.begin());
  }
  SecretBytes mac(base::sha256_bytes);
  EVP_MD_CTX* ctx = digest_context();
  const bool ok = ctx && padded_digest(ctx, block, 0x36, data, mac.data()) &&
                  padded_digest(ctx, block, 0x5c, mac, mac.data());
  OPENSSL_cleanse(block.data(), block.size());
  if (ctx) EVP_MD_CTX_reset(ctx);
  // Fails only when the library cannot allocate a context; nothing sensible goes on from there.
  if (!ok) std::abort();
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

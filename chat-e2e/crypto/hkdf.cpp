#include "chat-e2e/crypto/hkdf.hpp"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <initializer_list>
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

// H(key ^ pad || parts...) into out.
bool padded_digest(EVP_MD_CTX* ctx, const std::array<std::uint8_t, block_bytes>& key,
                   std::uint8_t pad, std::initializer_list<BytesView> parts, std::uint8_t* out) {
  std::array<std::uint8_t, block_bytes> padded;
  for (std::size_t i = 0; i < block_bytes; ++i) padded[i] = key[i] ^ pad;
  unsigned int size = 0;
  bool ok = EVP_DigestInit_ex2(ctx, base::sha256_method(), nullptr) == 1 &&
            EVP_DigestUpdate(ctx, padded.data(), padded.size()) == 1;
  for (const BytesView part : parts)
    ok = ok && (part.empty() || EVP_DigestUpdate(ctx, part.data(), part.size()) == 1);
  ok = ok && EVP_DigestFinal_ex(ctx, out, &size) == 1 && size == base::sha256_bytes;
  OPENSSL_cleanse(padded.data(), padded.size());
  return ok;
}

// RFC 2104: H(K ^ opad || H(K ^ ipad || data)), K the key zero-padded to a block, or its hash
// when it is longer than one; the data given in parts, so that no caller joins them first.
void hmac_parts(BytesView key, std::initializer_list<BytesView> parts, std::uint8_t* mac) {
  std::array<std::uint8_t, block_bytes> block{};
  if (key.size() > block_bytes) {
    base::Sha256Digest hashed = base::sha256(key);
    std::copy(hashed.begin(), hashed.end(), block.begin());
    OPENSSL_cleanse(hashed.data(), hashed.size());
  } else {
    std::copy(key.begin(), key.end(), block.begin());
  }
  EVP_MD_CTX* ctx = digest_context();
  const bool ok = ctx && padded_digest(ctx, block, 0x36, parts, mac) &&
                  padded_digest(ctx, block, 0x5c, {BytesView(mac, base::sha256_bytes)}, mac);
  OPENSSL_cleanse(block.data(), block.size());
  if (ctx) EVP_MD_CTX_reset(ctx);
  // Fails only when the library cannot allocate a context; nothing sensible goes on from there.
  if (!ok) std::abort();
}

}  // namespace

SecretBytes hmac_sha256(BytesView key, BytesView data) {
  SecretBytes mac(base::sha256_bytes);
  hmac_parts(key, {data}, mac.data());
  return mac;
}

SecretBytes hkdf_extract(BytesView salt, BytesView ikm) { return hmac_sha256(salt, ikm); }

Result<SecretBytes> hkdf_expand(BytesView prk, BytesView info, std::size_t length) {
  if (length > 255 * base::sha256_bytes) {
    return fail(Error{ErrorCode::too_long, "HKDF-Expand cannot give more than 255 blocks"});
  }
  SecretBytes okm(length);
  std::array<std::uint8_t, base::sha256_bytes> block;  // T(i)
  std::size_t done = 0;
  for (std::uint8_t counter = 1; done < length; ++counter) {
    // T(i) = HMAC(PRK, T(i-1) || info || i), T(0) empty.
    const BytesView previous = counter == 1 ? BytesView() : BytesView(block);
    hmac_parts(prk, {previous, info, BytesView(&counter, 1)}, block.data());
    const std::size_t take = std::min(block.size(), length - done);
    std::copy(block.begin(), block.begin() + static_cast<std::ptrdiff_t>(take),
              okm.begin() + static_cast<std::ptrdiff_t>(done));
    done += take;
  }
  OPENSSL_cleanse(block.data(), block.size());
  return okm;
}

}  // namespace zelto::crypto

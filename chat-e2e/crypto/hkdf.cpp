// The MACs drive OpenSSL's SHA-256 through its low-level state, which EVP would otherwise look
// up, reset and dispatch on every call: for the short inputs of a key schedule that took more
// than the hashing itself. The state is a plain struct, so a keyed state is copied, not re-made.
#define OPENSSL_SUPPRESS_DEPRECATED

#include "chat-e2e/crypto/hkdf.hpp"

#include <openssl/crypto.h>
#include <openssl/sha.h>

#include <algorithm>
#include <array>
#include <cstdlib>

namespace zelto::crypto {
namespace {

constexpr std::size_t block_bytes = 64;

// Fails only on a null argument; nothing sensible goes on from there.
void check(int result) {
  if (result != 1) std::abort();
}

void absorb_padded(SHA256_CTX& state, const std::array<std::uint8_t, block_bytes>& key,
                   std::uint8_t pad) {
  std::array<std::uint8_t, block_bytes> padded;
  for (std::size_t i = 0; i < block_bytes; ++i) padded[i] = key[i] ^ pad;
  check(SHA256_Init(&state));
  check(SHA256_Update(&state, padded.data(), padded.size()));
  OPENSSL_cleanse(padded.data(), padded.size());
}

// HKDF-Extract's salt when none is given: 32 zero bytes, the same HMAC key as an empty one.
const HmacKey& zero_salt() {
  static const HmacKey key(BytesView{});
  return key;
}

}  // namespace

// RFC 2104: H(K ^ opad || H(K ^ ipad || data)), K the key zero-padded to a block, or its hash
// when it is longer than one.
HmacKey::HmacKey(BytesView key) {
  std::array<std::uint8_t, block_bytes> block{};
  if (key.size() > block_bytes) {
    base::Sha256Digest hashed = base::sha256(key);
    std::copy(hashed.begin(), hashed.end(), block.begin());
    OPENSSL_cleanse(hashed.data(), hashed.size());
  } else {
    std::copy(key.begin(), key.end(), block.begin());
  }
  absorb_padded(inner_, block, 0x36);
  absorb_padded(outer_, block, 0x5c);
  OPENSSL_cleanse(block.data(), block.size());
}

HmacKey::~HmacKey() {
  OPENSSL_cleanse(&inner_, sizeof inner_);
  OPENSSL_cleanse(&outer_, sizeof outer_);
}

void HmacKey::mac(std::initializer_list<BytesView> parts, std::uint8_t* out) const {
  SHA256_CTX state = inner_;
  for (const BytesView part : parts)
    if (!part.empty()) check(SHA256_Update(&state, part.data(), part.size()));
  std::array<std::uint8_t, base::sha256_bytes> inner_digest;
  check(SHA256_Final(inner_digest.data(), &state));
  state = outer_;
  check(SHA256_Update(&state, inner_digest.data(), inner_digest.size()));
  check(SHA256_Final(out, &state));
  OPENSSL_cleanse(inner_digest.data(), inner_digest.size());
  OPENSSL_cleanse(&state, sizeof state);
}

SecretBytes HmacKey::mac(BytesView data) const {
  SecretBytes out(base::sha256_bytes);
  mac({data}, out.data());
  return out;
}

SecretBytes hmac_sha256(BytesView key, BytesView data) { return HmacKey(key).mac(data); }

SecretBytes hkdf_extract(BytesView salt, BytesView ikm) { return hkdf_extract(salt, {ikm}); }

SecretBytes hkdf_extract(BytesView salt, std::initializer_list<BytesView> ikm) {
  SecretBytes prk(base::sha256_bytes);
  if (salt.empty()) {
    zero_salt().mac(ikm, prk.data());
  } else {
    HmacKey(salt).mac(ikm, prk.data());
  }
  return prk;
}

Result<SecretBytes> hkdf_expand(BytesView prk, BytesView info, std::size_t length) {
  return hkdf_expand(HmacKey(prk), info, length);
}

Result<SecretBytes> hkdf_expand(const HmacKey& prk, BytesView info, std::size_t length) {
  if (length > 255 * base::sha256_bytes) {
    return fail(Error{ErrorCode::too_long, "HKDF-Expand cannot give more than 255 blocks"});
  }
  SecretBytes okm(length);
  std::array<std::uint8_t, base::sha256_bytes> block;  // T(i)
  std::size_t done = 0;
  for (std::uint8_t counter = 1; done < length; ++counter) {
    // T(i) = HMAC(PRK, T(i-1) || info || i), T(0) empty.
    const BytesView previous = counter == 1 ? BytesView() : BytesView(block);
    prk.mac({previous, info, BytesView(&counter, 1)}, block.data());
    const std::size_t take = std::min(block.size(), length - done);
    std::copy(block.begin(), block.begin() + static_cast<std::ptrdiff_t>(take),
              okm.begin() + static_cast<std::ptrdiff_t>(done));
    done += take;
  }
  OPENSSL_cleanse(block.data(), block.size());
  return okm;
}

}  // namespace zelto::crypto

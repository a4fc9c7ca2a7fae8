#pragma once
// The anchors of the end-to-end benchmarks: the primitives straight on their libraries at their
// best, with every key object parsed once and kept, the algorithms fetched once and the contexts
// kept, so that a figure beside them shows what our layers add. X25519 and Ed25519 are
// libsodium's, on raw bytes, the faster of the two libraries here; the rest is OpenSSL's. HPKE
// here is base mode of DHKEM(X25519, HKDF-SHA256), HKDF-SHA256 and AES-128-GCM (RFC 9180), the
// single-shot seal and open, written out for the benchmarks only: it takes no care over secrets
// left in memory.

#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <sodium.h>

#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <span>
#include <string_view>
#include <vector>

namespace zelto::bench::bare {

using Bytes = std::vector<std::uint8_t>;
using View = std::span<const std::uint8_t>;

inline void check(bool ok) {
  if (!ok) std::abort();
}

inline View text(std::string_view label) {
  return {reinterpret_cast<const std::uint8_t*>(label.data()), label.size()};
}

// HMAC-SHA256 from a context template made once; each MAC copies it and sets its key.
class Hmac {
 public:
  Hmac() {
    EVP_MAC* mac = EVP_MAC_fetch(nullptr, "HMAC", nullptr);
    template_ = EVP_MAC_CTX_new(mac);
    EVP_MAC_free(mac);
    char digest[] = "SHA256";
    const OSSL_PARAM params[] = {OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digest, 0),
                                 OSSL_PARAM_construct_end()};
    check(template_ && EVP_MAC_CTX_set_params(template_, params) == 1);
  }
  ~Hmac() { EVP_MAC_CTX_free(template_); }
  Hmac(const Hmac&) = delete;
  Hmac& operator=(const Hmac&) = delete;

  // The MAC of the parts one after the other; an empty key is the hash length of zeros.
  Bytes mac(View key, std::initializer_list<View> parts) const {
    static const std::uint8_t zeros[32] = {};
    if (key.empty()) key = View(zeros, sizeof zeros);
    EVP_MAC_CTX* ctx = EVP_MAC_CTX_dup(template_);
    check(ctx && EVP_MAC_init(ctx, key.data(), key.size(), nullptr) == 1);
    for (View part : parts) check(part.empty() || EVP_MAC_update(ctx, part.data(), part.size()));
    Bytes out(32);
    std::size_t size = 0;
    check(EVP_MAC_final(ctx, out.data(), &size, out.size()) == 1);
    EVP_MAC_CTX_free(ctx);
    return out;
  }

 private:
  EVP_MAC_CTX* template_ = nullptr;
};

// AES-128-GCM with the cipher fetched once and one kept context, its key set per call.
class Aes128Gcm {
 public:
  Aes128Gcm()
      : cipher_(EVP_CIPHER_fetch(nullptr, "AES-128-GCM", nullptr)), ctx_(EVP_CIPHER_CTX_new()) {
    check(cipher_ && ctx_);
  }
  ~Aes128Gcm() {
    EVP_CIPHER_CTX_free(ctx_);
    EVP_CIPHER_free(cipher_);
  }
  Aes128Gcm(const Aes128Gcm&) = delete;
  Aes128Gcm& operator=(const Aes128Gcm&) = delete;

  Bytes seal(View key, View nonce, View plaintext) {
    check(EVP_EncryptInit_ex(ctx_, cipher_, nullptr, key.data(), nonce.data()) == 1);
    Bytes out(plaintext.size() + 16);
    int written = 0;
    int last = 0;
    check(EVP_EncryptUpdate(ctx_, out.data(), &written, plaintext.data(),
                            static_cast<int>(plaintext.size())) == 1 &&
          EVP_EncryptFinal_ex(ctx_, out.data() + written, &last) == 1 &&
          EVP_CIPHER_CTX_ctrl(ctx_, EVP_CTRL_GCM_GET_TAG, 16, out.data() + plaintext.size()) == 1);
    return out;
  }

  // Empty when the tag does not match.
  Bytes open(View key, View nonce, View ciphertext) {
    check(ciphertext.size() >= 16 &&
          EVP_DecryptInit_ex(ctx_, cipher_, nullptr, key.data(), nonce.data()) == 1);
    const std::size_t size = ciphertext.size() - 16;
    Bytes out(size);
    Bytes tag(ciphertext.end() - 16, ciphertext.end());
    int written = 0;
    int last = 0;
    check(EVP_DecryptUpdate(ctx_, out.data(), &written, ciphertext.data(),
                            static_cast<int>(size)) == 1 &&
          EVP_CIPHER_CTX_ctrl(ctx_, EVP_CTRL_GCM_SET_TAG, 16, tag.data()) == 1);
    if (EVP_DecryptFinal_ex(ctx_, out.data() + written, &last) != 1) return {};
    return out;
  }

 private:
  EVP_CIPHER* cipher_;
  EVP_CIPHER_CTX* ctx_;
};

// X25519 on raw bytes: libsodium needs no key object.
inline Bytes x25519(View own_private, View peer_public) {
  Bytes out(32);
  check(crypto_scalarmult(out.data(), own_private.data(), peer_public.data()) == 0);
  return out;
}

// A fresh X25519 key pair, as the RFC's GenerateKeyPair, its public key by the library's own
// base-point multiplication.
struct X25519Pair {
  X25519Pair() {
    check(sodium_init() >= 0);
    randombytes_buf(private_key.data(), private_key.size());
    check(crypto_scalarmult_base(public_key.data(), private_key.data()) == 0);
  }
  Bytes private_key = Bytes(32);
  Bytes public_key = Bytes(32);
};

// Ed25519 in libsodium, the faster of the two libraries here for both signing and checking: the
// signer's 64-byte secret key (its seed and public key) made once from the seed and kept, as the
// other anchors keep their key objects.
class Ed25519Signer {
 public:
  explicit Ed25519Signer(View seed) {
    check(sodium_init() >= 0 && seed.size() == crypto_sign_SEEDBYTES &&
          crypto_sign_seed_keypair(public_key_.data(), secret_key_.data(), seed.data()) == 0);
  }
  ~Ed25519Signer() { sodium_memzero(secret_key_.data(), secret_key_.size()); }
  Ed25519Signer(const Ed25519Signer&) = delete;
  Ed25519Signer& operator=(const Ed25519Signer&) = delete;

  Bytes sign(View message) const {
    Bytes signature(crypto_sign_BYTES);
    check(crypto_sign_detached(signature.data(), nullptr, message.data(), message.size(),
                               secret_key_.data()) == 0);
    return signature;
  }
  const Bytes& public_key() const { return public_key_; }

 private:
  Bytes secret_key_ = Bytes(crypto_sign_SECRETKEYBYTES);
  Bytes public_key_ = Bytes(crypto_sign_PUBLICKEYBYTES);
};

inline bool ed25519_verify(View public_key, View message, View signature) {
  return public_key.size() == crypto_sign_PUBLICKEYBYTES && signature.size() == crypto_sign_BYTES &&
         crypto_sign_verify_detached(signature.data(), message.data(), message.size(),
                                     public_key.data()) == 0;
}

struct Sealed {
  Bytes enc;
  Bytes ciphertext;
};

// HPKE base mode, single shot, over DHKEM(X25519, HKDF-SHA256) and AES-128-GCM.
class Hpke {
 public:
  Hpke() { check(sodium_init() >= 0); }

  Sealed seal(View recipient_public, View info, View plaintext) {
    const X25519Pair ephemeral;
    const Bytes shared = kem_shared_secret(x25519(ephemeral.private_key, recipient_public),
                                           ephemeral.public_key, recipient_public);
    const Keys keys = key_schedule(shared, info);
    return {ephemeral.public_key, aead_.seal(keys.key, keys.nonce, plaintext)};
  }

  // Empty when the ciphertext does not open.
  Bytes open(View recipient_private, View recipient_public, View enc, View info, View ciphertext) {
    const Bytes shared = kem_shared_secret(x25519(recipient_private, enc), enc, recipient_public);
    const Keys keys = key_schedule(shared, info);
    return aead_.open(keys.key, keys.nonce, ciphertext);
  }

 private:
  struct Keys {
    Bytes key;
    Bytes nonce;
  };

  // LabeledExtract and a LabeledExpand of at most one block.
  Bytes extract(View suite, View salt, std::string_view label, View ikm) const {
    return hmac_.mac(salt, {text("HPKE-v1"), suite, text(label), ikm});
  }
  Bytes expand(View suite, View prk, std::string_view label, View info, std::size_t length) const {
    const std::uint8_t encoded[2] = {static_cast<std::uint8_t>(length >> 8),
                                     static_cast<std::uint8_t>(length)};
    const std::uint8_t counter = 1;
    Bytes out = hmac_.mac(
        prk, {View(encoded, 2), text("HPKE-v1"), suite, text(label), info, View(&counter, 1)});
    out.resize(length);
    return out;
  }

  Bytes kem_shared_secret(const Bytes& dh, View enc, View recipient_public) const {
    static const std::uint8_t kem_suite[] = {'K', 'E', 'M', 0x00, 0x20};
    Bytes kem_context(enc.begin(), enc.end());
    kem_context.insert(kem_context.end(), recipient_public.begin(), recipient_public.end());
    const Bytes prk = extract(kem_suite, {}, "eae_prk", dh);
    return expand(kem_suite, prk, "shared_secret", kem_context, 32);
  }

  Keys key_schedule(View shared_secret, View info) const {
    static const std::uint8_t suite[] = {'H', 'P', 'K', 'E', 0x00, 0x20, 0x00, 0x01, 0x00, 0x01};
    Bytes context{0x00};  // mode_base
    const Bytes psk_id_hash = extract(suite, {}, "psk_id_hash", {});
    const Bytes info_hash = extract(suite, {}, "info_hash", info);
    context.insert(context.end(), psk_id_hash.begin(), psk_id_hash.end());
    context.insert(context.end(), info_hash.begin(), info_hash.end());
    const Bytes secret = extract(suite, shared_secret, "secret", {});
    return {expand(suite, secret, "key", context, 16),
            expand(suite, secret, "base_nonce", context, 12)};
  }

  Hmac hmac_;
  Aes128Gcm aead_;
};

}  // namespace zelto::bench::bare

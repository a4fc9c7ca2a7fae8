/*
 * Encrypts and decrypts many messages under one AES-256 key by reusing two OpenSSL contexts, one
 * for each direction. with_key expands the key into both; a seal or open then supplies just the
 * nonce, which starts a new message under the kept key. Calls follow GCM's order: nonce,
 * associated data, text, then the tag, read after the final step when sealing and set before it
 * when opening. Each call changes its context, so two calls in the same direction must not run at
 * once on one object. The caller must not seal twice with the same nonce under one key, as nothing
 * here checks it.
 */
#include "chat-e2e/crypto/aes256_gcm.hpp"

#include <openssl/evp.h>

#include <climits>

#include "chat-e2e/crypto/openssl_handles.hpp"

namespace zelto::crypto {
namespace {

// Associated data goes in with no output buffer; an empty one is skipped.
bool feed_aad(EVP_CIPHER_CTX* context, BytesView aad) {
  // OpenSSL needs somewhere to report a length, though associated data produces no output.
  int size = 0;
  return aad.empty() ||
         EVP_CipherUpdate(context, nullptr, &size, aad.data(), static_cast<int>(aad.size())) == 1;
}

}  // namespace

// Separate contexts let seals and opens alternate without setting the key again for the other
// direction.
struct Aes256Gcm::Contexts {
  detail::CipherCtx encrypt{EVP_CIPHER_CTX_new()};
  detail::CipherCtx decrypt{EVP_CIPHER_CTX_new()};
};

Aes256Gcm::Aes256Gcm(std::unique_ptr<Contexts> contexts) : contexts_(std::move(contexts)) {}

// Defined here because destroying the unique_ptr needs the full Contexts type, which the header
// just declares.
Aes256Gcm::~Aes256Gcm() = default;

// The size is checked first because OpenSSL takes a bare pointer and reads 32 bytes from it. No
// nonce is given yet; a null one tells OpenSSL to set the key alone.
std::unique_ptr<Aes256Gcm> Aes256Gcm::with_key(BytesView key) {
  if (key.size() != aes256gcm_key_bytes) return nullptr;
  auto contexts = std::make_unique<Contexts>();
  EVP_CIPHER_CTX* encrypt = contexts->encrypt.get();
  EVP_CIPHER_CTX* decrypt = contexts->decrypt.get();
  if (!encrypt || !decrypt ||
      EVP_CipherInit_ex(encrypt, EVP_aes_256_gcm(), nullptr, key.data(), nullptr, 1) != 1 ||
      EVP_CipherInit_ex(decrypt, EVP_aes_256_gcm(), nullptr, key.data(), nullptr, 0) != 1) {
    return nullptr;
  }
  return std::make_unique<Aes256Gcm>(std::move(contexts));
}

// Empty associated data is skipped, so the tag equals that of a message sealed without any.
bool Aes256Gcm::seal(std::span<const std::uint8_t, 12> nonce, std::span<std::uint8_t> data,
                     std::span<std::uint8_t, aes256gcm_tag_bytes> tag) {
  return seal(nonce, {}, data, tag);
}

bool Aes256Gcm::open(std::span<const std::uint8_t, 12> nonce, std::span<std::uint8_t> data,
                     std::span<const std::uint8_t, aes256gcm_tag_bytes> tag) {
  return open(nonce, {}, data, tag);
}

bool Aes256Gcm::seal(std::span<const std::uint8_t, 12> nonce, BytesView aad,
                     std::span<std::uint8_t> data,
                     std::span<std::uint8_t, aes256gcm_tag_bytes> tag) {
  // OpenSSL takes lengths as int: 2147483647 bytes pass, one more is refused before the cast could
  // turn it negative.
  if (data.size() > INT_MAX || aad.size() > INT_MAX) return false;
  EVP_CIPHER_CTX* encrypt = contexts_->encrypt.get();
  int written = 0, final_size = 0;
  // The null cipher and key keep what with_key set; only the nonce is new. The chain stops at the
  // first failure, by which time `data` may already be overwritten, so after false it is neither
  // dependable plaintext nor a sealed message.
  return EVP_CipherInit_ex(encrypt, nullptr, nullptr, nullptr, nonce.data(), 1) == 1 &&
         feed_aad(encrypt, aad) &&
         (data.empty() || EVP_CipherUpdate(encrypt, data.data(), &written, data.data(),
                                           static_cast<int>(data.size())) == 1) &&
         EVP_CipherFinal_ex(encrypt, data.data() + written, &final_size) == 1 &&
         EVP_CIPHER_CTX_ctrl(encrypt, EVP_CTRL_GCM_GET_TAG, aes256gcm_tag_bytes, tag.data()) == 1;
}

// Takes no associated data, so its result also opens with the in-place open given none.
bool Aes256Gcm::seal_into(std::span<const std::uint8_t, 12> nonce, BytesView plaintext,
                          std::span<std::uint8_t> out,
                          std::span<std::uint8_t, aes256gcm_tag_bytes> tag) {
  if (plaintext.size() > INT_MAX || out.size() != plaintext.size()) return false;
  EVP_CIPHER_CTX* encrypt = contexts_->encrypt.get();
  int written = 0, final_size = 0;
  // Gives the final step a valid address when `out` is empty; GCM writes no bytes there.
  std::uint8_t none = 0;
  return EVP_CipherInit_ex(encrypt, nullptr, nullptr, nullptr, nonce.data(), 1) == 1 &&
         (plaintext.empty() || EVP_CipherUpdate(encrypt, out.data(), &written, plaintext.data(),
                                                static_cast<int>(plaintext.size())) == 1) &&
         EVP_CipherFinal_ex(encrypt, out.empty() ? &none : out.data() + written, &final_size) ==
             1 &&
         EVP_CIPHER_CTX_ctrl(encrypt, EVP_CTRL_GCM_GET_TAG, aes256gcm_tag_bytes, tag.data()) == 1;
}

// Decrypts in place before the tag is checked, so `data` already holds unverified text when the
// final step decides. Use it after true alone.
bool Aes256Gcm::open(std::span<const std::uint8_t, 12> nonce, BytesView aad,
                     std::span<std::uint8_t> data,
                     std::span<const std::uint8_t, aes256gcm_tag_bytes> tag) {
  if (data.size() > INT_MAX || aad.size() > INT_MAX) return false;
  EVP_CIPHER_CTX* decrypt = contexts_->decrypt.get();
  // OpenSSL takes the expected tag as writable; it only reads it.
  std::array<std::uint8_t, aes256gcm_tag_bytes> expected;
  std::copy(tag.begin(), tag.end(), expected.begin());
  int written = 0, final_size = 0;
  static std::uint8_t none = 0;
  // The expected tag must be set before the final step, which compares it with the computed one; a
  // mismatch makes that step fail and the whole chain false. An empty message still goes through
  // this check.
  return EVP_CipherInit_ex(decrypt, nullptr, nullptr, nullptr, nonce.data(), 0) == 1 &&
         feed_aad(decrypt, aad) &&
         (data.empty() || EVP_CipherUpdate(decrypt, data.data(), &written, data.data(),
                                           static_cast<int>(data.size())) == 1) &&
         EVP_CIPHER_CTX_ctrl(decrypt, EVP_CTRL_GCM_SET_TAG, aes256gcm_tag_bytes, expected.data()) ==
             1 &&
         EVP_CipherFinal_ex(decrypt, data.empty() ? &none : data.data() + written, &final_size) ==
             1;
}

bool Aes256Gcm::open_into(std::span<const std::uint8_t, 12> nonce, BytesView ciphertext,
                          std::span<std::uint8_t> out,
                          std::span<const std::uint8_t, aes256gcm_tag_bytes> tag) {
  // The cipher writes as many bytes as it reads, so a smaller `out` would be overrun.
  if (ciphertext.size() > INT_MAX || out.size() != ciphertext.size()) return false;
  EVP_CIPHER_CTX* decrypt = contexts_->decrypt.get();
  std::array<std::uint8_t, aes256gcm_tag_bytes> expected;
  std::copy(tag.begin(), tag.end(), expected.begin());
  int written = 0, final_size = 0;
  std::uint8_t none = 0;
  // Same order as the in-place open without the associated data; a false result does not say
  // whether the tag or a library call failed.
  return EVP_CipherInit_ex(decrypt, nullptr, nullptr, nullptr, nonce.data(), 0) == 1 &&
         (ciphertext.empty() || EVP_CipherUpdate(decrypt, out.data(), &written, ciphertext.data(),
                                                 static_cast<int>(ciphertext.size())) == 1) &&
         EVP_CIPHER_CTX_ctrl(decrypt, EVP_CTRL_GCM_SET_TAG, aes256gcm_tag_bytes, expected.data()) ==
             1 &&
         EVP_CipherFinal_ex(decrypt, out.empty() ? &none : out.data() + written, &final_size) == 1;
}

}  // namespace zelto::crypto

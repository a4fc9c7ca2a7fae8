#include "chat-e2e/crypto/aes256_gcm.hpp"

#include <openssl/evp.h>

#include <climits>

namespace zelto::crypto {

std::unique_ptr<Aes256Gcm> Aes256Gcm::with_key(BytesView key) {
  if (key.size() != aes256gcm_key_bytes) return nullptr;
  EVP_CIPHER_CTX* encrypt = EVP_CIPHER_CTX_new();
  EVP_CIPHER_CTX* decrypt = EVP_CIPHER_CTX_new();
  if (!encrypt || !decrypt ||
      EVP_CipherInit_ex(encrypt, EVP_aes_256_gcm(), nullptr, key.data(), nullptr, 1) != 1 ||
      EVP_CipherInit_ex(decrypt, EVP_aes_256_gcm(), nullptr, key.data(), nullptr, 0) != 1) {
    EVP_CIPHER_CTX_free(encrypt);
    EVP_CIPHER_CTX_free(decrypt);
    return nullptr;
  }
  return std::unique_ptr<Aes256Gcm>(new Aes256Gcm(encrypt, decrypt));
}

Aes256Gcm::~Aes256Gcm() {
  EVP_CIPHER_CTX_free(encrypt_);
  EVP_CIPHER_CTX_free(decrypt_);
}

bool Aes256Gcm::seal(std::span<const std::uint8_t, 12> nonce, std::span<std::uint8_t> data,
                     std::span<std::uint8_t, aes256gcm_tag_bytes> tag) {
  if (data.size() > INT_MAX) return false;
  int written = 0, final_size = 0;
  return EVP_CipherInit_ex(encrypt_, nullptr, nullptr, nullptr, nonce.data(), 1) == 1 &&
         (data.empty() || EVP_CipherUpdate(encrypt_, data.data(), &written, data.data(),
                                           static_cast<int>(data.size())) == 1) &&
         EVP_CipherFinal_ex(encrypt_, data.data() + written, &final_size) == 1 &&
         EVP_CIPHER_CTX_ctrl(encrypt_, EVP_CTRL_GCM_GET_TAG, aes256gcm_tag_bytes, tag.data()) == 1;
}

bool Aes256Gcm::open(std::span<const std::uint8_t, 12> nonce, std::span<std::uint8_t> data,
                     std::span<const std::uint8_t, aes256gcm_tag_bytes> tag) {
  if (data.size() > INT_MAX) return false;
  // OpenSSL takes the expected tag as writable; it only reads it.
  std::array<std::uint8_t, aes256gcm_tag_bytes> expected;
  std::copy(tag.begin(), tag.end(), expected.begin());
  int written = 0, final_size = 0;
  static std::uint8_t none = 0;
  return EVP_CipherInit_ex(decrypt_, nullptr, nullptr, nullptr, nonce.data(), 0) == 1 &&
         (data.empty() || EVP_CipherUpdate(decrypt_, data.data(), &written, data.data(),
                                           static_cast<int>(data.size())) == 1) &&
         EVP_CIPHER_CTX_ctrl(decrypt_, EVP_CTRL_GCM_SET_TAG, aes256gcm_tag_bytes,
                             expected.data()) == 1 &&
         EVP_CipherFinal_ex(decrypt_, data.empty() ? &none : data.data() + written, &final_size) ==
             1;
}

}  // namespace zelto::crypto

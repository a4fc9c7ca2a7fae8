/*
 * Seals and opens single messages with AES-128-GCM, with the 16-byte tag appended to the
 * ciphertext. Both directions check sizes, start a fresh context with key and nonce, feed the
 * associated data and then the text, and finish with the tag. Nothing is kept between calls except
 * the fetched cipher, so a nonce repeated under one key goes unnoticed here and is the caller's to
 * prevent.
 */
#include "chat-e2e/crypto/aes_gcm.hpp"

#include <openssl/evp.h>

#include <climits>

#include "chat-e2e/crypto/openssl_handles.hpp"

namespace zelto::crypto {
namespace {

Error library_failure() { return {ErrorCode::library_failure, "AES-GCM call failed"}; }

// Must come before start, which hands OpenSSL bare pointers with no lengths. When opening, `text`
// includes the tag, so the limit covers both together.
Status<> check_sizes(BytesView key, BytesView nonce, BytesView aad, BytesView text) {
  if (key.size() != aes128gcm_key_bytes) {
    return fail(Error{ErrorCode::bad_length, "AES-128-GCM key is not 16 bytes"});
  }
  if (nonce.size() != aes128gcm_nonce_bytes) {
    return fail(Error{ErrorCode::bad_length, "AES-GCM nonce is not 12 bytes"});
  }
  if (aad.size() > INT_MAX || text.size() > INT_MAX) {
    return fail(Error{ErrorCode::too_long, "AES-GCM input too long"});
  }
  return {};
}

// The cipher is fetched from the library once, not on every context; it is only read after.
const EVP_CIPHER* aes128gcm() {
  // Initialised once even with several threads, and kept until the process ends. If the fetch
  // fails the null is kept too, and each later start reports a library failure.
  static EVP_CIPHER* const cipher = EVP_CIPHER_fetch(nullptr, "AES-128-GCM", nullptr);
  return cipher;
}

// Starts a context for one direction with the key and nonce set.
Result<detail::CipherCtx> start(BytesView key, BytesView nonce, bool encrypt) {
  detail::CipherCtx ctx(EVP_CIPHER_CTX_new());
  if (!ctx || !aes128gcm() ||
      EVP_CipherInit_ex(ctx.get(), aes128gcm(), nullptr, key.data(), nonce.data(),
                        encrypt ? 1 : 0) != 1) {
    return fail(library_failure());
  }
  return ctx;
}

// Associated data is fed with no output buffer; an empty one is skipped.
bool feed_aad(EVP_CIPHER_CTX* ctx, BytesView aad) {
  int size = 0;
  return aad.empty() ||
         EVP_CipherUpdate(ctx, nullptr, &size, aad.data(), static_cast<int>(aad.size())) == 1;
}

}  // namespace

Result<Bytes> aes128gcm_seal(BytesView key, BytesView nonce, BytesView aad, BytesView plaintext) {
  ZELTO_TRY_VOID(check_sizes(key, nonce, aad, plaintext));
  ZELTO_TRY(auto ctx, start(key, nonce, true));
  EVP_CIPHER_CTX* c = ctx.get();
  // The tag follows the text: 5 bytes of plaintext give 21 bytes, with the tag at offset 5.
  Bytes out(plaintext.size() + aes128gcm_tag_bytes);
  int written = 0;
  int final_size = 0;
  // The tag exists only after the final step, so it is read last. Any failure drops `out` whole.
  if (!feed_aad(c, aad) ||
      (!plaintext.empty() && EVP_CipherUpdate(c, out.data(), &written, plaintext.data(),
                                              static_cast<int>(plaintext.size())) != 1) ||
      EVP_CipherFinal_ex(c, out.data() + written, &final_size) != 1 ||
      EVP_CIPHER_CTX_ctrl(c, EVP_CTRL_GCM_GET_TAG, aes128gcm_tag_bytes,
                          out.data() + plaintext.size()) != 1) {
    return fail(library_failure());
  }
  return out;
}

Result<SecretBytes> aes128gcm_open(BytesView key, BytesView nonce, BytesView aad,
                                   BytesView ciphertext) {
  ZELTO_TRY_VOID(check_sizes(key, nonce, aad, ciphertext));
  // Keeps the subtraction below from wrapping around. Exactly 16 bytes is valid: an empty text
  // whose tag is still checked. For 28 bytes, text_size is 12.
  if (ciphertext.size() < aes128gcm_tag_bytes) {
    return fail(Error{ErrorCode::decryption_failed, "AES-GCM ciphertext shorter than its tag"});
  }
  const std::size_t text_size = ciphertext.size() - aes128gcm_tag_bytes;
  ZELTO_TRY(auto ctx, start(key, nonce, false));
  EVP_CIPHER_CTX* c = ctx.get();
  // The tag is only read here; OpenSSL's interface takes it as writable.
  Bytes tag(ciphertext.begin() + static_cast<std::ptrdiff_t>(text_size), ciphertext.end());
  // Holds decrypted text before the tag is verified; it is returned only once the final step
  // succeeds.
  SecretBytes out(text_size);
  int written = 0;
  int final_size = 0;
  if (!feed_aad(c, aad) ||
      (text_size > 0 && EVP_CipherUpdate(c, out.data(), &written, ciphertext.data(),
                                         static_cast<int>(text_size)) != 1) ||
      EVP_CIPHER_CTX_ctrl(c, EVP_CTRL_GCM_SET_TAG, aes128gcm_tag_bytes, tag.data()) != 1) {
    return fail(library_failure());
  }
  // Kept apart from the calls above so that a wrong key, nonce, associated data or altered
  // ciphertext is reported as failed decryption, not as a library failure.
  if (EVP_CipherFinal_ex(c, out.data() + written, &final_size) != 1) {
    return fail(Error{ErrorCode::decryption_failed, "AES-GCM authentication failed"});
  }
  return out;
}

}  // namespace zelto::crypto

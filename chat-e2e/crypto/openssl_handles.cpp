/*
 * Turns raw 32-byte private keys into owned OpenSSL keys and reads the public half back, with the
 * caller's name for the key put into the error text.
 */
#include "chat-e2e/crypto/openssl_handles.hpp"

#include <string>

namespace zelto::crypto::detail {

constexpr std::size_t curve25519_key_bytes = 32;

Result<Pkey> raw_private_key(int type, BytesView bytes, const char* name) {
  if (bytes.size() != curve25519_key_bytes) {
    return fail(Error{ErrorCode::bad_length, std::string(name) + " private key is not 32 bytes"});
  }
  Pkey key(EVP_PKEY_new_raw_private_key(type, nullptr, bytes.data(), bytes.size()));
  if (!key)
    return fail(Error{ErrorCode::library_failure, std::string(name) + " private key refused"});
  return key;
}

Result<Bytes> raw_public_key(const Pkey& key, const char* name) {
  Bytes public_key(curve25519_key_bytes);
  // Goes in as the capacity of the buffer; OpenSSL replaces it with the length written.
  std::size_t size = public_key.size();
  if (EVP_PKEY_get_raw_public_key(key.get(), public_key.data(), &size) != 1) {
    return fail(Error{ErrorCode::library_failure, std::string(name) + " public key not computed"});
  }
  return public_key;
}

}  // namespace zelto::crypto::detail

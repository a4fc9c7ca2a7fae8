/*
 * Zeroes memory through OpenSSL's cleanse and leaves a null pointer alone.
 */
#include "chat-e2e/crypto/secret_bytes.hpp"

#include <openssl/crypto.h>

namespace zelto::crypto {

void wipe(void* data, std::size_t size) noexcept {
  if (data != nullptr) OPENSSL_cleanse(data, size);
}

}  // namespace zelto::crypto

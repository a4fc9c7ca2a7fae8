#pragma once
// AES-128-GCM with a 12-byte nonce and a 16-byte tag appended to the ciphertext.

#include <cstddef>

#include "chat-e2e/crypto/bytes.hpp"
#include "chat-e2e/crypto/error.hpp"

namespace zelto::crypto {

constexpr std::size_t aes128gcm_key_bytes = 16;
constexpr std::size_t aes128gcm_nonce_bytes = 12;
constexpr std::size_t aes128gcm_tag_bytes = 16;

Result<Bytes> aes128gcm_seal(BytesView key, BytesView nonce, BytesView aad, BytesView plaintext);
// decryption_failed for any ciphertext, tag or associated data that does not match.
Result<SecretBytes> aes128gcm_open(BytesView key, BytesView nonce, BytesView aad,
                                   BytesView ciphertext);

}  // namespace zelto::crypto

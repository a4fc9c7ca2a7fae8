#pragma once
// The recovery secret: the 16 bytes that the twelve recovery words encode (their BIP-39
// entropy) and from which the recovery blob's key is derived. Always exactly 16 bytes, wiped
// when dropped.

#include <cstddef>
#include <optional>

#include "chat-e2e/crypto/bytes.hpp"
#include "chat-e2e/formats/e2e_result.hpp"

namespace zelto::chat_e2e {

constexpr std::size_t recovery_secret_bytes = 16;

class RecoverySecret;
// 16 bytes from the system's secure random source, or the storage error "no randomness: …".
E2eResult<RecoverySecret> recovery_secret_generate();

class RecoverySecret {
 public:
  // None unless `bytes` is exactly 16 bytes.
  static std::optional<RecoverySecret> from_bytes(crypto::BytesView bytes);

  crypto::BytesView bytes() const { return bytes_; }

 private:
  friend E2eResult<RecoverySecret> recovery_secret_generate();
  explicit RecoverySecret(crypto::SecretBytes bytes) : bytes_(std::move(bytes)) {}

  crypto::SecretBytes bytes_;
};

}  // namespace zelto::chat_e2e

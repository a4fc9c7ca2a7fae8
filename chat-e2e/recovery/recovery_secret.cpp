/*
 * Builds a recovery secret from given bytes, once their length is checked, or from fresh random
 * ones.
 */
#include "chat-e2e/recovery/recovery_secret.hpp"

#include <utility>

#include "base/random.hpp"

namespace zelto::chat_e2e {

std::optional<RecoverySecret> RecoverySecret::from_bytes(crypto::BytesView bytes) {
  if (bytes.size() != recovery_secret_bytes) return std::nullopt;
  return RecoverySecret(crypto::to_secret(bytes));
}

E2eResult<RecoverySecret> recovery_secret_generate() {
  crypto::SecretBytes bytes(recovery_secret_bytes);
  // Returning here keeps a buffer that was not filled from becoming a secret.
  if (auto drawn = base::SystemRandom::try_fill(bytes); !drawn) {
    return fail(E2eError::no_randomness(std::move(drawn).error()));
  }
  return RecoverySecret(std::move(bytes));
}

}  // namespace zelto::chat_e2e

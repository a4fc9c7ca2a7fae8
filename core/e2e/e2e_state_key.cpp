/*
 * Derives the state key with one SHA-256 over a single joined buffer.
 */
#include "core/e2e/e2e_state_key.hpp"

#include "chat-e2e/crypto/bytes.hpp"
#include "chat-e2e/crypto/hkdf.hpp"

namespace zelto::e2e {

base::SecretBytes e2e_state_key(std::span<const std::uint8_t> local_store_key, core::Uuid user_id) {
  const std::uint8_t zero = 0;
  const crypto::SecretBytes input = crypto::concat<crypto::SecretBytes>(
      {crypto::label_bytes(e2e_state_key_label), {&zero, 1}, local_store_key, user_id.bytes()});
  auto digest = base::sha256(input);
  // Clears the plain digest array on return, after the returned SecretBytes has been built from
  // it.
  const base::WipeOnExit wipe(digest);
  return base::SecretBytes(digest);
}

}  // namespace zelto::e2e

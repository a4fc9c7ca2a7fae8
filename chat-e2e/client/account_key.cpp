/*
 * Makes an account key from a seed, given or freshly drawn; both ways end in the same derivation,
 * so a drawn seed passes the same checks.
 */
#include "chat-e2e/client/account_key.hpp"

#include <string>

#include "chat-e2e/crypto/ed25519.hpp"
#include "chat-e2e/formats/os_random.hpp"

namespace zelto::chat_e2e {

E2eResult<AccountKey> account_key_from_seed(crypto::BytesView seed) {
  // The refusal reports only the length, never any seed bytes.
  if (seed.size() != account_seed_bytes) {
    return E2eError::malformed("account key", std::to_string(seed.size()));
  }
  auto public_key = crypto::ed25519_public_key(seed);
  if (!public_key.ok()) return E2eError::mls_failure(public_key.error().text);
  return AccountKey{crypto::to_secret(seed), std::move(public_key).value()};
}

E2eResult<AccountKey> account_key_generate() {
  crypto::SecretBytes seed(account_seed_bytes);
  if (auto drawn = os_random_fill(seed); !drawn.ok()) return drawn.take_error();
  return account_key_from_seed(seed);
}

}  // namespace zelto::chat_e2e

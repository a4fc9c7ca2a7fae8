/*
 * Turns a 32-byte seed into an Ed25519 account key that keeps the seed beside its derived public
 * key. Generating a key draws a random seed and then takes the same path.
 */
#include "chat-e2e/formats/account_key.hpp"

#include <string>

#include "base/random.hpp"
#include "chat-e2e/crypto/ed25519.hpp"

namespace zelto::chat_e2e {

E2eResult<AccountKey> account_key_from_seed(crypto::BytesView seed) {
  if (seed.size() != account_seed_bytes) {
    return fail(E2eError::malformed("account key", std::to_string(seed.size())));
  }
  auto public_key = crypto::ed25519_public_key(seed);
  if (!public_key.ok()) return fail(E2eError::mls_failure(public_key.error().text));
  return AccountKey{crypto::to_secret(seed), std::move(public_key).value()};
}

E2eResult<AccountKey> account_key_generate() {
  crypto::SecretBytes seed(account_seed_bytes);
  if (auto drawn = base::SystemRandom::try_fill(seed); !drawn) {
    // Stops here, so a seed that was not filled never becomes a key.
    return fail(E2eError::no_randomness(std::move(drawn).error()));
  }
  return account_key_from_seed(seed);
}

}  // namespace zelto::chat_e2e

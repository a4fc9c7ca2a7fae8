#include "chat-e2e/client/account_key.hpp"

#include <sys/random.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "chat-e2e/crypto/ed25519.hpp"

namespace zelto::chat_e2e {

E2eResult<AccountKey> account_key_from_seed(crypto::BytesView seed) {
  if (seed.size() != account_seed_bytes) {
    return E2eError::malformed("account key", std::to_string(seed.size()));
  }
  auto public_key = crypto::ed25519_public_key(seed);
  if (!public_key.ok()) return E2eError::mls_failure(public_key.error().text);
  return AccountKey{crypto::to_secret(seed), std::move(public_key).value()};
}

E2eResult<AccountKey> account_key_generate() {
  crypto::SecretBytes seed(account_seed_bytes);
  std::span<std::uint8_t> left(seed);
  while (!left.empty()) {
    const ssize_t got = getrandom(left.data(), left.size(), 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      return E2eError::storage_failure(std::string("no randomness: ") + std::strerror(errno));
    }
    left = left.subspan(static_cast<std::size_t>(got));
  }
  return account_key_from_seed(seed);
}

}  // namespace zelto::chat_e2e

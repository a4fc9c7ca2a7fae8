/*
 * Seeds the client's random generator and answers which cipher suites the MLS layer knows.
 */
#include "chat-e2e/client/mls_provider.hpp"

#include <string_view>

#include "base/random.hpp"
#include "chat-e2e/crypto/bytes.hpp"
#include "chat-e2e/mls/crypto/cipher_suite.hpp"

namespace zelto::chat_e2e {
namespace {

constexpr std::size_t seed_half_bytes = 32;
constexpr std::string_view personalisation = "zelto chat-e2e client random 1";

}  // namespace

std::optional<MlsProvider> MlsProvider::from_system() {
  crypto::SecretBytes entropy(seed_half_bytes), nonce(seed_half_bytes);
  // Either draw failing yields no provider, so a generator never starts from a half-filled seed.
  if (!base::SystemRandom::try_fill(entropy) || !base::SystemRandom::try_fill(nonce)) {
    return std::nullopt;
  }
  return from_seed(entropy, nonce);
}

// Deterministic: equal entropy and nonce give the same random stream, so a seed must not be
// reused.
MlsProvider MlsProvider::from_seed(crypto::BytesView entropy, crypto::BytesView nonce) {
  return MlsProvider(HmacDrbg(entropy, nonce, crypto::label_bytes(personalisation)));
}

bool MlsProvider::supports(std::uint16_t suite) { return mls::cipher_suite(suite).ok(); }

}  // namespace zelto::chat_e2e

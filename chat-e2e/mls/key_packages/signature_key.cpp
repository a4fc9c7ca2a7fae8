/*
 * Draws an Ed25519 private key from the random source and derives the public key from it; a failed
 * derivation returns no pair.
 */
#include "chat-e2e/mls/key_packages/signature_key.hpp"

#include "chat-e2e/crypto/ed25519.hpp"

namespace zelto::mls {

Result<SignatureKeyPair> generate_signature_key_pair(base::RandomSource& random) {
  SignatureKeyPair pair{random.secret(crypto::ed25519_key_bytes), {}};
  auto public_key = crypto::ed25519_public_key(pair.private_key);
  if (!public_key.ok()) return fail(from_crypto(public_key.error()));
  pair.public_key = std::move(public_key.value());
  return pair;
}

}  // namespace zelto::mls

/*
 * Derives from one path secret both the next secret up the path and the node's key pair, under
 * separate labels. The derivation is deterministic, so holders of the same path secret get the
 * same keys.
 */
#include "chat-e2e/mls/path_secrets.hpp"

#include "chat-e2e/mls/labeled_crypto.hpp"

namespace zelto::mls {

Result<crypto::SecretBytes> next_path_secret(crypto::BytesView path_secret) {
  return derive_secret(path_secret, "path");
}

Result<hpke::KemKeyPair> node_key_pair(const CipherSuite& suite, crypto::BytesView path_secret) {
  auto node_secret = derive_secret(path_secret, "node");
  if (!node_secret.ok()) return node_secret.take_error();
  auto pair = suite.hpke().kem().derive_key_pair(node_secret.value());
  if (!pair.ok()) return from_crypto(pair.error());
  return std::move(pair.value());
}

}  // namespace zelto::mls

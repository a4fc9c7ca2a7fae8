/*
 * Derives what hangs off one path secret: the next secret up the tree under the label "path", and
 * the node's key pair under "node". The committer's and the receiver's derivations start from the
 * same node secret.
 */
#include "chat-e2e/mls/tree/path_secrets.hpp"

#include "chat-e2e/mls/crypto/labeled_crypto.hpp"

namespace zelto::mls {

Result<crypto::SecretBytes> next_path_secret(const crypto::HmacKey& path_secret) {
  return derive_secret(path_secret, "path");
}

Result<hpke::KemKeyPair> node_key_pair(const CipherSuite& suite,
                                       const crypto::HmacKey& path_secret) {
  ZELTO_TRY(auto node_secret, derive_secret(path_secret, "node"));
  auto pair = suite.hpke().kem().derive_key_pair(node_secret);
  if (!pair.ok()) return fail(from_crypto(pair.error()));
  return std::move(pair.value());
}

Result<std::optional<crypto::SecretBytes>> node_private_key_for(const CipherSuite& suite,
                                                                const crypto::HmacKey& path_secret,
                                                                crypto::BytesView expected) {
  // The label has to match the one in node_key_pair, or a correct path secret would give a key
  // other than `expected`. A mismatch comes back as an empty optional, an error only when the
  // derivation itself fails.
  ZELTO_TRY(auto node_secret, derive_secret(path_secret, "node"));
  auto key = suite.hpke().kem().derive_private_key_for(node_secret, expected);
  if (!key.ok()) return fail(from_crypto(key.error()));
  return std::move(key.value());
}

}  // namespace zelto::mls

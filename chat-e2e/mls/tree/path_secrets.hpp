#pragma once
// The secrets of an update path (RFC 9420 section 7.4): each node of the committer's filtered
// direct path gets a path secret, the next one up derives from it, the node's key pair derives
// from it, and one step past the top gives the commit secret.

#include <cstdint>
#include <map>
#include <optional>

#include "chat-e2e/crypto/bytes.hpp"
#include "chat-e2e/crypto/hkdf.hpp"
#include "chat-e2e/hpke/kem.hpp"
#include "chat-e2e/mls/crypto/cipher_suite.hpp"
#include "chat-e2e/mls/wire/error.hpp"

namespace zelto::mls {

struct PathSecret {
  std::uint32_t node = 0;
  crypto::SecretBytes secret;
  // The private key of the node's key pair, kept from the derivation that checked or set its
  // public key, so that nobody derives it again.
  crypto::SecretBytes private_key;
};

// The private keys a member holds, by node index: its leaf's and those of the parents whose
// path secrets it learnt.
using TreePrivateKeys = std::map<std::uint32_t, crypto::SecretBytes>;

// Each path secret derives twice, its node's secret and the next path secret: it is keyed once.
// DeriveSecret(path_secret, "path").
Result<crypto::SecretBytes> next_path_secret(const crypto::HmacKey& path_secret);
// KEM.DeriveKeyPair(DeriveSecret(path_secret, "node")).
Result<hpke::KemKeyPair> node_key_pair(const CipherSuite& suite,
                                       const crypto::HmacKey& path_secret);
// Its private key when its public key is `expected`, nothing when it is another: the check a
// receiver makes of each node key a path secret gives against the key the tree shows.
Result<std::optional<crypto::SecretBytes>> node_private_key_for(const CipherSuite& suite,
                                                                const crypto::HmacKey& path_secret,
                                                                crypto::BytesView expected);

}  // namespace zelto::mls

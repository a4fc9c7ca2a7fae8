#pragma once
// Making an update path as a committer (RFC 9420 section 7.5), in two steps, since the path
// secrets are sealed to a GroupContext that holds the hash of the tree the path itself changes:
// prepare_update_path puts the new leaf and path keys into the tree; the caller builds the
// provisional GroupContext from that tree; seal_update_path then gives the UpdatePath.

#include <cstdint>
#include <vector>

#include "base/random.hpp"
#include "chat-e2e/crypto/bytes.hpp"
#include "chat-e2e/mls/crypto/cipher_suite.hpp"
#include "chat-e2e/mls/crypto/labeled_crypto.hpp"
#include "chat-e2e/mls/tree/path_secrets.hpp"
#include "chat-e2e/mls/tree/ratchet_tree.hpp"
#include "chat-e2e/mls/tree/update_path.hpp"
#include "chat-e2e/mls/wire/error.hpp"

namespace zelto::mls {

struct PreparedUpdatePath {
  crypto::SecretBytes leaf_private_key;
  std::vector<PathSecret> path_secrets;  // one per node of the filtered direct path, bottom up
  crypto::SecretBytes commit_secret;
};

// The sender's direct path blanked, fresh keys from fresh path secrets on its filtered direct
// path with their parent hashes, and `leaf` (the sender's credential, capabilities, extensions
// and signature key) put in as a commit leaf with a fresh encryption key, signed for its place.
Result<PreparedUpdatePath> prepare_update_path(RatchetTree& tree, const CipherSuite& suite,
                                               std::uint32_t sender, LeafNodeIn leaf,
                                               SigningKey signature_private_key,
                                               crypto::BytesView group_id,
                                               base::RandomSource& random);

// Each path secret sealed to every node of its copath child's resolution but the leaves of
// `joiners`, who learn theirs from the Welcome.
Result<UpdatePath> seal_update_path(const RatchetTree& tree, const CipherSuite& suite,
                                    std::uint32_t sender, const PreparedUpdatePath& prepared,
                                    crypto::BytesView provisional_group_context,
                                    const std::vector<std::uint32_t>& joiners,
                                    base::RandomSource& random);

// The resolution of a copath node without the joiners' leaves: who a path secret is sealed to.
std::vector<std::uint32_t> path_recipients(const RatchetTree& tree, std::uint32_t copath_node,
                                           const std::vector<std::uint32_t>& joiners);

}  // namespace zelto::mls

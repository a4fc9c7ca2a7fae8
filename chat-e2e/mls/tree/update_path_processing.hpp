#pragma once
// Applying a received update path (RFC 9420 section 7.5), in two steps like its making: the
// public part goes into the tree, whose hash the provisional GroupContext then carries; with that
// context the receiver opens the one path secret sealed to it and derives the rest.
//
// Both steps change or read a tree the caller has staged: on any error it is dropped, so a
// failing commit leaves the group's tree as it was.

#include <cstdint>
#include <vector>

#include "chat-e2e/crypto/bytes.hpp"
#include "chat-e2e/mls/crypto/cipher_suite.hpp"
#include "chat-e2e/mls/tree/path_secrets.hpp"
#include "chat-e2e/mls/tree/ratchet_tree.hpp"
#include "chat-e2e/mls/tree/update_path.hpp"
#include "chat-e2e/mls/wire/error.hpp"

namespace zelto::mls {

// The path must have a node for each node of the sender's filtered direct path, keys of the
// suite not used elsewhere in the tree, and a valid commit leaf whose parent hash names the
// path as merged: path_invalid, or the leaf's own error, otherwise.
Status merge_update_path(RatchetTree& tree, const CipherSuite& suite, std::uint32_t sender,
                         const UpdatePath& path, crypto::BytesView group_id);

struct ReceivedPathSecrets {
  // From the lowest node of the path above the receiver up to the top.
  std::vector<PathSecret> path_secrets;
  crypto::SecretBytes commit_secret;
};

// On the merged tree: the path secret sealed to a node the receiver holds the key of, and those
// derived from it, each checked against the public key the path gives its node.
Result<ReceivedPathSecrets> open_update_path(const RatchetTree& tree, const CipherSuite& suite,
                                             std::uint32_t sender, std::uint32_t receiver,
                                             const UpdatePath& path,
                                             const TreePrivateKeys& receiver_keys,
                                             crypto::BytesView provisional_group_context,
                                             const std::vector<std::uint32_t>& joiners);

}  // namespace zelto::mls

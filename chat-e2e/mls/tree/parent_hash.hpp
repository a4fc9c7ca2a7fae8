#pragma once
// Parent hashes (RFC 9420 section 7.9): each node an update path sets names, in its parent_hash,
// the next node up the committer's path, its key and the subtree on the other side as it stood
// then, so that a joiner can tell every parent key was set by a member below it.

#include <cstdint>

#include "chat-e2e/crypto/bytes.hpp"
#include "chat-e2e/mls/tree/ratchet_tree.hpp"
#include "chat-e2e/mls/wire/error.hpp"

namespace zelto::mls {

// Hash(ParentHashInput) of the parent node at parent_index, whose child on the other side of the
// chain is sibling_index: the parent's key and parent hash, and the sibling's tree hash without
// the parent's unmerged leaves.
Result<crypto::Bytes> parent_hash(const RatchetTree& tree, std::uint32_t parent_index,
                                  std::uint32_t sibling_index);

// After an update path set new keys on the sender's filtered direct path (with no unmerged
// leaves), the parent hash of each of those nodes, set from the top down; gives the parent hash
// the sender's leaf must carry.
Result<crypto::Bytes> set_path_parent_hashes(RatchetTree& tree, std::uint32_t sender);

// tree_invalid unless every non-blank parent is named by exactly one node below it.
Status verify_parent_hashes(const RatchetTree& tree);

}  // namespace zelto::mls

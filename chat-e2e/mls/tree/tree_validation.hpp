#pragma once
// Whether a ratchet tree received from others may be trusted (RFC 9420 section 12.4.3.1): its
// hash is the group's, every parent key was set by a member below it, every leaf is valid where
// it stands, unmerged leaves are real members below their node, and no key appears twice.

#include "chat-e2e/crypto/bytes.hpp"
#include "chat-e2e/mls/crypto/cipher_suite.hpp"
#include "chat-e2e/mls/tree/ratchet_tree.hpp"
#include "chat-e2e/mls/wire/error.hpp"

namespace zelto::mls {

// tree_invalid, with the rule that failed and where.
Status validate_ratchet_tree(const RatchetTree& tree, const CipherSuite& suite,
                             crypto::BytesView group_id, crypto::BytesView tree_hash);

}  // namespace zelto::mls

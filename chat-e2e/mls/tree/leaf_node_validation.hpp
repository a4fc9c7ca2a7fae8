#pragma once
// Whether a leaf node may stand in a group (RFC 9420 section 7.3): signed by its own key, from
// the source the context expects, inside its lifetime, able to run the group's version, suite
// and credential type, listing every extension it carries, with a key of the suite's KEM.

#include <cstdint>
#include <optional>

#include "chat-e2e/mls/crypto/cipher_suite.hpp"
#include "chat-e2e/mls/tree/leaf_node.hpp"
#include "chat-e2e/mls/wire/error.hpp"

namespace zelto::mls {

struct LeafNodeExpectations {
  const CipherSuite* suite = nullptr;
  // Any source when not given (a leaf of a received tree).
  std::optional<LeafNodeSource> source;
  // Where the leaf sits, for update and commit leaves.
  std::optional<LeafNodeBinding> binding;
  // Seconds since the Unix epoch; the lifetime of a key package leaf is checked when given.
  std::optional<std::uint64_t> now;
  // The leaf's signature is known good and not verified again: it is the leaf of a KeyPackage
  // this process holds, which only a validation or its own making gives.
  bool signature_verified = false;
};

// invalid_leaf_node or bad_signature, with the rule that failed.
Status check_leaf_node(const LeafNodeIn& leaf, const LeafNodeExpectations& expected);
// The same rules; a leaf that keeps them becomes a LeafNode, one a tree may take.
Result<LeafNode> validate_leaf_node(LeafNodeIn leaf, const LeafNodeExpectations& expected);

}  // namespace zelto::mls

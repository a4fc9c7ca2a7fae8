/*
 * Checks a tree in stages and stops at the first failure: the hash against the expected one, then
 * unmerged leaves, encryption keys and parent hashes, and last each leaf. Nothing in the tree is
 * changed, and errors raised here name the leaf or node at fault.
 */
#include "chat-e2e/mls/tree/tree_validation.hpp"

#include <algorithm>
#include <set>
#include <string>

#include "chat-e2e/crypto/constant_time.hpp"
#include "chat-e2e/mls/tree/leaf_node_validation.hpp"
#include "chat-e2e/mls/tree/parent_hash.hpp"
#include "chat-e2e/mls/tree/tree_math.hpp"

namespace zelto::mls {
namespace {

Error invalid(std::string text) { return {ErrorCode::tree_invalid, std::move(text)}; }

Status validate_leaves(const RatchetTree& tree, const CipherSuite& suite,
                       crypto::BytesView group_id) {
  std::set<crypto::Bytes> signature_keys;
  for (std::uint32_t i = 0; i < tree.leaf_count(); ++i) {
    const LeafNode* leaf = tree.leaf(i);
    if (!leaf) continue;
    // The leaf is checked as standing in this group at index i, not only by itself.
    auto status = check_leaf_node(*leaf, {&suite, std::nullopt, LeafNodeBinding{group_id, i}, {}});
    if (!status.ok())
      return fail(invalid("leaf " + std::to_string(i) + ": " + status.error().text));
    // The insert doubles as the test: it reports false when an earlier leaf already had this key.
    if (!signature_keys.insert(leaf->signature_key).second) {
      return fail(invalid("leaf " + std::to_string(i) + " repeats another leaf's signature key"));
    }
  }
  return {};
}

// Each unmerged leaf is a member below its node, and unmerged at every non-blank node between.
Status validate_unmerged_leaves(const RatchetTree& tree) {
  for (std::uint32_t index = 1; index < tree.node_count(); index += 2) {
    const ParentNode* parent = tree.parent(index);
    if (!parent) continue;
    for (std::uint32_t leaf : parent->unmerged_leaves) {
      // The range test must come first: covers doubles the leaf index in 32 bits, so a huge one
      // from the wire could wrap onto a real leaf.
      if (leaf >= tree.leaf_count() || !tree.covers(index, leaf) || !tree.leaf(leaf)) {
        return fail(invalid("parent node " + std::to_string(index) + " lists leaf " +
                            std::to_string(leaf) + " as unmerged, which is no member below it"));
      }
      // Goes from the leaf up to the listing node. If node 7 of an eight-leaf tree lists leaf 0,
      // nodes 1 and 3 must list it too, unless blank.
      for (std::uint32_t between : tree.direct_path(leaf)) {
        if (between == index) break;
        const ParentNode* middle = tree.parent(between);
        if (middle && std::find(middle->unmerged_leaves.begin(), middle->unmerged_leaves.end(),
                                leaf) == middle->unmerged_leaves.end()) {
          return fail(invalid("leaf " + std::to_string(leaf) + " is unmerged at node " +
                              std::to_string(index) + " but not at node " +
                              std::to_string(between)));
        }
      }
    }
  }
  return {};
}

// Leaves and parents share one set, so a parent key equal to a leaf's is caught as well.
Status validate_unique_encryption_keys(const RatchetTree& tree) {
  std::set<crypto::Bytes> keys;
  for (std::uint32_t index = 0; index < tree.node_count(); ++index) {
    const auto& node = tree.node(index);
    if (node && !keys.insert(node_encryption_key(*node)).second) {
      return fail(
          invalid("node " + std::to_string(index) + " repeats another node's encryption key"));
    }
  }
  return {};
}

}  // namespace

Status validate_ratchet_tree(const RatchetTree& tree, const CipherSuite& suite,
                             crypto::BytesView group_id, crypto::BytesView tree_hash) {
  // Fails for an empty tree, so the later checks run on one with nodes.
  ZELTO_TRY(auto hash, tree.tree_hash());
  if (!crypto::constant_time_equal(hash, tree_hash)) {
    return fail(invalid("the tree's hash is not the group's"));
  }
  for (auto check :
       {validate_unmerged_leaves, validate_unique_encryption_keys, verify_parent_hashes}) {
    ZELTO_TRY_VOID(check(tree));
  }
  // Stands outside the loop because it also needs the suite and the group id.
  return validate_leaves(tree, suite, group_id);
}

}  // namespace zelto::mls

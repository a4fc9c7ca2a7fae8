#pragma once
// The ratchet tree (RFC 9420 sections 4 and 7): an array of optional nodes in the layout of
// tree_math, leaves at even indices, parents at odd ones, with 2^d leaves.
//
// The tree hashes of subtrees are kept once computed; every change of a node forgets those of
// the node and its ancestors, so a hash read after any change is that of the tree as it is.
// The cache makes a tree unsafe to read from two threads at once.
//
// Copies of a tree share its nodes, which are never changed in place: a copy, such as the one a
// commit is staged on, costs a reference per node, and a change puts a new node in its place.

#include <bit>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "base/sha256.hpp"
#include "chat-e2e/crypto/bytes.hpp"
#include "chat-e2e/mls/tree/leaf_node.hpp"
#include "chat-e2e/mls/tree/node.hpp"
#include "chat-e2e/mls/tree/parent_node.hpp"
#include "chat-e2e/mls/wire/error.hpp"

namespace zelto::mls {

class RatchetTree {
 public:
  RatchetTree() = default;
  // A tree read from its wire form: leaves at even indices, parents at odd ones, the last node
  // not blank; blank nodes are added on the right up to 2^(d+1) − 1 nodes.
  static Result<RatchetTree> from_nodes(std::vector<std::optional<Node>> nodes);

  std::uint32_t leaf_count() const;
  std::uint32_t node_count() const { return static_cast<std::uint32_t>(nodes_.size()); }
  // Nothing for a blank node.
  const Node* node(std::uint32_t index) const { return nodes_.at(index).get(); }
  // Nothing for a blank leaf or parent.
  const LeafNode* leaf(std::uint32_t leaf_index) const;
  const ParentNode* parent(std::uint32_t node_index) const;
  // Every member's signature key by ascending leaf index, each holding the node it is in, which
  // the tree gives up to it: for a tree about to be dropped, whose leaves then change hands
  // without a count going up or down.
  std::vector<std::pair<std::uint32_t, std::shared_ptr<const crypto::Bytes>>>
  take_signature_keys() &&;
  std::uint32_t root() const;

  // The non-blank nodes that together cover the subtree, and the unmerged leaves among them.
  std::vector<std::uint32_t> resolution(std::uint32_t node_index) const;
  // From the leaf's parent up to the root, and the siblings along the way.
  std::vector<std::uint32_t> direct_path(std::uint32_t leaf_index) const;
  std::vector<std::uint32_t> copath(std::uint32_t leaf_index) const;
  // The direct path without the nodes whose copath child has an empty resolution.
  std::vector<std::uint32_t> filtered_direct_path(std::uint32_t leaf_index) const;
  // Whether the leaf lies below the node.
  bool covers(std::uint32_t node_index, std::uint32_t leaf_index) const;
  // The child of a parent node on the other side from the leaf below it: the copath node there.
  std::uint32_t child_away_from(std::uint32_t node_index, std::uint32_t leaf_index) const;

  // Into the leftmost blank leaf, doubling the tree when none is left; the leaf becomes an
  // unmerged leaf of every non-blank parent above it. Gives the leaf index.
  std::uint32_t add_leaf(LeafNode leaf);
  // The leaf index add_leaf takes next.
  std::uint32_t free_leaf() const;
  // Replaces the leaf and blanks its direct path.
  Status update_leaf(std::uint32_t leaf_index, LeafNode leaf);
  // Blanks the leaf and its direct path, then drops right halves without a member.
  Status remove_leaf(std::uint32_t leaf_index);
  // Both refuse a leaf index that names no member (from a proposal) as tree_invalid.
  // For applying an update path: set one node as it stands.
  void set_leaf(std::uint32_t leaf_index, LeafNode leaf);
  void set_parent(std::uint32_t node_index, ParentNode parent);
  void blank_direct_path(std::uint32_t leaf_index);

  // The tree hash of the whole tree, the one the GroupContext carries.
  Result<crypto::Bytes> tree_hash() const;
  // The tree hash of a subtree.
  Result<crypto::Bytes> tree_hash(std::uint32_t node_index) const;
  // The tree hash of a subtree as if these leaves were blank and not unmerged anywhere: the
  // subtree as it was before they were added.
  Result<base::Sha256Digest> tree_hash_without(std::uint32_t node_index,
                                               const std::vector<std::uint32_t>& leaves) const;

  bool operator==(const RatchetTree& other) const;

 private:
  // The most nodes a path from a leaf to the root can have, for its vector to be allocated once.
  std::size_t path_room() const { return static_cast<std::size_t>(std::bit_width(leaf_count())); }
  // Whether every node of the subtree is blank, so that its resolution is empty.
  bool subtree_blank(std::uint32_t node_index) const;
  void set_node(std::uint32_t index, std::optional<Node> node);
  void forget_hashes_from(std::uint32_t index);
  void resize_to_leaves(std::uint32_t leaves);

  std::vector<std::shared_ptr<const Node>> nodes_;
  mutable std::vector<std::optional<base::Sha256Digest>> hash_cache_;
};

}  // namespace zelto::mls

/*
 * Keeps the tree as two arrays of equal length, the nodes and their cached hashes, both indexed by
 * tree_math positions. Callers name members by leaf index, which is doubled to reach a node.
 * Queries walk up or down with tree_math, and single-node changes go through set_node, which also
 * drops the cached hashes up to the root. Adding may double the arrays and removing may halve
 * them, so paths and roots hold only for the size at which they were computed.
 */
#include "chat-e2e/mls/tree/ratchet_tree.hpp"

#include <algorithm>
#include <bit>
#include <string>

#include "chat-e2e/mls/tree/tree_math.hpp"

namespace zelto::mls {
namespace {

constexpr std::uint32_t leaf_node_index(std::uint32_t leaf_index) { return 2 * leaf_index; }

Error no_member(std::uint32_t leaf_index) {
  return {ErrorCode::tree_invalid, "leaf " + std::to_string(leaf_index) + " is no member"};
}

}  // namespace

Result<RatchetTree> RatchetTree::from_nodes(std::vector<std::optional<Node>> nodes) {
  if (nodes.empty() || !nodes.back()) {
    return fail(Error{ErrorCode::tree_invalid, "a ratchet tree must end with a non-blank node"});
  }
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    if (!nodes[i]) continue;
    const bool is_leaf = std::holds_alternative<LeafNode>(*nodes[i]);
    // Even places must hold leaves and odd ones parents. Later code relies on it: add_leaf takes a
    // ParentNode out of any non-blank node on a direct path without testing its kind.
    if (is_leaf != (i % 2 == 0)) {
      return fail(
          Error{ErrorCode::tree_invalid, "a ratchet tree node of the wrong kind for its place"});
    }
  }
  if (nodes.size() > (std::size_t{1} << 31)) {
    return fail(Error{ErrorCode::tree_invalid, "a ratchet tree too large"});
  }
  RatchetTree tree;
  // Rounds up to a full tree of 2^(d+1) − 1 nodes. Five nodes read give bit_ceil(6) − 1 = 7, so a
  // tree of four leaves whose nodes 5 and 6 are blank.
  const auto width = std::bit_ceil(static_cast<std::uint32_t>(nodes.size()) + 1) - 1;
  tree.nodes_.resize(width);
  for (std::size_t i = 0; i < nodes.size(); ++i)
    if (nodes[i]) tree.nodes_[i] = std::make_shared<const Node>(std::move(*nodes[i]));
  tree.hash_cache_.resize(width);
  return tree;
}

// Compares nodes by content, not by pointer, and leaves the hash cache out, so trees built
// separately or hashed to different extents can still be equal.
bool RatchetTree::operator==(const RatchetTree& other) const {
  return std::equal(nodes_.begin(), nodes_.end(), other.nodes_.begin(), other.nodes_.end(),
                    [](const auto& a, const auto& b) { return a && b ? *a == *b : !a && !b; });
}

// Seven nodes give four leaves, and an empty tree gives (0 + 1) / 2 = 0.
std::uint32_t RatchetTree::leaf_count() const { return (node_count() + 1) / 2; }

std::uint32_t RatchetTree::root() const { return tree_math::root(leaf_count()); }

const LeafNode* RatchetTree::leaf(std::uint32_t leaf_index) const {
  // Checked before doubling, which would wrap a leaf index from past 2^31 onto a real leaf.
  if (leaf_index >= leaf_count()) return nullptr;
  const auto& node = nodes_[leaf_node_index(leaf_index)];
  return node ? std::get_if<LeafNode>(&*node) : nullptr;
}

std::vector<std::pair<std::uint32_t, std::shared_ptr<const crypto::Bytes>>>
RatchetTree::take_signature_keys() && {
  std::vector<std::pair<std::uint32_t, std::shared_ptr<const crypto::Bytes>>> keys;
  keys.reserve(leaf_count());
  for (std::uint32_t leaf_index = 0; leaf_index < leaf_count(); ++leaf_index) {
    const LeafNode* found = leaf(leaf_index);
    if (!found) continue;
    // The pointer shares ownership of the whole node but points at the key inside it. Moving the
    // shared_ptr leaves the node where it is, so `found` stays valid here, while the tree's own
    // entry becomes null.
    keys.emplace_back(leaf_index,
                      std::shared_ptr<const crypto::Bytes>(
                          std::move(nodes_[leaf_node_index(leaf_index)]), &found->signature_key));
  }
  return keys;
}

const ParentNode* RatchetTree::parent(std::uint32_t node_index) const {
  if (node_index >= nodes_.size() || !nodes_[node_index]) return nullptr;
  return std::get_if<ParentNode>(&*nodes_[node_index]);
}

// Gives node indices, not leaf indices: a parent at node 3 with leaf 3 unmerged resolves to {3,
// 6}. A blank parent gives its left child's resolution followed by its right child's, and a blank
// leaf gives nothing. The index must lie in the tree.
std::vector<std::uint32_t> RatchetTree::resolution(std::uint32_t node_index) const {
  if (nodes_[node_index]) {
    std::vector<std::uint32_t> out{node_index};
    if (const ParentNode* p = parent(node_index)) {
      for (std::uint32_t leaf : p->unmerged_leaves) out.push_back(leaf_node_index(leaf));
    }
    return out;
  }
  if (tree_math::level(node_index) == 0) return {};
  std::vector<std::uint32_t> out = resolution(*tree_math::left(node_index));
  const std::vector<std::uint32_t> right = resolution(*tree_math::right(node_index));
  out.insert(out.end(), right.begin(), right.end());
  return out;
}

// The leaf itself is not included. With four leaves, leaf 0 gives {1, 3}; in a tree of one leaf
// the path is empty, because the leaf is the root.
std::vector<std::uint32_t> RatchetTree::direct_path(std::uint32_t leaf_index) const {
  std::vector<std::uint32_t> path;
  path.reserve(path_room());
  for (auto node = tree_math::parent(leaf_node_index(leaf_index), leaf_count()); node;
       node = tree_math::parent(*node, leaf_count())) {
    path.push_back(*node);
  }
  return path;
}

// Starts at the leaf and stops before the root, so each entry pairs with the direct path node at
// the same position. With four leaves, leaf 0 gives {2, 5} beside the direct path {1, 3}. The leaf
// must lie in the tree, as the sibling is read without a test.
std::vector<std::uint32_t> RatchetTree::copath(std::uint32_t leaf_index) const {
  std::vector<std::uint32_t> path;
  path.reserve(path_room());
  for (auto node = std::optional(leaf_node_index(leaf_index)); node && *node != root();
       node = tree_math::parent(*node, leaf_count())) {
    path.push_back(*tree_math::sibling(*node, leaf_count()));
  }
  return path;
}

// Answers whether the resolution is empty without building it, stopping at the first non-blank
// node.
bool RatchetTree::subtree_blank(std::uint32_t node_index) const {
  if (nodes_[node_index]) return false;
  return tree_math::level(node_index) == 0 || (subtree_blank(*tree_math::left(node_index)) &&
                                               subtree_blank(*tree_math::right(node_index)));
}

std::vector<std::uint32_t> RatchetTree::filtered_direct_path(std::uint32_t leaf_index) const {
  std::vector<std::uint32_t> filtered;
  filtered.reserve(path_room());
  const std::uint32_t leaves = leaf_count();
  std::uint32_t node = leaf_node_index(leaf_index);
  for (auto above = tree_math::parent(node, leaves); above;
       node = *above, above = tree_math::parent(node, leaves)) {
    // A left child has a smaller index than its parent, which tells the side `node` is on. With
    // four leaves and leaf 1 blank, leaf 0 loses node 1, because its sibling, node 2, is blank,
    // and keeps node 3 if anything under node 5 is set.
    const std::uint32_t sibling =
        node < *above ? *tree_math::right(*above) : *tree_math::left(*above);
    if (!subtree_blank(sibling)) filtered.push_back(*above);
  }
  return filtered;
}

bool RatchetTree::covers(std::uint32_t node_index, std::uint32_t leaf_index) const {
  // A node at level k spans 2^k − 1 positions to each side. Node 5 is at level 1, so it spans
  // nodes 4 to 6, which are leaves 2 and 3. The sums are made in 64 bits and nothing is
  // subtracted, so neither bound wraps.
  const std::uint32_t half_span = (1u << tree_math::level(node_index)) - 1;
  const std::uint64_t leaf = leaf_node_index(leaf_index);
  return leaf + half_span >= node_index && leaf <= std::uint64_t{node_index} + half_span;
}

// Needs a parent node with the leaf below it: for a leaf elsewhere the answer is just the left
// child.
std::uint32_t RatchetTree::child_away_from(std::uint32_t node_index,
                                           std::uint32_t leaf_index) const {
  const std::uint32_t left = *tree_math::left(node_index);
  return covers(left, leaf_index) ? *tree_math::right(node_index) : left;
}

// An ancestor's hash takes in those of its children, so one changed node makes every hash up to
// the root stale. The walk uses the current leaf count, so any resize has to come first.
void RatchetTree::forget_hashes_from(std::uint32_t index) {
  for (std::optional<std::uint32_t> node = index; node;
       node = tree_math::parent(*node, leaf_count())) {
    hash_cache_[*node].reset();
  }
}

void RatchetTree::set_node(std::uint32_t index, std::optional<Node> node) {
  nodes_.at(index) = node ? std::make_shared<const Node>(std::move(*node)) : nullptr;
  forget_hashes_from(index);
}

// Growing adds blank nodes without cached hashes, and shrinking cuts nodes and hashes off the
// right. From four leaves to eight, the width goes from 7 to 15 and the root from node 3 to node
// 7, with the old tree as its left child.
void RatchetTree::resize_to_leaves(std::uint32_t leaves) {
  // The nodes on the left keep their indices: only the root above them changes.
  nodes_.resize(tree_math::node_width(leaves));
  hash_cache_.resize(nodes_.size());
  if (!nodes_.empty()) hash_cache_[root()].reset();
}

std::uint32_t RatchetTree::free_leaf() const {
  std::uint32_t leaf_index = 0;
  while (leaf_index < leaf_count() && nodes_[leaf_node_index(leaf_index)]) ++leaf_index;
  // Equals leaf_count() when no leaf is blank, which add_leaf takes as the sign to grow.
  return leaf_index;
}

std::uint32_t RatchetTree::add_leaf(LeafNode leaf) {
  const std::uint32_t leaf_index = free_leaf();
  // An empty tree grows to one leaf, four leaves grow to eight. This precedes direct_path, which
  // would otherwise miss the new root.
  if (leaf_index == leaf_count()) resize_to_leaves(std::max<std::uint32_t>(1, 2 * leaf_count()));
  for (std::uint32_t node : direct_path(leaf_index)) {
    if (!nodes_[node]) continue;
    // Edits a copy, since the stored node is const and may be shared with other copies of the
    // tree.
    ParentNode changed = std::get<ParentNode>(*nodes_[node]);
    changed.unmerged_leaves.push_back(leaf_index);
    set_node(node, std::move(changed));
  }
  set_node(leaf_node_index(leaf_index), std::move(leaf));
  return leaf_index;
}

void RatchetTree::blank_direct_path(std::uint32_t leaf_index) {
  for (std::uint32_t node : direct_path(leaf_index)) set_node(node, std::nullopt);
}

Status RatchetTree::update_leaf(std::uint32_t leaf_index, LeafNode leaf) {
  // Checked before anything is blanked, so a refused call leaves the tree unchanged. `this->` is
  // needed because the parameter hides the method of the same name.
  if (!this->leaf(leaf_index)) return fail(no_member(leaf_index));
  blank_direct_path(leaf_index);
  set_leaf(leaf_index, std::move(leaf));
  return {};
}

Status RatchetTree::remove_leaf(std::uint32_t leaf_index) {
  if (!leaf(leaf_index)) return fail(no_member(leaf_index));
  blank_direct_path(leaf_index);
  set_node(leaf_node_index(leaf_index), std::nullopt);
  std::uint32_t leaves = leaf_count();
  // Halves as long as the right half has no member. With eight leaves and members only at 0 and 1,
  // leaves 4 to 7 go, then 2 and 3, and the loop stops at two. One leaf always remains, even a
  // blank one.
  while (leaves > 1) {
    bool right_half_blank = true;
    for (std::uint32_t l = leaves / 2; l < leaves; ++l) {
      right_half_blank = right_half_blank && !nodes_[leaf_node_index(l)];
    }
    if (!right_half_blank) break;
    leaves /= 2;
  }
  resize_to_leaves(leaves);
  return {};
}

// Unlike update_leaf, this keeps the parents above and drops only their cached hashes.
void RatchetTree::set_leaf(std::uint32_t leaf_index, LeafNode leaf) {
  set_node(leaf_node_index(leaf_index), std::move(leaf));
}

void RatchetTree::set_parent(std::uint32_t node_index, ParentNode parent) {
  set_node(node_index, std::move(parent));
}

}  // namespace zelto::mls

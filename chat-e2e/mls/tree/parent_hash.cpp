/*
 * Computes parent hashes, sets them along a committer's path and checks them over a whole tree. A
 * node's hash covers its own parent_hash field, so each value depends on the one above and setting
 * runs from the root end down. Checking recomputes the hash for both sides of each parent and
 * looks for the nodes below that carry it.
 */
#include "chat-e2e/mls/tree/parent_hash.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "chat-e2e/crypto/hkdf.hpp"
#include "chat-e2e/mls/tree/tree_math.hpp"
#include "chat-e2e/mls/wire/wire_value.hpp"

namespace zelto::mls {
namespace {

// The parent hash a node carries: a commit leaf's or a parent's; other leaves carry none.
const crypto::Bytes* carried_parent_hash(const Node& node) {
  if (const auto* leaf = std::get_if<LeafNode>(&node)) {
    return leaf->source == LeafNodeSource::commit ? &leaf->parent_hash : nullptr;
  }
  return &std::get<ParentNode>(node).parent_hash;
}

// D names P from below C when D is in C's resolution and the rest of that resolution is just
// P's unmerged leaves under C: nothing else changed under C since D's path set P.
bool names_from_below(const RatchetTree& tree, std::uint32_t parent_index, std::uint32_t child,
                      std::uint32_t descendant, const std::vector<std::uint32_t>& resolution) {
  std::vector<std::uint32_t> rest;
  for (std::uint32_t node : resolution) {
    if (node != descendant) rest.push_back(node);
  }
  std::vector<std::uint32_t> unmerged_below;
  // Unmerged leaves are leaf indices while a resolution holds node indices, hence the doubling:
  // leaf 1 is node 2. If C is node 1 with resolution {1, 2}, D is node 1 and P's only unmerged
  // leaf under C is leaf 1, both lists are {2} and D names P.
  for (std::uint32_t leaf : tree.parent(parent_index)->unmerged_leaves) {
    if (tree.covers(child, leaf)) unmerged_below.push_back(2 * leaf);
  }
  // The two lists are gathered in different orders, so they are sorted to compare as sets.
  std::sort(rest.begin(), rest.end());
  std::sort(unmerged_below.begin(), unmerged_below.end());
  return rest == unmerged_below;
}

// Counts the nodes that name this parent, trying each child as the side the path came from. A
// blank parent fails in parent_hash, before names_from_below reads its unmerged leaves.
Result<std::size_t> chains_to(const RatchetTree& tree, std::uint32_t parent_index) {
  const std::uint32_t left = *tree_math::left(parent_index);
  const std::uint32_t right = *tree_math::right(parent_index);
  std::size_t count = 0;
  for (auto [child, sibling] : {std::pair{left, right}, std::pair{right, left}}) {
    ZELTO_TRY(auto expected, parent_hash(tree, parent_index, sibling));
    const std::vector<std::uint32_t> resolution = tree.resolution(child);
    for (std::uint32_t descendant : resolution) {
      const crypto::Bytes* carried = carried_parent_hash(*tree.node(descendant));
      if (carried && *carried == expected &&
          names_from_below(tree, parent_index, child, descendant, resolution)) {
        ++count;
      }
    }
  }
  return count;
}

}  // namespace

Result<crypto::Bytes> parent_hash(const RatchetTree& tree, std::uint32_t parent_index,
                                  std::uint32_t sibling_index) {
  const ParentNode* parent = tree.parent(parent_index);
  if (!parent) return fail(Error{ErrorCode::tree_invalid, "a blank node has no parent hash"});
  // Leaving out the unmerged leaves keeps the hash stable when members join under the sibling
  // after the path was set.
  ZELTO_TRY(auto sibling_hash, tree.tree_hash_without(sibling_index, parent->unmerged_leaves));
  ZELTO_TRY(auto input, encode_value([&](WireWriter& writer) {
              writer.vector(parent->encryption_key);
              writer.vector(parent->parent_hash);
              writer.vector(sibling_hash);
            }));
  const auto digest = base::sha256(input);
  return crypto::Bytes(digest.begin(), digest.end());
}

Result<crypto::Bytes> set_path_parent_hashes(RatchetTree& tree, std::uint32_t sender) {
  const std::vector<std::uint32_t> path = tree.filtered_direct_path(sender);
  crypto::Bytes hash;  // the topmost node names nothing above it
  // In a tree of 4 leaves with sender 0 and path 1, 3, node 3 gets the empty hash, node 1 gets the
  // hash of node 3 with sibling 5, and the hash of node 1 with sibling 2 is returned for the leaf.
  // An empty path returns the empty hash.
  for (auto node = path.rbegin(); node != path.rend(); ++node) {
    ParentNode changed = *tree.parent(*node);
    changed.parent_hash = hash;
    tree.set_parent(*node, std::move(changed));
    ZELTO_TRY(hash, parent_hash(tree, *node, tree.child_away_from(*node, sender)));
  }
  return hash;
}

Status verify_parent_hashes(const RatchetTree& tree) {
  // Parents sit at odd indices, and blank ones need no name. A count of 0 means nothing below
  // vouches for the key, and more than 1 is refused as well.
  for (std::uint32_t index = 1; index < tree.node_count(); index += 2) {
    if (!tree.parent(index)) continue;
    ZELTO_TRY(auto count, chains_to(tree, index));
    if (count != 1) {
      return fail(Error{ErrorCode::tree_invalid,
                        "parent node " + std::to_string(index) +
                            " is not named by exactly one node below it through its parent hash"});
    }
  }
  return {};
}

}  // namespace zelto::mls

// The tree hash (RFC 9420 section 7.8): each node hashes its own content, a leaf its index as
// well, a parent the hashes of its two children.

#include <algorithm>

#include "chat-e2e/crypto/hkdf.hpp"
#include "chat-e2e/mls/tree/ratchet_tree.hpp"
#include "chat-e2e/mls/tree/tree_math.hpp"
#include "chat-e2e/mls/wire/wire_value.hpp"

namespace zelto::mls {
namespace {

constexpr std::uint8_t node_type_leaf = 1;
constexpr std::uint8_t node_type_parent = 2;

// Digests rather than byte vectors up the recursion: a subtree's hash allocates nothing of its
// own.
Result<base::Sha256Digest> hash_of(Result<crypto::Bytes> input) {
  if (!input.ok()) return fail(std::move(input).error());
  return base::sha256(input.value());
}

// TreeHashInput of a leaf: node type, then LeafNodeHashInput{leaf_index, optional<LeafNode>}.
Result<base::Sha256Digest> leaf_hash(std::uint32_t leaf_index, const LeafNode* leaf) {
  return hash_of(encode_value([&](WireWriter& writer) {
    writer.u8(node_type_leaf);
    writer.u32(leaf_index);
    writer.u8(leaf ? 1 : 0);
    if (leaf) write_leaf_node(writer, *leaf);
  }));
}

// TreeHashInput of a parent: node type, then ParentNodeHashInput{optional<ParentNode>,
// left_hash, right_hash}.
Result<base::Sha256Digest> parent_hash_input_hash(const ParentNode* parent, crypto::BytesView left,
                                                  crypto::BytesView right) {
  return hash_of(encode_value([&](WireWriter& writer) {
    writer.u8(node_type_parent);
    writer.u8(parent ? 1 : 0);
    if (parent) write_parent_node(writer, *parent);
    writer.vector(left);
    writer.vector(right);
  }));
}

}  // namespace

Result<crypto::Bytes> RatchetTree::tree_hash() const {
  if (nodes_.empty()) return fail(Error{ErrorCode::tree_invalid, "an empty tree has no hash"});
  return tree_hash(root());
}

Result<crypto::Bytes> RatchetTree::tree_hash(std::uint32_t node_index) const {
  ZELTO_TRY(const auto digest, tree_hash_without(node_index, {}));
  return crypto::Bytes(digest.begin(), digest.end());
}

Result<base::Sha256Digest> RatchetTree::tree_hash_without(
    std::uint32_t node_index, const std::vector<std::uint32_t>& leaves) const {
  const bool touched = std::any_of(leaves.begin(), leaves.end(),
                                   [&](std::uint32_t leaf) { return covers(node_index, leaf); });
  // The cache holds the hashes of the tree as it is; a subtree none of the leaves lies in is
  // the same either way.
  if (!touched && hash_cache_[node_index]) return *hash_cache_[node_index];

  Result<base::Sha256Digest> hash = fail(Error{ErrorCode::tree_invalid, ""});
  if (tree_math::level(node_index) == 0) {
    const std::uint32_t leaf_index = node_index / 2;
    const bool left_out = touched;  // a leaf's subtree is the leaf itself
    hash = leaf_hash(leaf_index, left_out ? nullptr : leaf(leaf_index));
  } else {
    ZELTO_TRY(auto left, tree_hash_without(*tree_math::left(node_index), leaves));
    ZELTO_TRY(auto right, tree_hash_without(*tree_math::right(node_index), leaves));
    const ParentNode* node = parent(node_index);
    if (node && touched) {
      ParentNode before = *node;
      std::erase_if(before.unmerged_leaves, [&](std::uint32_t leaf) {
        return std::find(leaves.begin(), leaves.end(), leaf) != leaves.end();
      });
      hash = parent_hash_input_hash(&before, left, right);
    } else {
      hash = parent_hash_input_hash(node, left, right);
    }
  }
  if (hash.ok() && !touched) hash_cache_[node_index] = hash.value();
  return hash;
}

}  // namespace zelto::mls

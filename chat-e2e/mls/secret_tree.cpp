/*
 * Derives one-time message keys from a single encryption secret by splitting it down a binary tree
 * of nodes. A leaf's first use turns its node secret into a handshake and an application ratchet.
 * From then on, keys come from stepping those ratchets, in order for sending and by generation for
 * receiving. Secrets are dropped as they are consumed, so each step runs once and its results must
 * be stored before anything else needs them.
 */
#include "chat-e2e/mls/secret_tree.hpp"

#include <cstdint>
#include <string>
#include <vector>

#include "chat-e2e/mls/cipher_suite.hpp"
#include "chat-e2e/mls/labeled_crypto.hpp"
#include "chat-e2e/mls/tree_math.hpp"

namespace zelto::mls {

// Only the root has a secret at first. With one leaf the root is that leaf's node, so derive_leaf
// has nothing to split.
SecretTree::SecretTree(crypto::BytesView encryption_secret, std::uint32_t leaf_count)
    : leaf_count_(leaf_count) {
  node_secrets_[tree_math::root(leaf_count)] = crypto::to_secret(encryption_secret);
}

// Walks down from the nearest ancestor that still has its secret, splitting each node into its
// two children and deleting it, until the leaf's secret becomes its two ratchets.
Status SecretTree::derive_leaf(std::uint32_t leaf) {
  // Leaves sit at even node indices. In a tree of 4 leaves, leaf 0 gives the path 0, 1, 3: node 3
  // splits into 1 and 5, then node 1 into 0 and 2. Nodes 2 and 5 keep their secrets, so leaf 1
  // later starts at node 2 with no split.
  const std::uint32_t leaf_node = 2 * leaf;
  std::vector<std::uint32_t> path = {leaf_node};
  while (!node_secrets_.contains(path.back())) {
    const auto parent = tree_math::parent(path.back(), leaf_count_);
    if (!parent) return Error{ErrorCode::crypto_failure, "the secret tree has no secret left here"};
    path.push_back(*parent);
  }
  for (std::size_t i = path.size() - 1; i > 0; --i) {
    const std::uint32_t node = path[i];
    const crypto::SecretBytes secret = std::move(node_secrets_[node]);
    node_secrets_.erase(node);
    auto left = expand_with_label(secret, "tree", crypto::label_bytes("left"), hash_bytes);
    auto right = expand_with_label(secret, "tree", crypto::label_bytes("right"), hash_bytes);
    if (!left.ok()) return left.take_error();
    if (!right.ok()) return right.take_error();
    node_secrets_[*tree_math::left(node)] = std::move(left.value());
    node_secrets_[*tree_math::right(node)] = std::move(right.value());
  }
  // Both ratchets have to be made here, since the leaf's secret is gone afterwards and a second
  // call for this leaf would find no ancestor to start from.
  const crypto::SecretBytes leaf_secret = std::move(node_secrets_[leaf_node]);
  node_secrets_.erase(leaf_node);
  auto handshake = expand_with_label(leaf_secret, "handshake", {}, hash_bytes);
  auto application = expand_with_label(leaf_secret, "application", {}, hash_bytes);
  if (!handshake.ok()) return handshake.take_error();
  if (!application.ok()) return application.take_error();
  handshake_[leaf].secret = std::move(handshake.value());
  application_[leaf].secret = std::move(application.value());
  return {};
}

// Gives a pointer into the stored map, so changes made through it persist. Deriving for one kind
// also fills the other, which is why a missing entry means the leaf was never used.
Result<SecretTree::Ratchet*> SecretTree::ratchet(std::uint32_t leaf, ContentKind kind) {
  if (leaf >= leaf_count_) {
    return Error{ErrorCode::crypto_failure, "leaf " + std::to_string(leaf) + " is not in the tree"};
  }
  auto& ratchets = kind == ContentKind::handshake ? handshake_ : application_;
  if (!ratchets.contains(leaf)) {
    if (auto status = derive_leaf(leaf); !status.ok()) return status.take_error();
  }
  return &ratchets.at(leaf);
}

// The key and nonce of the ratchet's current generation; the ratchet moves on and the secret it
// came from is overwritten.
Result<KeyAndNonce> SecretTree::advance(Ratchet& ratchet) {
  const std::uint32_t generation = ratchet.next_generation;
  // The last generation handed out is UINT32_MAX - 1, which keeps the increment below from
  // wrapping to 0 and repeating numbers.
  if (generation == UINT32_MAX) {
    return Error{ErrorCode::generation_too_far, "the ratchet has used up its generations"};
  }
  auto key = derive_tree_secret(ratchet.secret, "key", generation, aead_key_bytes);
  auto nonce = derive_tree_secret(ratchet.secret, "nonce", generation, aead_nonce_bytes);
  auto next = derive_tree_secret(ratchet.secret, "secret", generation, hash_bytes);
  // All three results are checked before the ratchet changes, so a failed derivation leaves it at
  // the same generation.
  if (!key.ok()) return key.take_error();
  if (!nonce.ok()) return nonce.take_error();
  if (!next.ok()) return next.take_error();
  ratchet.secret = std::move(next.value());
  ratchet.next_generation = generation + 1;
  return KeyAndNonce{generation, std::move(key.value()), std::move(nonce.value())};
}

// With next_generation at 2, a request for 5 stores keys 2, 3 and 4 in skipped, returns 5 and
// leaves next_generation at 6. A later request for 3 takes it out of skipped, and a second one
// gets generation_used.
Result<KeyAndNonce> SecretTree::take_key(std::uint32_t leaf, ContentKind kind,
                                         std::uint32_t generation) {
  auto found = ratchet(leaf, kind);
  if (!found.ok()) return found.take_error();
  Ratchet& r = *found.value();
  if (generation < r.next_generation) {
    auto kept = r.skipped.find(generation);
    if (kept == r.skipped.end()) {
      return Error{ErrorCode::generation_used,
                   "generation " + std::to_string(generation) + " was already used or is too old"};
    }
    KeyAndNonce key = std::move(kept->second);
    r.skipped.erase(kept);
    return key;
  }
  // The subtraction cannot wrap, as smaller generations were handled above. The limit bounds the
  // derivations and stored keys one request can cause.
  if (generation - r.next_generation > max_forward_distance) {
    return Error{ErrorCode::generation_too_far,
                 "generation " + std::to_string(generation) + " is too far ahead"};
  }
  while (r.next_generation < generation) {
    auto skipped = advance(r);
    if (!skipped.ok()) return skipped.take_error();
    r.skipped[skipped.value().generation] = std::move(skipped.value());
  }
  auto key = advance(r);
  if (!key.ok()) return key.take_error();
  // Keys more than the window behind the newest generation are given up for good.
  const std::uint32_t newest = key.value().generation;
  // Relies on skipped being ordered by generation, oldest first. If the window were 3 and the
  // newest 5, key 1 would go and key 2 would stay.
  while (!r.skipped.empty() && r.skipped.begin()->first + out_of_order_window < newest) {
    r.skipped.erase(r.skipped.begin());
  }
  return key;
}

Result<KeyAndNonce> SecretTree::take_next_key(std::uint32_t leaf, ContentKind kind) {
  auto found = ratchet(leaf, kind);
  if (!found.ok()) return found.take_error();
  return advance(*found.value());
}

Result<KeyAndNonce> sender_data_key(crypto::BytesView sender_data_secret,
                                    crypto::BytesView ciphertext) {
  // A ciphertext shorter than hash_bytes is used whole. No ratchet is involved, so the generation
  // returned is a fixed 0.
  const crypto::BytesView sample = ciphertext.first(std::min(ciphertext.size(), hash_bytes));
  auto key = expand_with_label(sender_data_secret, "key", sample, aead_key_bytes);
  auto nonce = expand_with_label(sender_data_secret, "nonce", sample, aead_nonce_bytes);
  if (!key.ok()) return key.take_error();
  if (!nonce.ok()) return nonce.take_error();
  return KeyAndNonce{0, std::move(key.value()), std::move(nonce.value())};
}

}  // namespace zelto::mls

/*
 * Hands out message keys from a tree that is expanded only where a leaf is first used. Both take
 * functions find the leaf's ratchet, which derive_leaf creates on demand from the nearest
 * remaining ancestor, and then step it with advance. Secrets are consumed on the way, so the maps
 * hold just what can still be derived or was set aside for late messages.
 */
#include "chat-e2e/mls/key_schedule/secret_tree.hpp"

#include <cstdint>
#include <string>
#include <vector>

#include "chat-e2e/mls/crypto/cipher_suite.hpp"
#include "chat-e2e/mls/crypto/labeled_crypto.hpp"
#include "chat-e2e/mls/tree/tree_math.hpp"

namespace zelto::mls {

SecretTree::SecretTree(crypto::BytesView encryption_secret, std::uint32_t leaf_count)
    : leaf_count_(leaf_count) {
  // Only the root has a secret at first; the other nodes get theirs when derive_leaf splits their
  // parent.
  node_secrets_[tree_math::root(leaf_count)] = crypto::to_secret(encryption_secret);
}

// Walks down from the nearest ancestor that still has its secret, splitting each node into its
// two children and deleting it, until the leaf's secret becomes its two ratchets.
Status SecretTree::derive_leaf(std::uint32_t leaf) {
  // Leaves sit at the even node indices, so leaf 3 is node 6.
  const std::uint32_t leaf_node = 2 * leaf;
  std::vector<std::uint32_t> path = {leaf_node};
  while (!node_secrets_.contains(path.back())) {
    const auto parent = tree_math::parent(path.back(), leaf_count_);
    if (!parent)
      return fail(Error{ErrorCode::crypto_failure, "the secret tree has no secret left here"});
    path.push_back(*parent);
  }
  // The path runs from the leaf up, so it is walked backwards. In a fresh tree of 4 leaves, leaf 2
  // gives the path 4, 5, 3: node 3 splits into 1 and 5, then 5 into 4 and 6. Nodes 1 and 6 keep
  // their secrets for the other leaves.
  for (std::size_t i = path.size() - 1; i > 0; --i) {
    const std::uint32_t node = path[i];
    // This has to come before the erase, after which operator[] would insert an empty secret for
    // the node.
    const crypto::HmacKey secret(node_secrets_[node]);
    node_secrets_.erase(node);
    ZELTO_TRY(auto left,
              expand_with_label(secret, "tree", crypto::label_bytes("left"), hash_bytes));
    ZELTO_TRY(auto right,
              expand_with_label(secret, "tree", crypto::label_bytes("right"), hash_bytes));
    node_secrets_[*tree_math::left(node)] = std::move(left);
    node_secrets_[*tree_math::right(node)] = std::move(right);
  }
  const crypto::HmacKey leaf_secret(node_secrets_[leaf_node]);
  node_secrets_.erase(leaf_node);
  ZELTO_TRY(auto handshake, expand_with_label(leaf_secret, "handshake", {}, hash_bytes));
  ZELTO_TRY(auto application, expand_with_label(leaf_secret, "application", {}, hash_bytes));
  // Both ratchets start together, whichever was asked for, because the leaf secret they come from
  // is already gone.
  handshake_[leaf].secret = std::move(handshake);
  application_[leaf].secret = std::move(application);
  return {};
}

Result<SecretTree::Ratchet*> SecretTree::ratchet(std::uint32_t leaf, ContentKind kind) {
  if (leaf >= leaf_count_) {
    return fail(
        Error{ErrorCode::crypto_failure, "leaf " + std::to_string(leaf) + " is not in the tree"});
  }
  auto& ratchets = kind == ContentKind::handshake ? handshake_ : application_;
  if (!ratchets.contains(leaf)) {
    ZELTO_TRY_VOID(derive_leaf(leaf));
  }
  // The pointer stays valid while other leaves are added, as std::map does not move its elements.
  return &ratchets.at(leaf);
}

// The key and nonce of the ratchet's current generation; the ratchet moves on and the secret it
// came from is overwritten.
Result<KeyAndNonce> SecretTree::advance(Ratchet& ratchet) {
  const std::uint32_t generation = ratchet.next_generation;
  // Stopping here keeps the increment below from wrapping to 0 and repeating generations.
  if (generation == UINT32_MAX) {
    return fail(Error{ErrorCode::generation_too_far, "the ratchet has used up its generations"});
  }
  const crypto::HmacKey secret(ratchet.secret);
  ZELTO_TRY(auto key, derive_tree_secret(secret, "key", generation, aead_key_bytes));
  ZELTO_TRY(auto nonce, derive_tree_secret(secret, "nonce", generation, aead_nonce_bytes));
  // The secret is replaced last, and the generation moves on only after all three derivations have
  // succeeded.
  ZELTO_TRY(ratchet.secret, derive_tree_secret(secret, "secret", generation, hash_bytes));
  ratchet.next_generation = generation + 1;
  return KeyAndNonce{generation, std::move(key), std::move(nonce)};
}

Result<KeyAndNonce> SecretTree::take_key(std::uint32_t leaf, ContentKind kind,
                                         std::uint32_t generation) {
  ZELTO_TRY(auto found, ratchet(leaf, kind));
  Ratchet& r = *found;
  if (generation < r.next_generation) {
    auto kept = r.skipped.find(generation);
    if (kept == r.skipped.end()) {
      return fail(Error{ErrorCode::generation_used, "generation " + std::to_string(generation) +
                                                        " was already used or is too old"});
    }
    KeyAndNonce key = std::move(kept->second);
    r.skipped.erase(kept);
    return key;
  }
  // The check above rules out an underflow. With next_generation at 5, generation 1005 is accepted
  // and 1006 refused, which bounds the derivations one message can cause.
  if (generation - r.next_generation > max_forward_distance) {
    return fail(Error{ErrorCode::generation_too_far,
                      "generation " + std::to_string(generation) + " is too far ahead"});
  }
  while (r.next_generation < generation) {
    ZELTO_TRY(auto skipped, advance(r));
    r.skipped[skipped.generation] = std::move(skipped);
  }
  auto key = advance(r);
  if (!key.ok()) return fail(std::move(key).error());
  // Keys more than the window behind the newest generation are given up for good.
  const std::uint32_t newest = key.value().generation;
  // The map is ordered, so the oldest key comes first. With newest at 40, generation 7 goes (39 <
  // 40) and 8 stays.
  while (!r.skipped.empty() && r.skipped.begin()->first + out_of_order_window < newest) {
    r.skipped.erase(r.skipped.begin());
  }
  return key;
}

Result<KeyAndNonce> SecretTree::take_next_key(std::uint32_t leaf, ContentKind kind) {
  ZELTO_TRY(auto found, ratchet(leaf, kind));
  return advance(*found);
}

Result<KeyAndNonce> sender_data_key(crypto::BytesView sender_data_secret,
                                    crypto::BytesView ciphertext) {
  // A ciphertext shorter than hash_bytes is used whole.
  const crypto::BytesView sample = ciphertext.first(std::min(ciphertext.size(), hash_bytes));
  ZELTO_TRY(auto key, expand_with_label(sender_data_secret, "key", sample, aead_key_bytes));
  ZELTO_TRY(auto nonce, expand_with_label(sender_data_secret, "nonce", sample, aead_nonce_bytes));
  // This key belongs to no ratchet, so the generation is just a filler.
  return KeyAndNonce{0, std::move(key), std::move(nonce)};
}

}  // namespace zelto::mls

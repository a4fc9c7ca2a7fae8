/*
 * Takes a received update path into the tree and gets the secrets a receiver may learn from it.
 * Merging checks the shape, the leaf and the new keys before it changes the tree, then recomputes
 * the parent hashes and compares the result with the one the leaf carries. Opening expects that
 * merged tree: it finds where the sender's path meets the receiver's side, decrypts one path
 * secret there, and climbs to the top by derivation. The recipient list comes from the same
 * function the committer seals with, so both sides count the ciphertexts alike.
 */
#include "chat-e2e/mls/tree/update_path_processing.hpp"

#include <algorithm>
#include <cstring>
#include <string>

#include "chat-e2e/mls/crypto/labeled_crypto.hpp"
#include "chat-e2e/mls/tree/leaf_node_validation.hpp"
#include "chat-e2e/mls/tree/parent_hash.hpp"
#include "chat-e2e/mls/tree/update_path_creation.hpp"

namespace zelto::mls {
namespace {

Error invalid(std::string text) { return {ErrorCode::path_invalid, std::move(text)}; }

// Sizes are compared first, so memcmp reads within both keys; two empty keys are equal without
// passing memcmp a pointer that may be null.
bool key_equal(crypto::BytesView a, crypto::BytesView b) {
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size()) == 0);
}

// The first eight bytes of a key, which tell nearly every pair of keys apart at one comparison.
std::uint64_t key_head(crypto::BytesView key) {
  // A key shorter than eight bytes leaves the rest of the head zero, so keys of different lengths
  // can share a head. A matching head therefore still needs the whole comparison.
  std::uint64_t head = 0;
  if (!key.empty()) std::memcpy(&head, key.data(), std::min(key.size(), sizeof head));
  return head;
}

// A few keys looked up by their heads first, whole only when a head matches.
class FewKeys {
 public:
  // Only views are kept, so the key bytes must outlive this object.
  void add(crypto::BytesView key) {
    keys_.push_back(key);
    heads_.push_back(key_head(key));
  }
  bool contains(crypto::BytesView key) const {
    const std::uint64_t head = key_head(key);
    for (std::size_t i = 0; i < keys_.size(); ++i)
      if (heads_[i] == head && key_equal(keys_[i], key)) return true;
    return false;
  }

 private:
  std::vector<crypto::BytesView> keys_;
  std::vector<std::uint64_t> heads_;
};

// The path's new keys are of the suite, distinct, and found nowhere in the tree but on the
// nodes the path replaces; its leaf's signature key is no other member's.
Status check_new_keys(const RatchetTree& tree, const CipherSuite& suite, std::uint32_t sender,
                      const UpdatePath& path) {
  FewKeys new_keys;
  // The leaf's key goes in first, so that a path node repeating it is refused like a repeat
  // between two nodes.
  new_keys.add(path.leaf_node.encryption_key);
  for (const UpdatePathNode& node : path.nodes) {
    if (node.encryption_key.size() != suite.hpke().kem().public_key_bytes()) {
      return fail(invalid("an update path key is not a key of the group's suite"));
    }
    if (new_keys.contains(node.encryption_key)) {
      return fail(invalid("an update path repeats a key"));
    }
    new_keys.add(node.encryption_key);
  }
  const crypto::BytesView signature_key = path.leaf_node.signature_key;
  const std::uint64_t signature_head = key_head(signature_key);
  for (std::uint32_t leaf = 0; leaf < tree.leaf_count(); ++leaf) {
    // The sender is passed over because its new leaf may keep its old signature key. A blank leaf
    // gives null and has no key to compare.
    const LeafNode* member = leaf == sender ? nullptr : tree.leaf(leaf);
    if (member && key_head(member->signature_key) == signature_head &&
        key_equal(member->signature_key, signature_key)) {
      return fail(invalid("the committer's new leaf has another member's signature key"));
    }
  }
  // The nodes the path replaces are the sender's leaf and the parents above it.
  for (std::uint32_t index = 0; index < tree.node_count(); ++index) {
    const auto& node = tree.node(index);
    // A node that covers the sender is about to be replaced or blanked, so its present key does
    // not count as used elsewhere.
    if (!node || tree.covers(index, sender)) continue;
    if (new_keys.contains(node_encryption_key(*node))) {
      return fail(invalid("an update path key is already used in the tree"));
    }
  }
  return {};
}

}  // namespace

Status merge_update_path(RatchetTree& tree, const CipherSuite& suite, std::uint32_t sender,
                         const UpdatePath& path, crypto::BytesView group_id) {
  // The range is tested before the leaf is looked up.
  if (sender >= tree.leaf_count() || !tree.leaf(sender)) {
    return fail(invalid("an update path from a blank leaf"));
  }
  const std::vector<std::uint32_t> filtered = tree.filtered_direct_path(sender);
  if (path.nodes.size() != filtered.size()) {
    return fail(invalid("an update path has " + std::to_string(path.nodes.size()) +
                        " nodes for a filtered direct path of " + std::to_string(filtered.size())));
  }
  // The binding ties the leaf's signature to this group and this leaf position, so a leaf signed
  // for another place does not verify here.
  ZELTO_TRY(
      LeafNode leaf,
      validate_leaf_node(path.leaf_node,
                         {&suite, LeafNodeSource::commit, LeafNodeBinding{group_id, sender}, {}}));
  ZELTO_TRY_VOID(check_new_keys(tree, suite, sender, path));

  tree.blank_direct_path(sender);
  for (std::size_t i = 0; i < filtered.size(); ++i) {
    tree.set_parent(filtered[i], {path.nodes[i].encryption_key, {}, {}});
  }
  ZELTO_TRY(auto parent_hash, set_path_parent_hashes(tree, sender));
  // The hash can be computed only once the path's keys are in the tree, so this failure, unlike
  // the ones above, returns with the tree already changed.
  if (parent_hash != leaf.parent_hash) {
    return fail(invalid("the committer's leaf does not carry the parent hash of its path"));
  }
  tree.set_leaf(sender, std::move(leaf));
  return {};
}

Result<ReceivedPathSecrets> open_update_path(const RatchetTree& tree, const CipherSuite& suite,
                                             std::uint32_t sender, std::uint32_t receiver,
                                             const UpdatePath& path,
                                             const TreePrivateKeys& receiver_keys,
                                             crypto::BytesView provisional_group_context,
                                             const std::vector<std::uint32_t>& joiners) {
  const std::vector<std::uint32_t> filtered = tree.filtered_direct_path(sender);
  if (receiver == sender || path.nodes.size() != filtered.size()) {
    return fail(invalid("an update path that does not fit the tree"));
  }
  // The lowest node of the path whose other side holds the receiver.
  std::size_t common = 0;
  // With four leaves, sender 0 and receiver 3, the path is nodes 1 and 3. The child of node 1 away
  // from the sender is node 2, which does not cover leaf 3; that of node 3 is node 5, which does,
  // so common is 1. The receiver learns nothing about node 1.
  while (common < filtered.size() &&
         !tree.covers(tree.child_away_from(filtered[common], sender), receiver)) {
    ++common;
  }
  if (common == filtered.size()) return fail(invalid("the update path does not reach this member"));

  const std::vector<std::uint32_t> recipients =
      path_recipients(tree, tree.child_away_from(filtered[common], sender), joiners);
  const auto& sealed = path.nodes[common].encrypted_path_secret;
  // Ciphertexts carry no recipient here and are matched by position alone, so a differing count
  // would leave the slots without meaning.
  if (sealed.size() != recipients.size()) {
    return fail(
        invalid("an update path node is sealed to another number of nodes than its copath"));
  }
  // The first recipient node whose private key is held, be it the receiver's leaf or a parent
  // above it. For recipients 4 and 6 and a held key for node 6, the slot is 1 and the second
  // ciphertext is opened. A joiner's leaf is not in this list.
  std::size_t slot = 0;
  while (slot < recipients.size() && !receiver_keys.count(recipients[slot])) ++slot;
  if (slot == recipients.size()) {
    return fail(invalid("no key of this member opens the update path"));
  }
  ZELTO_TRY(auto opened,
            decrypt_with_label(suite, receiver_keys.at(recipients[slot]),
                               node_encryption_key(*tree.node(recipients[slot])), "UpdatePathNode",
                               provisional_group_context, sealed[slot]));

  ReceivedPathSecrets received;
  crypto::SecretBytes path_secret = std::move(opened);
  // The opened secret belongs to the common node itself, so it is used there before any step up.
  // Each later node uses the secret derived from the one below.
  for (std::size_t i = common; i < filtered.size(); ++i) {
    const crypto::HmacKey keyed(path_secret);
    ZELTO_TRY(auto private_key, node_private_key_for(suite, keyed, path.nodes[i].encryption_key));
    // An empty result means the secret and the path's public key disagree. Without this check the
    // member would keep a private key that does not open what others seal to the node.
    if (!private_key) {
      return fail(invalid("a path secret does not give the public key the path sets at node " +
                          std::to_string(filtered[i])));
    }
    ZELTO_TRY(auto next, next_path_secret(keyed));
    received.path_secrets.push_back({filtered[i], std::move(path_secret), std::move(*private_key)});
    path_secret = std::move(next);
  }
  // One step past the top node, as on the committer's side, so every receiver ends at the same
  // value wherever it entered the chain.
  received.commit_secret = std::move(path_secret);
  return received;
}

}  // namespace zelto::mls

/*
 * Makes a committer's update path in two calls around the caller's work. The first changes the
 * tree: it blanks the sender's direct path, walks the filtered path upwards with a chain of
 * derived secrets, sets a public key at each node, then signs a new leaf over the resulting parent
 * hash. The second only reads that changed tree and seals each kept path secret for the nodes on
 * the other side of the path. It must get the same sender and the tree the first call left, since
 * it takes the public keys from there.
 */
#include "chat-e2e/mls/tree/update_path_creation.hpp"

#include <algorithm>

#include "chat-e2e/mls/crypto/labeled_crypto.hpp"
#include "chat-e2e/mls/tree/parent_hash.hpp"

namespace zelto::mls {

std::vector<std::uint32_t> path_recipients(const RatchetTree& tree, std::uint32_t copath_node,
                                           const std::vector<std::uint32_t>& joiners) {
  std::vector<std::uint32_t> recipients = tree.resolution(copath_node);
  // Joiners are leaf indices while a resolution holds node indices, where leaf i is node 2i and
  // parents are odd. Joiner 3 thus removes node 6, while a parent such as node 5 stays even when a
  // joiner is below it.
  std::erase_if(recipients, [&](std::uint32_t node) {
    return node % 2 == 0 && std::find(joiners.begin(), joiners.end(), node / 2) != joiners.end();
  });
  return recipients;
}

Result<PreparedUpdatePath> prepare_update_path(RatchetTree& tree, const CipherSuite& suite,
                                               std::uint32_t sender, LeafNodeIn leaf,
                                               SigningKey signature_private_key,
                                               crypto::BytesView group_id,
                                               base::RandomSource& random) {
  const std::vector<std::uint32_t> path = tree.filtered_direct_path(sender);
  PreparedUpdatePath prepared;
  auto leaf_keys = suite.hpke().kem().generate_key_pair(random);
  if (!leaf_keys.ok()) return fail(from_crypto(leaf_keys.error()));

  tree.blank_direct_path(sender);
  crypto::SecretBytes path_secret = random.secret(hash_bytes);
  for (std::uint32_t node : path) {
    // Both the node's key pair and the next secret come from this one secret, so it is moved into
    // the result only after both are derived.
    const crypto::HmacKey keyed(path_secret);
    ZELTO_TRY(auto keys, node_key_pair(suite, keyed));
    tree.set_parent(node, {std::move(keys.public_key), {}, {}});
    ZELTO_TRY(auto next, next_path_secret(keyed));
    prepared.path_secrets.push_back({node, std::move(path_secret), std::move(keys.private_key)});
    path_secret = std::move(next);
  }
  // The secret one step past the top. With two path nodes, the first and second secrets belong to
  // the nodes and the third is the commit secret; with no path nodes, the random start itself is.
  prepared.commit_secret = std::move(path_secret);

  // Needs every new public key in place, and must come before signing, because the leaf carries
  // this hash.
  ZELTO_TRY(auto parent_hash, set_path_parent_hashes(tree, sender));
  leaf.encryption_key = std::move(leaf_keys.value().public_key);
  leaf.source = LeafNodeSource::commit;
  leaf.lifetime = {};
  leaf.parent_hash = std::move(parent_hash);
  ZELTO_TRY(LeafNode signed_leaf, sign_leaf_node(std::move(leaf), signature_private_key,
                                                 LeafNodeBinding{group_id, sender}));
  tree.set_leaf(sender, std::move(signed_leaf));
  prepared.leaf_private_key = std::move(leaf_keys.value().private_key);
  return prepared;
}

Result<UpdatePath> seal_update_path(const RatchetTree& tree, const CipherSuite& suite,
                                    std::uint32_t sender, const PreparedUpdatePath& prepared,
                                    crypto::BytesView provisional_group_context,
                                    const std::vector<std::uint32_t>& joiners,
                                    base::RandomSource& random) {
  UpdatePath path{*tree.leaf(sender), {}};
  ZELTO_TRY(auto encryption,
            LabeledEncryption::make(suite, "UpdatePathNode", provisional_group_context));
  for (const PathSecret& secret : prepared.path_secrets) {
    UpdatePathNode node{tree.parent(secret.node)->encryption_key, {}};
    const std::uint32_t copath_node = tree.child_away_from(secret.node, sender);
    // The ciphertexts keep the order of the recipients, which is how a receiver finds its own by
    // position.
    for (std::uint32_t recipient : path_recipients(tree, copath_node, joiners)) {
      ZELTO_TRY(auto sealed,
                encryption.seal(node_encryption_key(*tree.node(recipient)), secret.secret, random));
      node.encrypted_path_secret.push_back(std::move(sealed));
    }
    path.nodes.push_back(std::move(node));
  }
  return path;
}

}  // namespace zelto::mls

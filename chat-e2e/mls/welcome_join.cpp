/*
 * Turns a Welcome into a staged group for the new member. Control runs through a chain of checks,
 * each stopping at its first error: the Welcome's group secrets are opened with the key package's
 * init key, the joiner secret in them opens the GroupInfo, and the tree, epoch secrets and
 * confirmation tag follow from that. Only then is a Group filled, with the member's leaf found in
 * the tree and the private keys it may hold. Nothing is returned until the whole state is built.
 */
#include "chat-e2e/mls/welcome_join.hpp"

#include "chat-e2e/mls/group_info.hpp"
#include "chat-e2e/mls/group_info_export.hpp"
#include "chat-e2e/mls/transcript_hash.hpp"

namespace zelto::mls {
namespace {

// The private keys of the committer's path above the new member, from the path secret of the
// lowest of its nodes the member is below; each derived key must be the one the tree shows.
Status learn_path_keys(const RatchetTree& tree, const CipherSuite& suite, std::uint32_t signer,
                       std::uint32_t own_leaf, crypto::SecretBytes path_secret,
                       TreePrivateKeys& keys) {
  // Turns true at the lowest path node that covers the new member, where the given secret is used
  // as it is; only nodes after it take a derivation step. For signer leaf 0 and path nodes 1 and
  // 3, own leaf 1 uses the secret at node 1 and derives the one for node 3, while own leaf 2 skips
  // node 1 and uses it at node 3.
  bool above = false;
  for (const std::uint32_t node : tree.filtered_direct_path(signer)) {
    if (!above && !tree.covers(node, own_leaf)) continue;
    if (above) {
      auto next = next_path_secret(path_secret);
      if (!next.ok()) return next.take_error();
      path_secret = std::move(next).value();
    }
    above = true;
    auto key_pair = node_key_pair(suite, path_secret);
    if (!key_pair.ok()) return key_pair.take_error();
    const ParentNode* parent = tree.parent(node);
    // A blank node is refused like a differing key, before the private key is stored.
    if (!parent || parent->encryption_key != key_pair.value().public_key)
      return Error{ErrorCode::path_invalid, "the Welcome's path secret does not fit the tree"};
    keys[node] = std::move(key_pair).value().private_key;
  }
  // No node of the signer's filtered path covers this member, so the secret given has no place.
  if (!above) return Error{ErrorCode::path_invalid, "the Welcome's path secret has no node"};
  return {};
}

}  // namespace

Result<StagedWelcome> StagedWelcome::stage(const Welcome& welcome,
                                           const NewKeyPackage& own_key_package,
                                           const SignatureKeyPair& signature_key,
                                           const std::optional<RatchetTree>& given_tree) {
  // The group will sign with this private key, while other members verify with the public key in
  // the leaf, so the two must belong together.
  if (own_key_package.key_package.leaf_node.signature_key != signature_key.public_key)
    return Error{ErrorCode::invalid_key_package, "the key package is not of this signature key"};
  auto suite = cipher_suite(welcome.cipher_suite);
  if (!suite.ok()) return suite.take_error();
  if (welcome.cipher_suite != own_key_package.key_package.cipher_suite)
    return Error{ErrorCode::wrong_suite, "the Welcome is of another suite than the key package"};
  auto secrets = open_group_secrets(*suite.value(), welcome, own_key_package.ref,
                                    own_key_package.private_keys.init_private_key);
  if (!secrets.ok()) return secrets.take_error();
  auto group_info = open_group_info(welcome, secrets.value().joiner_secret);
  if (!group_info.ok()) return group_info.take_error();
  const GroupInfo& info = group_info.value();
  // The group runs on the suite chosen from the Welcome, so the context inside must name the same
  // one.
  if (info.group_context.cipher_suite != welcome.cipher_suite)
    return Error{ErrorCode::wrong_suite, "the GroupInfo is of another suite than its Welcome"};

  auto tree = verified_group_info_tree(info, *suite.value(), given_tree);
  if (!tree.ok()) return tree.take_error();

  auto context = encode_group_context(info.group_context);
  if (!context.ok()) return context.take_error();
  auto epoch =
      epoch_secrets_from_joiner(secrets.value().joiner_secret, zero_secret(), context.value());
  if (!epoch.ok()) return epoch.take_error();
  // The confirmation key is derived from the joiner secret and the encoded context, so a matching
  // tag shows that this member reached the same epoch as whoever made the GroupInfo.
  if (auto status = verify_confirmation_tag(epoch.value().confirmation_key,
                                            info.group_context.confirmed_transcript_hash,
                                            info.confirmation_tag);
      !status.ok())
    return status.take_error();

  Group group;
  group.suite_ = suite.value();
  group.signature_private_key_ = signature_key.private_key;
  const LeafNode& own = own_key_package.key_package.leaf_node;
  bool found = false;
  // The member's position is found by searching for its leaf. Both keys must match, and blank
  // leaves are passed over.
  for (std::uint32_t leaf = 0; leaf < tree.value().leaf_count() && !found; ++leaf) {
    const LeafNode* candidate = tree.value().leaf(leaf);
    if (candidate && candidate->encryption_key == own.encryption_key &&
        candidate->signature_key == own.signature_key) {
      group.own_leaf_ = leaf;
      found = true;
    }
  }
  if (!found) return Error{ErrorCode::not_for_this_member, "the tree holds no leaf of ours"};
  // Private keys are held by node index, so leaf 3 is stored under 6. Path keys go into the same
  // map under odd indices and cannot overwrite it.
  group.state_.private_keys[2 * group.own_leaf_] =
      own_key_package.private_keys.encryption_private_key;
  // Without a path secret the member starts with its leaf key alone.
  if (secrets.value().path_secret)
    if (auto status = learn_path_keys(tree.value(), *suite.value(), info.signer, group.own_leaf_,
                                      *secrets.value().path_secret, group.state_.private_keys);
        !status.ok())
      return status.take_error();

  auto interim =
      interim_transcript_hash(info.group_context.confirmed_transcript_hash, info.confirmation_tag);
  if (!interim.ok()) return interim.take_error();
  // The tree and epoch secrets are moved out here, after the last step that reads them.
  group.state_.context = info.group_context;
  group.state_.tree = std::move(tree).value();
  group.state_.secrets = std::move(epoch).value();
  group.state_.interim_transcript_hash = std::move(interim).value();
  group.secret_tree_.emplace(group.make_secret_tree());
  return StagedWelcome(std::move(group), info.signer);
}

}  // namespace zelto::mls

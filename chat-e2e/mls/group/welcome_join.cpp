/*
 * Turns a Welcome into a group held apart until the caller joins it. Group secrets opened with our
 * init key give the joiner secret, which opens the GroupInfo; the tree is then verified and the
 * epoch's secrets derived and checked against the confirmation tag. Only after that is a Group
 * filled in, with our leaf found by its keys and the path keys learned from the signer's path. Any
 * failure returns before a StagedWelcome exists.
 */
#include "chat-e2e/mls/group/welcome_join.hpp"

#include "chat-e2e/mls/framing/group_info.hpp"
#include "chat-e2e/mls/framing/transcript_hash.hpp"
#include "chat-e2e/mls/group/group_info_export.hpp"

namespace zelto::mls {
namespace {

// The private keys of the committer's path above the new member, from the path secret of the
// lowest of its nodes the member is below; each derived key must be the one the tree shows.
Status learn_path_keys(const RatchetTree& tree, const CipherSuite& suite, std::uint32_t signer,
                       std::uint32_t own_leaf, crypto::SecretBytes path_secret,
                       TreePrivateKeys& keys) {
  // Turns true at the first path node that covers our leaf and stays true. With all leaves filled,
  // signer leaf 0 and our leaf 2 of eight, the path is nodes 1, 3, 7: node 1 is skipped, node 3
  // takes the secret as given, node 7 the next one derived from it.
  bool above = false;
  for (const std::uint32_t node : tree.filtered_direct_path(signer)) {
    if (!above && !tree.covers(node, own_leaf)) continue;
    if (above) {
      ZELTO_TRY(path_secret, next_path_secret(crypto::HmacKey(path_secret)));
    }
    above = true;
    const ParentNode* parent = tree.parent(node);
    std::optional<crypto::SecretBytes> private_key;
    if (parent) {
      ZELTO_TRY(private_key,
                node_private_key_for(suite, crypto::HmacKey(path_secret), parent->encryption_key));
    }
    // Also reached when the tree has no parent at this node, since a path secret has to lead to a
    // key the tree holds.
    if (!private_key)
      return fail(
          Error{ErrorCode::path_invalid, "the Welcome's path secret does not fit the tree"});
    keys[node] = std::move(*private_key);
  }
  if (!above) return fail(Error{ErrorCode::path_invalid, "the Welcome's path secret has no node"});
  return {};
}

}  // namespace

Result<StagedWelcome> StagedWelcome::stage(const Welcome& welcome,
                                           const NewKeyPackage& own_key_package,
                                           const SignatureKeyPair& signature_key,
                                           const std::optional<RatchetTree>& given_tree) {
  // Compared before anything is opened: our leaf carries this public key, and the group will sign
  // with the private half.
  if (own_key_package.key_package.leaf_node().signature_key != signature_key.public_key)
    return fail(
        Error{ErrorCode::invalid_key_package, "the key package is not of this signature key"});
  ZELTO_TRY(auto suite, cipher_suite(welcome.cipher_suite));
  if (welcome.cipher_suite != own_key_package.key_package.cipher_suite())
    return fail(
        Error{ErrorCode::wrong_suite, "the Welcome is of another suite than the key package"});
  ZELTO_TRY(auto secrets, open_group_secrets(*suite, welcome, own_key_package.ref,
                                             own_key_package.private_keys.init_private_key));
  ZELTO_TRY(auto group_info, open_group_info(welcome, secrets.joiner_secret));
  const GroupInfo& info = group_info;
  if (info.group_context.cipher_suite != welcome.cipher_suite)
    return fail(
        Error{ErrorCode::wrong_suite, "the GroupInfo is of another suite than its Welcome"});

  ZELTO_TRY(auto tree, verified_group_info_tree(info, *suite, given_tree));

  ZELTO_TRY(auto context, encode_group_context(info.group_context));
  // The encoded context goes into the derivation, so a GroupInfo with an altered context gives
  // another confirmation key and the tag below does not match.
  ZELTO_TRY(auto epoch, epoch_secrets_from_joiner(secrets.joiner_secret, zero_secret(), context));
  ZELTO_TRY_VOID(verify_confirmation_tag(
      epoch.confirmation_key, info.group_context.confirmed_transcript_hash, info.confirmation_tag));

  Group group;
  group.suite_ = suite;
  group.set_signature_key(signature_key.private_key);
  const LeafNode& own = own_key_package.key_package.leaf_node();
  bool found = false;
  // The leaf index is found by search. Both keys have to match, so another leaf that shares just
  // one of them is passed over.
  for (std::uint32_t leaf = 0; leaf < tree.leaf_count() && !found; ++leaf) {
    const LeafNode* candidate = tree.leaf(leaf);
    if (candidate && candidate->encryption_key == own.encryption_key &&
        candidate->signature_key == own.signature_key) {
      group.own_leaf_ = leaf;
      found = true;
    }
  }
  if (!found) return fail(Error{ErrorCode::not_for_this_member, "the tree holds no leaf of ours"});
  // Private keys are filed by node index, where leaf n is node 2n: leaf 3 has its key under 6.
  group.state_.private_keys[2 * group.own_leaf_] =
      own_key_package.private_keys.encryption_private_key;
  // Without a path secret the leaf's own key is the only private key held at first.
  if (secrets.path_secret)
    ZELTO_TRY_VOID(learn_path_keys(tree, *suite, info.signer, group.own_leaf_, *secrets.path_secret,
                                   group.state_.private_keys));

  ZELTO_TRY(auto interim, interim_transcript_hash(info.group_context.confirmed_transcript_hash,
                                                  info.confirmation_tag));
  // The tree is moved only now, after the leaf search and the path keys have read it. The secret
  // tree comes last, as make_secret_tree takes nothing but the group itself.
  group.state_.context = info.group_context;
  group.state_.tree = std::move(tree);
  group.state_.secrets = std::move(epoch);
  group.state_.interim_transcript_hash = std::move(interim);
  group.secret_tree_.emplace(group.make_secret_tree());
  return StagedWelcome(std::move(group), info.signer);
}

}  // namespace zelto::mls

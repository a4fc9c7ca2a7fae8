/*
 * Carries out both sides of an external commit, by which a newcomer enters a group using just its
 * GroupInfo. The joiner encapsulates to the group's external public key, exports an init secret
 * from that HPKE context, builds the next epoch around its own new leaf and signs the commit. A
 * member decapsulates the same KEM output with the key derived from its epoch's external secret
 * and stages the same change. Both sides must edit the tree in the same order and export with the
 * same label and length, or their epochs differ.
 */
#include "chat-e2e/mls/external_join.hpp"

#include "chat-e2e/mls/group_info_export.hpp"
#include "chat-e2e/mls/public_message.hpp"
#include "chat-e2e/mls/transcript_hash.hpp"
#include "chat-e2e/mls/update_path_creation.hpp"
#include "chat-e2e/mls/update_path_processing.hpp"

namespace zelto::mls {
namespace {

// The Remove of an external commit may only take the joiner's own old place.
Status check_old_leaf(const RatchetTree& tree, std::uint32_t old_leaf,
                      const Credential& credential) {
  // The range test guards the lookup after it: with a leaf count of 4, leaf 4 is refused without
  // being read. A blank leaf inside the range is refused too.
  if (old_leaf >= tree.leaf_count() || !tree.leaf(old_leaf))
    return Error{ErrorCode::unknown_member, "no member at leaf " + std::to_string(old_leaf)};
  // The credential ties the removed leaf to the joiner; without this test an external commit could
  // remove another member.
  if (tree.leaf(old_leaf)->credential != credential)
    return Error{ErrorCode::invalid_commit, "an external commit removes only the joiner's leaf"};
  return {};
}

}  // namespace

// The steps depend on each other: the init secret and the tree come first, then the path, the
// signature, the next epoch's secrets, the confirmation tag made from them, and last the framed
// message. Nothing is returned unless all of them succeed.
Result<ExternalJoin> Group::join_external(const GroupInfo& group_info, const Credential& credential,
                                          const SignatureKeyPair& signature_key,
                                          std::optional<std::uint32_t> old_leaf,
                                          crypto::RandomSource& random) {
  auto suite = cipher_suite(group_info.group_context.cipher_suite);
  if (!suite.ok()) return suite.take_error();
  auto tree = verified_group_info_tree(group_info, *suite.value(), {});
  if (!tree.ok()) return tree.take_error();
  auto external_key = external_pub(group_info);
  if (!external_key.ok()) return external_key.take_error();
  // A GroupInfo can be readable and still hold no external key, so the result is tested twice: for
  // a failed read above and for an absent key here.
  if (!external_key.value())
    return Error{ErrorCode::invalid_commit, "the GroupInfo offers no external public key"};
  const hpke::Hpke& hpke = suite.value()->hpke();
  // The encapsulation output travels in the ExternalInit proposal, while the exported secret stays
  // here. It stands in for the previous epoch's init secret, which a joiner does not have.
  auto setup = hpke.setup_sender(*external_key.value(), {}, random);
  if (!setup.ok()) return from_crypto(setup.error());
  auto init_secret =
      setup.value().context.export_secret(crypto::label_bytes(external_init_label), hash_bytes);
  if (!init_secret.ok()) return from_crypto(init_secret.error());

  const GroupContext& context = group_info.group_context;
  // The epoch being left, as far as a joiner can know it: context, tree and interim transcript
  // hash. Its secrets stay unset, and init_secret is passed to derive_next_epoch separately.
  EpochState current;
  current.context = context;
  // Copied here because the same tree is moved into next below, where it is changed.
  current.tree = tree.value();
  auto interim =
      interim_transcript_hash(context.confirmed_transcript_hash, group_info.confirmation_tag);
  if (!interim.ok()) return interim.take_error();
  current.interim_transcript_hash = std::move(interim).value();

  Commit commit;
  commit.proposals.push_back({Proposal{ExternalInit{std::move(setup.value().enc)}}});
  EpochState next;
  next.tree = std::move(tree).value();
  // The old leaf goes before the new one is added, as in stage_external_commit. RFC 9420 puts a
  // new leaf in the leftmost empty place, so in a full tree of leaves 0 to 3 with old leaf 2, this
  // order gives the joiner 2 and the reverse would give 4.
  if (old_leaf) {
    if (auto status = check_old_leaf(next.tree, *old_leaf, credential); !status.ok())
      return status.take_error();
    if (auto status = next.tree.remove_leaf(*old_leaf); !status.ok()) return status.take_error();
    commit.proposals.push_back({Proposal{Remove{*old_leaf}}});
  }
  // The leaf is added with some fields still empty because its index must be known before a path
  // can be prepared for it. The signing key and group id then go to prepare_update_path with the
  // leaf.
  LeafNode leaf{{},
                signature_key.public_key,
                credential,
                own_capabilities(*suite.value()),
                LeafNodeSource::commit,
                {},
                {},
                {},
                {}};
  const std::uint32_t own_leaf = next.tree.add_leaf(leaf);
  auto prepared = prepare_update_path(next.tree, *suite.value(), own_leaf, std::move(leaf),
                                      signature_key.private_key, context.group_id, random);
  if (!prepared.ok()) return prepared.take_error();
  // Path secrets are sealed under a context made from the changed tree, so this has to follow the
  // removal, the addition and prepare_update_path.
  auto provisional = provisional_group_context(context, next.tree);
  if (!provisional.ok()) return provisional.take_error();
  auto path = seal_update_path(next.tree, *suite.value(), own_leaf, prepared.value(),
                               provisional.value(), {}, random);
  if (!path.ok()) return path.take_error();
  commit.path = std::move(path).value();
  // private_keys is indexed by node, not by leaf, and leaf i is node 2 * i: leaf 3 stores its key
  // at 6. The path secrets below already carry node numbers.
  next.private_keys[2 * own_leaf] = prepared.value().leaf_private_key;
  for (const PathSecret& secret : prepared.value().path_secrets) {
    auto key_pair = node_key_pair(*suite.value(), secret.secret);
    if (!key_pair.ok()) return key_pair.take_error();
    next.private_keys[secret.node] = std::move(key_pair).value().private_key;
  }

  // The sender index of 0 is only a filler: write_sender writes no index for new_member_commit.
  FramedContent content{context.group_id,
                        context.epoch,
                        Sender{SenderType::new_member_commit, 0},
                        {},
                        std::move(commit)};
  // The confirmation tag depends on the next epoch, whose transcript covers this signature, so it
  // cannot exist yet. An empty tag is passed because sign_content refuses a commit with none, and
  // the real one replaces it below.
  auto authenticated = sign_content(WireFormat::public_message, std::move(content),
                                    signature_key.private_key, context, crypto::Bytes{});
  if (!authenticated.ok()) return authenticated.take_error();
  if (auto status = derive_next_epoch(current, authenticated.value(),
                                      prepared.value().commit_secret, next, init_secret.value());
      !status.ok())
    return status.take_error();
  // The tag needs the confirmation key and transcript hash that derive_next_epoch has just put
  // into next. The interim hash then takes in the tag, ready for the commit after this one.
  const crypto::Bytes tag =
      confirmation_tag(next.secrets.confirmation_key, next.context.confirmed_transcript_hash);
  authenticated.value().auth.confirmation_tag = tag;
  auto next_interim = interim_transcript_hash(next.context.confirmed_transcript_hash, tag);
  if (!next_interim.ok()) return next_interim.take_error();
  next.interim_transcript_hash = std::move(next_interim).value();
  // A joiner holds no membership key: its commit carries no membership tag.
  auto message = protect_public(authenticated.value(), {}, context);
  if (!message.ok()) return message.take_error();

  Group group;
  group.suite_ = suite.value();
  group.signature_private_key_ = signature_key.private_key;
  group.own_leaf_ = own_leaf;
  group.state_ = std::move(next);
  // Made last, from the group itself, once its suite, leaf and state are in place.
  group.secret_tree_.emplace(group.make_secret_tree());
  return ExternalJoin{MLSMessage{std::move(message).value()}, std::move(group)};
}

// Works on a copy of the tree and returns the outcome as a StagedCommit; being const, it leaves
// the group's current epoch as it was. The content's body must already be known to be a Commit,
// since std::get throws on any other.
Result<StagedCommit> Group::stage_external_commit(const AuthenticatedContent& authenticated) const {
  const Commit& commit = std::get<Commit>(authenticated.content.body);
  if (!commit.path) return Error{ErrorCode::path_invalid, "an external commit needs a path"};
  const ExternalInit* external_init = nullptr;
  std::optional<std::uint32_t> old_leaf;
  for (const ProposalOrRef& item : commit.proposals) {
    const auto* proposal = std::get_if<Proposal>(&item.value);
    if (!proposal)
      return Error{ErrorCode::invalid_commit, "an external commit names no proposal by reference"};
    if (auto status = require_supported(*proposal); !status.ok()) return status.take_error();
    // A second proposal of either kind falls through to the error: after ExternalInit and
    // Remove{2}, a Remove{5} finds old_leaf set and is refused. The two kinds may come in either
    // order. external_init points into the commit, so authenticated must stay alive while it is
    // used.
    if (const auto* init = std::get_if<ExternalInit>(&proposal->body); init && !external_init)
      external_init = init;
    else if (const auto* remove = std::get_if<Remove>(&proposal->body); remove && !old_leaf)
      old_leaf = remove->removed;
    else
      return Error{ErrorCode::invalid_commit,
                   "an external commit holds one ExternalInit and at most one Remove"};
  }
  if (!external_init)
    return Error{ErrorCode::invalid_commit, "an external commit needs an ExternalInit"};

  StagedCommit staged;
  staged.epoch = state_.context.epoch;
  staged.external_joiner = true;
  EpochState& next = staged.next;
  next.tree = state_.tree;
  if (old_leaf) {
    // The leaf in the commit's path is the joiner's new one, so its credential is compared with
    // that of the leaf to be removed.
    if (auto status = check_old_leaf(next.tree, *old_leaf, commit.path->leaf_node.credential);
        !status.ok())
      return status.take_error();
    if (auto status = next.tree.remove_leaf(*old_leaf); !status.ok()) return status.take_error();
    staged.removed.push_back(*old_leaf);
    // True when the joiner replaces the very leaf this group object holds.
    staged.removes_us = *old_leaf == own_leaf_;
  }
  staged.committer = next.tree.add_leaf(commit.path->leaf_node);
  staged.added.push_back(staged.committer);

  // Derives the private half of the external key from the current epoch's external secret. The
  // empty info, the exporter label and hash_bytes repeat what join_external used, so both sides
  // reach the same init secret.
  auto external_key = suite_->hpke().kem().derive_key_pair(state_.secrets.external_secret);
  if (!external_key.ok()) return from_crypto(external_key.error());
  auto setup = suite_->hpke().setup_receiver(external_init->kem_output,
                                             external_key.value().private_key, {});
  if (!setup.ok()) return from_crypto(setup.error());
  auto init_secret =
      setup.value().export_secret(crypto::label_bytes(external_init_label), hash_bytes);
  if (!init_secret.ok()) return from_crypto(init_secret.error());
  if (auto status = finish_staging(staged, authenticated, {}, init_secret.value()); !status.ok())
    return status.take_error();
  return staged;
}

}  // namespace zelto::mls

/*
 * Carries out both ends of an external commit, with which a newcomer enters a group from its
 * GroupInfo and no Welcome. The joiner encapsulates to the group's external public key, exports an
 * init secret from that HPKE context, builds the next epoch on it and signs a public commit. A
 * member recovers the same init secret from the ExternalInit and lets finish_staging do the rest.
 * Both ends must change the tree in the same order, Remove, new leaf, path, or their key schedules
 * differ and the confirmation tag fails. The joiner's Group already stands in the new epoch when
 * it is returned.
 */
#include "chat-e2e/mls/group/external_join.hpp"

#include "chat-e2e/mls/framing/public_message.hpp"
#include "chat-e2e/mls/framing/transcript_hash.hpp"
#include "chat-e2e/mls/group/group_info_export.hpp"
#include "chat-e2e/mls/tree/leaf_node_validation.hpp"
#include "chat-e2e/mls/tree/update_path_creation.hpp"
#include "chat-e2e/mls/tree/update_path_processing.hpp"

namespace zelto::mls {
namespace {

// The Remove of an external commit may only take the joiner's own old place.
Status check_old_leaf(const RatchetTree& tree, std::uint32_t old_leaf,
                      const Credential& credential) {
  if (old_leaf >= tree.leaf_count() || !tree.leaf(old_leaf))
    return fail(Error{ErrorCode::unknown_member, "no member at leaf " + std::to_string(old_leaf)});
  // The credential decides, not the signature key, so a joiner that comes back with a new key can
  // still replace its old leaf.
  if (tree.leaf(old_leaf)->credential != credential)
    return fail(
        Error{ErrorCode::invalid_commit, "an external commit removes only the joiner's leaf"});
  return {};
}

}  // namespace

Result<ExternalJoin> Group::join_external(const GroupInfo& group_info, const Credential& credential,
                                          const SignatureKeyPair& signature_key,
                                          std::optional<std::uint32_t> old_leaf,
                                          base::RandomSource& random) {
  ZELTO_TRY(auto suite, cipher_suite(group_info.group_context.cipher_suite));
  ZELTO_TRY(auto tree, verified_group_info_tree(group_info, *suite, {}));
  ZELTO_TRY(auto external_key, external_pub(group_info));
  if (!external_key)
    return fail(Error{ErrorCode::invalid_commit, "the GroupInfo offers no external public key"});
  const hpke::Hpke& hpke = suite->hpke();
  auto setup = hpke.setup_sender(*external_key, {}, random);
  if (!setup.ok()) return fail(from_crypto(setup.error()));
  // Label and length must equal those in stage_external_commit, as both ends export from the same
  // HPKE context.
  auto init_secret =
      setup.value().context.export_secret(crypto::label_bytes(external_init_label), hash_bytes);
  if (!init_secret.ok()) return fail(from_crypto(init_secret.error()));

  const GroupContext& context = group_info.group_context;
  // The joiner was never in this epoch, so `current` holds only its context, tree and interim hash
  // and no secrets. The exported init secret is given to derive_next_epoch separately.
  EpochState current;
  current.context = context;
  current.tree = tree;
  ZELTO_TRY(
      current.interim_transcript_hash,
      interim_transcript_hash(context.confirmed_transcript_hash, group_info.confirmation_tag));

  Commit commit;
  commit.proposals.push_back({Proposal{ExternalInit{std::move(setup.value().enc)}}});
  EpochState next;
  next.tree = std::move(tree);
  // The old leaf goes before free_leaf() is asked, so its place can be reused: in a full tree of
  // four with leaf 2 removed, the joiner lands at 2, not at 4.
  if (old_leaf) {
    ZELTO_TRY_VOID(check_old_leaf(next.tree, *old_leaf, credential));
    ZELTO_TRY_VOID(next.tree.remove_leaf(*old_leaf));
    commit.proposals.push_back({Proposal{Remove{*old_leaf}}});
  }
  LeafNodeIn leaf{{},
                  signature_key.public_key,
                  credential,
                  own_capabilities(*suite),
                  LeafNodeSource::commit,
                  {},
                  {},
                  {},
                  {}};
  // The leaf holds the place its path is made from, and is signed again with the path.
  ZELTO_TRY(LeafNode place,
            sign_leaf_node(leaf, signature_key.private_key,
                           LeafNodeBinding{context.group_id, next.tree.free_leaf()}));
  const std::uint32_t own_leaf = next.tree.add_leaf(std::move(place));
  ZELTO_TRY(auto prepared,
            prepare_update_path(next.tree, *suite, own_leaf, std::move(leaf),
                                signature_key.private_key, context.group_id, random));
  // Taken after the path's public keys are in the tree and before sealing. Members derive it at
  // the same point, after merging the path, and could not open the path secrets under another
  // context.
  ZELTO_TRY(auto provisional, provisional_group_context(context, next.tree));
  ZELTO_TRY(commit.path,
            seal_update_path(next.tree, *suite, own_leaf, prepared, provisional, {}, random));
  // These are all the private keys a joiner has: its own leaf's and those of the path it has just
  // made.
  next.private_keys[2 * own_leaf] = prepared.leaf_private_key;
  for (const PathSecret& secret : prepared.path_secrets)
    next.private_keys[secret.node] = secret.private_key;

  // The index 0 is only a filler, as this sender type has no leaf yet; members learn the place
  // from their own add_leaf.
  FramedContent content{context.group_id,
                        context.epoch,
                        Sender{SenderType::new_member_commit, 0},
                        {},
                        std::move(commit)};
  // Signed while the confirmation tag is still unset: the tag is computed over a transcript hash
  // that covers this signature, so it can only be filled in afterwards, before protect_public.
  ZELTO_TRY(auto authenticated, sign_content(WireFormat::public_message, std::move(content),
                                             signature_key.private_key, context, crypto::Bytes{}));
  ZELTO_TRY_VOID(
      derive_next_epoch(current, authenticated, prepared.commit_secret, next, init_secret.value()));
  const crypto::Bytes tag =
      confirmation_tag(next.secrets.confirmation_key, next.context.confirmed_transcript_hash);
  authenticated.auth.confirmation_tag = tag;
  ZELTO_TRY(next.interim_transcript_hash,
            interim_transcript_hash(next.context.confirmed_transcript_hash, tag));
  // A joiner holds no membership key: its commit carries no membership tag.
  ZELTO_TRY(auto message, protect_public(authenticated, {}, context));

  // Built last, so an error above leaves no half-joined group. make_secret_tree takes no arguments
  // and works from the group's fields, so the suite, leaf and state are set before it.
  Group group;
  group.suite_ = suite;
  group.set_signature_key(signature_key.private_key);
  group.own_leaf_ = own_leaf;
  group.state_ = std::move(next);
  group.secret_tree_.emplace(group.make_secret_tree());
  return ExternalJoin{MLSMessage{std::move(message)}, std::move(group)};
}

// Reached from stage_commit once the signature has been checked with the key in the path's own
// leaf. Whether that leaf may join is decided here.
Result<StagedCommit> Group::stage_external_commit(AuthenticatedContentView authenticated) const {
  const Commit& commit = std::get<Commit>(authenticated.content.body);
  if (!commit.path) return fail(Error{ErrorCode::path_invalid, "an external commit needs a path"});
  const ExternalInit* external_init = nullptr;
  std::optional<std::uint32_t> old_leaf;
  for (const ProposalOrRef& item : commit.proposals) {
    const auto* proposal = std::get_if<Proposal>(&item.value);
    if (!proposal)
      return fail(
          Error{ErrorCode::invalid_commit, "an external commit names no proposal by reference"});
    ZELTO_TRY_VOID(require_supported(*proposal));
    // A second ExternalInit or Remove fails its own test and drops to the last branch. Remove then
    // ExternalInit is accepted, as the order is free; two ExternalInits are not.
    if (const auto* init = std::get_if<ExternalInit>(&proposal->body); init && !external_init)
      external_init = init;
    else if (const auto* remove = std::get_if<Remove>(&proposal->body); remove && !old_leaf)
      old_leaf = remove->removed;
    else
      return fail(Error{ErrorCode::invalid_commit,
                        "an external commit holds one ExternalInit and at most one Remove"});
  }
  if (!external_init)
    return fail(Error{ErrorCode::invalid_commit, "an external commit needs an ExternalInit"});

  StagedCommit staged;
  staged.epoch = state_.context.epoch;
  staged.external_joiner = true;
  EpochState& next = staged.next;
  next.tree = state_.tree;
  if (old_leaf) {
    ZELTO_TRY_VOID(check_old_leaf(next.tree, *old_leaf, commit.path->leaf_node.credential));
    ZELTO_TRY_VOID(next.tree.remove_leaf(*old_leaf));
    staged.removed.push_back(*old_leaf);
    // The leaf replaced may be ours, when the joiner shows our credential. finish_staging then
    // stops after merging the path.
    staged.removes_us = *old_leaf == own_leaf_;
  }
  // The joiner's leaf holds its place while its path is merged, which checks it again with the
  // parent hash.
  ZELTO_TRY(LeafNode joiner,
            validate_leaf_node(commit.path->leaf_node,
                               {suite_,
                                LeafNodeSource::commit,
                                LeafNodeBinding{state_.context.group_id, next.tree.free_leaf()},
                                {}}));
  // The joiner's place comes from our own tree, not from the message, and from here on it serves
  // as the committer's leaf for merging and opening the path.
  staged.committer = next.tree.add_leaf(std::move(joiner));
  staged.added.push_back(staged.committer);

  // The key pair is derived again from this epoch's external secret, so it fits only an
  // ExternalInit made for a GroupInfo of the same epoch; open_handshake has already compared the
  // epochs.
  auto external_key = suite_->hpke().kem().derive_key_pair(state_.secrets.external_secret);
  if (!external_key.ok()) return fail(from_crypto(external_key.error()));
  auto setup = suite_->hpke().setup_receiver(external_init->kem_output,
                                             external_key.value().private_key, {});
  if (!setup.ok()) return fail(from_crypto(setup.error()));
  auto init_secret =
      setup.value().export_secret(crypto::label_bytes(external_init_label), hash_bytes);
  if (!init_secret.ok()) return fail(from_crypto(init_secret.error()));
  // The recovered secret stands in for the epoch's own init secret, which the joiner cannot know.
  // No own leaf key is passed, since an external commit carries no Updates.
  ZELTO_TRY_VOID(finish_staging(staged, authenticated, {}, init_secret.value()));
  return staged;
}

}  // namespace zelto::mls

// Taking in another member's commit, public or private: its signature and membership tag or
// encryption checked, its proposals, inline or cached, applied to a copy of the tree, the
// committer's path merged and opened, and the next epoch's key schedule confirmed by the commit's
// tag. Nothing changes until it is merged.

#include <algorithm>

#include "chat-e2e/mls/framing/public_message.hpp"
#include "chat-e2e/mls/framing/transcript_hash.hpp"
#include "chat-e2e/mls/group/commit_proposals.hpp"
#include "chat-e2e/mls/group/group.hpp"
#include "chat-e2e/mls/tree/update_path_processing.hpp"

namespace zelto::mls {

// The lambda holds `this` and reads `state_` when it is called, so it must not outlive the group,
// and it answers from the tree of that moment.
SignatureKeyOf Group::member_signature_key() const {
  return [this](const FramedContent& content) -> Result<crypto::Bytes> {
    const std::uint32_t leaf = content.sender.index;
    // The bound is tested before `leaf()` is asked, and a blank leaf counts as no member. A sender
    // that is not a member is refused whatever index it carries.
    if (content.sender.type != SenderType::member || leaf >= state_.tree.leaf_count() ||
        !state_.tree.leaf(leaf))
      return fail(Error{ErrorCode::unknown_member, "no member at leaf " + std::to_string(leaf)});
    return state_.tree.leaf(leaf)->signature_key;
  };
}

// A private message is decrypted into the caller's `decrypted`, and the returned view is made from
// that; a public one is viewed in `message` itself. The caller therefore keeps both alive while it
// uses the view.
Result<AuthenticatedContentView> Group::open_handshake(
    const MLSMessage& message, ContentType type, SecretTree& secret_tree,
    std::optional<AuthenticatedContent>& decrypted, SignContent* checked) const {
  const Error wrong_content =
      type == ContentType::commit
          ? Error{ErrorCode::invalid_commit, "the message holds no commit"}
          : Error{ErrorCode::invalid_proposal, "the message holds no proposal"};
  if (const auto* public_message = std::get_if<PublicMessage>(&message.body)) {
    const FramedContent& framed = public_message->content;
    // The membership key and tree used next belong to the current epoch alone, so group and epoch
    // are compared before any tag or signature is checked.
    ZELTO_TRY_VOID(check_group_and_epoch(framed.group_id, framed.epoch, state_.context));
    if (framed.content_type() != type) return fail(wrong_content);
    // A joiner's external commit is signed by the key of the leaf its path brings in.
    const SignatureKeyOf signature_key_of =
        [members = member_signature_key()](const FramedContent& content) -> Result<crypto::Bytes> {
      // An external commit without a path falls through to `members`, which refuses it because its
      // sender type is not member. With a path, the signature shows only that the sender holds the
      // leaf's key; the leaf itself is validated in stage_external_commit.
      const auto* commit = std::get_if<Commit>(&content.body);
      if (content.sender.type == SenderType::new_member_commit && commit && commit->path)
        return commit->path->leaf_node.signature_key;
      return members(content);
    };
    ZELTO_TRY_VOID(check_public(*public_message, state_.secrets.membership_key, state_.context,
                                signature_key_of, checked));
    AuthenticatedContentView view(WireFormat::public_message, framed, public_message->auth);
    if (checked) {
      ZELTO_TRY(view.encoded, framed_content_in_tbs(*checked, framed, state_.context));
    }
    return view;
  }
  if (const auto* private_message = std::get_if<PrivateMessage>(&message.body)) {
    ZELTO_TRY_VOID(
        check_group_and_epoch(private_message->group_id, private_message->epoch, state_.context));
    // Compared before decryption, so that a message of the wrong kind uses up no key of
    // `secret_tree`.
    if (private_message->content_type != type) return fail(wrong_content);
    ZELTO_TRY(decrypted, open_private(*private_message, state_.secrets.sender_data_secret,
                                      secret_tree, state_.context, member_signature_key()));
    return AuthenticatedContentView(*decrypted);
  }
  return fail(
      Error{wrong_content.code, "a handshake message comes as a public or private message"});
}

Result<StagedCommit> Group::stage_commit(const MLSMessage& message, std::uint64_t now) const {
  if (removed_) return fail(Error{ErrorCode::unknown_member, "this member was removed"});
  // A private commit takes its handshake key from a copy here, and from the group on merging.
  SecretTree trial = *secret_tree_;
  std::optional<AuthenticatedContent> decrypted;
  SignContent checked;
  ZELTO_TRY(auto authenticated,
            open_handshake(message, ContentType::commit, trial, decrypted, &checked));
  const Sender& sender = authenticated.content.sender;
  // This comes before the leaf checks because a joiner's sender index names no leaf: join_external
  // sends 0, which the member at leaf 0 would otherwise take for its own commit.
  if (sender.type == SenderType::new_member_commit) return stage_external_commit(authenticated);
  if (sender.type != SenderType::member)
    return fail(Error{ErrorCode::wrong_sender, "only members commit here"});
  const std::uint32_t committer = sender.index;
  if (committer == own_leaf_)
    return fail(Error{ErrorCode::wrong_sender, "our own commit is merged from the pending one"});
  const RatchetTree& tree = state_.tree;
  const Commit& commit = std::get<Commit>(authenticated.content.body);

  // `resolved` points into the opened commit and into `proposals_`, so it is used only within this
  // call and nothing of it goes into `staged`.
  ZELTO_TRY(auto resolved, resolve_proposals(commit.proposals, committer, proposals_));

  StagedCommit staged;
  staged.committer = committer;
  // Kept so that merge_staged_commit can open the message once more, against the group's real
  // secret tree. It stays empty for a public commit.
  if (const auto* private_message = std::get_if<PrivateMessage>(&message.body))
    staged.private_commit = *private_message;
  staged.epoch = state_.context.epoch;
  EpochState& next = staged.next;
  next.tree = tree;
  ZELTO_TRY(auto applied,
            apply_proposals(next.tree, *suite_, state_.context.group_id, committer, resolved, now));
  // A commit of Adds alone may come without a path; finish_staging then leaves the commit secret
  // at zero.
  if (applied.path_required && !commit.path)
    return fail(Error{ErrorCode::path_invalid,
                      "a commit that updates, removes or adds nothing needs a path"});
  staged.added = applied.added;
  staged.removed = applied.removed;
  staged.updated = applied.updated;
  staged.removes_us =
      std::find(staged.removed.begin(), staged.removed.end(), own_leaf_) != staged.removed.end();

  // An Update of ours that another member commits puts in the leaf key we made for it.
  std::optional<crypto::SecretBytes> own_leaf_key;
  // Inline proposals are credited to the committer, which is not us here, so an Update from our
  // leaf came by reference. Its private key is held only in the cache entry; without it the new
  // tree would show a leaf key we could not use.
  for (const ProposalFrom& item : resolved)
    if (item.sender == own_leaf_ && item.proposal->type() == ProposalType::update) {
      if (!item.cached || !item.cached->own_leaf_private_key)
        return fail(
            Error{ErrorCode::invalid_proposal, "an Update of our leaf that we did not make"});
      own_leaf_key = *item.cached->own_leaf_private_key;
    }
  ZELTO_TRY_VOID(finish_staging(staged, authenticated, own_leaf_key, state_.secrets.init_secret));
  return staged;
}

// Shared by members' and external commits, which differ here in `init_secret`. The order is fixed:
// merge the path into the tree, collect private keys, open the path, derive the epoch, then
// compare the tag.
Status Group::finish_staging(StagedCommit& staged, AuthenticatedContentView authenticated,
                             const std::optional<crypto::SecretBytes>& own_leaf_key,
                             crypto::BytesView init_secret) const {
  const Commit& commit = std::get<Commit>(authenticated.content.body);
  const std::uint32_t committer = staged.committer;
  EpochState& next = staged.next;
  crypto::SecretBytes commit_secret = zero_secret();
  if (commit.path) {
    ZELTO_TRY_VOID(
        merge_update_path(next.tree, *suite_, committer, *commit.path, state_.context.group_id));
  }
  // A removed member learns nothing of the next epoch: what it is shown is its removal.
  if (staged.removes_us) return {};

  // Keys of nodes that were blanked or cut off are dropped. Those the path replaces are carried
  // for now and overwritten once it is opened.
  for (const auto& [node, key] : state_.private_keys)
    if (node < next.tree.node_count() && next.tree.node(node)) next.private_keys[node] = key;
  // Leaf i is node 2i, so leaf 3 is node 6. The new key replaces the copied one before the path is
  // opened, since path secrets are sealed to the updated tree.
  if (own_leaf_key) next.private_keys[2 * own_leaf_] = *own_leaf_key;
  if (commit.path) {
    // Path secrets are sealed under the context of the tree with the path already merged, so this
    // cannot move above merge_update_path.
    ZELTO_TRY(auto provisional, provisional_group_context(state_.context, next.tree));
    ZELTO_TRY(auto received,
              open_update_path(next.tree, *suite_, committer, own_leaf_, *commit.path,
                               next.private_keys, provisional, staged.added));
    for (PathSecret& secret : received.path_secrets)
      next.private_keys[secret.node] = std::move(secret.private_key);
    commit_secret = std::move(received).commit_secret;
  }

  // The confirmation key and transcript hash checked below are the next epoch's, so they are
  // derived first. A mismatch means that the committer reached another tree, transcript or secret
  // than we did.
  ZELTO_TRY_VOID(derive_next_epoch(state_, authenticated, commit_secret, next, init_secret));
  const auto& tag = authenticated.auth.confirmation_tag;
  if (!tag)
    return fail(Error{ErrorCode::bad_confirmation_tag, "the commit has no confirmation tag"});
  ZELTO_TRY_VOID(verify_confirmation_tag(next.secrets.confirmation_key,
                                         next.context.confirmed_transcript_hash, *tag));
  ZELTO_TRY(next.interim_transcript_hash,
            interim_transcript_hash(next.context.confirmed_transcript_hash, *tag));
  return {};
}

Status Group::merge_staged_commit(StagedCommit staged) {
  if (removed_) return fail(Error{ErrorCode::unknown_member, "this member was removed"});
  // Of two commits staged in epoch 5, merging one moves the group to epoch 6, and the other is
  // refused here.
  if (staged.epoch != state_.context.epoch)
    return fail(Error{ErrorCode::wrong_epoch, "the group left the epoch the commit was staged in"});
  // Staging spent the key in a copy only; this spends it in the group's own tree. It runs while
  // the old epoch's secrets are still in place, and a failure returns before `pending_` or
  // `state_` changes.
  if (staged.private_commit) {
    ZELTO_TRY_VOID(open_private(*staged.private_commit, state_.secrets.sender_data_secret,
                                *secret_tree_, state_.context, member_signature_key()));
  }
  // Another member's commit for this epoch wins over ours.
  pending_.reset();
  // finish_staging stopped early for a removed member, so `staged.next` has no secrets and must
  // not be entered. The group stays in its old epoch, and `removed_` refuses later staging and
  // merging.
  if (staged.removes_us) {
    removed_ = true;
    return {};
  }
  enter_epoch(std::move(staged.next));
  return {};
}

}  // namespace zelto::mls

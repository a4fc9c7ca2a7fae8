// Making a commit of inline Adds or Removes, or of cached proposals by reference, with an update
// path: the proposals applied to a copy of the tree, fresh path secrets sealed to the rest of the
// group, the commit signed and confirmed, and for new members a Welcome with the GroupInfo of the
// next epoch.

#include "chat-e2e/mls/framing/public_message.hpp"
#include "chat-e2e/mls/framing/transcript_hash.hpp"
#include "chat-e2e/mls/framing/welcome.hpp"
#include "chat-e2e/mls/group/commit_proposals.hpp"
#include "chat-e2e/mls/group/group.hpp"
#include "chat-e2e/mls/group/group_info_export.hpp"
#include "chat-e2e/mls/tree/update_path_creation.hpp"

namespace zelto::mls {

// The proposals carry only the content of each key package. The packages themselves go along by
// pointer, so that commit() can tie each Add back to the one held here; they need to live only as
// long as the call.
Result<const PendingCommit*> Group::commit_adds(const std::vector<KeyPackage>& key_packages,
                                                std::uint64_t now, base::RandomSource& random) {
  if (key_packages.empty())
    return fail(Error{ErrorCode::invalid_commit, "a commit of no key packages"});
  std::vector<ProposalOrRef> proposals;
  for (const KeyPackage& key_package : key_packages)
    proposals.push_back({Proposal{Add{key_package.content()}}});
  return commit(std::move(proposals), now, random, &key_packages);
}

Result<const PendingCommit*> Group::commit_removes(const std::vector<std::uint32_t>& leaves,
                                                   base::RandomSource& random) {
  if (leaves.empty())
    return fail(Error{ErrorCode::invalid_commit, "a commit of no leaves to remove"});
  std::vector<ProposalOrRef> proposals;
  for (const std::uint32_t leaf : leaves) proposals.push_back({Proposal{Remove{leaf}}});
  // No key package among them whose lifetime the time would be checked against.
  return commit(std::move(proposals), 0, random);
}

Result<const PendingCommit*> Group::commit_proposals(std::uint64_t now,
                                                     base::RandomSource& random) {
  // Own Updates are left out because a committer may not commit its own; the update path renews
  // its leaf anyway. With own leaf 2, an Update from leaf 2 and a Remove from leaf 5 in the cache,
  // only the Remove is referenced. A cache of nothing but own Updates counts as empty below.
  std::vector<ProposalOrRef> references;
  for (const CachedProposal& cached : proposals_)
    if (!(cached.sender == own_leaf_ && cached.proposal.type() == ProposalType::update))
      references.push_back({cached.ref});
  if (references.empty()) return fail(Error{ErrorCode::invalid_commit, "no proposals to commit"});
  return commit(std::move(references), now, random);
}

// Everything is built in `next` while state_ is only read, and pending_ is set at the very end. A
// failure on the way therefore leaves the group in its current epoch with no commit pending.
Result<const PendingCommit*> Group::commit(std::vector<ProposalOrRef> proposals, std::uint64_t now,
                                           base::RandomSource& random,
                                           const std::vector<KeyPackage>* held) {
  if (removed_) return fail(Error{ErrorCode::unknown_member, "this member was removed"});
  if (pending_) return fail(Error{ErrorCode::commit_pending, "a commit is already pending"});

  ZELTO_TRY(auto resolved, resolve_proposals(proposals, own_leaf_, proposals_));
  if (held) {
    // The n-th inline Add gets the n-th held package, which is right because commit_adds made the
    // proposals in that order. Adds taken from the cache are skipped and use up no held package.
    std::size_t next_held = 0;
    for (ProposalFrom& item : resolved)
      if (!item.cached && item.proposal->type() == ProposalType::add && next_held < held->size())
        item.held_key_package = &(*held)[next_held++];
  }
  EpochState next;
  next.tree = state_.tree;
  ZELTO_TRY(auto applied,
            apply_proposals(next.tree, *suite_, state_.context.group_id, own_leaf_, resolved, now));
  // The two lists run in parallel: joiners[i] is the leaf given to added[i]. The Welcome below
  // relies on it.
  const std::vector<std::uint32_t>& joiners = applied.added;
  const std::vector<const KeyPackage*>& added = applied.added_key_packages;

  // The path is prepared on the tree with the proposals applied, and the provisional context is
  // taken from that tree afterwards, because the path secrets are sealed under it. The joiners are
  // passed to the sealing since they get their path secret through the Welcome.
  ZELTO_TRY(auto prepared,
            prepare_update_path(next.tree, *suite_, own_leaf_, *next.tree.leaf(own_leaf_),
                                signing_key(), state_.context.group_id, random));
  ZELTO_TRY(auto provisional, provisional_group_context(state_.context, next.tree));
  ZELTO_TRY(auto path, seal_update_path(next.tree, *suite_, own_leaf_, prepared, provisional,
                                        joiners, random));

  // Leaves sit at the even node indices, so leaf 3 is node 6. The path secrets already carry node
  // indices and need no doubling.
  next.private_keys[2 * own_leaf_] = prepared.leaf_private_key;
  for (const PathSecret& secret : prepared.path_secrets)
    next.private_keys[secret.node] = secret.private_key;

  Commit commit;
  commit.proposals = std::move(proposals);
  commit.path = std::move(path);
  FramedContent content{state_.context.group_id,
                        state_.context.epoch,
                        Sender{SenderType::member, own_leaf_},
                        {},
                        std::move(commit)};
  // The tag is not signed and comes from the transcript that the signature is part of: a
  // placeholder stands in until it is known.
  ZELTO_TRY(auto signed_content, sign_content(WireFormat::public_message, std::move(content),
                                              signing_key(), state_.context, crypto::Bytes{}));
  AuthenticatedContent& authenticated = signed_content;

  // Needs the signed content, as the transcript covers the signature, and the init secret of the
  // epoch being left. It fills in the secrets and context of `next` that the tag is computed from.
  ZELTO_TRY_VOID(derive_next_epoch(state_, authenticated, prepared.commit_secret, next,
                                   state_.secrets.init_secret));
  const crypto::Bytes tag =
      confirmation_tag(next.secrets.confirmation_key, next.context.confirmed_transcript_hash);
  // The real tag has to be in place before protect_public, whose membership tag covers the auth
  // data.
  authenticated.auth.confirmation_tag = tag;
  ZELTO_TRY(next.interim_transcript_hash,
            interim_transcript_hash(next.context.confirmed_transcript_hash, tag));

  // Receivers are still in the current epoch when this arrives, so it is protected with that
  // epoch's key and context, not those of `next`.
  ZELTO_TRY(auto message,
            protect_public(authenticated, state_.secrets.membership_key, state_.context));

  PendingCommit pending{MLSMessage{std::move(message)}, {}, {}, {}};
  // Without new members the Welcome and the GroupInfo stay empty, as in a commit of Removes.
  if (!added.empty()) {
    // Describes the epoch the new members enter, so it can only be made once `next` has its
    // secrets and transcript hashes.
    ZELTO_TRY(auto group_info, signed_group_info(*suite_, next, own_leaf_, signing_key()));

    std::vector<WelcomeRecipient> recipients;
    for (std::size_t i = 0; i < added.size(); ++i) {
      ZELTO_TRY(auto ref, key_package_ref(added[i]->content()));
      WelcomeRecipient recipient{std::move(ref), added[i]->init_key(), {}};
      // The lowest node of the path above the new member, whose secret gives it the rest.
      for (const PathSecret& secret : prepared.path_secrets)
        if (next.tree.covers(secret.node, joiners[i])) {
          recipient.path_secret = secret.secret;
          // Stopping at the first match gives the lowest node because path_secrets runs from the
          // bottom up. In a tree of four leaves with the committer at leaf 0, the path is nodes 1
          // and 3: a joiner at leaf 1 gets the secret of node 1, one at leaf 3 that of node 3.
          break;
        }
      recipients.push_back(std::move(recipient));
    }
    ZELTO_TRY(pending.welcome,
              seal_welcome(*suite_, group_info, next.secrets.joiner_secret, recipients, random));
    pending.group_info = std::move(group_info);
  }
  // Moved only now, since the GroupInfo and the Welcome were still reading from it.
  pending.next = std::move(next);
  pending_ = std::move(pending);
  // The pointer is into the group's own pending_, so it holds only while that commit stays pending
  // and the group stays where it is.
  return &*pending_;
}

}  // namespace zelto::mls

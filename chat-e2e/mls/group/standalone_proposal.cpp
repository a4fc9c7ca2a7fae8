// Proposals sent on their own: this member's, signed and protected as public messages, and
// others', checked against the group; both kept in the epoch's cache by their reference, where a
// commit of the epoch may name them. Nothing is applied until such a commit is.

#include "chat-e2e/mls/framing/public_message.hpp"
#include "chat-e2e/mls/group/commit_proposals.hpp"
#include "chat-e2e/mls/group/group.hpp"
#include "chat-e2e/mls/tree/leaf_node.hpp"

namespace zelto::mls {
Result<MLSMessage> Group::propose_add(const KeyPackage& key_package, std::uint64_t now) {
  const Proposal add{Add{key_package.content()}};
  ZELTO_TRY_VOID(
      check_proposal(state_.tree, *suite_, state_.context.group_id, {own_leaf_, &add}, now));
  return send_proposal(add, {});
}

Result<MLSMessage> Group::propose_remove(std::uint32_t leaf) {
  const Proposal remove{Remove{leaf}};
  // No key package whose lifetime the time would be checked against.
  ZELTO_TRY_VOID(
      check_proposal(state_.tree, *suite_, state_.context.group_id, {own_leaf_, &remove}, 0));
  return send_proposal(remove, {});
}

Result<MLSMessage> Group::propose_update(base::RandomSource& random) {
  auto keys = suite_->hpke().kem().generate_key_pair(random);
  if (!keys.ok()) return fail(from_crypto(keys.error()));
  LeafNodeIn leaf = *state_.tree.leaf(own_leaf_);
  leaf.encryption_key = std::move(keys.value().public_key);
  leaf.source = LeafNodeSource::update;
  leaf.lifetime = {};
  leaf.parent_hash = {};
  ZELTO_TRY(leaf, sign_leaf_node(std::move(leaf), signing_key(),
                                 LeafNodeBinding{state_.context.group_id, own_leaf_}));
  return send_proposal({Update{std::move(leaf)}}, std::move(keys.value().private_key));
}

Result<MLSMessage> Group::send_proposal(Proposal proposal,
                                        std::optional<crypto::SecretBytes> own_leaf_private_key) {
  if (removed_) return fail(Error{ErrorCode::unknown_member, "this member was removed"});
  FramedContent content{state_.context.group_id,
                        state_.context.epoch,
                        Sender{SenderType::member, own_leaf_},
                        {},
                        proposal};
  ZELTO_TRY(auto authenticated, sign_content(WireFormat::public_message, std::move(content),
                                             signing_key(), state_.context));
  ZELTO_TRY(auto ref, proposal_ref(authenticated));
  ZELTO_TRY(auto message,
            protect_public(authenticated, state_.secrets.membership_key, state_.context));
  proposals_.push_back(
      {std::move(ref), own_leaf_, std::move(proposal), std::move(own_leaf_private_key)});
  return MLSMessage{std::move(message)};
}

Result<ReceivedProposal> Group::process_proposal(const MLSMessage& message, std::uint64_t now) {
  if (removed_) return fail(Error{ErrorCode::unknown_member, "this member was removed"});
  // A private proposal takes its handshake key from a copy, kept once the proposal holds.
  SecretTree trial = *secret_tree_;
  std::optional<AuthenticatedContent> decrypted;
  ZELTO_TRY(auto authenticated, open_handshake(message, ContentType::proposal, trial, decrypted));
  const FramedContent& content = authenticated.content;
  if (content.sender.type != SenderType::member)
    return fail(Error{ErrorCode::wrong_sender, "only members propose here"});
  const std::uint32_t sender = content.sender.index;
  const Proposal& proposal = std::get<Proposal>(content.body);
  ZELTO_TRY(auto ref, proposal_ref(authenticated));

  if (find_proposal(proposals_, ref)) {
    secret_tree_ = std::move(trial);
    return ReceivedProposal{sender, proposal, std::move(ref), sender == own_leaf_};
  }
  if (sender == own_leaf_)
    return fail(Error{ErrorCode::wrong_sender, "a proposal of ours that this member did not make"});
  ZELTO_TRY_VOID(check_proposal(state_.tree, *suite_, state_.context.group_id,
                                {sender, &proposal, nullptr}, now));
  secret_tree_ = std::move(trial);
  proposals_.push_back({ref, sender, proposal, {}});
  return ReceivedProposal{sender, proposal, std::move(ref), false};
}

}  // namespace zelto::mls

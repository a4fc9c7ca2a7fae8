/*
 * Starts a group of one and carries it from epoch to epoch. A commit's outcome is built apart from
 * the live group: derive_next_epoch fills an EpochState whose tree was already changed, and
 * merge_pending_commit hands it to enter_epoch, which swaps it in and files the old epoch for late
 * messages.
 */
#include "chat-e2e/mls/group/group.hpp"

#include <algorithm>

#include "chat-e2e/mls/framing/transcript_hash.hpp"

namespace zelto::mls {

Result<Group> Group::create(const CipherSuite& suite, crypto::BytesView group_id,
                            const NewKeyPackage& own_key_package,
                            const SignatureKeyPair& signature_key, base::RandomSource& random) {
  if (own_key_package.key_package.cipher_suite() != suite.id())
    return fail(Error{ErrorCode::wrong_suite, "the key package is of another suite"});
  if (own_key_package.key_package.leaf_node().signature_key != signature_key.public_key)
    return fail(
        Error{ErrorCode::invalid_key_package, "the key package is not of this signature key"});

  Group group;
  group.suite_ = &suite;
  group.set_signature_key(signature_key.private_key);
  group.own_leaf_ = group.state_.tree.add_leaf(own_key_package.key_package.leaf_node());
  // Private keys are kept by node index, and leaf n of the tree is node 2n: leaf 0 is node 0, leaf
  // 3 is node 6.
  group.state_.private_keys[2 * group.own_leaf_] =
      own_key_package.private_keys.encryption_private_key;

  ZELTO_TRY(auto tree_hash, group.state_.tree.tree_hash());
  group.state_.context = {
      suite.id(), crypto::Bytes(group_id.begin(), group_id.end()), 0, std::move(tree_hash), {}, {}};
  ZELTO_TRY(auto context, encode_group_context(group.state_.context));

  // Epoch 0 starts from a fresh init secret and no commit secret.
  const crypto::SecretBytes init_secret = random.secret(hash_bytes);
  ZELTO_TRY(group.state_.secrets,
            epoch_secrets(init_secret, zero_secret(), zero_secret(), context));
  // No commit made this epoch, so the tag covers an empty transcript hash; the interim hash made
  // from it is what the first commit chains from.
  const crypto::Bytes tag = confirmation_tag(group.state_.secrets.confirmation_key, {});
  ZELTO_TRY(group.state_.interim_transcript_hash, interim_transcript_hash({}, tag));
  group.secret_tree_.emplace(group.make_secret_tree());
  return group;
}

std::vector<std::uint32_t> Group::members() const {
  std::vector<std::uint32_t> leaves;
  for (std::uint32_t leaf = 0; leaf < state_.tree.leaf_count(); ++leaf)
    if (state_.tree.leaf(leaf)) leaves.push_back(leaf);
  return leaves;
}

Result<crypto::SecretBytes> Group::export_secret(std::string_view label, crypto::BytesView context,
                                                 std::size_t length) const {
  if (removed_) return fail(Error{ErrorCode::unknown_member, "this member was removed"});
  return mls_exporter(state_.secrets.exporter_secret, label, context, length);
}

SecretTree Group::make_secret_tree() const {
  return SecretTree(state_.secrets.encryption_secret, state_.tree.leaf_count());
}

// A binary search, so signature_keys must stay sorted. With keys for leaves 0, 2 and 5, asking for
// 3 lands on 5, which differs, and gives null.
const crypto::Bytes* PastEpoch::signature_key(std::uint32_t leaf) const {
  const auto found =
      std::lower_bound(signature_keys.begin(), signature_keys.end(), leaf,
                       [](const auto& key, std::uint32_t l) { return key.first < l; });
  return found != signature_keys.end() && found->first == leaf ? found->second.get() : nullptr;
}

void Group::enter_epoch(EpochState next) {
  // The epoch's state is replaced below: what the past epoch keeps of it is moved, not copied.
  PastEpoch past{std::move(state_.context), std::move(state_.secrets.sender_data_secret),
                 std::move(*secret_tree_), std::move(state_.tree).take_signature_keys()};
  past_epochs_.push_front(std::move(past));
  // Six epochs are held for a moment, then the oldest goes: on leaving epoch 5, epochs 5 to 1 stay
  // and epoch 0 is dropped.
  if (past_epochs_.size() > past_epochs_kept) past_epochs_.pop_back();

  state_ = std::move(next);
  // Made from the encryption secret and leaf count in state_, so it must follow the assignment
  // above.
  secret_tree_.emplace(make_secret_tree());
  proposals_.clear();
}

void Group::set_signature_key(crypto::BytesView private_key) {
  signature_private_key_ = crypto::to_secret(private_key);
  auto parsed = crypto::Ed25519Key::from_private(private_key);
  // Dropped before the new key is tried, so a seed that does not parse leaves no earlier key
  // signing.
  signer_.reset();
  if (parsed.ok()) signer_ = std::move(parsed).value();
}

SigningKey Group::signing_key() const {
  if (signer_) return SigningKey(*signer_);
  return SigningKey(signature_private_key_);
}

Status Group::merge_pending_commit() {
  if (!pending_) return fail(Error{ErrorCode::commit_pending, "no commit is pending"});
  enter_epoch(std::move(pending_->next));
  pending_.reset();
  return {};
}

// The path is sealed before the commit is complete, so the confirmed transcript hash, which covers
// the commit, cannot be the new one yet. From epoch 4 this gives epoch 5 with epoch 4's transcript
// hash.
Result<crypto::Bytes> provisional_group_context(const GroupContext& current,
                                                const RatchetTree& changed_tree) {
  ZELTO_TRY(auto tree_hash, changed_tree.tree_hash());
  GroupContext provisional = current;
  provisional.epoch = current.epoch + 1;
  provisional.tree_hash = std::move(tree_hash);
  return encode_group_context(provisional);
}

// Compares with the tree as passed, skipping blank leaves: joiners of one commit are compared with
// each other only if the earlier ones are already in it.
Status check_new_member(const RatchetTree& tree, const KeyPackage& key_package) {
  const LeafNode& joiner = key_package.leaf_node();
  for (std::uint32_t leaf = 0; leaf < tree.leaf_count(); ++leaf) {
    const LeafNode* member = tree.leaf(leaf);
    if (member && (member->signature_key == joiner.signature_key ||
                   member->encryption_key == joiner.encryption_key))
      return fail(Error{ErrorCode::invalid_commit, "the member at leaf " + std::to_string(leaf) +
                                                       " has the added leaf's key"});
  }
  return {};
}

// next.tree must already hold the commit's changes, as its hash enters the context the secrets are
// bound to. next.private_keys and next.interim_transcript_hash are left alone; the latter needs
// the confirmation tag, made with the confirmation key derived here.
Status derive_next_epoch(const EpochState& current, AuthenticatedContentView commit,
                         crypto::BytesView commit_secret, EpochState& next,
                         crypto::BytesView init_secret) {
  ZELTO_TRY(auto confirmed, confirmed_transcript_hash(current.interim_transcript_hash, commit));
  ZELTO_TRY(auto tree_hash, next.tree.tree_hash());
  next.context = current.context;
  next.context.epoch = current.context.epoch + 1;
  next.context.tree_hash = std::move(tree_hash);
  next.context.confirmed_transcript_hash = std::move(confirmed);
  ZELTO_TRY(auto context, encode_group_context(next.context));
  ZELTO_TRY(next.secrets, epoch_secrets(init_secret, commit_secret, zero_secret(), context));
  return {};
}

}  // namespace zelto::mls

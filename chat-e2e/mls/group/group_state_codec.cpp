// The group's stored form: a version, the suite and configuration, the member's leaf and
// signature key, the current epoch with its secret tree, the kept past epochs and the pending
// commit and the epoch's cached proposals. Read back strictly: a value out of place, a byte left
// over or another version is an error, and nothing of a group that does not read is kept.

#include "chat-e2e/mls/group/group_state_codec.hpp"

#include "chat-e2e/mls/group/pending_commit.hpp"
#include "chat-e2e/mls/tree/ratchet_tree_extension.hpp"

namespace zelto::mls {
namespace {

// The secrets carry no names in the stored form, only their order, so this list and the one in
// read_secrets must stay the same; a change to either is a change of format and needs a new
// group_state_version.
void write_secrets(StateWriter& writer, const EpochSecrets& s) {
  for (const auto* secret :
       {&s.joiner_secret, &s.welcome_secret, &s.sender_data_secret, &s.encryption_secret,
        &s.exporter_secret, &s.external_secret, &s.confirmation_key, &s.membership_key,
        &s.resumption_psk, &s.epoch_authenticator, &s.init_secret})
    writer.vector(*secret);
}

EpochSecrets read_secrets(WireReader& reader) {
  EpochSecrets s;
  for (auto* secret :
       {&s.joiner_secret, &s.welcome_secret, &s.sender_data_secret, &s.encryption_secret,
        &s.exporter_secret, &s.external_secret, &s.confirmation_key, &s.membership_key,
        &s.resumption_psk, &s.epoch_authenticator, &s.init_secret})
    *secret = crypto::to_secret(reader.vector());
  return s;
}

}  // namespace

Status write_epoch_state(StateWriter& writer, const EpochState& state) {
  ZELTO_TRY(auto context, encode_group_context(state.context));
  ZELTO_TRY(auto tree, encode_ratchet_tree(state.tree));
  // The tree is most of a group's state: room for it and what follows it, made once.
  writer.reserve_more(context.size() + tree.size() + 4096);
  writer.vector(context);
  writer.vector(tree);
  // Each entry is a node index, not a leaf index, followed by its key. On reading, a node met
  // twice is an error rather than the later key replacing the earlier.
  writer.vector_of([&](StateWriter& items) {
    for (const auto& [node, key] : state.private_keys) {
      items.u32(node);
      items.vector(key);
    }
  });
  write_secrets(writer, state.secrets);
  writer.vector(state.interim_transcript_hash);
  return {};
}

EpochState read_epoch_state(WireReader& reader) {
  EpochState state;
  state.context = read_encoded(reader, decode_group_context);
  state.tree = read_encoded(reader, decode_ratchet_tree);
  reader.vector_of([&](WireReader& items) {
    const std::uint32_t node = items.u32();
    if (!state.private_keys.emplace(node, crypto::to_secret(items.vector())).second)
      items.fail(ErrorCode::invalid_group_state, "a private key stored twice");
  });
  state.secrets = read_secrets(reader);
  state.interim_transcript_hash = reader.vector_copy();
  // Hashed only after a clean read: a part that failed to decode is left as an empty value, and
  // comparing that would say nothing about what was stored.
  if (reader.ok()) {
    auto tree_hash = state.tree.tree_hash();
    if (!tree_hash.ok() || tree_hash.value() != state.context.tree_hash)
      reader.fail(ErrorCode::invalid_group_state, "the stored tree is not the context's");
  }
  return state;
}

// Writes the fields in exactly the order decode reads them. Nothing in the bytes marks where a
// field belongs, so the two methods must change together.
Result<crypto::SecretBytes> Group::encode() const {
  StateWriter writer;
  writer.u16(group_state_version);
  writer.u16(suite_->id());
  writer.u32(static_cast<std::uint32_t>(config_.padding_bytes));
  writer.u32(config_.out_of_order_window);
  writer.u32(config_.max_forward_distance);
  writer.u32(own_leaf_);
  writer.u8(removed_ ? 1 : 0);
  writer.vector(signature_private_key_);
  ZELTO_TRY_VOID(write_epoch_state(writer, state_));
  // The secret tree is stored as it stands, not made again from the encryption secret: a fresh one
  // would start its ratchets over and give out keys already used.
  secret_tree_->write_state(writer);
  // The callbacks below return nothing to vector_of, so an encoding error is carried out through
  // this variable and must be looked at before anything more is written.
  Status status;
  writer.vector_of([&](StateWriter& items) {
    // Written newest first, as the deque holds them; decode appends them in the same order, so the
    // oldest is still the one dropped next.
    for (const PastEpoch& past : past_epochs_) {
      auto context = encode_group_context(past.context);
      if (!context.ok()) {
        status = fail(std::move(context).error());
        return;
      }
      items.vector(context.value());
      items.vector(past.sender_data_secret);
      past.secret_tree.write_state(items);
      items.vector_of([&](StateWriter& keys) {
        for (const auto& [leaf, key] : past.signature_keys) {
          keys.u32(leaf);
          keys.vector(*key);
        }
      });
    }
  });
  if (!status.ok()) return fail(std::move(status).error());
  writer.u8(pending_ ? 1 : 0);
  if (pending_) ZELTO_TRY_VOID(write_pending_commit(writer, *pending_));
  writer.vector_of([&](StateWriter& items) {
    for (const CachedProposal& cached : proposals_) {
      auto proposal = encode_proposal(cached.proposal);
      if (!proposal.ok()) {
        status = fail(std::move(proposal).error());
        return;
      }
      items.vector(cached.ref);
      items.u32(cached.sender);
      items.vector(proposal.value());
      // The flag says whether a key follows. The private key of an own Update must survive
      // storage, or this member could not take over its new leaf once another member commits that
      // Update.
      items.u8(cached.own_leaf_private_key ? 1 : 0);
      if (cached.own_leaf_private_key) items.vector(*cached.own_leaf_private_key);
    }
  });
  if (!status.ok()) return fail(std::move(status).error());
  return writer.take();
}

Result<Group> Group::decode(crypto::BytesView bytes) {
  WireReader reader(bytes);
  // Checked before anything else is read, since the layout of all that follows depends on the
  // version.
  if (reader.u16() != group_state_version)
    return fail(Error{ErrorCode::invalid_group_state, "a group state of another version"});
  ZELTO_TRY(auto suite, cipher_suite(reader.u16()));
  Group group;
  group.suite_ = suite;
  group.config_.padding_bytes = reader.u32();
  group.config_.out_of_order_window = reader.u32();
  group.config_.max_forward_distance = reader.u32();
  // Only the default configuration passes, so changing one of its defaults makes every state
  // stored under the old value unreadable.
  if (group.config_ != GroupConfig{})
    reader.fail(ErrorCode::invalid_group_state, "a configuration this system does not run");
  group.own_leaf_ = reader.u32();
  group.removed_ = reader.u8_of({0, 1}, "removed") == 1;
  // Only the seed is stored; the parsed key is made again from it here.
  group.set_signature_key(reader.vector());
  group.state_ = read_epoch_state(reader);
  group.secret_tree_.emplace(SecretTree::read_state(reader));
  reader.vector_of([&](WireReader& items) {
    GroupContext context = read_encoded(items, decode_group_context);
    crypto::SecretBytes sender_data_secret = crypto::to_secret(items.vector());
    PastEpoch past{
        std::move(context), std::move(sender_data_secret), SecretTree::read_state(items), {}};
    items.vector_of([&](WireReader& keys) {
      const std::uint32_t leaf = keys.u32();
      auto key = std::make_shared<const crypto::Bytes>(keys.vector_copy());
      // Written in ascending leaf order, as they are kept.
      if (!past.signature_keys.empty() && leaf <= past.signature_keys.back().first)
        keys.fail(ErrorCode::invalid_group_state, "signature keys stored twice or out of order");
      else
        past.signature_keys.emplace_back(leaf, std::move(key));
    });
    group.past_epochs_.push_back(std::move(past));
  });
  if (reader.present()) group.pending_ = read_pending_commit(reader);
  reader.vector_of([&](WireReader& items) {
    CachedProposal cached;
    cached.ref = items.vector_copy();
    cached.sender = items.u32();
    cached.proposal = read_encoded(items, decode_proposal);
    if (items.present()) cached.own_leaf_private_key = crypto::to_secret(items.vector());
    group.proposals_.push_back(std::move(cached));
  });
  // Failed reads above only mark the reader and leave default values behind, so nothing in the
  // group may be relied on before this line; bytes left over fail here too.
  ZELTO_TRY_VOID(reader.finish());

  const GroupContext& context = group.state_.context;
  // Each part has read well by itself; this holds them against each other. The leaf count is
  // compared first so that the lookup of the own leaf stays within the tree, and a sixth past
  // epoch is refused, as enter_epoch keeps at most five.
  if (context.cipher_suite != group.suite_->id() ||
      group.own_leaf_ >= group.state_.tree.leaf_count() ||
      !group.state_.tree.leaf(group.own_leaf_) || group.past_epochs_.size() > past_epochs_kept)
    return fail(Error{ErrorCode::invalid_group_state, "a group state that does not hold together"});
  return group;
}

}  // namespace zelto::mls

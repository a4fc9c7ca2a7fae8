// The secret tree's stored form: the node secrets not yet split, and each ratchet's next
// generation, secret and the keys kept for messages that arrive out of order. Keys handed out
// are gone from it as they are from the tree.

#include "chat-e2e/mls/key_schedule/secret_tree.hpp"
#include "chat-e2e/mls/wire/state_writer.hpp"
#include "chat-e2e/mls/wire/wire_reader.hpp"

namespace zelto::mls {
namespace {

// Reads one framed list of entries, each a number followed by whatever read_value consumes. Used
// for the node secrets, for the ratchets and, nested inside each ratchet, for its skipped keys.
template <class Value, class ReadValue>
void read_map(WireReader& reader, std::map<std::uint32_t, Value>& map, ReadValue&& read_value) {
  reader.vector_of([&](WireReader& items) {
    const std::uint32_t key = items.u32();
    // emplace keeps the first entry when a number repeats, so a duplicate would otherwise be
    // dropped unnoticed.
    if (!map.emplace(key, read_value(items)).second)
      items.fail(ErrorCode::invalid_group_state, "a secret tree entry stored twice");
  });
}

}  // namespace

// The order is the leaf count, the node secrets, the handshake ratchets, then the application
// ratchets; read_state relies on it.
void SecretTree::write_state(StateWriter& writer) const {
  writer.u32(leaf_count_);
  writer.vector_of([&](StateWriter& items) {
    for (const auto& [node, secret] : node_secrets_) {
      items.u32(node);
      items.vector(secret);
    }
  });
  for (const auto* ratchets : {&handshake_, &application_})
    writer.vector_of([&](StateWriter& items) {
      for (const auto& [leaf, ratchet] : *ratchets) {
        items.u32(leaf);
        items.u32(ratchet.next_generation);
        items.vector(ratchet.secret);
        items.vector_of([&](StateWriter& keys) {
          for (const auto& [generation, key] : ratchet.skipped) {
            keys.u32(generation);
            keys.vector(key.key);
            keys.vector(key.nonce);
          }
        });
      }
    });
}

// Problems are recorded in the reader and a tree is returned regardless, so the caller has to
// check the reader before using it.
SecretTree SecretTree::read_state(WireReader& reader) {
  const std::uint32_t leaves = reader.u32();
  if (leaves == 0) reader.fail(ErrorCode::invalid_group_state, "a secret tree of no leaves");
  // The constructor computes the root from the leaf count, so a count of 0 is replaced by 1 for
  // this call. It also plants a root secret, which is cleared below because a stored tree may have
  // split its root long ago.
  SecretTree tree({}, leaves == 0 ? 1 : leaves);
  tree.leaf_count_ = leaves;
  tree.node_secrets_.clear();
  read_map(reader, tree.node_secrets_,
           [](WireReader& items) { return crypto::to_secret(items.vector()); });
  for (auto* ratchets : {&tree.handshake_, &tree.application_})
    read_map(reader, *ratchets, [](WireReader& items) {
      Ratchet ratchet;
      ratchet.next_generation = items.u32();
      ratchet.secret = crypto::to_secret(items.vector());
      read_map(items, ratchet.skipped, [](WireReader& keys) {
        KeyAndNonce key;
        key.key = crypto::to_secret(keys.vector());
        key.nonce = crypto::to_secret(keys.vector());
        return key;
      });
      // The generation is stored only as the map key, so it is copied back into each entry here.
      for (auto& [generation, key] : ratchet.skipped) key.generation = generation;
      return ratchet;
    });
  for (const auto& [node, secret] : tree.node_secrets_)
    if (node >= 2 * tree.leaf_count_)
      reader.fail(ErrorCode::invalid_group_state, "a secret tree node outside the tree");
  return tree;
}

}  // namespace zelto::mls

#pragma once
// LeafNode (RFC 9420 section 7.2): a member's place in the ratchet tree, with its encryption
// key, signature key, credential and capabilities, signed by the member.
//
// What the leaf carries besides depends on how it was made: a key package's leaf has a lifetime,
// a commit's leaf the parent hash of its path, an update's leaf neither. Update and commit leaves
// also sign the group and the leaf index they sit at, so they cannot be moved elsewhere.

#include <cstdint>
#include <optional>
#include <vector>

#include "chat-e2e/crypto/bytes.hpp"
#include "chat-e2e/mls/tree/capabilities.hpp"
#include "chat-e2e/mls/tree/credential.hpp"
#include "chat-e2e/mls/wire/error.hpp"
#include "chat-e2e/mls/wire/extension.hpp"
#include "chat-e2e/mls/wire/wire_reader.hpp"
#include "chat-e2e/mls/wire/wire_writer.hpp"

namespace zelto::mls {

enum class LeafNodeSource : std::uint8_t { key_package = 1, update = 2, commit = 3 };

// Seconds since the Unix epoch, both ends included.
struct Lifetime {
  std::uint64_t not_before = 0;
  std::uint64_t not_after = 0;

  bool operator==(const Lifetime&) const = default;
};

struct LeafNode {
  HPKEPublicKey encryption_key;
  SignaturePublicKey signature_key;
  Credential credential;
  Capabilities capabilities;
  LeafNodeSource source = LeafNodeSource::key_package;
  Lifetime lifetime;          // key_package leaves only
  crypto::Bytes parent_hash;  // commit leaves only
  std::vector<Extension> extensions;
  crypto::Bytes signature;

  bool operator==(const LeafNode&) const = default;
};

// The group and leaf index an update or commit leaf signs.
struct LeafNodeBinding {
  crypto::BytesView group_id;
  std::uint32_t leaf_index = 0;
};

void write_leaf_node(WireWriter& writer, const LeafNode& leaf);
LeafNode read_leaf_node(WireReader& reader);
Result<crypto::Bytes> encode_leaf_node(const LeafNode& leaf);
Result<LeafNode> decode_leaf_node(crypto::BytesView input);

// LeafNodeTBS. The binding is used where the source needs it; an update or commit leaf without
// one is invalid_leaf_node.
Result<crypto::Bytes> leaf_node_tbs(const LeafNode& leaf,
                                    const std::optional<LeafNodeBinding>& binding);
// Fills in leaf.signature.
Status sign_leaf_node(LeafNode& leaf, crypto::BytesView signature_private_key,
                      const std::optional<LeafNodeBinding>& binding);
// bad_signature unless the leaf's own signature key signed it.
Status verify_leaf_node_signature(const LeafNode& leaf,
                                  const std::optional<LeafNodeBinding>& binding);

}  // namespace zelto::mls

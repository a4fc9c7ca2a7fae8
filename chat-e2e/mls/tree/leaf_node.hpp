#pragma once
// LeafNode (RFC 9420 section 7.2): a member's place in the ratchet tree, with its encryption
// key, signature key, credential and capabilities, signed by the member.
//
// What the leaf carries besides depends on how it was made: a key package's leaf has a lifetime,
// a commit's leaf the parent hash of its path, an update's leaf neither. Update and commit leaves
// also sign the group and the leaf index they sit at, so they cannot be moved elsewhere.
//
// The wire gives a LeafNodeIn, of which nothing is checked; a LeafNode, the only leaf a ratchet
// tree takes, is one that passed validate_leaf_node, or that this member signed itself.

#include <cstdint>
#include <optional>
#include <vector>

#include "chat-e2e/crypto/bytes.hpp"
#include "chat-e2e/mls/crypto/labeled_crypto.hpp"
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

struct LeafNodeIn {
  HPKEPublicKey encryption_key;
  SignaturePublicKey signature_key;
  Credential credential;
  Capabilities capabilities;
  LeafNodeSource source = LeafNodeSource::key_package;
  Lifetime lifetime;          // key_package leaves only
  crypto::Bytes parent_hash;  // commit leaves only
  std::vector<Extension> extensions;
  crypto::Bytes signature;

  bool operator==(const LeafNodeIn&) const = default;
};

struct LeafNodeExpectations;
class KeyPackage;

// The group and leaf index an update or commit leaf signs.
struct LeafNodeBinding {
  crypto::BytesView group_id;
  std::uint32_t leaf_index = 0;
};

// Its fields are read as a LeafNodeIn's; only the functions named below make one.
class LeafNode : public LeafNodeIn {
 private:
  explicit LeafNode(LeafNodeIn leaf) : LeafNodeIn(std::move(leaf)) {}

  friend Result<LeafNode> sign_leaf_node(LeafNodeIn leaf, SigningKey signature_private_key,
                                         const std::optional<LeafNodeBinding>& binding);
  friend Result<LeafNode> validate_leaf_node(LeafNodeIn leaf, const LeafNodeExpectations& expected);
  friend LeafNode read_tree_leaf_node(WireReader& reader);
  // A validated key package's leaf was validated with it.
  friend class KeyPackage;
};

void write_leaf_node(WireWriter& writer, const LeafNodeIn& leaf);
LeafNodeIn read_leaf_node(WireReader& reader);
Result<crypto::Bytes> encode_leaf_node(const LeafNodeIn& leaf);
Result<LeafNodeIn> decode_leaf_node(crypto::BytesView input);

// A leaf of a ratchet tree read whole: from a Welcome or GroupInfo, where validate_ratchet_tree
// checks every leaf before the tree is used, or from this member's own stored state.
LeafNode read_tree_leaf_node(WireReader& reader);

// LeafNodeTBS. The binding is used where the source needs it; an update or commit leaf without
// one is invalid_leaf_node.
Result<crypto::Bytes> leaf_node_tbs(const LeafNodeIn& leaf,
                                    const std::optional<LeafNodeBinding>& binding);
// This member's own leaf, with leaf.signature filled in.
Result<LeafNode> sign_leaf_node(LeafNodeIn leaf, SigningKey signature_private_key,
                                const std::optional<LeafNodeBinding>& binding);
// bad_signature unless the leaf's own signature key signed it.
Status verify_leaf_node_signature(const LeafNodeIn& leaf,
                                  const std::optional<LeafNodeBinding>& binding);

}  // namespace zelto::mls

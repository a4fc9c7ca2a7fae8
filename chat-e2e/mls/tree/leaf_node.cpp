/*
 * Encodes, decodes, signs and verifies leaf nodes. One content writer serves both the wire form
 * and the signed form, so the two cannot drift apart: the wire form adds the signature, the signed
 * form adds the group and leaf index where the source calls for them. Signing and verifying both
 * build their input through leaf_node_tbs.
 */
#include "chat-e2e/mls/tree/leaf_node.hpp"

#include "chat-e2e/mls/crypto/labeled_crypto.hpp"
#include "chat-e2e/mls/wire/wire_value.hpp"

namespace zelto::mls {
namespace {

constexpr std::string_view leaf_node_label = "LeafNodeTBS";

// Everything up to the signature: the common part of LeafNode and LeafNodeTBS.
void write_leaf_node_content(WireWriter& writer, const LeafNodeIn& leaf) {
  writer.vector(leaf.encryption_key);
  writer.vector(leaf.signature_key);
  write_credential(writer, leaf.credential);
  write_capabilities(writer, leaf.capabilities);
  // The source goes ahead of the fields that depend on it, because the reader picks its branch
  // from this byte.
  writer.u8(static_cast<std::uint8_t>(leaf.source));
  switch (leaf.source) {
    case LeafNodeSource::key_package:
      writer.u64(leaf.lifetime.not_before);
      writer.u64(leaf.lifetime.not_after);
      break;
    case LeafNodeSource::update:
      break;
    case LeafNodeSource::commit:
      writer.vector(leaf.parent_hash);
      break;
  }
  write_extensions(writer, leaf.extensions);
}

}  // namespace

void write_leaf_node(WireWriter& writer, const LeafNodeIn& leaf) {
  write_leaf_node_content(writer, leaf);
  writer.vector(leaf.signature);
}

// Must mirror the field order of write_leaf_node_content, with the signature last. Lifetime or
// parent hash keeps its default when the source does not carry it.
LeafNodeIn read_leaf_node(WireReader& reader) {
  LeafNodeIn leaf;
  leaf.encryption_key = reader.vector_copy();
  leaf.signature_key = reader.vector_copy();
  leaf.credential = read_credential(reader);
  leaf.capabilities = read_capabilities(reader);
  leaf.source = static_cast<LeafNodeSource>(
      reader.u8_of({static_cast<std::uint8_t>(LeafNodeSource::key_package),
                    static_cast<std::uint8_t>(LeafNodeSource::update),
                    static_cast<std::uint8_t>(LeafNodeSource::commit)},
                   "leaf node source"));
  if (leaf.source == LeafNodeSource::key_package) {
    leaf.lifetime.not_before = reader.u64();
    leaf.lifetime.not_after = reader.u64();
  } else if (leaf.source == LeafNodeSource::commit) {
    leaf.parent_hash = reader.vector_copy();
  }
  leaf.extensions = read_extensions(reader);
  leaf.signature = reader.vector_copy();
  return leaf;
}

Result<crypto::Bytes> encode_leaf_node(const LeafNodeIn& leaf) {
  return encode_value([&](WireWriter& writer) { write_leaf_node(writer, leaf); });
}

Result<LeafNodeIn> decode_leaf_node(crypto::BytesView input) {
  return decode_value(input, read_leaf_node);
}

LeafNode read_tree_leaf_node(WireReader& reader) { return LeafNode(read_leaf_node(reader)); }

Result<crypto::Bytes> leaf_node_tbs(const LeafNodeIn& leaf,
                                    const std::optional<LeafNodeBinding>& binding) {
  // A key package leaf ignores a binding even when one is given, so its signed bytes are the same
  // with or without it.
  const bool needs_binding = leaf.source != LeafNodeSource::key_package;
  if (needs_binding && !binding) {
    return fail(Error{ErrorCode::invalid_leaf_node,
                      "an update or commit leaf is signed with its group and leaf index"});
  }
  return encode_value([&](WireWriter& writer) {
    write_leaf_node_content(writer, leaf);
    // These two values are signed but not sent in the leaf, so the verifier supplies them from its
    // own context. A leaf signed for index 2 fails when checked at index 3.
    if (needs_binding) {
      writer.vector(binding->group_id);
      writer.u32(binding->leaf_index);
    }
  });
}

Result<LeafNode> sign_leaf_node(LeafNodeIn leaf, SigningKey signature_private_key,
                                const std::optional<LeafNodeBinding>& binding) {
  // The signed bytes leave out the signature field, so whatever leaf.signature held before has no
  // effect and filling it in afterwards does not invalidate them.
  ZELTO_TRY(auto tbs, leaf_node_tbs(leaf, binding));
  ZELTO_TRY(leaf.signature, sign_with_label(signature_private_key, leaf_node_label, tbs));
  return LeafNode(std::move(leaf));
}

Status verify_leaf_node_signature(const LeafNodeIn& leaf,
                                  const std::optional<LeafNodeBinding>& binding) {
  ZELTO_TRY(auto tbs, leaf_node_tbs(leaf, binding));
  if (!verify_with_label(leaf.signature_key, leaf_node_label, tbs, leaf.signature)) {
    return fail(Error{ErrorCode::bad_signature, "a leaf node's signature does not verify"});
  }
  return {};
}

}  // namespace zelto::mls

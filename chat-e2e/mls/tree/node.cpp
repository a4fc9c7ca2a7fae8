#include "chat-e2e/mls/tree/node.hpp"

namespace zelto::mls {
namespace {

constexpr std::uint8_t node_type_leaf = 1;
constexpr std::uint8_t node_type_parent = 2;

}  // namespace

void write_node(WireWriter& writer, const Node& node) {
  if (const auto* leaf = std::get_if<LeafNode>(&node)) {
    writer.u8(node_type_leaf);
    write_leaf_node(writer, *leaf);
  } else {
    writer.u8(node_type_parent);
    write_parent_node(writer, std::get<ParentNode>(node));
  }
}

Node read_node(WireReader& reader) {
  const std::uint8_t type = reader.u8_of({node_type_leaf, node_type_parent}, "node type");
  if (type == node_type_parent) return read_parent_node(reader);
  // After a failed type byte the reader is spent; the leaf read yields an empty leaf.
  return read_tree_leaf_node(reader);
}

const HPKEPublicKey& node_encryption_key(const Node& node) {
  if (const auto* leaf = std::get_if<LeafNode>(&node)) return leaf->encryption_key;
  return std::get<ParentNode>(node).encryption_key;
}

}  // namespace zelto::mls

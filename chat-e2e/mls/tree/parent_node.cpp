#include "chat-e2e/mls/tree/parent_node.hpp"

namespace zelto::mls {

void write_parent_node(WireWriter& writer, const ParentNode& parent) {
  writer.vector(parent.encryption_key);
  writer.vector(parent.parent_hash);
  writer.vector_of([&](WireWriter& items) {
    for (std::uint32_t leaf : parent.unmerged_leaves) items.u32(leaf);
  });
}

ParentNode read_parent_node(WireReader& reader) {
  ParentNode parent;
  parent.encryption_key = reader.vector_copy();
  parent.parent_hash = reader.vector_copy();
  reader.vector_of([&](WireReader& items) { parent.unmerged_leaves.push_back(items.u32()); });
  return parent;
}

}  // namespace zelto::mls

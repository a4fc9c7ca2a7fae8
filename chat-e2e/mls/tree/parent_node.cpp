/*
 * Encodes and decodes a ParentNode through one shared field list, so that writing and reading keep
 * the same order: encryption key, parent hash, then unmerged leaves.
 */
#include "chat-e2e/mls/tree/parent_node.hpp"

#include "chat-e2e/mls/wire/wire_fields.hpp"

namespace zelto::mls {
namespace {

template <class P>  // ParentNode, or const ParentNode for writing
auto parent_node_fields(P& p) {
  return wire_fields(opaque(p.encryption_key), opaque(p.parent_hash), integers(p.unmerged_leaves));
}

}  // namespace

void write_parent_node(WireWriter& writer, const ParentNode& parent) {
  write_fields(writer, parent_node_fields(parent));
}

ParentNode read_parent_node(WireReader& reader) {
  ParentNode parent;
  read_fields(reader, parent_node_fields(parent));
  return parent;
}

}  // namespace zelto::mls

#pragma once
// Node (RFC 9420 section 7.8): a ratchet tree entry, a leaf or a parent, behind its node type.

#include <cstdint>
#include <variant>

#include "chat-e2e/mls/tree/leaf_node.hpp"
#include "chat-e2e/mls/tree/parent_node.hpp"
#include "chat-e2e/mls/wire/error.hpp"
#include "chat-e2e/mls/wire/wire_reader.hpp"
#include "chat-e2e/mls/wire/wire_writer.hpp"

namespace zelto::mls {

using Node = std::variant<LeafNode, ParentNode>;

void write_node(WireWriter& writer, const Node& node);
// An unknown node type is unknown_value.
Node read_node(WireReader& reader);

// The node's own HPKE public key, whichever kind it is.
const HPKEPublicKey& node_encryption_key(const Node& node);

}  // namespace zelto::mls

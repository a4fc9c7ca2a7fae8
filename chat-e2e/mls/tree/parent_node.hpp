#pragma once
// ParentNode (RFC 9420 section 7.1): an inner node of the ratchet tree, with the public key its
// subtree's members share, the hash that ties it to its parent, and the leaves added below it
// since the key was set, which do not know its private key yet.

#include <cstdint>
#include <vector>

#include "chat-e2e/crypto/bytes.hpp"
#include "chat-e2e/mls/tree/credential.hpp"
#include "chat-e2e/mls/wire/wire_reader.hpp"
#include "chat-e2e/mls/wire/wire_writer.hpp"

namespace zelto::mls {

struct ParentNode {
  HPKEPublicKey encryption_key;
  crypto::Bytes parent_hash;
  std::vector<std::uint32_t> unmerged_leaves;  // leaf indices, in the order they were added

  bool operator==(const ParentNode&) const = default;
};

void write_parent_node(WireWriter& writer, const ParentNode& parent);
ParentNode read_parent_node(WireReader& reader);

}  // namespace zelto::mls

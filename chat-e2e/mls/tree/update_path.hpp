#pragma once
// UpdatePath (RFC 9420 section 7.6): a committer's new leaf and, for each node of its filtered
// direct path, the node's new public key and its path secret sealed to each node of the copath
// child's resolution.

#include <vector>

#include "chat-e2e/crypto/bytes.hpp"
#include "chat-e2e/mls/crypto/hpke_ciphertext.hpp"
#include "chat-e2e/mls/tree/credential.hpp"
#include "chat-e2e/mls/tree/leaf_node.hpp"
#include "chat-e2e/mls/wire/error.hpp"
#include "chat-e2e/mls/wire/wire_reader.hpp"
#include "chat-e2e/mls/wire/wire_writer.hpp"

namespace zelto::mls {

struct UpdatePathNode {
  HPKEPublicKey encryption_key;
  std::vector<HpkeCiphertext> encrypted_path_secret;

  bool operator==(const UpdatePathNode&) const = default;
};

struct UpdatePath {
  LeafNodeIn leaf_node;  // validated by merge_update_path before it enters the tree
  std::vector<UpdatePathNode> nodes;

  bool operator==(const UpdatePath&) const = default;
};

void write_update_path(WireWriter& writer, const UpdatePath& path);
UpdatePath read_update_path(WireReader& reader);
Result<crypto::Bytes> encode_update_path(const UpdatePath& path);
Result<UpdatePath> decode_update_path(crypto::BytesView input);

}  // namespace zelto::mls

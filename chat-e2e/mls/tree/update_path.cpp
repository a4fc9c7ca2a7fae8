/*
 * Encodes and decodes an UpdatePath with one field list per struct, used in both directions so
 * that the two agree on order. The outer list holds the new leaf and the path nodes, and each path
 * node in turn holds its key and a list of ciphertexts.
 */
#include "chat-e2e/mls/tree/update_path.hpp"

#include "chat-e2e/mls/crypto/hpke_ciphertext.hpp"
#include "chat-e2e/mls/wire/wire_fields.hpp"
#include "chat-e2e/mls/wire/wire_value.hpp"

namespace zelto::mls {
namespace {

template <class N>  // UpdatePathNode, or const UpdatePathNode for writing
auto update_path_node_fields(N& n) {
  return wire_fields(opaque(n.encryption_key),
                     list_of(n.encrypted_path_secret, write_hpke_ciphertext, read_hpke_ciphertext));
}

void write_update_path_node(WireWriter& writer, const UpdatePathNode& node) {
  write_fields(writer, update_path_node_fields(node));
}

UpdatePathNode read_update_path_node(WireReader& reader) {
  UpdatePathNode node;
  read_fields(reader, update_path_node_fields(node));
  return node;
}

template <class P>  // UpdatePath, or const UpdatePath for writing
auto update_path_fields(P& p) {
  // The path node functions are passed on as the element writer and reader, so they must be
  // declared above.
  return wire_fields(nested(p.leaf_node, write_leaf_node, read_leaf_node),
                     list_of(p.nodes, write_update_path_node, read_update_path_node));
}

}  // namespace

void write_update_path(WireWriter& writer, const UpdatePath& path) {
  write_fields(writer, update_path_fields(path));
}

UpdatePath read_update_path(WireReader& reader) {
  UpdatePath path;
  // Fills `path` through the field list, which refers to its members.
  read_fields(reader, update_path_fields(path));
  return path;
}

Result<crypto::Bytes> encode_update_path(const UpdatePath& path) {
  return encode_value([&](WireWriter& writer) { write_update_path(writer, path); });
}

Result<UpdatePath> decode_update_path(crypto::BytesView input) {
  // Decodes the shape only, without judging the leaf or the number of nodes against a tree.
  return decode_value(input, read_update_path);
}

}  // namespace zelto::mls

#include "chat-e2e/mls/tree/update_path.hpp"

#include "chat-e2e/mls/crypto/hpke_ciphertext.hpp"
#include "chat-e2e/mls/wire/wire_value.hpp"

namespace zelto::mls {

void write_update_path(WireWriter& writer, const UpdatePath& path) {
  write_leaf_node(writer, path.leaf_node);
  writer.vector_of([&](WireWriter& nodes) {
    for (const UpdatePathNode& node : path.nodes) {
      nodes.vector(node.encryption_key);
      nodes.vector_of([&](WireWriter& ciphertexts) {
        for (const HpkeCiphertext& c : node.encrypted_path_secret) {
          write_hpke_ciphertext(ciphertexts, c);
        }
      });
    }
  });
}

UpdatePath read_update_path(WireReader& reader) {
  UpdatePath path;
  path.leaf_node = read_leaf_node(reader);
  reader.vector_of([&](WireReader& nodes) {
    UpdatePathNode node;
    node.encryption_key = nodes.vector_copy();
    nodes.vector_of([&](WireReader& ciphertexts) {
      node.encrypted_path_secret.push_back(read_hpke_ciphertext(ciphertexts));
    });
    path.nodes.push_back(std::move(node));
  });
  return path;
}

Result<crypto::Bytes> encode_update_path(const UpdatePath& path) {
  return encode_value([&](WireWriter& writer) { write_update_path(writer, path); });
}

Result<UpdatePath> decode_update_path(crypto::BytesView input) {
  return decode_value(input, read_update_path);
}

}  // namespace zelto::mls

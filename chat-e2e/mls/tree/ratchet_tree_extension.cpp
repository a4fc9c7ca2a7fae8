/*
 * Converts a tree to its wire form and back. Encoding walks the nodes in array order, each with a
 * presence marker; decoding collects them and leaves padding and checks of node kinds to
 * from_nodes.
 */
#include "chat-e2e/mls/tree/ratchet_tree_extension.hpp"

#include <optional>
#include <vector>

#include "chat-e2e/mls/wire/wire_value.hpp"

namespace zelto::mls {

Result<crypto::Bytes> encode_ratchet_tree(const RatchetTree& tree) {
  // Seven nodes with 5 and 6 blank are written as five. A wholly blank tree gives an empty list,
  // which from_nodes refuses on the way back.
  std::uint32_t end = tree.node_count();
  while (end > 0 && !tree.node(end - 1)) --end;
  return encode_value([&](WireWriter& writer) {
    writer.vector_of([&](WireWriter& nodes) {
      for (std::uint32_t i = 0; i < end; ++i) nodes.optional(tree.node(i), write_node);
    });
  });
}

Result<RatchetTree> decode_ratchet_tree(crypto::BytesView input) {
  ZELTO_TRY(auto nodes, decode_value(input, [](WireReader& reader) {
              std::vector<std::optional<Node>> nodes;
              reader.vector_of([&](WireReader& items) {
                if (items.present()) {
                  nodes.emplace_back(read_node(items));
                } else {
                  nodes.emplace_back();
                }
              });
              return nodes;
            }));
  return RatchetTree::from_nodes(std::move(nodes));
}

}  // namespace zelto::mls

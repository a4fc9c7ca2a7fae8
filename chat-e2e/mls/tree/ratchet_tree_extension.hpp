#pragma once
// The ratchet_tree extension (RFC 9420 section 12.4.3.3), carried in Welcome and GroupInfo: the
// tree's nodes as optional<Node> ratchet_tree<V>, without the blank nodes after the last one.

#include <cstdint>

#include "chat-e2e/crypto/bytes.hpp"
#include "chat-e2e/mls/tree/ratchet_tree.hpp"
#include "chat-e2e/mls/wire/error.hpp"

namespace zelto::mls {

constexpr std::uint16_t extension_type_ratchet_tree = 0x0002;

Result<crypto::Bytes> encode_ratchet_tree(const RatchetTree& tree);
// The shape only: the tree still needs validate_ratchet_tree before it is trusted.
Result<RatchetTree> decode_ratchet_tree(crypto::BytesView input);

}  // namespace zelto::mls

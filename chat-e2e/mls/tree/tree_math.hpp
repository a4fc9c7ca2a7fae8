#pragma once
// The array layout of the ratchet tree (RFC 9420 appendix C): leaves at even node indices,
// parents at odd ones, a node's level the number of trailing one bits of its index.

#include <cstdint>
#include <optional>

namespace zelto::mls::tree_math {

std::uint32_t level(std::uint32_t node);
// The number of nodes of a tree with this many leaves.
std::uint32_t node_width(std::uint32_t leaves);
std::uint32_t root(std::uint32_t leaves);
// Nothing for a leaf.
std::optional<std::uint32_t> left(std::uint32_t node);
std::optional<std::uint32_t> right(std::uint32_t node);
// Nothing for the root of a tree with this many leaves, or a node outside it.
std::optional<std::uint32_t> parent(std::uint32_t node, std::uint32_t leaves);
std::optional<std::uint32_t> sibling(std::uint32_t node, std::uint32_t leaves);

}  // namespace zelto::mls::tree_math

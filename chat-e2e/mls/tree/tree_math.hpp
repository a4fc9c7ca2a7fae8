#pragma once
// The array layout of the ratchet tree (RFC 9420 appendix C): leaves at even node indices,
// parents at odd ones, a node's level the number of trailing one bits of its index. Defined here,
// so that the tree's walks up and down compile to a few instructions a step.

#include <bit>
#include <cstdint>
#include <optional>

namespace zelto::mls::tree_math {

constexpr std::uint32_t level(std::uint32_t node) {
  return static_cast<std::uint32_t>(std::countr_one(node));
}

// The number of nodes of a tree with this many leaves.
constexpr std::uint32_t node_width(std::uint32_t leaves) {
  return leaves == 0 ? 0 : 2 * (leaves - 1) + 1;
}

constexpr std::uint32_t root(std::uint32_t leaves) {
  const std::uint32_t width = node_width(leaves);
  return width == 0 ? 0 : std::bit_floor(width) - 1;
}

// Nothing for a leaf.
constexpr std::optional<std::uint32_t> left(std::uint32_t node) {
  const std::uint32_t k = level(node);
  if (k == 0) return std::nullopt;
  return node ^ (1u << (k - 1));
}

constexpr std::optional<std::uint32_t> right(std::uint32_t node) {
  const std::uint32_t k = level(node);
  if (k == 0) return std::nullopt;
  return node ^ (3u << (k - 1));
}

// Nothing for the root of a tree with this many leaves, or a node outside it.
constexpr std::optional<std::uint32_t> parent(std::uint32_t node, std::uint32_t leaves) {
  if (node >= node_width(leaves) || node == root(leaves)) return std::nullopt;
  const std::uint32_t k = level(node);
  const std::uint32_t b = (node >> (k + 1)) & 1;
  return (node | (1u << k)) ^ (b << (k + 1));
}

constexpr std::optional<std::uint32_t> sibling(std::uint32_t node, std::uint32_t leaves) {
  const auto p = parent(node, leaves);
  if (!p) return std::nullopt;
  return node < *p ? right(*p) : left(*p);
}

}  // namespace zelto::mls::tree_math

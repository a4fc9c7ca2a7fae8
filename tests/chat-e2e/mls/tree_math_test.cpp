// The tree layout against the published tree-math cases: root, children, parent and sibling of
// every node in trees of 1 to 512 leaves.

#include <gtest/gtest.h>

#include "chat-e2e/mls/tree/tree_math.hpp"
#include "chat-e2e/test_vectors.hpp"

namespace zelto::mls {
namespace {

std::optional<std::uint32_t> expected(const nlohmann::json& value) {
  if (value.is_null()) return std::nullopt;
  return value.get<std::uint32_t>();
}

TEST(TreeMath, matches_every_published_tree) {
  const auto cases = test::testdata_json("mls/tree-math.json");
  ASSERT_FALSE(cases.empty());
  for (const auto& c : cases) {
    const auto leaves = c.at("n_leaves").get<std::uint32_t>();
    SCOPED_TRACE(leaves);
    EXPECT_EQ(tree_math::node_width(leaves), c.at("n_nodes").get<std::uint32_t>());
    EXPECT_EQ(tree_math::root(leaves), c.at("root").get<std::uint32_t>());
    for (std::uint32_t node = 0; node < tree_math::node_width(leaves); ++node) {
      ASSERT_EQ(tree_math::left(node), expected(c.at("left").at(node))) << node;
      ASSERT_EQ(tree_math::right(node), expected(c.at("right").at(node))) << node;
      ASSERT_EQ(tree_math::parent(node, leaves), expected(c.at("parent").at(node))) << node;
      ASSERT_EQ(tree_math::sibling(node, leaves), expected(c.at("sibling").at(node))) << node;
    }
  }
}

}  // namespace
}  // namespace zelto::mls

// Add, Update and Remove applied to the published trees give the published trees after them,
// byte for byte and hash for hash.

#include <gtest/gtest.h>

#include "chat-e2e/mls/framing/proposal.hpp"
#include "chat-e2e/mls/tree/ratchet_tree_extension.hpp"
#include "chat-e2e/mls/wire/wire_value.hpp"
#include "chat-e2e/test_vectors.hpp"

namespace zelto::mls {
namespace {

using test::hex_at;
using test::text_at;
using test::to_hex;

// The published leaves go in as a tree read whole takes them: what is tested here is the tree's
// change, not whether the leaves would pass in a group of their own.
LeafNode as_tree_leaf(const LeafNodeIn& leaf) {
  return decode_value(encode_leaf_node(leaf).value(), read_tree_leaf_node).value();
}

void apply(RatchetTree& tree, const Proposal& proposal, std::uint32_t sender) {
  if (const auto* add = std::get_if<Add>(&proposal.body)) {
    tree.add_leaf(as_tree_leaf(add->key_package.leaf_node));
  } else if (const auto* update = std::get_if<Update>(&proposal.body)) {
    EXPECT_TRUE(tree.update_leaf(sender, as_tree_leaf(update->leaf_node)).ok());
  } else if (const auto* remove = std::get_if<Remove>(&proposal.body)) {
    EXPECT_TRUE(tree.remove_leaf(remove->removed).ok());
  } else {
    ADD_FAILURE() << "a proposal that does not change the tree";
  }
}

TEST(TreeOperations, published_proposals_change_the_tree_as_published) {
  const auto cases = test::testdata_json("mls/tree-operations.json");
  ASSERT_FALSE(cases.empty());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    if (!test::in_suite_profile(cases[i], "tree-operations", i)) continue;
    SCOPED_TRACE(i);
    const auto& c = cases[i];
    RatchetTree tree = decode_ratchet_tree(hex_at(c, "tree_before")).value();
    EXPECT_EQ(to_hex(tree.tree_hash().value()), text_at(c, "tree_hash_before"));
    const Proposal proposal = decode_proposal(hex_at(c, "proposal")).value();
    apply(tree, proposal, c.at("proposal_sender").get<std::uint32_t>());
    EXPECT_EQ(to_hex(encode_ratchet_tree(tree).value()), text_at(c, "tree_after"));
    EXPECT_EQ(to_hex(tree.tree_hash().value()), text_at(c, "tree_hash_after"));
  }
}

}  // namespace
}  // namespace zelto::mls

// The ratchet tree: the published trees read and write back, with their tree hashes and
// resolutions node by node, and validate; each fault of a received tree is refused; the cached
// hashes stay those of the tree as it is through adds, updates and removes.

#include <gtest/gtest.h>

#include <functional>

#include "chat-e2e/mls/tree/parent_hash.hpp"
#include "chat-e2e/mls/tree/ratchet_tree_extension.hpp"
#include "chat-e2e/mls/tree/tree_validation.hpp"
#include "chat-e2e/test_vectors.hpp"
#include "strict_decoding.hpp"

namespace zelto::mls {
namespace {

using crypto::Bytes;
using test::from_hex;
using test::hex_at;
using test::to_hex;

// What validate_ratchet_tree needs besides the suite: the tree, the group its leaves are bound to,
// and the root hash it should have.
struct PublishedTree {
  RatchetTree tree;
  Bytes group_id;
  Bytes tree_hash;
};

std::vector<PublishedTree> read_published_trees() {
  std::vector<PublishedTree> trees;
  const auto cases = test::testdata_json("mls/tree-validation.json");
  for (std::size_t i = 0; i < cases.size(); ++i) {
    // Skipped cases leave no gap, so a position in the returned list is not the case number in the
    // JSON file.
    if (!test::in_suite_profile(cases[i], "tree-validation", i)) continue;
    RatchetTree tree = decode_ratchet_tree(hex_at(cases[i], "tree")).value();
    // Taken before the next line moves the tree away, since root() needs the tree's size. The
    // published hashes are indexed by node, so the entry at the root is the hash of the whole
    // tree.
    const Bytes root_hash = from_hex(cases[i].at("tree_hashes").at(tree.root()).get<std::string>());
    trees.push_back({std::move(tree), hex_at(cases[i], "group_id"), root_hash});
  }
  return trees;
}

TEST(RatchetTree, published_trees_match_node_by_node_and_validate) {
  const auto cases = test::testdata_json("mls/tree-validation.json");
  const CipherSuite& suite = *cipher_suite(1).value();
  for (std::size_t i = 0; i < cases.size(); ++i) {
    if (!test::in_suite_profile(cases[i], "tree-validation", i)) continue;
    SCOPED_TRACE(i);
    const auto& c = cases[i];
    const Bytes encoded = hex_at(c, "tree");
    auto tree = decode_ratchet_tree(encoded);
    ASSERT_TRUE(tree.ok()) << tree.error().text;
    EXPECT_EQ(to_hex(encode_ratchet_tree(tree.value()).value()), to_hex(encoded));
    // Fatal, because the loop below uses the node index to look up the published arrays. The count
    // takes in blank nodes too: a tree of 4 leaves has 7 nodes.
    ASSERT_EQ(tree.value().node_count(), c.at("tree_hashes").size());
    for (std::uint32_t n = 0; n < tree.value().node_count(); ++n) {
      SCOPED_TRACE(n);
      EXPECT_EQ(to_hex(tree.value().tree_hash(n).value()),
                c.at("tree_hashes").at(n).get<std::string>());
      // Compared as vectors, so the order of the nodes in a resolution counts as well as which
      // nodes are in it.
      EXPECT_EQ(tree.value().resolution(n),
                c.at("resolutions").at(n).get<std::vector<std::uint32_t>>());
    }
    // Each filtered direct path leaves out the nodes whose copath child resolves to nothing.
    for (std::uint32_t leaf = 0; leaf < tree.value().leaf_count(); ++leaf) {
      // The two lists run in parallel: copath[k] is the child of path[k] on the side away from the
      // leaf. For leaf 0 in a tree of 4 leaves the path is 1, 3 and the copath 2, 5; if leaf 1
      // (node 2) is blank, node 1 drops out and the filtered path is just 3.
      const auto path = tree.value().direct_path(leaf);
      const auto copath = tree.value().copath(leaf);
      std::vector<std::uint32_t> expected;
      for (std::size_t k = 0; k < path.size(); ++k)
        if (!c.at("resolutions").at(copath[k]).empty()) expected.push_back(path[k]);
      EXPECT_EQ(tree.value().filtered_direct_path(leaf), expected) << "leaf " << leaf;
    }
    const Bytes root_hash =
        from_hex(c.at("tree_hashes").at(tree.value().root()).get<std::string>());
    // Runs the checks that need context from outside the tree: the suite, the group id for leaf
    // signatures, and the root hash the sender claims.
    auto status = validate_ratchet_tree(tree.value(), suite, hex_at(c, "group_id"), root_hash);
    EXPECT_TRUE(status.ok()) << status.error().text;
  }
}

// Read once, so that the skipped cases are logged once.
const std::vector<PublishedTree>& published_trees() {
  // Filled on the first call and kept until the program ends, so references to its trees stay
  // valid across tests. The list is const; a test that changes a tree works on a copy.
  static const std::vector<PublishedTree> trees = read_published_trees();
  return trees;
}

// The largest published tree that has a parent with unmerged leaves, for the faults below.
PublishedTree tree_with_unmerged_leaves() {
  std::optional<PublishedTree> chosen;
  for (const PublishedTree& t : published_trees()) {
    // Parents sit at the odd node indices and leaves at the even ones, so starting at 1 and
    // stepping by 2 visits parents only. A blank parent gives a null pointer.
    for (std::uint32_t n = 1; n < t.tree.node_count(); n += 2) {
      const ParentNode* p = t.tree.parent(n);
      if (p && !p->unmerged_leaves.empty() &&
          (!chosen || t.tree.node_count() > chosen->tree.node_count())) {
        // The comparison above is strict, so among trees of equal size the first one is kept.
        chosen = t;
      }
    }
  }
  // ASSERT_TRUE returns without a value and cannot be used in a function that returns one.
  EXPECT_TRUE(chosen.has_value());
  return *chosen;
}

// Gives the node index of the lowest non-blank parent that satisfies the condition. When there is
// none, the test is marked as failed and index 1 is returned, so the caller still runs on.
std::uint32_t first_parent_where(const RatchetTree& tree,
                                 const std::function<bool(const ParentNode&)>& wanted) {
  for (std::uint32_t n = 1; n < tree.node_count(); n += 2) {
    if (tree.parent(n) && wanted(*tree.parent(n))) return n;
  }
  ADD_FAILURE() << "no such parent";
  return 1;
}

// Gives a leaf index, not a node index: leaf l is node 2 * l. Blank leaves are passed over, and
// finding none records a failure and returns 0.
std::uint32_t first_leaf_where(const RatchetTree& tree,
                               const std::function<bool(const LeafNode&)>& wanted) {
  for (std::uint32_t l = 0; l < tree.leaf_count(); ++l) {
    if (tree.leaf(l) && wanted(*tree.leaf(l))) return l;
  }
  ADD_FAILURE() << "no such leaf";
  return 0;
}

TEST(RatchetTree, refuses_each_fault_of_a_received_tree) {
  const PublishedTree good = tree_with_unmerged_leaves();
  const CipherSuite& suite = *cipher_suite(1).value();
  // The unchanged tree has to pass first; otherwise the refusals below could come from something
  // other than the change made.
  ASSERT_TRUE(validate_ratchet_tree(good.tree, suite, good.group_id, good.tree_hash).ok());
  const auto any_parent = [](const ParentNode&) { return true; };
  const auto with_unmerged = [](const ParentNode& p) { return !p.unmerged_leaves.empty(); };
  // Leaves from an update or a commit have the group id in what they sign; leaves from a key
  // package do not.
  const auto bound_leaf = [](const LeafNode& l) { return l.source != LeafNodeSource::key_package; };
  struct Case {
    const char* name;
    std::function<void(RatchetTree&)> change;
    bool other_group = false;
  };
  const Case cases[] = {
      {"a parent hash changed",
       [&](RatchetTree& t) {
         // The changes on nodes follow one pattern: copy the node, alter the copy, and put it back
         // with set_parent or set_leaf. The index is found again for the write, and it is the same
         // one since the tree has not changed in between.
         ParentNode p = *t.parent(first_parent_where(t, any_parent));
         p.parent_hash.back() ^= 1;
         t.set_parent(first_parent_where(t, any_parent), p);
       }},
      {"a parent key changed",
       [&](RatchetTree& t) {
         const std::uint32_t n = first_parent_where(t, any_parent);
         ParentNode p = *t.parent(n);
         // A parent's public key goes into the parent hash stored further down the tree, so
         // changing it breaks that link although the key still has its right length.
         p.encryption_key[0] ^= 1;
         t.set_parent(n, p);
       }},
      {"an unmerged leaf dropped",
       [&](RatchetTree& t) {
         const std::uint32_t n = first_parent_where(t, with_unmerged);
         ParentNode p = *t.parent(n);
         // The with_unmerged condition guarantees that there is an entry to remove.
         p.unmerged_leaves.pop_back();
         t.set_parent(n, p);
       }},
      {"an unmerged leaf outside the node",
       [&](RatchetTree& t) {
         const std::uint32_t n = first_parent_where(t, with_unmerged);
         ParentNode p = *t.parent(n);
         // Leaf 0 when the node does not cover it, otherwise the last leaf. In a tree of 8 leaves,
         // node 3 covers leaves 0 to 3 and so is given leaf 7.
         p.unmerged_leaves.push_back(t.covers(n, 0) ? t.leaf_count() - 1 : 0);
         t.set_parent(n, p);
       }},
      {"a leaf signature broken",
       [](RatchetTree& t) {
         LeafNode leaf = *t.leaf(0);
         leaf.signature[0] ^= 1;
         t.set_leaf(0, leaf);
       }},
      {"a leaf moved to another group", [](RatchetTree&) {}, true},
      {"an encryption key twice",
       [](RatchetTree& t) {
         const std::uint32_t n = 1;
         // Node 1 is the parent of leaves 0 and 1. It may be blank in the chosen tree, in which
         // case a new parent is put there just to carry the repeated key.
         ParentNode p = t.parent(n) ? *t.parent(n) : ParentNode{};
         p.encryption_key = t.leaf(0)->encryption_key;
         t.set_parent(n, p);
       }},
      {"a signature key twice",
       [&](RatchetTree& t) {
         const std::uint32_t l =
             first_leaf_where(t, [&](const LeafNode& leaf) { return &leaf != t.leaf(0); });
         LeafNode leaf = *t.leaf(l);
         leaf.signature_key = t.leaf(0)->signature_key;
         t.set_leaf(l, leaf);
       }},
  };
  // A leaf bound to the group must be there for the group case to mean anything.
  first_leaf_where(good.tree, bound_leaf);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new copy for each case, so that faults do not add up from one case to the next.
    RatchetTree changed = good.tree;
    c.change(changed);
    // For the group case the tree stays as it was and only the id given to the validator differs,
    // so the leaves signed for the real group must fail.
    const Bytes group = c.other_group ? Bytes{'x'} : good.group_id;
    // The hash the tree now has, so that the fault itself is what is refused.
    auto status = validate_ratchet_tree(changed, suite, group, changed.tree_hash().value());
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.error().code, ErrorCode::tree_invalid) << status.error().text;
  }
  // The opposite situation: the tree is good and the expected hash is off by one bit. The cases
  // above pass the changed tree's own hash and so never exercise this comparison.
  Bytes other_hash = good.tree_hash;
  other_hash[0] ^= 1;
  EXPECT_EQ(validate_ratchet_tree(good.tree, suite, good.group_id, other_hash).error().code,
            ErrorCode::tree_invalid);
}

TEST(RatchetTree, refuses_malformed_tree_encodings) {
  // A real leaf in wire form, so that the cases below fail because of where a node stands and not
  // because the leaf cannot be read.
  const Bytes leaf_node = encode_leaf_node(*published_trees().at(0).tree.leaf(0)).value();
  // Builds a tree encoding from words, one for each node from left to right, so even positions are
  // leaf places and odd ones are parent places.
  auto tree_of = [&](const std::vector<const char*>& entries) {
    WireWriter writer;
    writer.vector_of([&](WireWriter& nodes) {
      for (std::string_view e : entries) {
        // A node is optional on the wire: 0 stands for a blank one, and 1 is followed by the node
        // type, 1 for a leaf or 2 for a parent. The parent written below has a one-byte key, an
        // empty parent hash and no unmerged leaves.
        if (e == "blank") nodes.u8(0);
        if (e == "leaf") {
          nodes.u8(1);
          nodes.u8(1);
          nodes.fixed(leaf_node);
        }
        if (e == "parent")
          nodes.fixed(
              from_hex("0102"
                       "0100"
                       "00"
                       "00"));
      }
    });
    return writer.bytes();
  };
  struct Case {
    const char* name;
    std::vector<const char*> entries;
    ErrorCode code;
  };
  const Case cases[] = {
      {"no nodes", {}, ErrorCode::tree_invalid},
      {"a blank node last", {"leaf", "blank", "blank"}, ErrorCode::tree_invalid},
      {"a parent at a leaf's place", {"leaf", "blank", "parent"}, ErrorCode::tree_invalid},
      {"a leaf at a parent's place", {"leaf", "leaf", "leaf"}, ErrorCode::tree_invalid},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto tree = decode_ratchet_tree(tree_of(c.entries));
    ASSERT_FALSE(tree.ok());
    EXPECT_EQ(tree.error().code, c.code);
  }
  // Three leaves fill a tree of four.
  auto padded = decode_ratchet_tree(tree_of({"leaf", "blank", "leaf", "blank", "leaf"}));
  ASSERT_TRUE(padded.ok());
  EXPECT_EQ(padded.value().leaf_count(), 4u);

  test_support::expect_strict(encode_ratchet_tree(published_trees().at(1).tree).value(),
                              decode_ratchet_tree, encode_ratchet_tree);
}

TEST(RatchetTree, no_flipped_bit_of_a_published_tree_passes_validation) {
  // Signatures cover the leaves and parent hashes the parents, so a tree that still reads after
  // a flip must still be refused, even against its own new hash.
  const PublishedTree& published = published_trees().at(1);
  const CipherSuite& suite = *cipher_suite(1).value();
  const Bytes encoded = encode_ratchet_tree(published.tree).value();
  for (std::size_t bit = 0; bit < 8 * encoded.size(); ++bit) {
    Bytes flipped = encoded;
    // Bits are counted from the lowest one in each byte: bit 10 flips the value 4 in byte 1.
    flipped[bit / 8] ^= static_cast<std::uint8_t>(1u << (bit % 8));
    auto tree = decode_ratchet_tree(flipped);
    // A flip that the decoder already refuses needs no further check here.
    if (!tree.ok()) continue;
    EXPECT_FALSE(validate_ratchet_tree(tree.value(), suite, published.group_id,
                                       tree.value().tree_hash().value())
                     .ok())
        << "bit " << bit;
  }
}

// A hash from the tree's cache against one computed afresh from its wire form.
void expect_fresh_hash(const RatchetTree& tree) {
  // Writing the tree out and reading it back leaves the cached hashes behind, so the new tree has
  // to compute its own. If a change to the tree failed to drop a cached hash on the way to the
  // root, the two would differ.
  const RatchetTree fresh = decode_ratchet_tree(encode_ratchet_tree(tree).value()).value();
  EXPECT_EQ(to_hex(tree.tree_hash().value()), to_hex(fresh.tree_hash().value()));
}

TEST(RatchetTree, adds_updates_and_removes_keep_shape_and_hashes_right) {
  PublishedTree published = tree_with_unmerged_leaves();
  RatchetTree& tree = published.tree;
  // Without hashes in the cache before the changes, a stale one could not show up later.
  ASSERT_TRUE(tree.tree_hash().ok());  // fill the cache
  LeafNode newcomer = *tree.leaf(0);
  // The changed key no longer matches the copied signature. That does not matter here, as this
  // test only looks at shape and hashes and never validates the tree.
  newcomer.encryption_key[0] ^= 0x55;

  // Removing the last leaf halves the tree once the right half holds nobody.
  const std::uint32_t leaves = tree.leaf_count();
  // Uses the count taken before the loop, because the tree can shrink while it runs. An index past
  // the new end must then read as blank.
  for (std::uint32_t l = leaves / 2; l < leaves; ++l) {
    if (tree.leaf(l)) {
      ASSERT_TRUE(tree.remove_leaf(l).ok());
    }
    expect_fresh_hash(tree);
  }
  // At most half, not exactly half: blank places at the end of the left half can let the tree
  // shrink further.
  EXPECT_LE(tree.leaf_count(), leaves / 2);

  // A new leaf goes into the leftmost blank place, unmerged at each non-blank parent above.
  std::uint32_t blank = 0;
  while (blank < tree.leaf_count() && tree.leaf(blank)) ++blank;
  // If the scan found no blank place, blank equals the leaf count, which is also the index a grown
  // tree gives to the new leaf.
  const std::uint32_t added = tree.add_leaf(newcomer);
  EXPECT_EQ(added, blank);
  for (std::uint32_t node : tree.direct_path(added)) {
    // Blank parents keep no list of unmerged leaves, so there is nothing to look at for them.
    if (const ParentNode* p = tree.parent(node)) {
      EXPECT_EQ(p->unmerged_leaves.back(), added);
    }
  }
  expect_fresh_hash(tree);
  // Once every place is taken, the next leaf doubles the tree.
  const std::uint32_t width = tree.leaf_count();
  for (std::uint32_t l = 0; l < width; ++l) {
    if (!tree.leaf(l)) {
      // Going from left to right, l is the leftmost blank place at this point, and so it is the
      // index add_leaf has to return.
      EXPECT_EQ(tree.add_leaf(newcomer), l);
    }
  }
  EXPECT_EQ(tree.leaf_count(), width);
  // With a width of 4, the new leaf gets index 4, the first place of the new right half, and the
  // tree then has 8 leaves.
  EXPECT_EQ(tree.add_leaf(newcomer), width);
  EXPECT_EQ(tree.leaf_count(), 2 * width);
  expect_fresh_hash(tree);

  ASSERT_TRUE(tree.update_leaf(0, newcomer).ok());
  // An update gives the leaf a new key, so the parents above it are blanked: their secrets were
  // known to the holder of the old leaf.
  for (std::uint32_t node : tree.direct_path(0)) EXPECT_EQ(tree.node(node), nullptr);
  expect_fresh_hash(tree);
}

TEST(RatchetTree, refuses_to_update_or_remove_a_leaf_that_is_no_member) {
  PublishedTree published = tree_with_unmerged_leaves();
  const std::uint32_t blank = 1;
  ASSERT_TRUE(published.tree.remove_leaf(blank).ok());
  // With only two leaves, removing leaf 1 would shrink the tree, and the index would be past the
  // end instead of a blank place inside it.
  ASSERT_GT(published.tree.leaf_count(), 2u);
  const LeafNode leaf = *published.tree.leaf(0);
  const std::pair<const char*, std::uint32_t> cases[] = {
      {"a blank leaf", blank},
      {"past the last leaf", published.tree.leaf_count()},
      // Twice this index wraps to node 0 in 32 bits.
      {"an index that wraps onto leaf 0", 0x80000000u},
      {"the largest index", 0xffffffffu},
  };
  for (const auto& [name, index] : cases) {
    SCOPED_TRACE(name);
    // Each index starts from its own copy, which is compared with the original at the end: a
    // refused call must leave the tree as it was.
    RatchetTree tree = published.tree;
    EXPECT_EQ(tree.remove_leaf(index).error().code, ErrorCode::tree_invalid);
    EXPECT_EQ(tree.update_leaf(index, leaf).error().code, ErrorCode::tree_invalid);
    EXPECT_EQ(tree, published.tree);
  }
}

}  // namespace
}  // namespace zelto::mls

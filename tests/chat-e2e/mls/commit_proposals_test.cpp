// What a commit's proposals may be, checked on a real group's tree: pre-shared key and ReInit
// proposals refused with their own errors whether inline or named from the cache, a reference to
// no cached proposal, and the combinations a commit may not hold.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chat-e2e/mls/group/commit_proposals.hpp"
#include "chat-e2e/mls/group/group.hpp"
#include "chat-e2e/mls/group_member.hpp"
#include "chat-e2e/mls/tree/leaf_node.hpp"

namespace zelto::mls {
namespace {

using crypto::Bytes;
using test::now;

// Builds a two-member group, Alice at leaf 0 and Bob at leaf 1, and passes lists of proposals
// through two steps. resolve_proposals turns inline proposals and cache references into one list
// with senders, and apply_proposals checks that list while changing a copy of the group's tree.
// Either step may refuse, so the table compares just the error code. The references are short
// made-up byte strings that serve as cache keys, not real proposal hashes.
const Bytes psk_ref{1, 1, 1};
const Bytes reinit_ref{2, 2, 2};
const Bytes update_ref{3, 3, 3};
const Bytes same_key_ref{5, 5, 5};
const Bytes alices_key_ref{6, 6, 6};
const Bytes alices_signature_key_ref{7, 7, 7};

// The parameter is a cipher suite number, and the whole test runs once for each.
class CommitProposalsInSuite : public testing::TestWithParam<std::uint16_t> {};

TEST_P(CommitProposalsInSuite, refuses_what_a_commit_here_may_not_hold) {
  const CipherSuite& suite = *cipher_suite(GetParam()).value();
  // The fixed seed makes the generated keys the same on each run.
  base::SeededRandom random{crypto::label_bytes("commit proposals")};
  const Bytes group_id{'g'};
  test::KeyPackageOwner alice(suite, "alice", random), bob(suite, "bob", random);
  Group group =
      Group::create(suite, group_id, alice.key_package, alice.signature_key, random).value();
  // The commit stays pending until it is merged, so the tree is read only after the merge, when
  // Bob's leaf is in it.
  ASSERT_TRUE(group.commit_adds({bob.key_package.key_package}, now, random).ok());
  ASSERT_TRUE(group.merge_pending_commit().ok());
  const RatchetTree& tree = group.tree();

  const Proposal psk{PreSharedKey{PreSharedKeyID{PskType::external, {7}, {}, {}, 0, {9}}}};
  const Proposal reinit{ReInit{group_id, 1, GetParam(), {}}};
  // Bob's leaf as an Update of his place in the group, with a fresh encryption key or other keys.
  const auto updated_leaf = [&](const LeafNode& from, const Bytes& encryption_key) {
    LeafNode leaf = from;
    leaf.encryption_key = encryption_key;
    leaf.source = LeafNodeSource::update;
    leaf.lifetime = {};
    // Signed after the other fields are set, because the signature covers them. The binding names
    // the group and leaf index 1, so this leaf is valid only in Bob's place.
    leaf =
        sign_leaf_node(leaf, bob.signature_key.private_key, LeafNodeBinding{group_id, 1}).value();
    return Proposal{Update{leaf}};
  };
  const Bytes fresh_key = suite.hpke().kem().generate_key_pair(random).value().public_key;
  const Proposal update = updated_leaf(*tree.leaf(1), fresh_key);
  const Proposal same_key = updated_leaf(*tree.leaf(1), tree.leaf(1)->encryption_key);
  const Proposal alices_key = updated_leaf(*tree.leaf(1), tree.leaf(0)->encryption_key);
  LeafNode with_alices_signature_key = *tree.leaf(1);
  with_alices_signature_key.signature_key = tree.leaf(0)->signature_key;
  const Proposal alices_signature_key = updated_leaf(with_alices_signature_key, fresh_key);
  // Each entry's second field is the sender's leaf index, here Bob's. The order counts too: the
  // check on &cache[2] below expects the plain Update third.
  const ProposalCache cache{{psk_ref, 1, psk, {}},
                            {reinit_ref, 1, reinit, {}},
                            {update_ref, 1, update, {}},
                            {same_key_ref, 1, same_key, {}},
                            {alices_key_ref, 1, alices_key, {}},
                            {alices_signature_key_ref, 1, alices_signature_key, {}}};
  const struct {
    const char* name;
    std::vector<ProposalOrRef> items;
    // The committer's leaf index. With 1, update_ref becomes Bob's own Update and is refused; the
    // same reference with committer 0 is applied at the end of the test.
    std::uint32_t committer;
    ErrorCode expected;
  } cases[] = {
      {"pre-shared key inline", {{psk}}, 0, ErrorCode::psk_not_supported},
      {"pre-shared key by reference", {{psk_ref}}, 0, ErrorCode::psk_not_supported},
      {"ReInit inline", {{reinit}}, 0, ErrorCode::reinit_not_supported},
      {"ReInit by reference", {{reinit_ref}}, 0, ErrorCode::reinit_not_supported},
      {"a reference to no cached proposal", {{Bytes{4, 4, 4}}}, 0, ErrorCode::invalid_proposal},
      {"GroupContextExtensions inline",
       {{Proposal{GroupContextExtensions{}}}},
       0,
       ErrorCode::invalid_proposal},
      {"the committer's own Update", {{update_ref}}, 1, ErrorCode::invalid_commit},
      {"an Update and a Remove of one leaf",
       {{update_ref}, {Proposal{Remove{1}}}},
       0,
       ErrorCode::invalid_commit},
      {"a Remove of a leaf with no member", {{Proposal{Remove{5}}}}, 0, ErrorCode::unknown_member},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh copy for each case, so changes made before a refusal can't reach the next case or
    // the group.
    RatchetTree changed = tree;
    auto resolved = resolve_proposals(c.items, c.committer, cache);
    // A refusal while resolving ends the case before the tree is touched; otherwise the error
    // comes from applying.
    const Error error =
        resolved.ok()
            ? apply_proposals(changed, suite, group_id, c.committer, resolved.value(), now).error()
            : resolved.error();
    EXPECT_EQ(error.code, c.expected) << error.text;
  }

  // The cached Update is of the leaf it was made for, so a commit by another member applies it.
  auto resolved = resolve_proposals({{update_ref}}, 0, cache);
  ASSERT_TRUE(resolved.ok()) << resolved.error().text;
  EXPECT_EQ(resolved.value()[0].sender, 1u);
  // The resolved item points into the cache instead of holding a copy, so the cache has to outlive
  // it.
  EXPECT_EQ(resolved.value()[0].cached, &cache[2]);
  RatchetTree changed = tree;
  auto applied = apply_proposals(changed, suite, group_id, 0, resolved.value(), now);
  ASSERT_TRUE(applied.ok()) << applied.error().text;
  EXPECT_EQ(applied.value().updated, (std::vector<std::uint32_t>{1}));
  // MLS requires an update path in a commit that holds an Update, so that the path secrets are
  // replaced along with the leaf.
  EXPECT_TRUE(applied.value().path_required);
  // Bob's leaf in the copy now holds the new key, which shows that the Update landed at its
  // sender's index and not at the committer's.
  EXPECT_EQ(changed.leaf(1)->encryption_key, fresh_key);
}

// Both numbers must be suites that cipher_suite() knows, since the test takes its value without
// checking.
INSTANTIATE_TEST_SUITE_P(Suites, CommitProposalsInSuite, testing::Values(1, 16));

}  // namespace
}  // namespace zelto::mls

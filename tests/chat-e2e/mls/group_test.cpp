// Groups of our own members in either suite: one creates, adds two who join from the Welcome,
// they message each other, one is removed and the others follow into the same epoch while the
// removed one reads nothing more; and the refusals, each of which leaves the group as it was.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chat-e2e/mls/group.hpp"
#include "chat-e2e/mls/welcome_join.hpp"

namespace zelto::mls {
namespace {

using crypto::Bytes;

constexpr Lifetime lifetime{1000, 2000};
constexpr std::uint64_t now = 1500;
const Bytes group_id{'z', 'e', 'l', 't', 'o'};

Bytes text(std::string_view s) { return Bytes(s.begin(), s.end()); }

struct Member {
  Member(const CipherSuite& suite, std::string_view name, crypto::RandomSource& random)
      : signature_key(generate_signature_key_pair(random).value()),
        key_package(
            make_key_package(suite, {text(name)}, signature_key, lifetime, random).value()) {}
  SignatureKeyPair signature_key;
  NewKeyPackage key_package;
  std::optional<Group> group;
};

Group join(const Welcome& welcome, const Member& member) {
  auto staged = StagedWelcome::stage(welcome, member.key_package, member.signature_key);
  EXPECT_TRUE(staged.ok()) << staged.error().text;
  return std::move(staged).value().join();
}

// Takes a commit another member made and merges it.
void follow(Group& group, const MLSMessage& commit) {
  auto staged = group.stage_commit(commit, now);
  ASSERT_TRUE(staged.ok()) << staged.error().text;
  ASSERT_TRUE(group.merge_staged_commit(std::move(staged).value()).ok());
}

void expect_same_epoch(const Group& a, const Group& b) {
  EXPECT_EQ(a.epoch(), b.epoch());
  EXPECT_EQ(a.context(), b.context());
  EXPECT_EQ(a.epoch_authenticator(), b.epoch_authenticator());
  EXPECT_EQ(a.tree(), b.tree());
}

void expect_reads(Group& sender, Group& receiver, std::string_view data) {
  crypto::SeededRandom random{crypto::label_bytes(data)};
  auto message = sender.encrypt(text(data), text("ad"), random);
  ASSERT_TRUE(message.ok()) << message.error().text;
  auto received = receiver.decrypt(message.value());
  ASSERT_TRUE(received.ok()) << received.error().text;
  EXPECT_EQ(received.value().data, text(data));
  EXPECT_EQ(received.value().authenticated_data, text("ad"));
  EXPECT_EQ(received.value().sender, sender.own_leaf());
}

// Alice's group of three at epoch 1: Bob and Carol joined from her Welcome.
struct GroupOfThree {
  explicit GroupOfThree(std::uint16_t suite_id)
      : suite(*cipher_suite(suite_id).value()),
        random(crypto::label_bytes("group test " + std::to_string(suite_id))),
        alice(suite, "alice", random),
        bob(suite, "bob", random),
        carol(suite, "carol", random) {
    alice.group = Group::create(suite, group_id, alice.key_package, alice.signature_key, random)
                      .value();
    auto pending = alice.group->commit_adds(
        {bob.key_package.key_package, carol.key_package.key_package}, now, random);
    EXPECT_TRUE(pending.ok()) << pending.error().text;
    welcome = *pending.value()->welcome;
    EXPECT_TRUE(alice.group->merge_pending_commit().ok());
    bob.group = join(welcome, bob);
    carol.group = join(welcome, carol);
  }
  const CipherSuite& suite;
  crypto::SeededRandom random;
  Member alice, bob, carol;
  Welcome welcome;
};

class GroupInSuite : public testing::TestWithParam<std::uint16_t> {};

TEST_P(GroupInSuite, members_join_message_and_follow_a_removal) {
  GroupOfThree g(GetParam());
  Group& alice = *g.alice.group;
  Group& bob = *g.bob.group;
  Group& carol = *g.carol.group;
  EXPECT_EQ(alice.epoch(), 1u);
  EXPECT_EQ(alice.members(), (std::vector<std::uint32_t>{0, 1, 2}));
  expect_same_epoch(alice, bob);
  expect_same_epoch(alice, carol);
  EXPECT_EQ(alice.export_secret("e", {}, 32).value(), carol.export_secret("e", {}, 32).value());

  expect_reads(alice, bob, "hello bob");
  expect_reads(alice, carol, "hello carol");
  expect_reads(bob, alice, "hi alice");
  expect_reads(carol, bob, "hi bob");

  // Bob removes Carol; Alice follows, Carol is shown her removal.
  auto pending = bob.commit_removes({carol.own_leaf()}, g.random);
  ASSERT_TRUE(pending.ok()) << pending.error().text;
  const MLSMessage commit = pending.value()->commit;
  EXPECT_FALSE(pending.value()->welcome);
  ASSERT_TRUE(bob.merge_pending_commit().ok());
  follow(alice, commit);
  expect_same_epoch(alice, bob);
  EXPECT_EQ(alice.epoch(), 2u);
  EXPECT_EQ(alice.members(), (std::vector<std::uint32_t>{0, 1}));

  auto removal = carol.stage_commit(commit, now);
  ASSERT_TRUE(removal.ok()) << removal.error().text;
  EXPECT_TRUE(removal.value().removes_us);
  EXPECT_EQ(removal.value().removed, (std::vector<std::uint32_t>{2}));
  // What Carol sends before she takes in her removal is no member's message any more.
  auto late = carol.encrypt(text("still here?"), {}, g.random);
  ASSERT_TRUE(late.ok());
  EXPECT_EQ(alice.decrypt(late.value()).error().code, ErrorCode::unknown_member);
  ASSERT_TRUE(carol.merge_staged_commit(std::move(removal).value()).ok());
  EXPECT_TRUE(carol.removed());

  expect_reads(alice, bob, "after carol");
  expect_reads(bob, alice, "after carol too");
  auto unreadable = alice.encrypt(text("not for carol"), {}, g.random);
  ASSERT_TRUE(unreadable.ok());
  EXPECT_EQ(carol.decrypt(unreadable.value()).error().code, ErrorCode::wrong_epoch);
  EXPECT_EQ(carol.encrypt(text("x"), {}, g.random).error().code, ErrorCode::unknown_member);
}

TEST_P(GroupInSuite, a_message_of_the_epoch_before_still_reads_once) {
  GroupOfThree g(GetParam());
  Group& alice = *g.alice.group;
  Group& bob = *g.bob.group;
  auto before = bob.encrypt(text("sent in epoch 1"), {}, g.random);
  ASSERT_TRUE(before.ok());
  auto pending = alice.commit_adds({Member(g.suite, "dave", g.random).key_package.key_package},
                                   now, g.random);
  ASSERT_TRUE(pending.ok()) << pending.error().text;
  ASSERT_TRUE(alice.merge_pending_commit().ok());
  auto read = alice.decrypt(before.value());
  ASSERT_TRUE(read.ok()) << read.error().text;
  EXPECT_EQ(read.value().epoch, 1u);
  EXPECT_EQ(alice.decrypt(before.value()).error().code, ErrorCode::generation_used);
}

INSTANTIATE_TEST_SUITE_P(Suites, GroupInSuite, testing::Values(1, 16));

}  // namespace
}  // namespace zelto::mls

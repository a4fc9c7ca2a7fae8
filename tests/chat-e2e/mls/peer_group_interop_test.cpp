// Our group layer and the independent MLS member in one group, in suite 1: it adds our member,
// who joins from its Welcome; our member adds it and others, commits Adds and a Remove, and it
// follows every epoch; application messages read both ways. Epochs agree when the epoch
// authenticator, the epoch and the members' identities do.

#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "chat-e2e/mls/group.hpp"
#include "chat-e2e/mls/mls_peer.hpp"
#include "chat-e2e/mls/welcome_join.hpp"
#include "chat-e2e/test_vectors.hpp"

namespace zelto::mls {
namespace {

using crypto::Bytes;
using nlohmann::json;
using test::from_hex;
using test::to_hex;

const CipherSuite& suite_1() { return *cipher_suite(1).value(); }

std::uint64_t now() { return static_cast<std::uint64_t>(std::time(nullptr)); }

Bytes text(std::string_view s) { return Bytes(s.begin(), s.end()); }

std::string hex_of(const MLSMessage& message) {
  return to_hex(encode_mls_message(message).value());
}

MLSMessage message_of(const json& hex) {
  auto message = decode_mls_message(from_hex(hex.get<std::string>()));
  EXPECT_TRUE(message.ok()) << message.error().text;
  return std::move(message).value();
}

// A member of theirs in a driver of its own, in a group the test names "g".
struct TheirMember {
  explicit TheirMember(std::string_view name) : identity(to_hex(text(name))) {}
  json call(json request) {
    request["group"] = "g";
    return peer.call(request);
  }
  json state() { return call({{"op", "state"}}); }
  std::string identity;
  test::MlsPeer peer;
};

// Our member: its key package and, once it has one, its group.
struct OurMember {
  OurMember(std::string_view name, crypto::RandomSource& random)
      : signature_key(generate_signature_key_pair(random).value()),
        key_package(make_key_package(suite_1(), {text(name)}, signature_key,
                                     {now() - 3600, now() + 7 * 24 * 3600}, random)
                        .value()),
        identity(to_hex(text(name))) {}
  SignatureKeyPair signature_key;
  NewKeyPackage key_package;
  std::string identity;
  std::optional<Group> group;
};

void expect_agree(const Group& ours, TheirMember& theirs) {
  const json state = theirs.state();
  EXPECT_EQ(state.at("epoch"), ours.epoch());
  EXPECT_EQ(state.at("epoch_authenticator"), to_hex(ours.epoch_authenticator()));
  std::vector<std::uint32_t> leaves;
  for (const json& member : state.at("members")) {
    const std::uint32_t leaf = member.at("leaf");
    leaves.push_back(leaf);
    const LeafNode* node = ours.tree().leaf(leaf);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(member.at("identity"), to_hex(node->credential.identity));
  }
  EXPECT_EQ(leaves, ours.members());
}

void expect_we_read(Group& ours, TheirMember& theirs, const std::string& data) {
  const json sent = theirs.call({{"op", "encrypt"}, {"plaintext", to_hex(text(data))}});
  auto received = ours.decrypt(message_of(sent.at("message")));
  ASSERT_TRUE(received.ok()) << received.error().text;
  EXPECT_EQ(received.value().data, text(data));
}

void expect_they_read(Group& ours, TheirMember& theirs, const std::string& data,
                      crypto::RandomSource& random) {
  auto message = ours.encrypt(text(data), {}, random);
  ASSERT_TRUE(message.ok()) << message.error().text;
  const json read = theirs.call({{"op", "decrypt"}, {"message", hex_of(message.value())}});
  EXPECT_EQ(read.at("plaintext"), to_hex(text(data)));
}

TEST(PeerGroupInterop, they_add_our_member_who_joins_and_messages_both_ways) {
  crypto::SystemRandom random;
  OurMember bob("bob", random);
  TheirMember alice("alice");
  alice.call({{"op", "create_group"}, {"group_id", "0a0b0c"}, {"identity", alice.identity}});
  const json added =
      alice.call({{"op", "add"}, {"key_packages", {hex_of({bob.key_package.key_package})}}});

  const MLSMessage welcome = message_of(added.at("welcome"));
  auto staged =
      StagedWelcome::stage(std::get<Welcome>(welcome.body), bob.key_package, bob.signature_key);
  ASSERT_TRUE(staged.ok()) << staged.error().text;
  EXPECT_EQ(staged.value().suite().id(), 1);
  EXPECT_EQ(staged.value().members(), (std::vector<std::uint32_t>{0, 1}));
  EXPECT_EQ(staged.value().own_leaf(), 1u);
  Group group = std::move(staged).value().join();
  expect_agree(group, alice);

  expect_we_read(group, alice, "hello from theirs");
  expect_they_read(group, alice, "hello from ours", random);
  expect_we_read(group, alice, "and again");
}

// Their commits, public and private, each followed by our member into the epoch they reach.
TEST(PeerGroupInterop, our_member_follows_their_commits_in_either_form) {
  crypto::SystemRandom random;
  OurMember bob("bob", random);
  TheirMember alice("alice");
  TheirMember carol("carol");
  alice.call({{"op", "create_group"}, {"group_id", "0a0b0d"}, {"identity", alice.identity}});
  const json carol_key_package =
      carol.peer.call({{"op", "key_package"}, {"identity", carol.identity}}).at("key_package");
  const json added =
      alice.call({{"op", "add"},
                  {"key_packages", {hex_of({bob.key_package.key_package}), carol_key_package}}});
  carol.call(
      {{"op", "join"}, {"welcome", added.at("welcome")}, {"key_package", carol_key_package}});
  const MLSMessage welcome = message_of(added.at("welcome"));
  Group group =
      StagedWelcome::stage(std::get<Welcome>(welcome.body), bob.key_package, bob.signature_key)
          .value()
          .join();
  expect_agree(group, alice);

  const auto follow = [&](const json& request) -> StagedCommit {
    const json made = alice.call(request);
    auto staged = group.stage_commit(message_of(made.at("commit")), now());
    EXPECT_TRUE(staged.ok()) << staged.error().text;
    StagedCommit result = staged.value();
    EXPECT_TRUE(group.merge_staged_commit(std::move(staged).value()).ok());
    return result;
  };
  const struct {
    const char* name;
    json request;
  } commits[] = {
      {"private update", {{"op", "update"}, {"private", true}}},
      {"public update", {{"op", "update"}}},
      {"private removal of carol", {{"op", "remove"}, {"leaf", 2}, {"private", true}}},
  };
  for (const auto& c : commits) {
    SCOPED_TRACE(c.name);
    const StagedCommit staged = follow(c.request);
    EXPECT_EQ(staged.committer, 0u);
    expect_agree(group, alice);
    expect_we_read(group, alice, std::string("after ") + c.name);
    expect_they_read(group, alice, std::string("to alice after ") + c.name, random);
  }
  EXPECT_EQ(group.members(), (std::vector<std::uint32_t>{0, 1}));

  const StagedCommit removal = follow({{"op", "remove"}, {"leaf", 1}});
  EXPECT_TRUE(removal.removes_us);
  EXPECT_TRUE(group.removed());
}

TEST(PeerGroupInterop, our_member_adds_and_removes_and_they_follow_every_epoch) {
  crypto::SystemRandom random;
  OurMember alice("alice", random);
  TheirMember bob("bob");
  TheirMember carol("carol");
  Group group =
      Group::create(suite_1(), from_hex("0d0e0f"), alice.key_package, alice.signature_key, random)
          .value();

  // Each of theirs joins by its key package; those already in take in the commit.
  const auto add = [&](TheirMember& joiner, std::vector<TheirMember*> members) {
    const json key_package =
        joiner.peer.call({{"op", "key_package"}, {"identity", joiner.identity}}).at("key_package");
    const MLSMessage message = message_of(key_package);
    auto pending = group.commit_adds({std::get<KeyPackage>(message.body)}, now(), random);
    ASSERT_TRUE(pending.ok()) << pending.error().text;
    const std::string commit = hex_of(pending.value()->commit);
    const std::string welcome = hex_of({*pending.value()->welcome});
    ASSERT_TRUE(group.merge_pending_commit().ok());
    for (TheirMember* member : members) {
      const json processed = member->call({{"op", "process"}, {"message", commit}});
      EXPECT_EQ(processed.at("epoch"), group.epoch());
    }
    joiner.call({{"op", "join"}, {"welcome", welcome}, {"key_package", key_package}});
  };
  add(bob, {});
  expect_agree(group, bob);
  add(carol, {&bob});
  expect_agree(group, bob);
  expect_agree(group, carol);
  expect_they_read(group, carol, "to carol", random);
  expect_we_read(group, bob, "from bob");

  auto pending = group.commit_removes({1}, random);
  ASSERT_TRUE(pending.ok()) << pending.error().text;
  const std::string commit = hex_of(pending.value()->commit);
  ASSERT_TRUE(group.merge_pending_commit().ok());
  EXPECT_EQ(carol.call({{"op", "process"}, {"message", commit}}).at("epoch"), group.epoch());
  const json removed = bob.call({{"op", "process"}, {"message", commit}});
  EXPECT_EQ(removed.at("removed_from_group"), true);
  expect_agree(group, carol);
  expect_they_read(group, carol, "bob is gone", random);
  expect_we_read(group, carol, "so he is");
}

}  // namespace
}  // namespace zelto::mls

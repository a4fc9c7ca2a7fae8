// The independent MLS member against itself through its driver: members in separate processes
// create, join, message, update and remove, and agree on every epoch; requests it cannot carry out
// are answered with an error and leave the driver and its group as they were.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chat-e2e/mls/mls_peer.hpp"
#include "chat-e2e/test_vectors.hpp"

namespace zelto::mls {
namespace {

using nlohmann::json;
using test::MlsPeer;

const std::string group_id = "7a656c746f2d67726f7570";  // "zelto-group"

// One member in a driver of its own, in a group the test names "g".
struct Member {
  // The drivers take byte strings as hex, so the name is kept as the hex of its bytes: "bob"
  // becomes "626f62".
  explicit Member(const std::string& name)
      : identity(test::to_hex(crypto::Bytes(name.begin(), name.end()))) {}
  // Hands back the driver's answer even when it is an error, which the refusal test depends on.
  // The request is a copy, and any "group" already in it is overwritten with "g".
  json ask(json request) {
    request["group"] = "g";
    return peer.ask(request);
  }
  json call(json request) {
    request["group"] = "g";
    return peer.call(request);
  }
  json state() { return call({{"op", "state"}}); }

  std::string identity;
  MlsPeer peer;
};

// The founder holds leaf 0 at epoch 0, so the first member added gets leaf 1 and the group moves
// to epoch 1.
json create(Member& founder) {
  return founder.call(
      {{"op", "create_group"}, {"group_id", group_id}, {"identity", founder.identity}});
}

// The joiner's key package, added by the adder; the joiner joins from the Welcome. The commit.
json add(Member& adder, Member& joiner) {
  // Asked of the peer directly, without a group, as the joiner is in none yet. The same key
  // package goes to the adder and then back to the joiner with the Welcome.
  const auto key_package =
      joiner.peer.call({{"op", "key_package"}, {"identity", joiner.identity}}).at("key_package");
  auto added = adder.call({{"op", "add"}, {"key_packages", {key_package}}});
  // Only the joiner is brought along here. Members already in the group stay an epoch behind until
  // the caller has them process the returned commit.
  joiner.call({{"op", "join"}, {"welcome", added.at("welcome")}, {"key_package", key_package}});
  return added;
}

// Equal epoch numbers alone could hide a fork; the authenticator is derived from the epoch's
// secrets, so it matches only if both hold the same ones.
void expect_same_epoch(Member& a, Member& b) {
  const auto theirs = a.state();
  const auto ours = b.state();
  EXPECT_EQ(theirs.at("epoch"), ours.at("epoch"));
  EXPECT_EQ(theirs.at("epoch_authenticator"), ours.at("epoch_authenticator"));
  EXPECT_EQ(theirs.at("members"), ours.at("members"));
}

std::vector<std::string> identities(Member& member) {
  const auto state = member.state();
  std::vector<std::string> found;
  for (const auto& entry : state.at("members")) found.push_back(entry.at("identity"));
  return found;
}

// The plaintext is hex and is compared as text, so it must be lowercase. Both members must already
// be in the same epoch.
void expect_delivered(Member& sender, Member& receiver, const std::string& plaintext) {
  const auto sent = sender.call({{"op", "encrypt"}, {"plaintext", plaintext}});
  const auto received = receiver.call({{"op", "decrypt"}, {"message", sent.at("message")}});
  EXPECT_EQ(received.at("plaintext"), plaintext);
}

TEST(MlsPeerGroup, members_in_separate_drivers_follow_every_epoch) {
  Member alice("alice"), bob("bob"), carol("carol");
  create(alice);
  const auto bob_added = add(alice, bob);
  EXPECT_EQ(bob_added.at("added"), json::array({1}));
  EXPECT_EQ(bob_added.at("epoch"), 1);
  expect_same_epoch(alice, bob);
  EXPECT_EQ(identities(bob), (std::vector<std::string>{alice.identity, bob.identity}));

  // Both ways, empty, short and longer than the padding.
  for (const std::string& plaintext :
       {std::string(), std::string("68656c6c6f"), std::string(2 * 1024, 'a')}) {
    // The longest case is 2048 hex digits, that is 1024 bytes of 0xaa.
    expect_delivered(alice, bob, plaintext);
    expect_delivered(bob, alice, plaintext);
  }

  const auto update = bob.call({{"op", "update"}});
  // Bob is already in epoch 2 by his own commit; only alice has to process it.
  const auto seen = alice.call({{"op", "process"}, {"message", update.at("commit")}});
  EXPECT_EQ(seen.at("kind"), "commit");
  EXPECT_EQ(seen.at("epoch"), 2);
  EXPECT_EQ(seen.at("added"), json::array());
  EXPECT_EQ(seen.at("removed"), json::array());
  expect_same_epoch(alice, bob);

  const auto carol_added = add(alice, carol);
  // Bob follows by the commit, while carol entered the same epoch through the Welcome and must not
  // be given it.
  const auto bob_sees_carol = bob.call({{"op", "process"}, {"message", carol_added.at("commit")}});
  EXPECT_EQ(bob_sees_carol.at("added"), json::array({2}));
  expect_same_epoch(alice, bob);
  expect_same_epoch(alice, carol);

  const auto removal = bob.call({{"op", "remove"}, {"leaf", 2}});
  const auto alice_sees = alice.call({{"op", "process"}, {"message", removal.at("commit")}});
  EXPECT_EQ(alice_sees.at("removed"), json::array({2}));
  EXPECT_EQ(alice_sees.at("removed_from_group"), false);
  // The removed member gets the same commit as alice and learns from it that she is out.
  const auto carol_sees = carol.call({{"op", "process"}, {"message", removal.at("commit")}});
  EXPECT_EQ(carol_sees.at("removed_from_group"), true);
  expect_same_epoch(alice, bob);
  // One epoch for each commit: bob added 1, update 2, carol added 3, carol removed 4.
  EXPECT_EQ(alice.state().at("epoch"), 4);
  EXPECT_EQ(identities(alice), (std::vector<std::string>{alice.identity, bob.identity}));

  const json exported = {
      {"op", "export"}, {"label", "chat keys"}, {"context", "00ff"}, {"length", 48}};
  const auto secret = alice.call(exported).at("secret").get<std::string>();
  // 48 bytes written as hex are 96 digits.
  EXPECT_EQ(secret.size(), 96u);
  EXPECT_EQ(secret, bob.call(exported).at("secret"));
  expect_delivered(bob, alice, "6279652063617264");
}

TEST(MlsPeerGroup, requests_it_cannot_carry_out_are_answered_with_an_error) {
  Member alice("alice"), bob("bob");
  create(alice);
  add(alice, bob);
  const auto sent = bob.call({{"op", "encrypt"}, {"plaintext", "6f6e6365"}});
  // Decrypting once uses up the message's key, which makes the same message a replay below. It
  // comes before the snapshot so that the snapshot is of the settled group.
  alice.call({{"op", "decrypt"}, {"message", sent.at("message")}});
  const auto before = alice.state();

  // Requests without a "group" go to "g". Leaf 7 lies outside a group of two, and the context "0"
  // is half a byte of hex.
  const std::vector<json> refused = {
      {{"op", "fly"}},
      {{"op", "state"}, {"group", "no such group"}},
      {{"op", "create_group"}, {"group_id", group_id}, {"identity", "00"}},  // "g" exists
      {{"op", "decrypt"}, {"message", sent.at("message")}},                  // a replay
      {{"op", "process"}, {"message", "0001"}},
      {{"op", "process"}, {"message", "not hex"}},
      {{"op", "remove"}, {"leaf", 7}},
      {{"op", "remove"}, {"leaf", -1}},
      {{"op", "add"}, {"key_packages", json::array()}},
      {{"op", "join"}, {"group", "h"}, {"welcome", "00"}, {"key_package", "00"}},
      {{"op", "export"}, {"label", "x"}, {"context", "0"}, {"length", 16}},
  };
  for (const auto& request : refused) {
    SCOPED_TRACE(request.dump());
    // A request naming its own group bypasses Member::ask, which would replace that name with "g".
    const auto answer = request.contains("group") ? alice.peer.ask(request) : alice.ask(request);
    ASSERT_TRUE(answer.contains("error")) << answer.dump();
    EXPECT_FALSE(answer.at("error").get<std::string>().empty());
    // Compared after each request, so a change is pinned to the one that caused it; asking also
    // shows that the driver still answers.
    EXPECT_EQ(alice.state(), before);
  }
  // A JSON value that is not a request is answered too.
  EXPECT_TRUE(alice.peer.ask("not a request").contains("error"));
  // The state need not show the keys used for messages, so a real delivery checks that they still
  // work.
  expect_delivered(alice, bob, "7374696c6c2068657265");
}

}  // namespace
}  // namespace zelto::mls

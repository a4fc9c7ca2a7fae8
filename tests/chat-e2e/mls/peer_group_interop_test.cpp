// Our group layer and the independent MLS member in one group, in suite 1: it adds our member,
// who joins from its Welcome; our member adds it and others, commits Adds, an update and a
// Remove, and it follows every epoch; each joins the other's group by an external commit; each
// commits the other's proposals by reference, and its pre-shared key and ReInit proposals are
// refused; application messages read both ways. Epochs agree when the epoch authenticator, the
// epoch and the members' identities do.

#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "chat-e2e/mls/framing/group_info.hpp"
#include "chat-e2e/mls/group/external_join.hpp"
#include "chat-e2e/mls/group/group.hpp"
#include "chat-e2e/mls/group/welcome_join.hpp"
#include "chat-e2e/mls/key_packages/key_package_validation.hpp"
#include "chat-e2e/mls/mls_peer.hpp"
#include "chat-e2e/test_vectors.hpp"

namespace zelto::mls {
namespace {

using crypto::Bytes;
using nlohmann::json;
using test::from_hex;
using test::to_hex;

const CipherSuite& suite_1() { return *cipher_suite(1).value(); }

// The real clock, as key packages made by the driver during the test are validated against it.
std::uint64_t now() { return static_cast<std::uint64_t>(std::time(nullptr)); }

Bytes text(std::string_view s) { return Bytes(s.begin(), s.end()); }

// Callers that hold only a body, such as a GroupInfo or a Welcome, put it in braces to make the
// MLSMessage.
std::string hex_of(const MLSMessage& message) {
  return to_hex(encode_mls_message(message).value());
}

MLSMessage message_of(const json& hex) {
  auto message = decode_mls_message(from_hex(hex.get<std::string>()));
  EXPECT_TRUE(message.ok()) << message.error().text;
  return std::move(message).value();
}

// Their member reads the external public key as the bare key, where RFC 9420 writes the
// HPKEPublicKey with its length prefix: the GroupInfo it joins from is given in its form, signed
// again by our member. Only this test writes that form.
GroupInfo in_their_form(GroupInfo info, const SignatureKeyPair& signer) {
  // Copied out before the loop overwrites the extension it was read from. In suite 1 the key is 32
  // bytes, so the extension shrinks from 33 bytes, with its one-byte length prefix, to 32.
  const Bytes key = *external_pub(info).value();
  for (Extension& extension : info.extensions)
    if (extension.type == external_pub_extension_type) extension.data = key;
  // The signature covers the extensions, so the old one no longer fits after the change. The
  // signer has to be the member the GroupInfo names as such.
  EXPECT_TRUE(sign_group_info(info, signer.private_key).ok());
  return info;
}

// A member of theirs in a driver of its own, in a group the test names "g".
struct TheirMember {
  // Identities cross to the driver as hex: "bob" becomes "626f62".
  explicit TheirMember(std::string_view name) : identity(to_hex(text(name))) {}
  // Takes the request by value, so the added name does not reach the caller's object. "g" is only
  // the driver's handle for the group and differs from the MLS group id; as each member has its
  // own process, the handle can be the same for all.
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
  // The key package is valid from 3600 seconds ago to 604800 seconds (seven days) ahead, which
  // leaves room for clocks that differ a little and for a now() read later in the test.
  OurMember(std::string_view name, base::RandomSource& random)
      : signature_key(generate_signature_key_pair(random).value()),
        key_package(make_key_package(suite_1(), {text(name)}, signature_key,
                                     {now() - 3600, now() + 7 * 24 * 3600}, random)
                        .value()),
        identity(to_hex(text(name))) {}
  // Has to stay above key_package, which is made with this key while the members are initialised.
  SignatureKeyPair signature_key;
  NewKeyPackage key_package;
  std::string identity;
  // Empty until the member is in a group: a key package exists before any group does.
  std::optional<Group> group;
};

// Compares what two members can only share if they went through the same commits. The epoch
// authenticator comes from the epoch's key schedule, so equal values mean equal secrets, while the
// epoch number alone would also match after a fork.
void expect_agree(const Group& ours, TheirMember& theirs) {
  const json state = theirs.state();
  EXPECT_EQ(state.at("epoch"), ours.epoch());
  EXPECT_EQ(state.at("epoch_authenticator"), to_hex(ours.epoch_authenticator()));
  std::vector<std::uint32_t> leaves;
  for (const json& member : state.at("members")) {
    const std::uint32_t leaf = member.at("leaf");
    leaves.push_back(leaf);
    // The identity is looked up by the leaf number they report, so the check covers where each
    // member sits in the tree and not just who is in the group.
    const LeafNode* node = ours.tree().leaf(leaf);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(member.at("identity"), to_hex(node->credential.identity));
  }
  // Compares the lists in order: the driver has to report the leaves in the same order as
  // members().
  EXPECT_EQ(leaves, ours.members());
}

// Their driver encrypts and our group decrypts, which moves the sending ratchet on one side and
// the receiving one on the other. Both have to be in the same epoch.
void expect_we_read(Group& ours, TheirMember& theirs, const std::string& data) {
  const json sent = theirs.call({{"op", "encrypt"}, {"plaintext", to_hex(text(data))}});
  auto received = ours.decrypt(message_of(sent.at("message")));
  ASSERT_TRUE(received.ok()) << received.error().text;
  EXPECT_EQ(received.value().data, text(data));
}

// The other direction: the driver gets the whole encoded message, and a decrypt error there
// arrives as an exception from call.
void expect_they_read(Group& ours, TheirMember& theirs, const std::string& data,
                      base::RandomSource& random) {
  auto message = ours.encrypt(text(data), {}, random);
  ASSERT_TRUE(message.ok()) << message.error().text;
  const json read = theirs.call({{"op", "decrypt"}, {"message", hex_of(message.value())}});
  EXPECT_EQ(read.at("plaintext"), to_hex(text(data)));
}

// Their Alice's group under `group_id` with our Bob and, when given, their Carol added by one
// commit and joined from its Welcome: Bob's view of it.
Group their_group(const std::string& group_id, TheirMember& alice, const OurMember& bob,
                  TheirMember* carol = nullptr) {
  alice.call({{"op", "create_group"}, {"group_id", group_id}, {"identity", alice.identity}});
  // json::array keeps even a single key package a list, as the add request expects.
  json key_packages = json::array({hex_of({bob.key_package.key_package.content()})});
  json carol_key_package;
  if (carol) {
    // Asked of carol's own driver, without a group, because she is in none yet. The answer is
    // kept, since her join below has to name the same key package that the Welcome was made for.
    carol_key_package =
        carol->peer.call({{"op", "key_package"}, {"identity", carol->identity}}).at("key_package");
    // The order of this list sets the leaves: alice created the group at 0, bob comes next at 1
    // and carol at 2. The tests rely on these numbers when they remove a member by leaf.
    key_packages.push_back(carol_key_package);
  }
  const json added = alice.call({{"op", "add"}, {"key_packages", key_packages}});
  if (carol)
    carol->call(
        {{"op", "join"}, {"welcome", added.at("welcome")}, {"key_package", carol_key_package}});
  const MLSMessage welcome = message_of(added.at("welcome"));
  // No tree is handed over, so the Welcome has to bring it along.
  return StagedWelcome::stage(std::get<Welcome>(welcome.body), bob.key_package, bob.signature_key)
      .value()
      .join();
}

TEST(PeerGroupInterop, they_add_our_member_who_joins_and_messages_both_ways) {
  base::SystemRandom random;
  OurMember bob("bob", random);
  TheirMember alice("alice");
  alice.call({{"op", "create_group"}, {"group_id", "0a0b0c"}, {"identity", alice.identity}});
  const json added = alice.call(
      {{"op", "add"}, {"key_packages", {hex_of({bob.key_package.key_package.content()})}}});

  const MLSMessage welcome = message_of(added.at("welcome"));
  auto staged =
      StagedWelcome::stage(std::get<Welcome>(welcome.body), bob.key_package, bob.signature_key);
  // Staging shows what the Welcome leads to before anything is joined: the suite, the members and
  // our own leaf are checked here, and join() then uses the staged value up.
  ASSERT_TRUE(staged.ok()) << staged.error().text;
  EXPECT_EQ(staged.value().suite().id(), 1);
  EXPECT_EQ(staged.value().members(), (std::vector<std::uint32_t>{0, 1}));
  EXPECT_EQ(staged.value().own_leaf(), 1u);
  Group group = std::move(staged).value().join();
  expect_agree(group, alice);

  expect_we_read(group, alice, "hello from theirs");
  expect_they_read(group, alice, "hello from ours", random);
  // A second message from alice in the same epoch, so our side has to move on in her ratchet and
  // not only open its first key.
  expect_we_read(group, alice, "and again");
}

// Their commits, public and private, each followed by our member into the epoch they reach.
TEST(PeerGroupInterop, our_member_follows_their_commits_in_either_form) {
  base::SystemRandom random;
  OurMember bob("bob", random);
  TheirMember alice("alice");
  TheirMember carol("carol");
  Group group = their_group("0a0b0d", alice, bob, &carol);
  expect_agree(group, alice);

  // Has alice commit, then stages and merges that commit on our side. Alice's driver is already in
  // the new epoch when it answers, so the two can be compared as soon as this returns.
  const auto follow = [&](const json& request) -> StagedCommit {
    const json made = alice.call(request);
    auto staged = group.stage_commit(message_of(made.at("commit")), now());
    EXPECT_TRUE(staged.ok()) << staged.error().text;
    // A copy for the caller to inspect, taken before the merge because the merge uses up the
    // staged commit.
    StagedCommit result = staged.value();
    EXPECT_TRUE(group.merge_staged_commit(std::move(staged).value()).ok());
    return result;
  };
  // Run in this order in one group, each commit from the epoch the one before it reached. Carol's
  // driver is given none of them, so only alice is compared.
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

  // Leaf 1 is our own member. The commit is merged like the others, but the group then only
  // records that we are out: there is no expect_agree, as a removed member does not get the
  // secrets of the new epoch.
  const StagedCommit removal = follow({{"op", "remove"}, {"leaf", 1}});
  EXPECT_TRUE(removal.removes_us);
  EXPECT_TRUE(group.removed());
}

// Alice creates the group at leaf 0, so bob joins at 1 and carol at 2. Our member makes each
// commit here, and the drivers only process them.
TEST(PeerGroupInterop, our_member_adds_and_removes_and_they_follow_every_epoch) {
  base::SystemRandom random;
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
    // A key package read from the wire is checked for suite 1 and the present time first;
    // commit_adds takes the validated form, not the one that was decoded.
    auto validated = validate_key_package(std::get<KeyPackageIn>(message.body), 1, now());
    ASSERT_TRUE(validated.ok()) << validated.error().text;
    auto pending = group.commit_adds({validated.value()}, now(), random);
    ASSERT_TRUE(pending.ok()) << pending.error().text;
    // Both messages are encoded while the commit is still pending, so nothing is read through
    // `pending` after the merge.
    const std::string commit = hex_of(*pending.value()->commit);
    const std::string welcome = hex_of({*pending.value()->welcome});
    ASSERT_TRUE(group.merge_pending_commit().ok());
    // The commit goes only to those who were members before it. The joiner starts directly in the
    // new epoch from the Welcome and could not process the commit that added it.
    for (TheirMember* member : members) {
      const json processed = member->call({{"op", "process"}, {"message", commit}});
      EXPECT_EQ(processed.at("epoch"), group.epoch());
    }
    joiner.call({{"op", "join"}, {"welcome", welcome}, {"key_package", key_package}});
  };
  add(bob, {});
  expect_agree(group, bob);
  // Bob is a member by now and has to take in the commit that adds carol, or he would stay an
  // epoch behind.
  add(carol, {&bob});
  expect_agree(group, bob);
  expect_agree(group, carol);
  expect_they_read(group, carol, "to carol", random);
  expect_we_read(group, bob, "from bob");

  auto update = group.commit_update(random);
  ASSERT_TRUE(update.ok()) << update.error().text;
  const std::string updated = hex_of(*update.value()->commit);
  ASSERT_TRUE(group.merge_pending_commit().ok());
  // Both get the same commit, and each has to arrive at the epoch our group is in after its own
  // merge.
  for (TheirMember* member : {&bob, &carol})
    EXPECT_EQ(member->call({{"op", "process"}, {"message", updated}}).at("epoch"), group.epoch());
  expect_agree(group, carol);

  auto pending = group.commit_removes({1}, random);
  ASSERT_TRUE(pending.ok()) << pending.error().text;
  const std::string commit = hex_of(*pending.value()->commit);
  ASSERT_TRUE(group.merge_pending_commit().ok());
  EXPECT_EQ(carol.call({{"op", "process"}, {"message", commit}}).at("epoch"), group.epoch());
  // Bob can still read the commit, sent in the epoch he was in, and learns from it that he is out.
  // No epoch is compared for him.
  const json removed = bob.call({{"op", "process"}, {"message", commit}});
  EXPECT_EQ(removed.at("removed_from_group"), true);
  // Leaves do not move up when one is emptied: the members are now 0 and 2, and carol keeps her
  // place.
  expect_agree(group, carol);
  expect_they_read(group, carol, "bob is gone", random);
  expect_we_read(group, carol, "so he is");
}

// Nobody adds carol: she makes the commit herself from a GroupInfo, and our member learns of her
// only by processing it.
TEST(PeerGroupInterop, they_join_our_group_by_an_external_commit) {
  base::SystemRandom random;
  OurMember alice("alice", random);
  TheirMember carol("carol");
  Group group =
      Group::create(suite_1(), from_hex("0e0f10"), alice.key_package, alice.signature_key, random)
          .value();
  // The driver could not read the external public key in the standard form, so the GroupInfo is
  // rewritten and signed again with the key of alice, its signer.
  const GroupInfo group_info = in_their_form(group.group_info().value(), alice.signature_key);
  const json joined = carol.call({{"op", "join_external"},
                                  {"group_info", hex_of({group_info})},
                                  {"identity", carol.identity}});
  auto staged = group.stage_commit(message_of(joined.at("commit")), now());
  ASSERT_TRUE(staged.ok()) << staged.error().text;
  EXPECT_TRUE(staged.value().external_joiner);
  // An external joiner takes the first free leaf. Alice is alone at 0, so carol commits from leaf
  // 1.
  EXPECT_EQ(staged.value().committer, 1u);
  ASSERT_TRUE(group.merge_staged_commit(std::move(staged).value()).ok());
  expect_agree(group, carol);
  expect_we_read(group, carol, "in from outside");
  expect_they_read(group, carol, "glad you came", random);
}

TEST(PeerGroupInterop, our_member_joins_their_group_by_an_external_commit) {
  base::SystemRandom random;
  OurMember bob("bob", random);
  // An external join needs only a credential and a signature key. Dave's key package plays no part
  // in it, since no Welcome is made for him.
  OurMember dave("dave", random);
  TheirMember alice("alice");
  bob.group = their_group("0a0b0e", alice, bob);

  // Dave joins from the GroupInfo our member gives him; their member takes the commit in.
  auto joined = Group::join_external(bob.group->group_info().value(), {text("dave")},
                                     dave.signature_key, {}, random);
  ASSERT_TRUE(joined.ok()) << joined.error().text;
  const std::string commit = hex_of(joined.value().commit);
  const json processed = alice.call({{"op", "process"}, {"message", commit}});
  // Alice has leaf 0 and bob 1, so dave lands at 2.
  EXPECT_EQ(processed.at("added"), json::array({2}));
  Group& dave_group = joined.value().group;
  expect_agree(dave_group, alice);
  // Bob gave out the GroupInfo but is still in the old epoch, and has to take in dave's commit
  // like any other member before he agrees with alice again.
  auto staged = bob.group->stage_commit(joined.value().commit, now());
  ASSERT_TRUE(staged.ok()) << staged.error().text;
  ASSERT_TRUE(bob.group->merge_staged_commit(std::move(staged).value()).ok());
  expect_agree(*bob.group, alice);
  expect_we_read(dave_group, alice, "hello dave");
  expect_they_read(dave_group, alice, "hello alice", random);
}

// Proposals sent on their own and committed by reference, each side committing the other's.
TEST(PeerGroupInterop, proposals_by_reference_are_committed_across_both) {
  base::SystemRandom random;
  OurMember bob("bob", random);
  TheirMember alice("alice");
  TheirMember carol("carol");
  Group group = their_group("0a0b0f", alice, bob, &carol);

  // Our member's Update, committed by theirs.
  auto update = group.propose_update(random);
  ASSERT_TRUE(update.ok()) << update.error().text;
  // A commit by reference names a proposal by its hash and does not repeat it, so carol needs the
  // proposal as much as alice does, before the commit reaches her.
  for (TheirMember* member : {&alice, &carol})
    EXPECT_EQ(member->call({{"op", "process"}, {"message", hex_of(update.value())}}).at("kind"),
              "proposal");
  // MLS does not let a committer include its own Update, so bob's has to be committed by another
  // member. Alice's commit picks up the proposal she has just processed.
  const json committed = alice.call({{"op", "update"}});
  carol.call({{"op", "process"}, {"message", committed.at("commit")}});
  auto staged = group.stage_commit(message_of(committed.at("commit")), now());
  ASSERT_TRUE(staged.ok()) << staged.error().text;
  // Lists bob's leaf alone: alice renews her own leaf through the path of her commit and not
  // through an Update proposal.
  EXPECT_EQ(staged.value().updated, (std::vector<std::uint32_t>{1}));
  ASSERT_TRUE(group.merge_staged_commit(std::move(staged).value()).ok());
  expect_agree(group, alice);
  expect_agree(group, carol);

  // Their Remove of Carol, sent as a private message, committed by ours.
  const json proposal =
      alice.call({{"op", "propose"}, {"kind", "remove"}, {"leaf", 2}, {"private", true}});
  // Carol gets the proposal for her own removal too, since the commit she processes below only
  // refers to it.
  carol.call({{"op", "process"}, {"message", proposal.at("proposal")}});
  auto received = group.process_proposal(message_of(proposal.at("proposal")), now());
  ASSERT_TRUE(received.ok()) << received.error().text;
  EXPECT_EQ(received.value().sender, 0u);
  EXPECT_EQ(std::get<Remove>(received.value().proposal.body).removed, 2u);
  // Commits what process_proposal stored, with no need to name it again.
  auto pending = group.commit_proposals(now(), random);
  ASSERT_TRUE(pending.ok()) << pending.error().text;
  const std::string commit = hex_of(*pending.value()->commit);
  ASSERT_TRUE(group.merge_pending_commit().ok());
  EXPECT_EQ(alice.call({{"op", "process"}, {"message", commit}}).at("removed"), json::array({2}));
  // The same commit reads differently by receiver: alice is told that leaf 2 was removed, carol
  // that she is out.
  EXPECT_EQ(carol.call({{"op", "process"}, {"message", commit}}).at("removed_from_group"), true);
  expect_agree(group, alice);
  expect_we_read(group, alice, "carol is out");
}

// Their pre-shared key and ReInit proposals, public or private, are refused by our member with
// their own errors, and its group goes on as it was.
TEST(PeerGroupInterop, their_pre_shared_key_and_reinit_proposals_are_refused) {
  base::SystemRandom random;
  OurMember bob("bob", random);
  TheirMember alice("alice");
  Group group = their_group("0a0b10", alice, bob);
  const struct {
    const char* kind;
    bool as_private;
    ErrorCode expected;
  } cases[] = {
      {"psk", false, ErrorCode::psk_not_supported},
      {"psk", true, ErrorCode::psk_not_supported},
      {"reinit", false, ErrorCode::reinit_not_supported},
      {"reinit", true, ErrorCode::reinit_not_supported},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.kind << (c.as_private ? " private" : " public"));
    const json proposal =
        alice.call({{"op", "propose"}, {"kind", c.kind}, {"private", c.as_private}});
    // The encoded state of the whole group, compared again after the refusal. Equal bytes show
    // that the refused proposal was not stored, for the private messages as well as the public
    // ones.
    const crypto::SecretBytes before = group.encode().value();
    auto received = group.process_proposal(message_of(proposal.at("proposal")), now());
    // Stops the test if a proposal is accepted, because error() is read next.
    ASSERT_FALSE(received.ok());
    EXPECT_EQ(received.error().code, c.expected) << received.error().text;
    EXPECT_EQ(group.encode().value(), before);
  }
  // After four refusals both sides are still in the same epoch, so alice can read what our member
  // sends.
  expect_they_read(group, alice, "still here", random);
}

}  // namespace
}  // namespace zelto::mls

// Groups of our own members in either suite: one creates, adds two who join from the Welcome,
// they message each other, one is removed and the others follow into the same epoch while the
// removed one reads nothing more; members update their keys, propose on their own and commit
// proposals by reference; one joins from outside by an external commit; and the refusals, each
// of which leaves the group as it was.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "chat-e2e/mls/framing/group_info.hpp"
#include "chat-e2e/mls/group/external_join.hpp"
#include "chat-e2e/mls/group/group.hpp"
#include "chat-e2e/mls/group/welcome_join.hpp"
#include "chat-e2e/mls/group_member.hpp"

namespace zelto::mls {
namespace {

using crypto::Bytes;

using test::now;
using test::text;
// Groups created in these tests share this id, so the wrong-group case has to flip a byte of it in
// the message.
const Bytes group_id{'z', 'e', 'l', 't', 'o'};

// A key package owner together with its view of the group. `group` stays empty until the member
// creates the group or joins it, so it must be filled before it is dereferenced.
struct Member : test::KeyPackageOwner {
  using KeyPackageOwner::KeyPackageOwner;
  std::optional<Group> group;
};

// Stages the Welcome with the member's own keys and turns it into a group at once. The check is an
// EXPECT because a fatal assertion can only be used in a function returning void.
Group join(const Welcome& welcome, const Member& member) {
  auto staged = StagedWelcome::stage(welcome, member.key_package, member.signature_key);
  EXPECT_TRUE(staged.ok()) << staged.error().text;
  return std::move(staged).value().join();
}

// Takes a commit another member made and merges it.
void follow(Group& group, const MLSMessage& commit) {
  // Staging checks the commit and works out the next epoch without moving the group; only the
  // merge does that. An ASSERT that fails here returns from this helper alone, and the calling
  // test goes on.
  auto staged = group.stage_commit(commit, now);
  ASSERT_TRUE(staged.ok()) << staged.error().text;
  ASSERT_TRUE(group.merge_staged_commit(std::move(staged).value()).ok());
}

// Epoch, context and tree are public and could agree between members whose secrets differ. The
// epoch authenticator comes out of the key schedule, so its equality shows that both hold the same
// secrets.
void expect_same_epoch(const Group& a, const Group& b) {
  EXPECT_EQ(a.epoch(), b.epoch());
  EXPECT_EQ(a.context(), b.context());
  EXPECT_EQ(a.epoch_authenticator(), b.epoch_authenticator());
  EXPECT_EQ(a.tree(), b.tree());
}

// Sends one message and reads it on the other side. Both groups are taken non-const because
// sending and reading each use up a message key. The randomness is seeded from the text, so a call
// here does not shift the sequence drawn from the fixture's own source.
void expect_reads(Group& sender, Group& receiver, std::string_view data) {
  base::SeededRandom random{crypto::label_bytes(data)};
  auto message = sender.encrypt(text(data), text("ad"), random);
  ASSERT_TRUE(message.ok()) << message.error().text;
  auto received = receiver.decrypt(message.value());
  ASSERT_TRUE(received.ok()) << received.error().text;
  EXPECT_EQ(received.value().data, text(data));
  EXPECT_EQ(received.value().authenticated_data, text("ad"));
  // The receiver has to name the sender's leaf by itself, as nothing but the message is handed to
  // it.
  EXPECT_EQ(received.value().sender, sender.own_leaf());
}

// Alice's group of three at epoch 1: Bob and Carol joined from her Welcome.
struct GroupOfThree {
  // Alice creates the group at epoch 0 on leaf 0 and adds Bob and Carol in one commit, in that
  // order, which gives them leaves 1 and 2. Tests rely on these numbers when they name a leaf
  // directly.
  explicit GroupOfThree(std::uint16_t suite_id)
      : suite(*cipher_suite(suite_id).value()),
        random(crypto::label_bytes("group test " + std::to_string(suite_id))),
        alice(suite, "alice", random),
        bob(suite, "bob", random),
        carol(suite, "carol", random) {
    alice.group =
        Group::create(suite, group_id, alice.key_package, alice.signature_key, random).value();
    auto pending = alice.group->commit_adds(
        {bob.key_package.key_package, carol.key_package.key_package}, now, random);
    EXPECT_TRUE(pending.ok()) << pending.error().text;
    // Both are copied out before the merge, so the fixture does not depend on what the group keeps
    // of a commit once it is merged.
    welcome = *pending.value()->welcome;
    group_info = *pending.value()->group_info;
    // Making the commit leaves Alice in epoch 0. The merge takes her to epoch 1, the one the
    // Welcome opens for the others.
    EXPECT_TRUE(alice.group->merge_pending_commit().ok());
    bob.group = join(welcome, bob);
    carol.group = join(welcome, carol);
  }
  const CipherSuite& suite;
  // Members are initialised in the order declared here, whatever the constructor's list says.
  // `random` must stay above the three members, whose constructors draw their keys from it, and
  // `suite` above them too.
  base::SeededRandom random;
  Member alice, bob, carol;
  Welcome welcome;
  GroupInfo group_info;
};

// The parameter is the cipher suite id, passed on to `GroupOfThree`, so each test builds its own
// group from scratch in each suite.
class GroupInSuite : public testing::TestWithParam<std::uint16_t> {};

// Follows one group from joining to a removal: what each member can read before it, what the
// remaining two share after it, and what the removed one is refused at each step.
TEST_P(GroupInSuite, members_join_message_and_follow_a_removal) {
  GroupOfThree g(GetParam());
  Group& alice = *g.alice.group;
  Group& bob = *g.bob.group;
  Group& carol = *g.carol.group;
  EXPECT_EQ(alice.epoch(), 1u);
  EXPECT_EQ(alice.members(), (std::vector<std::uint32_t>{0, 1, 2}));
  expect_same_epoch(alice, bob);
  expect_same_epoch(alice, carol);
  // The exported secret never travels between members, so equal values show that the creator and a
  // joiner derived the same one.
  EXPECT_EQ(alice.export_secret("e", {}, 32).value(), carol.export_secret("e", {}, 32).value());
  // The GroupInfo for joining from outside: Alice's, of the epoch, with its external key.
  EXPECT_EQ(g.group_info.group_context, alice.context());
  EXPECT_TRUE(verify_group_info(g.group_info, g.alice.signature_key.public_key).ok());
  auto external_key = external_pub(g.group_info);
  // Two things can go wrong: reading the extension may fail, or it may succeed and find no key.
  // Both are checked before the key is dereferenced.
  ASSERT_TRUE(external_key.ok() && external_key.value()) << "no external public key";
  EXPECT_EQ(external_key.value()->size(), g.suite.hpke().kem().public_key_bytes());

  expect_reads(alice, bob, "hello bob");
  expect_reads(alice, carol, "hello carol");
  expect_reads(bob, alice, "hi alice");
  expect_reads(carol, bob, "hi bob");

  // Bob removes Carol; Alice follows, Carol is shown her removal.
  auto pending = bob.commit_removes({carol.own_leaf()}, g.random);
  ASSERT_TRUE(pending.ok()) << pending.error().text;
  const MLSMessage commit = *pending.value()->commit;
  // A commit that only removes brings nobody in, so there is no Welcome to send.
  EXPECT_FALSE(pending.value()->welcome);
  ASSERT_TRUE(bob.merge_pending_commit().ok());
  follow(alice, commit);
  expect_same_epoch(alice, bob);
  EXPECT_EQ(alice.epoch(), 2u);
  EXPECT_EQ(alice.members(), (std::vector<std::uint32_t>{0, 1}));

  // Carol can check the commit that removes her, but only learns from it that she is out. Staging
  // leaves her in epoch 1, which the next step uses.
  auto removal = carol.stage_commit(commit, now);
  ASSERT_TRUE(removal.ok()) << removal.error().text;
  EXPECT_TRUE(removal.value().removes_us);
  EXPECT_EQ(removal.value().removed, (std::vector<std::uint32_t>{2}));
  // What Carol sends before she takes in her removal is no member's message any more.
  auto late = carol.encrypt(text("still here?"), {}, g.random);
  ASSERT_TRUE(late.ok());
  // The next test shows that a past epoch's messages still read, so age alone is not the reason
  // here: leaf 2 has no member in Alice's current epoch.
  EXPECT_EQ(alice.decrypt(late.value()).error().code, ErrorCode::unknown_member);
  ASSERT_TRUE(carol.merge_staged_commit(std::move(removal).value()).ok());
  // Merging her removal does not bring Carol into epoch 2; it marks her group as left. From then
  // on sending, exporting and committing are refused with `unknown_member`.
  EXPECT_TRUE(carol.removed());

  expect_reads(alice, bob, "after carol");
  expect_reads(bob, alice, "after carol too");
  auto unreadable = alice.encrypt(text("not for carol"), {}, g.random);
  ASSERT_TRUE(unreadable.ok());
  // The message is of epoch 2, whose secrets Carol never received, so it is refused by its epoch
  // before any decryption could succeed.
  EXPECT_EQ(carol.decrypt(unreadable.value()).error().code, ErrorCode::wrong_epoch);
  EXPECT_EQ(carol.encrypt(text("x"), {}, g.random).error().code, ErrorCode::unknown_member);
  EXPECT_EQ(carol.export_secret("e", {}, 32).error().code, ErrorCode::unknown_member);
  EXPECT_EQ(carol.commit_removes({0}, g.random).error().code, ErrorCode::unknown_member);
}

// Alice moves to epoch 2 while a message of epoch 1 is still on its way. She must be able to read
// it from the keys she keeps of the past epoch, but only one time.
TEST_P(GroupInSuite, a_message_of_the_epoch_before_still_reads_once) {
  GroupOfThree g(GetParam());
  Group& alice = *g.alice.group;
  Group& bob = *g.bob.group;
  auto before = bob.encrypt(text("sent in epoch 1"), {}, g.random);
  ASSERT_TRUE(before.ok());
  // Dave is a temporary: only his key package is needed to give Alice a commit, and he never
  // joins.
  auto pending =
      alice.commit_adds({Member(g.suite, "dave", g.random).key_package.key_package}, now, g.random);
  ASSERT_TRUE(pending.ok()) << pending.error().text;
  ASSERT_TRUE(alice.merge_pending_commit().ok());
  auto read = alice.decrypt(before.value());
  ASSERT_TRUE(read.ok()) << read.error().text;
  // The reported epoch is the one the message was sent in, not Alice's current epoch 2.
  EXPECT_EQ(read.value().epoch, 1u);
  // The key of a message is used up by reading it, in a kept epoch just as in the current one.
  EXPECT_EQ(alice.decrypt(before.value()).error().code, ErrorCode::generation_used);
}

TEST_P(GroupInSuite, ones_own_message_coming_back_is_told_apart_and_still_reads_for_the_others) {
  GroupOfThree g(GetParam());
  Group& bob = *g.bob.group;
  auto own = bob.encrypt(text("mine"), {}, g.random);
  ASSERT_TRUE(own.ok());
  // Taken after sending and before the refused read, so the comparison below shows that refusing
  // the message changed nothing in Bob's stored state.
  const crypto::SecretBytes stored = bob.encode().value();
  EXPECT_EQ(bob.decrypt(own.value()).error().code, ErrorCode::own_message);
  EXPECT_EQ(bob.encode().value(), stored);
  auto read = g.carol.group->decrypt(own.value());
  ASSERT_TRUE(read.ok()) << read.error().text;
  EXPECT_EQ(read.value().data, text("mine"));

  // Of the epoch before, too.
  follow(bob, *g.alice.group->commit_removes({2}, g.random).value()->commit);
  // Bob is now in epoch 2 and the message is of epoch 1, yet the answer is still `own_message`. A
  // caller can thus tell an echo from a real failure even after the group has moved on.
  EXPECT_EQ(bob.decrypt(own.value()).error().code, ErrorCode::own_message);
}

TEST_P(GroupInSuite, a_self_update_gives_the_member_fresh_keys_that_the_others_follow) {
  GroupOfThree g(GetParam());
  Group& alice = *g.alice.group;
  Group& bob = *g.bob.group;
  Group& carol = *g.carol.group;
  // A copy, not a reference: the merge below replaces this leaf, and the old keys are needed for
  // comparison afterwards.
  const LeafNode before = *bob.tree().leaf(bob.own_leaf());
  auto pending = bob.commit_update(g.random);
  ASSERT_TRUE(pending.ok()) << pending.error().text;
  const MLSMessage commit = *pending.value()->commit;
  EXPECT_FALSE(pending.value()->welcome);
  EXPECT_EQ(bob.epoch(), 1u);  // until merged
  // Only one commit can wait at a time. The refused second attempt must leave the first intact,
  // since that is the one merged next and sent to the others.
  EXPECT_EQ(bob.commit_update(g.random).error().code, ErrorCode::commit_pending);
  ASSERT_TRUE(bob.merge_pending_commit().ok());
  // Staged by hand instead of through `follow`, so that what the commit reports can be looked at
  // before the merge consumes it.
  auto staged = alice.stage_commit(commit, now);
  ASSERT_TRUE(staged.ok()) << staged.error().text;
  EXPECT_EQ(staged.value().committer, bob.own_leaf());
  EXPECT_TRUE(staged.value().added.empty());
  EXPECT_TRUE(staged.value().removed.empty());
  ASSERT_TRUE(alice.merge_staged_commit(std::move(staged).value()).ok());
  follow(carol, commit);
  expect_same_epoch(alice, bob);
  expect_same_epoch(carol, bob);
  EXPECT_EQ(bob.epoch(), 2u);
  const LeafNode& after = *bob.tree().leaf(bob.own_leaf());
  // An update replaces the leaf's encryption key and keeps its signature key, so the member stays
  // recognisable. The source is `commit` because the new leaf arrived in the commit itself, not in
  // a key package or an Update proposal.
  EXPECT_NE(after.encryption_key, before.encryption_key);
  EXPECT_EQ(after.signature_key, before.signature_key);
  EXPECT_EQ(after.source, LeafNodeSource::commit);
  expect_reads(bob, alice, "after the update");
  expect_reads(carol, bob, "after the update too");

  // Alice updates in turn: Bob opens her path with his new leaf key.
  auto next = alice.commit_update(g.random);
  ASSERT_TRUE(next.ok()) << next.error().text;
  const MLSMessage second = *next.value()->commit;
  ASSERT_TRUE(alice.merge_pending_commit().ok());
  follow(bob, second);
  follow(carol, second);
  expect_same_epoch(alice, bob);
  expect_same_epoch(alice, carol);
  expect_reads(bob, carol, "two updates on");
}

// Each member takes in a proposal and is shown it; the sender recognises its own.
ReceivedProposal take_in(Group& group, const MLSMessage& proposal) {
  auto received = group.process_proposal(proposal, now);
  EXPECT_TRUE(received.ok()) << received.error().text;
  // A failed proposal gives back an empty one, so the calling test can go on and report its other
  // checks instead of taking the value of an error.
  return received.ok() ? std::move(received).value() : ReceivedProposal{};
}

// Bob proposes an update and Alice an add, Carol commits both, and then Dave, just added, proposes
// a removal that Alice commits. On the way Bob and Carol are stored and read back, so cached
// proposals must survive that too.
TEST_P(GroupInSuite, standalone_proposals_are_cached_and_committed_by_reference) {
  GroupOfThree g(GetParam());
  Group& alice = *g.alice.group;
  Group& bob = *g.bob.group;
  Group& carol = *g.carol.group;
  Member dave(g.suite, "dave", g.random);

  auto update = bob.propose_update(g.random);
  ASSERT_TRUE(update.ok()) << update.error().text;
  auto add = alice.propose_add(dave.key_package.key_package, now);
  ASSERT_TRUE(add.ok()) << add.error().text;
  // Bob is left out here and Alice in the next loop: a member holds its own proposal from the
  // moment it makes it. Alice never takes in her Add, yet later follows the commit that refers to
  // it.
  for (Group* member : {&alice, &carol}) {
    const ReceivedProposal shown = take_in(*member, update.value());
    EXPECT_EQ(shown.sender, bob.own_leaf());
    EXPECT_EQ(shown.proposal.type(), ProposalType::update);
    EXPECT_FALSE(shown.own);
  }
  for (Group* member : {&bob, &carol}) {
    const ReceivedProposal shown = take_in(*member, add.value());
    EXPECT_EQ(shown.sender, alice.own_leaf());
    EXPECT_EQ(std::get<Add>(shown.proposal.body).key_package,
              dave.key_package.key_package.content());
  }
  EXPECT_TRUE(take_in(bob, update.value()).own);
  // Bob has his own Update and Alice's Add. His Update coming back was marked as his own and not
  // stored a second time, or there would be 3.
  EXPECT_EQ(bob.proposals().size(), 2u);
  EXPECT_EQ(carol.proposals().size(), 2u);
  // Nothing is applied until committed.
  EXPECT_EQ(carol.epoch(), 1u);
  EXPECT_EQ(carol.members(), (std::vector<std::uint32_t>{0, 1, 2}));

  // A restored group still holds what was proposed, Bob's the leaf key of his Update too.
  Group carol_restored = Group::decode(carol.encode().value()).value();
  EXPECT_EQ(carol_restored.proposals().size(), 2u);
  // `bob` is a reference, so this replaces the group inside the fixture, and Bob goes on from the
  // stored form alone. Carol's restored group is a separate object; the old one stays in epoch 1
  // and is only asked for her leaf.
  bob = Group::decode(bob.encode().value()).value();

  // Carol commits both by reference; Bob's Update is applied with the leaf key he made for it.
  auto pending = carol_restored.commit_proposals(now, g.random);
  ASSERT_TRUE(pending.ok()) << pending.error().text;
  const MLSMessage commit = *pending.value()->commit;
  // An item holds either a whole proposal or, as bytes, a reference to one. A reference means
  // something only to members that hold the proposal, which is why everyone had to have both
  // before the commit.
  for (const ProposalOrRef& item :
       std::get<Commit>(std::get<PublicMessage>(commit.body).content.body).proposals)
    EXPECT_TRUE(std::holds_alternative<Bytes>(item.value));
  // The Welcome belongs to whoever commits the add, here Carol, although Alice proposed it.
  ASSERT_TRUE(pending.value()->welcome);
  const Welcome welcome = *pending.value()->welcome;
  ASSERT_TRUE(carol_restored.merge_pending_commit().ok());
  for (Group* member : {&alice, &bob}) {
    auto staged = member->stage_commit(commit, now);
    ASSERT_TRUE(staged.ok()) << staged.error().text;
    EXPECT_EQ(staged.value().committer, carol.own_leaf());
    EXPECT_EQ(staged.value().updated, (std::vector<std::uint32_t>{bob.own_leaf()}));
    // Leaves 0 to 2 are taken, so Dave gets 3.
    EXPECT_EQ(staged.value().added, (std::vector<std::uint32_t>{3}));
    ASSERT_TRUE(member->merge_staged_commit(std::move(staged).value()).ok());
    // Proposals belong to the epoch they were made in, so the merge empties the cache along with
    // ending the epoch.
    EXPECT_TRUE(member->proposals().empty());
  }
  EXPECT_TRUE(carol_restored.proposals().empty());
  dave.group = join(welcome, dave);
  for (const Group* member : {&bob, &carol_restored, &*dave.group})
    expect_same_epoch(alice, *member);
  expect_reads(bob, *dave.group, "updated bob to dave");
  expect_reads(*dave.group, carol_restored, "dave to carol");

  // Dave proposes Carol's removal and Alice commits it: Carol is shown she is out.
  auto remove = dave.group->propose_remove(carol_restored.own_leaf());
  ASSERT_TRUE(remove.ok()) << remove.error().text;
  // Dave made the proposal and holds it already. Carol takes it in as well, because the commit
  // names it by reference and she must be able to resolve it to learn that she is out.
  for (Group* member : {&alice, &bob, &carol_restored}) take_in(*member, remove.value());
  auto removal = alice.commit_proposals(now, g.random);
  ASSERT_TRUE(removal.ok()) << removal.error().text;
  const MLSMessage removal_commit = *removal.value()->commit;
  ASSERT_TRUE(alice.merge_pending_commit().ok());
  follow(bob, removal_commit);
  follow(*dave.group, removal_commit);
  auto out = carol_restored.stage_commit(removal_commit, now);
  ASSERT_TRUE(out.ok()) << out.error().text;
  EXPECT_TRUE(out.value().removes_us);
  expect_same_epoch(alice, bob);
  expect_same_epoch(alice, *dave.group);
  // Removing Carol blanks leaf 2 without moving the others, so Dave stays on 3 and the list has a
  // gap.
  EXPECT_EQ(alice.members(), (std::vector<std::uint32_t>{0, 1, 3}));
}

// Each member takes in an external commit and is shown the joiner.
void follow_joiner(Group& group, const MLSMessage& commit, std::uint32_t joiner) {
  // An external committer is not yet a member of the epoch it commits in. The reported `committer`
  // is therefore the leaf the joiner is given by this same commit.
  auto staged = group.stage_commit(commit, now);
  ASSERT_TRUE(staged.ok()) << staged.error().text;
  EXPECT_TRUE(staged.value().external_joiner);
  EXPECT_EQ(staged.value().committer, joiner);
  ASSERT_TRUE(group.merge_staged_commit(std::move(staged).value()).ok());
}

// Dave joins with nothing but a GroupInfo, then Bob returns the same way in place of his old leaf.
// Each commit is followed by all who remain, and Bob's old state learns that it has been replaced.
TEST_P(GroupInSuite, one_joins_from_the_group_info_by_an_external_commit) {
  GroupOfThree g(GetParam());
  Group& alice = *g.alice.group;
  Group& bob = *g.bob.group;
  Group& carol = *g.carol.group;
  // Carol's GroupInfo of the epoch: signed by her, with the tree and the external key.
  auto group_info = carol.group_info();
  ASSERT_TRUE(group_info.ok()) << group_info.error().text;
  EXPECT_EQ(group_info.value().group_context, carol.context());
  EXPECT_EQ(group_info.value().signer, carol.own_leaf());
  EXPECT_TRUE(verify_group_info(group_info.value(), g.carol.signature_key.public_key).ok());
  // The external key is derived from the epoch's secrets, so Carol's GroupInfo carries the same
  // one as Alice's, whichever member signs.
  EXPECT_EQ(external_pub(group_info.value()).value(), external_pub(g.group_info).value());

  Member dave(g.suite, "dave", g.random);
  // The empty argument before the random source means that no old leaf is to be removed; Bob's
  // return below passes his there.
  auto joined = Group::join_external(group_info.value(), {test::text("dave")}, dave.signature_key,
                                     {}, g.random);
  ASSERT_TRUE(joined.ok()) << joined.error().text;
  Group& dave_group = joined.value().group;
  EXPECT_EQ(dave_group.own_leaf(), 3u);
  // The joiner has no commit to merge: the group it gets back is already in the epoch that its
  // commit opens for the others.
  EXPECT_EQ(dave_group.epoch(), 2u);
  for (Group* member : {&alice, &bob, &carol}) {
    follow_joiner(*member, joined.value().commit, 3);
    expect_same_epoch(*member, dave_group);
  }
  expect_reads(dave_group, alice, "dave is in");
  expect_reads(bob, dave_group, "welcome, dave");

  // Bob comes back from outside in place of his old leaf, as after losing his state.
  auto rejoined = Group::join_external(alice.group_info().value(), {test::text("bob")},
                                       g.bob.signature_key, bob.own_leaf(), g.random);
  ASSERT_TRUE(rejoined.ok()) << rejoined.error().text;
  Group& new_bob = rejoined.value().group;
  // The commit frees Bob's old leaf before placing the new one, so the leftmost free place is 1
  // again and not 4.
  EXPECT_EQ(new_bob.own_leaf(), 1u);
  for (Group* member : {&alice, &carol, &dave_group}) {
    auto staged = member->stage_commit(rejoined.value().commit, now);
    ASSERT_TRUE(staged.ok()) << staged.error().text;
    // Members see the old leaf removed, although leaf 1 is occupied again after the merge. Code
    // acting on `removed` must not take it to mean that the leaf is empty.
    EXPECT_EQ(staged.value().removed, (std::vector<std::uint32_t>{1}));
    ASSERT_TRUE(member->merge_staged_commit(std::move(staged).value()).ok());
    expect_same_epoch(*member, new_bob);
  }
  // `bob` is still the state from before the return. It shares its signature key with the new one
  // but not the leaf's new secrets, so for it the commit is a removal.
  auto old_bob = bob.stage_commit(rejoined.value().commit, now);
  ASSERT_TRUE(old_bob.ok()) << old_bob.error().text;
  EXPECT_TRUE(old_bob.value().removes_us);
  expect_reads(new_bob, carol, "bob again");
  EXPECT_EQ(alice.members(), (std::vector<std::uint32_t>{0, 1, 2, 3}));
}

// Whatever part of an external commit is cut or flipped, the members refuse it and stay where
// they were: the joiner's signature covers all but its confirmation tag, which the key schedule
// checks.
TEST(ExternalCommit, every_damaged_external_commit_is_refused) {
  GroupOfThree g(1);
  Member dave(g.suite, "dave", g.random);
  const Bytes commit = encode_mls_message(Group::join_external(g.group_info, {test::text("dave")},
                                                               dave.signature_key, {}, g.random)
                                              .value()
                                              .commit)
                           .value();
  // Staging works through a const reference, so the many attempts below all start from the same
  // state of Bob's.
  const Group& bob = *g.bob.group;
  // Damage may show while decoding or only while staging, and either counts as a refusal.
  const auto refused = [&](crypto::BytesView bytes) {
    auto message = decode_mls_message(bytes);
    return !message.ok() || !bob.stage_commit(message.value(), now).ok();
  };
  // The whole commit must be accepted first; otherwise the loops below would pass for a reason
  // that has nothing to do with the damage. The staged result is dropped, so Bob stays in epoch 1.
  ASSERT_FALSE(refused(commit));
  // Cuts run from no bytes at all to one byte short of the whole.
  for (std::size_t cut = 0; cut < commit.size(); ++cut)
    EXPECT_TRUE(refused(crypto::BytesView(commit).first(cut))) << "cut at " << cut;
  // Each bit is flipped alone in a fresh copy. Bit 13, for example, is in byte 13 / 8 = 1 under
  // the mask 1 << 5 = 0x20.
  for (std::size_t bit = 0; bit < 8 * commit.size(); ++bit) {
    Bytes flipped = commit;
    flipped[bit / 8] ^= static_cast<std::uint8_t>(1u << (bit % 8));
    EXPECT_TRUE(refused(flipped)) << "bit " << bit;
  }
  EXPECT_EQ(bob.epoch(), 1u);
}

// Each refusal names its reason, and Bob's group is as it was: same epoch and tree, no pending
// commit, still reading Alice's messages and following her next commit.
TEST_P(GroupInSuite, refusals_leave_the_group_as_it_was) {
  using Attempt = std::function<Error(GroupOfThree&, const MLSMessage& commit)>;
  const auto staging = [](Group& group, const MLSMessage& message) {
    return group.stage_commit(message, now).error();
  };
  // Builds an attempt that changes a copy of Alice's commit and hands it to Bob. The original must
  // stay as it is, because Bob follows it after the refusal. `change` is captured by value, as the
  // parameter is gone once this lambda returns.
  const auto tampered = [&staging](void (*change)(PublicMessage&)) {
    return [&staging, change](GroupOfThree& g, const MLSMessage& commit) {
      MLSMessage changed = commit;
      change(std::get<PublicMessage>(changed.body));
      return staging(*g.bob.group, changed);
    };
  };
  // Suite 16 when the test runs in suite 1, and the other way round, to build key packages that do
  // not fit the group.
  const std::uint16_t other_suite = GetParam() == 1 ? 16 : 1;
  // One change can break several checks, and the expected code is that of the first one met.
  // Raising the epoch also spoils the membership tag but gives `wrong_epoch`; a flipped signature
  // gives `bad_membership_tag`, because the tag covers the signature and is checked before it.
  // Reordering the checks changes these codes.
  const struct {
    const char* name;
    Attempt attempt;
    ErrorCode expected;
  } cases[] = {
      {"commit of a later epoch", tampered([](PublicMessage& m) { ++m.content.epoch; }),
       ErrorCode::wrong_epoch},
      {"commit of another group",
       tampered([](PublicMessage& m) { m.content.group_id.back() ^= 1; }), ErrorCode::wrong_group},
      {"commit from an unknown sender, tag unchanged",
       tampered([](PublicMessage& m) { m.content.sender.index = 7; }),
       ErrorCode::bad_membership_tag},
      {"commit with its signature flipped",
       tampered([](PublicMessage& m) { m.auth.signature[0] ^= 1; }), ErrorCode::bad_membership_tag},
      {"commit without membership tag",
       tampered([](PublicMessage& m) { m.membership_tag.reset(); }), ErrorCode::bad_membership_tag},
      {"our own commit coming back",
       [](GroupOfThree& g, const MLSMessage&) {
         auto own = g.bob.group->commit_removes({2}, g.random);
         const MLSMessage message = *own.value()->commit;
         // With the pending commit gone, Bob has only the sender's leaf to tell that the message
         // is his. Clearing it also lets the later check for no pending commit hold.
         g.bob.group->clear_pending_commit();
         return g.bob.group->stage_commit(message, now).error();
       },
       ErrorCode::wrong_sender},
      {"commit for an old epoch",
       [](GroupOfThree& g, const MLSMessage&) {
         auto earlier = g.carol.group->commit_removes({0}, g.random);
         const MLSMessage message = *earlier.value()->commit;
         // Bob moves on by another commit of epoch 1, then gets Carol's.
         follow(*g.bob.group, *g.alice.group->commit_removes({2}, g.random).value()->commit);
         g.alice.group->clear_pending_commit();
         return g.bob.group->stage_commit(message, now).error();
       },
       ErrorCode::wrong_epoch},
      {"staged commit merged after the group moved on",
       [](GroupOfThree& g, const MLSMessage& commit) {
         // Staged against epoch 1. Carol's commit then takes Bob to epoch 2, so merging the old
         // result would put him on a state that no longer follows from his own.
         auto staged = g.bob.group->stage_commit(commit, now);
         auto other = g.carol.group->commit_removes({0}, g.random);
         follow(*g.bob.group, *other.value()->commit);
         return g.bob.group->merge_staged_commit(std::move(staged).value()).error();
       },
       ErrorCode::wrong_epoch},
      {"replayed application message",
       [](GroupOfThree& g, const MLSMessage&) {
         auto message = g.alice.group->encrypt(text("once"), {}, g.random).value();
         EXPECT_TRUE(g.bob.group->decrypt(message).ok());
         return g.bob.group->decrypt(message).error();
       },
       ErrorCode::generation_used},
      {"application message with its ciphertext flipped",
       [](GroupOfThree& g, const MLSMessage&) {
         auto message = g.alice.group->encrypt(text("once"), {}, g.random).value();
         // Only the ciphertext changes, so the message still gets as far as decryption. The loop
         // then has Bob read another message of Alice's, which shows that the failed one did not
         // block those after it.
         std::get<PrivateMessage>(message.body).ciphertext[3] ^= 1;
         return g.bob.group->decrypt(message).error();
       },
       ErrorCode::decryption_failed},
      {"commit handed to decrypt",
       [](GroupOfThree& g, const MLSMessage& commit) {
         return g.bob.group->decrypt(commit).error();
       },
       ErrorCode::wrong_sender},
      {"remove of the own leaf",
       [](GroupOfThree& g, const MLSMessage&) {
         return g.bob.group->commit_removes({1}, g.random).error();
       },
       ErrorCode::invalid_commit},
      {"remove of a leaf with no member",
       [](GroupOfThree& g, const MLSMessage&) {
         return g.bob.group->commit_removes({9}, g.random).error();
       },
       ErrorCode::unknown_member},
      {"commit of no key packages",
       [](GroupOfThree& g, const MLSMessage&) {
         return g.bob.group->commit_adds({}, now, g.random).error();
       },
       ErrorCode::invalid_commit},
      {"add of a member's own key package again",
       [](GroupOfThree& g, const MLSMessage&) {
         return g.bob.group->commit_adds({g.carol.key_package.key_package}, now, g.random).error();
       },
       ErrorCode::invalid_commit},
      {"commit adding one key package twice",
       [](GroupOfThree& g, const MLSMessage&) {
         Member dave(g.suite, "dave", g.random);
         const KeyPackage& twice = dave.key_package.key_package;
         // Each add would be valid alone; they clash only with each other, so the check has to
         // look at the commit as a whole.
         return g.bob.group->commit_adds({twice, twice}, now, g.random).error();
       },
       ErrorCode::invalid_commit},
      {"add of a key package past its lifetime",
       [](GroupOfThree& g, const MLSMessage&) {
         Member dave(g.suite, "dave", g.random);
         // The time passed is 5000, while the key packages here are valid from 1000 to 2000.
         return g.bob.group->commit_adds({dave.key_package.key_package}, 5000, g.random).error();
       },
       ErrorCode::invalid_leaf_node},
      {"add of a key package of another suite",
       [other_suite](GroupOfThree& g, const MLSMessage&) {
         Member dave(*cipher_suite(other_suite).value(), "dave", g.random);
         return g.bob.group->commit_adds({dave.key_package.key_package}, now, g.random).error();
       },
       ErrorCode::wrong_suite},
      {"Welcome for another key package",
       [](GroupOfThree& g, const MLSMessage&) {
         Member dave(g.suite, "dave", g.random);
         // A Welcome names its addressees by their key packages, and Dave's is not among them, so
         // there is no entry for him to open.
         return StagedWelcome::stage(g.welcome, dave.key_package, dave.signature_key).error();
       },
       ErrorCode::not_for_this_member},
      {"Welcome staged with another signature key",
       [](GroupOfThree& g, const MLSMessage&) {
         return StagedWelcome::stage(g.welcome, g.bob.key_package, g.carol.signature_key).error();
       },
       ErrorCode::invalid_key_package},
      {"group created with another signature key",
       [](GroupOfThree& g, const MLSMessage&) {
         return Group::create(g.suite, group_id, g.bob.key_package, g.carol.signature_key, g.random)
             .error();
       },
       ErrorCode::invalid_key_package},
      {"group created in another suite than its key package",
       [other_suite](GroupOfThree& g, const MLSMessage&) {
         return Group::create(*cipher_suite(other_suite).value(), group_id, g.bob.key_package,
                              g.bob.signature_key, g.random)
             .error();
       },
       ErrorCode::wrong_suite},
      {"commit naming a proposal the member does not hold",
       [](GroupOfThree& g, const MLSMessage&) {
         // Alice's proposal is never handed to Bob, so the reference in her commit leads to
         // nothing on his side.
         EXPECT_TRUE(g.alice.group->propose_remove(2).ok());
         auto by_reference = g.alice.group->commit_proposals(now, g.random);
         const MLSMessage message = *by_reference.value()->commit;
         g.alice.group->clear_pending_commit();
         return g.bob.group->stage_commit(message, now).error();
       },
       ErrorCode::invalid_proposal},
      {"proposal handed in as a commit",
       [](GroupOfThree& g, const MLSMessage&) {
         return g.bob.group->stage_commit(g.alice.group->propose_remove(2).value(), now).error();
       },
       ErrorCode::invalid_commit},
      {"commit handed in as a proposal",
       [](GroupOfThree& g, const MLSMessage& commit) {
         return g.bob.group->process_proposal(commit, now).error();
       },
       ErrorCode::invalid_proposal},
      {"proposal with its signature flipped",
       [](GroupOfThree& g, const MLSMessage&) {
         MLSMessage proposal = g.alice.group->propose_remove(2).value();
         std::get<PublicMessage>(proposal.body).auth.signature[0] ^= 1;
         return g.bob.group->process_proposal(proposal, now).error();
       },
       ErrorCode::bad_membership_tag},
      {"proposal of a later epoch",
       [](GroupOfThree& g, const MLSMessage&) {
         MLSMessage proposal = g.alice.group->propose_remove(2).value();
         ++std::get<PublicMessage>(proposal.body).content.epoch;
         return g.bob.group->process_proposal(proposal, now).error();
       },
       ErrorCode::wrong_epoch},
      {"proposal to remove a leaf with no member",
       [](GroupOfThree& g, const MLSMessage&) { return g.bob.group->propose_remove(9).error(); },
       ErrorCode::unknown_member},
      {"proposal to add a member's own key package again",
       [](GroupOfThree& g, const MLSMessage&) {
         return g.bob.group->propose_add(g.carol.key_package.key_package, now).error();
       },
       ErrorCode::invalid_commit},
      {"commit of cached proposals when none is cached",
       [](GroupOfThree& g, const MLSMessage&) {
         return g.bob.group->commit_proposals(now, g.random).error();
       },
       ErrorCode::invalid_commit},
      {"commit of only the member's own Update",
       [](GroupOfThree& g, const MLSMessage&) {
         // A member cannot commit its own Update, so a cache that holds nothing else leaves
         // nothing to commit.
         EXPECT_TRUE(g.carol.group->propose_update(g.random).ok());
         return g.carol.group->commit_proposals(now, g.random).error();
       },
       ErrorCode::invalid_commit},
      {"external commit from the GroupInfo of an epoch the group left",
       [](GroupOfThree& g, const MLSMessage&) {
         Member dave(g.suite, "dave", g.random);
         auto joined = Group::join_external(g.group_info, {test::text("dave")}, dave.signature_key,
                                            {}, g.random);
         // Dave built his commit on epoch 1; this takes Bob to epoch 2 before he sees it.
         follow(*g.bob.group, *g.alice.group->commit_removes({2}, g.random).value()->commit);
         g.alice.group->clear_pending_commit();
         return g.bob.group->stage_commit(joined.value().commit, now).error();
       },
       ErrorCode::wrong_epoch},
      {"external commit with its signature flipped",
       [](GroupOfThree& g, const MLSMessage&) {
         Member dave(g.suite, "dave", g.random);
         auto joined = Group::join_external(g.group_info, {test::text("dave")}, dave.signature_key,
                                            {}, g.random);
         // An outsider has no key for a membership tag, so the signature is the first thing to
         // fail here, unlike in a member's commit.
         std::get<PublicMessage>(joined.value().commit.body).auth.signature[0] ^= 1;
         return g.bob.group->stage_commit(joined.value().commit, now).error();
       },
       ErrorCode::bad_signature},
      {"external commit removing another member's leaf",
       [](GroupOfThree& g, const MLSMessage&) {
         Member dave(g.suite, "dave", g.random);
         // Leaf 2 is Carol's. Joining may only replace the joiner's own former leaf, as in Bob's
         // return, and the refusal comes before any commit is made.
         return Group::join_external(g.group_info, {test::text("dave")}, dave.signature_key, 2,
                                     g.random)
             .error();
       },
       ErrorCode::invalid_commit},
      {"external commit from a GroupInfo with its signature flipped",
       [](GroupOfThree& g, const MLSMessage&) {
         Member dave(g.suite, "dave", g.random);
         GroupInfo tampered = g.group_info;
         tampered.signature[0] ^= 1;
         return Group::join_external(tampered, {test::text("dave")}, dave.signature_key, {},
                                     g.random)
             .error();
       },
       ErrorCode::bad_signature},
      {"external commit from a GroupInfo without its external key",
       [](GroupOfThree& g, const MLSMessage&) {
         Member dave(g.suite, "dave", g.random);
         GroupInfo without = g.group_info;
         std::erase_if(without.extensions, [](const Extension& extension) {
           return extension.type == external_pub_extension_type;
         });
         // Signed again after the change: otherwise the signature would be refused first, as in
         // the case above, and the lack of the key would never be reached.
         EXPECT_TRUE(sign_group_info(without, g.alice.signature_key.private_key).ok());
         return Group::join_external(without, {test::text("dave")}, dave.signature_key, {},
                                     g.random)
             .error();
       },
       ErrorCode::invalid_commit},
      {"Welcome for a key package of another suite",
       [other_suite](GroupOfThree& g, const MLSMessage&) {
         Member dave(*cipher_suite(other_suite).value(), "dave", g.random);
         return StagedWelcome::stage(g.welcome, dave.key_package, dave.signature_key).error();
       },
       ErrorCode::wrong_suite},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GroupOfThree g(GetParam());
    // Alice's commit for epoch 1, which Bob has not taken in yet.
    Member dave(g.suite, "dave", g.random);
    auto pending = g.alice.group->commit_adds({dave.key_package.key_package}, now, g.random);
    ASSERT_TRUE(pending.ok()) << pending.error().text;
    const MLSMessage commit = *pending.value()->commit;
    // Dropping the pending commit keeps Alice in epoch 1 and free to commit within a case, while
    // the copy stays valid for Bob.
    g.alice.group->clear_pending_commit();

    const Group& bob = *g.bob.group;
    // Copies, since `bob` refers to the live group and would show any change on both sides of the
    // comparison.
    const GroupContext context = bob.context();
    const RatchetTree tree = bob.tree();
    const crypto::SecretBytes authenticator = bob.epoch_authenticator();
    const std::size_t proposals = bob.proposals().size();
    const Error error = c.attempt(g, commit);
    EXPECT_EQ(error.code, c.expected) << error.text;
    if (bob.context() != context) continue;  // the case itself moved Bob on
    EXPECT_EQ(bob.tree(), tree);
    EXPECT_EQ(bob.epoch_authenticator(), authenticator);
    EXPECT_FALSE(bob.has_pending_commit());
    EXPECT_EQ(bob.proposals().size(), proposals);
    // Bob must still have working message keys, not just equal public state. Alice sends from
    // epoch 1, where she stayed, so this comes before Bob moves on.
    expect_reads(*g.alice.group, *g.bob.group, "still reading");
    // The untouched commit from before the attempt must still be accepted, which shows that the
    // refusal did not use up or spoil anything needed to follow it.
    follow(*g.bob.group, commit);
    EXPECT_EQ(bob.epoch(), 2u);
  }
}

// Runs each `GroupInSuite` test once in suite 1 and once in suite 16.
INSTANTIATE_TEST_SUITE_P(Suites, GroupInSuite, testing::Values(1, 16));

}  // namespace
}  // namespace zelto::mls

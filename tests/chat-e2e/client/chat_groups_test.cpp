/*
 * Creates, binds, stores and exports chat groups through a client on its own state database,
 * checking both what the calls return and which rows they leave. Setup opens the client with a
 * fixed clock and makes sure it has an identity, which the tests then rely on when they create
 * groups. A group loaded from the storage is a separate object: changes to it count only after it
 * is stored again. The binding test runs as one sequence, where each step depends on the row and
 * epoch left by the step before.
 */
#include "chat-e2e/client/chat_groups.hpp"

#include <gtest/gtest.h>

#include "chat-e2e/client/device_signer.hpp"
#include "chat-e2e/client/mls_provider.hpp"
#include "chat-e2e/client/mls_storage.hpp"
#include "chat-e2e/mls/framing/mls_message.hpp"
#include "chat-e2e/mls/group/group_info_export.hpp"
#include "state_folder.hpp"

namespace zelto::chat_e2e {
namespace {

constexpr const char* chat = "5a8b1c2d-0000-4000-8000-00000000c4a7";
// A well-formed UUID too, so a refusal that involves it is about the wrong chat and not about the
// id's form.
constexpr const char* other_chat = "5a8b1c2d-0000-4000-8000-0000000000ff";
constexpr std::int64_t made_at_ms = 1'767'000'000'000;

class ChatGroupsTest : public StateFolderTest {
 protected:
  void SetUp() override {
    StateFolderTest::SetUp();
    open(false);
  }
  // Can be called again within a test to change the suite: false gives suite 16, true gives suite
  // 1.
  void open(bool classic) {
    // Destroys the old client before the next one is opened. Without this, the argument of emplace
    // would be evaluated while the old client still held its connection.
    client_.reset();
    client_.emplace(open_client(classic));
    // Belongs to the client object, so it has to be set again on each open, and before anything
    // that reads the time is created.
    client_->clock = [] { return made_at_ms; };
    if (!client_own_identity(*client_).ok()) {
      // A fatal assertion leaves only this function. Called from SetUp, it still keeps the test
      // body from running; called from a test body, the test goes on after it.
      ASSERT_TRUE(
          client_create_identity(*client_, identity_from_ids("0f8fad5b-d9cb-469f-a165-70867728950e",
                                                             "7c9e6679-7425-40de-944b-e07fc1f90ae7")
                                               .value())
              .ok());
    }
  }
  // Makes a further group on each call, even for the same chat, and binds none of them. A failure
  // is recorded without stopping, because a fatal assertion cannot be used in a function that
  // returns a value; the caller then gets empty bytes.
  crypto::Bytes new_group(const char* for_chat = chat) {
    auto id = client_create_group(*client_, for_chat);
    EXPECT_TRUE(id.ok()) << id.error().text();
    return id.ok() ? id.value() : crypto::Bytes();
  }
  std::int64_t count(const std::string& sql) {
    auto query = client_->conn.prepare(sql);
    EXPECT_TRUE(query.ok() && query.value().step().ok());
    return query.value().column_int(0);
  }
  // The id must be of a stored group, as the result is dereferenced without a check.
  mls::Group load(const crypto::Bytes& id) {
    return std::move(*mls_load_group(client_->conn, id).value());
  }
  // Moves a stored group one epoch on, as a merged first commit would.
  void accept(const crypto::Bytes& id) {
    mls::Group group = load(id);
    // The update is first pending and the epoch moves at the merge, so a new group goes from epoch
    // 0 to 1. Storing comes last; before that the database still holds epoch 0.
    ASSERT_TRUE(group.commit_update(client_->provider.random()).ok());
    ASSERT_TRUE(group.merge_pending_commit().ok());
    ASSERT_TRUE(mls_store_group(client_->conn, group).ok());
  }

  std::optional<E2eClient> client_;
};

TEST_F(ChatGroupsTest, a_chats_group_is_named_after_it_and_holds_this_device_alone) {
  const crypto::Bytes id = new_group();
  // 10 bytes of prefix, 36 of chat id, one colon and 16 random bytes make 63.
  ASSERT_EQ(id.size(), 63u);
  const std::string text(id.begin(), id.end());
  EXPECT_EQ(text.substr(0, 10), "qz-chat/1:");
  EXPECT_EQ(text.substr(10, 36), chat);
  EXPECT_EQ(text[46], ':');
  // A second group for the same chat must differ in its last 16 bytes, since the 47 bytes before
  // them are the same.
  EXPECT_NE(crypto::Bytes(id.end() - 16, id.end()), [&] {
    const crypto::Bytes again = new_group();
    return crypto::Bytes(again.end() - 16, again.end());
  }());

  const mls::Group group = load(id);
  EXPECT_EQ(group.epoch(), 0u);
  EXPECT_EQ(group.members().size(), 1u);
  const auto identities = client_group_member_identities(*client_, id).value();
  ASSERT_EQ(identities.size(), 1u);
  EXPECT_EQ(std::string(identities[0].begin(), identities[0].end()),
            "chat:0f8fad5b-d9cb-469f-a165-70867728950e:7c9e6679-7425-40de-944b-e07fc1f90ae7");
  EXPECT_EQ(group.suite().id(), 16);
  const mls::LeafNode* leaf = group.tree().leaf(group.own_leaf());
  ASSERT_NE(leaf, nullptr);
  const mls::Lifetime& lifetime = leaf->lifetime;
  // The clock is in milliseconds and the lifetime in seconds: 1767000000 gives a start of
  // 1766996400, one hour earlier, and an end of 1774257600, 84 days later.
  EXPECT_EQ(lifetime.not_before, made_at_ms / 1000 - 3600);
  EXPECT_EQ(lifetime.not_after, made_at_ms / 1000 + 7'257'600);
  EXPECT_EQ(leaf->capabilities.cipher_suites, std::vector<std::uint16_t>{16});

  open(true);
  EXPECT_EQ(load(new_group()).suite().id(), 1);
}

// The random tail from a generator of fixed seed: the first 16 bytes of HMAC_DRBG over SHA-256
// with that entropy and nonce and the client's personalisation, as Python's hmac module works
// them out by SP 800-90A.
TEST_F(ChatGroupsTest, a_chats_group_id_from_a_fixed_seed_is_the_independent_generators) {
  // The entropy runs from 0x00 to 0x1f and the nonce from 0x20 to 0x3f. The expected tail holds
  // for just these inputs.
  crypto::Bytes entropy(32), nonce(32);
  for (std::uint8_t i = 0; i < 32; ++i) {
    entropy[i] = i;
    nonce[i] = 0x20 + i;
  }
  // Replaced after setup has created the identity, so the first draw from this generator falls
  // inside the group's creation. Drawing anything there ahead of the id's tail would change the
  // expected 16 bytes.
  client_->provider = MlsProvider::from_seed(entropy, nonce);
  const std::string head = std::string("qz-chat/1:") + chat + ":";
  crypto::Bytes expected(head.begin(), head.end());
  const crypto::Bytes tail = {0x66, 0x0f, 0xde, 0x00, 0x4f, 0x32, 0xa5, 0x9b,
                              0xb3, 0xb9, 0xf8, 0x1e, 0x05, 0x0d, 0xb3, 0x21};
  expected.insert(expected.end(), tail.begin(), tail.end());
  EXPECT_EQ(new_group(), expected);
}

TEST_F(ChatGroupsTest, a_chat_id_that_is_not_a_lowercase_uuid_stores_nothing) {
  // In turn: uppercase digits, the first hyphen one place late at the right length, one character
  // short and one too many.
  for (const char* bad :
       {"5A8B1C2D-0000-4000-8000-00000000C4A7", "5a8b1c2d0-000-4000-8000-00000000c4a7",
        "5a8b1c2d-0000-4000-8000-00000000c4a", "5a8b1c2d-0000-4000-8000-00000000c4a77"}) {
    SCOPED_TRACE(bad);
    auto id = client_create_group(*client_, bad);
    ASSERT_FALSE(id.ok());
    EXPECT_EQ(id.error().text(), "refused by policy: a chat id is a lowercase UUID");
  }
  EXPECT_EQ(count("SELECT count(*) FROM mls_group_state"), 0);
}

TEST_F(ChatGroupsTest, binding_replaces_only_a_start_still_waiting_on_the_server) {
  const crypto::Bytes first = new_group();
  // Named for another chat: refused before any change.
  EXPECT_EQ(client_bind_group_to_chat(*client_, first, other_chat).error().kind(),
            E2eError::Kind::WrongChat);
  // Binding the same pair twice succeeds and leaves a single row.
  ASSERT_TRUE(client_bind_group_to_chat(*client_, first, chat).ok());
  ASSERT_TRUE(client_bind_group_to_chat(*client_, first, chat).ok());
  EXPECT_EQ(count("SELECT count(*) FROM e2e_chat"), 1);

  // The first group has no journaled commit: it stays the chat's.
  const crypto::Bytes second = new_group();
  EXPECT_EQ(client_bind_group_to_chat(*client_, second, chat).error().text(),
            "the group does not belong to this chat");
  EXPECT_EQ(client_group_of_chat(*client_, chat).value(), first);

  // With a start journaled, it gives way; its state stays.
  auto journal = client_->conn.prepare(
      "INSERT INTO e2e_outbox_commit (group_id, epoch, commit_msg, created_at) VALUES (?1, 0, "
      "x'00', 0)");
  // The row is written by hand to stand for a start the server has not answered. It names the
  // first group, the one bound now, since that is the group that has to give way.
  ASSERT_TRUE(journal.value().bind_blob(1, first).step().ok());
  ASSERT_TRUE(client_bind_group_to_chat(*client_, second, chat).ok());
  EXPECT_EQ(client_group_of_chat(*client_, chat).value(), second);
  // Losing the chat removes the binding, not the group: its state can still be loaded.
  EXPECT_TRUE(mls_load_group(client_->conn, first).value().has_value());

  // Once the server accepted the chat's group, no other replaces it.
  accept(second);
  const crypto::Bytes third = new_group();
  EXPECT_EQ(client_bind_group_to_chat(*client_, third, chat).error().kind(),
            E2eError::Kind::WrongChat);
  EXPECT_EQ(client_group_of_chat(*client_, chat).value(), second);

  // A group the storage no longer holds does not block a binding.
  ASSERT_TRUE(mls_delete_group(client_->conn, second).ok());
  ASSERT_TRUE(client_bind_group_to_chat(*client_, third, chat).ok());
  EXPECT_EQ(count("SELECT count(*) FROM e2e_chat"), 1);

  // Another client's id skips the name check; the other rules still hold.
  const crypto::Bytes foreign = {'x', 'y'};
  // Refused because the third group now holds the chat. The same id binds to the other chat, which
  // has no group yet, although no state is stored under it.
  EXPECT_EQ(client_bind_group_to_chat(*client_, foreign, chat).error().kind(),
            E2eError::Kind::WrongChat);
  EXPECT_TRUE(client_bind_group_to_chat(*client_, foreign, other_chat).ok());
  // A chat without a group is a successful answer with no value, not an error.
  EXPECT_FALSE(client_group_of_chat(*client_, "5a8b1c2d-0000-4000-8000-000000000001").value());
}

// A group stored again under its id, at the same length (a message sent moves only a ratchet)
// or another (a new epoch), is one row that reads back as the last one stored.
TEST_F(ChatGroupsTest, a_group_stored_again_reads_back_as_the_last_stored) {
  const crypto::Bytes id = new_group();
  mls::Group group = load(id);
  ASSERT_TRUE(group.commit_update(client_->provider.random()).ok());
  ASSERT_TRUE(group.merge_pending_commit().ok());
  // The first message of an epoch sets the sender's ratchet up; the next ones only move it.
  ASSERT_TRUE(group.encrypt(crypto::label_bytes("first"), {}, client_->provider.random()).ok());
  // Changes 0 and 1 send a message and keep the encoded length; change 2 commits and enters a new
  // epoch. The same object is carried through all three, so each round builds on the state stored
  // by the last.
  for (int change = 0; change < 3; ++change) {
    const crypto::SecretBytes before = group.encode().value();
    if (change == 2) {
      ASSERT_TRUE(group.commit_update(client_->provider.random()).ok());
      ASSERT_TRUE(group.merge_pending_commit().ok());
    } else {
      ASSERT_TRUE(
          group.encrypt(crypto::label_bytes("moves a ratchet"), {}, client_->provider.random())
              .ok());
    }
    const crypto::SecretBytes after = group.encode().value();
    // Guards the check below: if the change left the encoding as it was, reading back a stale row
    // would pass as well.
    ASSERT_NE(after, before);
    if (change < 2) {
      ASSERT_EQ(after.size(), before.size());
    }
    ASSERT_TRUE(mls_store_group(client_->conn, group).ok());
    EXPECT_EQ(load(id).encode().value(), after) << "change " << change;
    EXPECT_EQ(count("SELECT count(*) FROM mls_group_state"), 1);
  }
}

TEST_F(ChatGroupsTest, the_roster_is_replaced_and_keeps_each_person_once) {
  const crypto::Bytes id = new_group();
  // "a" is given twice and counts once, so three names make two rows. The empty list that follows
  // clears the roster instead of leaving it alone.
  ASSERT_TRUE(client_set_roster(*client_, id, {"a", "b", "a"}).ok());
  EXPECT_EQ(count("SELECT count(*) FROM e2e_roster"), 2);
  ASSERT_TRUE(client_set_roster(*client_, id, {}).ok());
  EXPECT_EQ(count("SELECT count(*) FROM e2e_roster"), 0);
}

TEST_F(ChatGroupsTest, the_group_info_is_signed_carries_the_tree_and_changes_nothing) {
  const crypto::Bytes id = new_group();
  // Needs no WHERE, as this test stores a single group. The bytes are kept to compare with the row
  // after the export.
  auto before = client_->conn.prepare("SELECT value FROM mls_group_state");
  ASSERT_TRUE(before.value().step().value());
  const crypto::Bytes state = before.value().column_blob(0);

  auto info = client_group_info(*client_, id);
  ASSERT_TRUE(info.ok()) << info.error().text();
  auto message = mls::decode_mls_message(info.value());
  ASSERT_TRUE(message.ok());
  const auto* group_info = std::get_if<mls::GroupInfo>(&message.value().body);
  ASSERT_NE(group_info, nullptr);
  const mls::Group group = load(id);
  // No tree is handed in from outside, so the one that is verified has to come from the group info
  // itself.
  auto tree = mls::verified_group_info_tree(*group_info, group.suite(), std::nullopt);
  ASSERT_TRUE(tree.ok()) << tree.error().text;
  EXPECT_EQ(tree.value(), group.tree());

  auto after = client_->conn.prepare("SELECT value FROM mls_group_state");
  ASSERT_TRUE(after.value().step().value());
  EXPECT_EQ(after.value().column_blob(0), state);
  EXPECT_EQ(client_group_info(*client_, crypto::Bytes{1, 2}).error().text(), "unknown group");
}

}  // namespace
}  // namespace zelto::chat_e2e

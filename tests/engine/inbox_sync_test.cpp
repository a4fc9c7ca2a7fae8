// The inbox read into the history, entry by entry exactly once: a changed account key holds the
// chat's entries unacknowledged, a message row waits for the page of its own item, a Welcome that
// can never be applied does not block the inbox, device linking's hold keeps it unread, and each
// way a decrypted message can fail its item's checks is refused on its own.

#include "base/sqlite_transaction.hpp"
#include "core/e2e/inbox_requests.hpp"
#include "tests/engine/encrypted_chat_fixture.hpp"
#include "tests/support/log_capture.hpp"

namespace zelto::e2e {
namespace {

using namespace testing_support;
using core::testing_support::LogCapture;

// Drives inbox_sync between one device of Alice and one of Bob over a fake key service. An entry
// leaves traces in three places, which the tests compare: the service's inbox, which empties once
// the entry is acknowledged; the e2e_inbox table, which holds a decrypted message until it is
// dealt with; and the history, which receives the text. The order between them matters, since an
// entry acknowledged before its text is stored would be lost. Refused entries must be cleared from
// the first two without reaching the third.
const std::string inbox_chat = "c0000000-0000-4000-8000-000000000b01";
const std::string inbox_other_chat = "c0000000-0000-4000-8000-000000000b02";

class InboxSyncTest : public EncryptedChatTest {
 protected:
  // Order matters: both devices and the chat have to exist before A1 starts the group, and B1 has
  // to sync once to take in the Welcome. Every test therefore begins with B1 in the chat's group
  // at epoch 1.
  void SetUp() override {
    EncryptedChatTest::SetUp();
    a1_ = &registered(alice, device_a1);
    b1_ = &registered(bob, device_b1);
    add_chat(inbox_chat, {alice, bob});
    ASSERT_TRUE(start_chat(*a1_, inbox_chat, {bob}).ok());
    ASSERT_TRUE(inbox_sync(*b1_).ok());
    ASSERT_EQ(epoch_of(*b1_, inbox_chat), 1u);
  }

  // Counts the rows of all chats, not just the test's own. An aggregate without grouping yields
  // one row even for an empty table, so a single step is enough.
  std::int64_t inbox_rows(TestDevice& device) {
    return inspect(device, [](EngineState* state) {
      auto query = state->client.conn.prepare("SELECT count(*) FROM e2e_inbox");
      EXPECT_TRUE(query.value().step().ok());
      return query.value().column_int(0);
    });
  }
  std::size_t inbox_reads() { return server.requests_to("GET", "/v1/e2e/inbox").size(); }

  // Set in SetUp from the references that registered returns. They are not owned here.
  TestDevice* a1_ = nullptr;
  TestDevice* b1_ = nullptr;
};

// B1 has to hold back both the commit that adds Alice's second device and the text sent after it,
// as the directory no longer offers the account key that B1 pinned for her.
TEST_F(InboxSyncTest, a_changed_account_key_holds_the_chat_s_entries_unacknowledged) {
  TestDevice& a2 = registered(alice, device_a2);
  ASSERT_TRUE(with_state(*a1_, [&](EngineState& state) {
                return e2e_learn_user_keys(*a1_->engine, state, a1_->token, uuid(alice));
              }).ok());
  auto claimed = run(api_e2e_claim_key_packages(*api(), a1_->token, {uuid(alice)}, 16));
  ASSERT_TRUE(claimed.ok());
  const chat_e2e::OutboxCommit add_a2 = inspect(*a1_, [&](EngineState* state) {
    const crypto::Bytes group = *chat_e2e::client_group_of_chat(state->client, inbox_chat).value();
    std::vector<crypto::Bytes> packages;
    for (const auto& item : claimed->items) {
      // The claim is made for the user, not for one device, so only the packages of the new device
      // go into the group.
      if (item.device_id == uuid(device_a2)) packages.push_back(item.key_package);
    }
    return chat_e2e::client_add_members(state->client, group, packages, {alice}).value();
  });
  // Posted before the text, so that the commit is first in B1's inbox and the text belongs to the
  // epoch it opens.
  ASSERT_TRUE(with_state(*a1_, [&](EngineState& state) {
                return api_e2e_post_commit(*a1_->engine, state, a1_->token, add_a2,
                                           uuid(inbox_chat));
              }).ok());
  send_text(*a1_, inbox_chat, "after the new laptop");
  // The directory now offers another account key for Alice than the one B1 pinned.
  keys.set_account_key(alice, b64(new_account_key().public_key));

  // The second pass must give the same answer as the first: a hold that used up or acknowledged
  // anything would show up here.
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    auto synced = inbox_sync(*b1_);
    ASSERT_TRUE(synced.ok()) << core::err_code(synced.error());
    EXPECT_EQ(
        synced->chats_needing_keys,
        (std::vector<std::pair<core::Uuid, std::string>>{{uuid(inbox_chat), "e2e.key_changed"}}));
    EXPECT_TRUE(synced->changed_messages.empty());
    // The commit and the text are both still at the service. The epoch below stays 1 because
    // applying the commit would have made it 2.
    EXPECT_EQ(keys.inbox(bob, device_b1).size(), 2u);
    EXPECT_EQ(epoch_of(*b1_, inbox_chat), 1u);
    EXPECT_TRUE(history_of(*b1_).stores.empty());
  }
  EXPECT_TRUE(inspect(
      *b1_, [](EngineState* state) { return state->changed_account_keys.contains(alice); }));
  (void)a2;
}

// Rows of items that never come again must not push the page's own rows out of the drain: those
// would be acknowledged unstored.
TEST_F(InboxSyncTest, the_drain_reads_the_rows_of_the_page_s_own_entries) {
  // The item ids run from 0 to 1000 under the other chat, so none of them can match an entry of
  // the page.
  constexpr int stale_rows = 1001;
  inspect(*b1_, [&](EngineState* state) {
    auto transaction = base::sqlite::Transaction::begin(state->client.conn);
    for (int i = 0; i < stale_rows; ++i) {
      auto insert = state->client.conn.prepare(
          "INSERT INTO e2e_inbox (item_id, group_id, epoch, kind, sender, body, created_at) "
          "VALUES (?1, x'00', 1, 'message', 'chat:x:y', x'00', 0)");
      EXPECT_TRUE(
          insert.value().bind_text(1, inbox_other_chat + ":" + std::to_string(i)).step().ok());
    }
    return transaction.value().commit().ok();
  });
  send_text(*a1_, inbox_chat, "read once");
  auto synced = inbox_sync(*b1_);
  ASSERT_TRUE(synced.ok()) << core::err_code(synced.error());
  EXPECT_EQ(history_of(*b1_).texts(), std::vector<std::string>{"read once"});
  EXPECT_EQ(synced->changed_messages.size(), 1u);
  EXPECT_TRUE(keys.inbox(bob, device_b1).empty());
  // The new message's row has come and gone, while all 1001 stale rows are left alone.
  EXPECT_EQ(inbox_rows(*b1_), stale_rows);
}

// The history fails after the message is decrypted, so the row stays in the table and the entry
// stays at the service. The next read meets both, and still the text may be stored only once.
TEST_F(InboxSyncTest, a_failing_history_leaves_the_page_for_the_next_read_which_stores_it_once) {
  send_text(*a1_, inbox_chat, "kept for later");
  history_of(*b1_).failure = "e2e.local";
  auto failed = inbox_sync(*b1_);
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(core::err_code(failed.error()), "e2e.local");
  EXPECT_EQ(keys.inbox(bob, device_b1).size(), 1u);
  EXPECT_EQ(inbox_rows(*b1_), 1);

  history_of(*b1_).failure.reset();
  auto synced = inbox_sync(*b1_);
  ASSERT_TRUE(synced.ok()) << core::err_code(synced.error());
  EXPECT_EQ(history_of(*b1_).texts(), std::vector<std::string>{"kept for later"});
  EXPECT_TRUE(keys.inbox(bob, device_b1).empty());
  EXPECT_EQ(inbox_rows(*b1_), 0);
}

TEST_F(InboxSyncTest, a_welcome_that_can_never_be_applied_does_not_block_the_inbox) {
  LogCapture& log = LogCapture::get();
  log.take();
  // Delivered before the text so that it stands ahead of it in the inbox. If it stopped the read,
  // the text behind it would never arrive.
  keys.deliver_welcome(bob, device_b1, inbox_other_chat, 1, "AAAA");
  send_text(*a1_, inbox_chat, "behind the broken Welcome");
  auto synced = inbox_sync(*b1_);
  ASSERT_TRUE(synced.ok()) << core::err_code(synced.error());
  EXPECT_TRUE(synced->joined_chats.empty());
  EXPECT_EQ(history_of(*b1_).texts(), std::vector<std::string>{"behind the broken Welcome"});
  EXPECT_TRUE(keys.inbox(bob, device_b1).empty());
  // Log lines can be checked only where the capture is installed; the checks above hold either
  // way.
  if (log.installed()) {
    EXPECT_NE(log.take().find("a Welcome was not applied"), std::string::npos);
  }
}

TEST_F(InboxSyncTest, device_linking_s_hold_keeps_the_inbox_unread_until_it_ends) {
  LogCapture& log = LogCapture::get();
  send_text(*a1_, inbox_chat, "after the hold");
  // The hold is a moment on the test's own clock, so nothing really waits.
  b1_->engine->inbox_hold_until.with(
      [&](auto& until) { until = clock->steady_now() + std::chrono::seconds(60); });
  const std::size_t reads = inbox_reads();
  auto held = inbox_sync(*b1_);
  ASSERT_TRUE(held.ok());
  EXPECT_TRUE(held->changed_messages.empty());
  // The held sync succeeds without sending any request, so the entry is neither fetched nor
  // acknowledged.
  EXPECT_EQ(inbox_reads(), reads);

  // Lands exactly on the end of the hold, which already counts as over. The next sync reads once
  // and clears the hold.
  clock->advance(std::chrono::seconds(60));
  log.take();
  auto read = inbox_sync(*b1_);
  ASSERT_TRUE(read.ok());
  EXPECT_EQ(inbox_reads(), reads + 1);
  EXPECT_EQ(history_of(*b1_).texts(), std::vector<std::string>{"after the hold"});
  EXPECT_FALSE(b1_->engine->inbox_hold_until.with([](auto& until) { return until.has_value(); }));
  if (log.installed()) {
    EXPECT_NE(log.take().find("the history did not finish; reading the inbox again"),
              std::string::npos);
  }
}

// Each case changes what the service says of one text, as a faulty or hostile service might.
TEST_F(InboxSyncTest, a_message_that_fails_its_item_s_checks_is_refused_alone) {
  add_chat(inbox_other_chat, {alice, bob});
  const std::string stranger = "d0000000-0000-4000-8000-0000000000ff";
  const struct {
    const char* name;
    // Changes the item as the service delivers it, not the encrypted payload, so the two disagree
    // on just that point.
    std::function<void(fake::KeyServiceItem&)> tweak;
    const char* line;  // the warning, or empty for none
    const char* detail;
  } cases[] = {
      {"someone else's name", [&](auto& item) { item.sender_id = carol; },
       "an encrypted message was refused", "someone else's name"},
      {"another chat's group", [&](auto& item) { item.conversation_id = inbox_other_chat; },
       "an encrypted message was refused", "another chat's group"},
      {"no client message id", [](auto& item) { item.client_msg_id.reset(); },
       "an encrypted message without its id", ""},
      {"a client message id not the payload's", [&](auto& item) { item.client_msg_id = stranger; },
       "an encrypted message failed the checks", ""},
      {"a message id not the payload's", [&](auto& item) { item.message_id = stranger; },
       "an encrypted message failed the checks", "the message id is not the payload's"},
      {"no message id", [](auto& item) { item.message_id.reset(); }, "", ""},
  };
  LogCapture& log = LogCapture::get();
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    log.take();
    // Each case has its own words, so the search for them in the log cannot be confused by another
    // case.
    const std::string words = "private words " + std::to_string(n++);
    send_text(*a1_, inbox_chat, words, c.tweak);
    auto synced = inbox_sync(*b1_);
    ASSERT_TRUE(synced.ok()) << core::err_code(synced.error());
    // Nothing is reset between cases, so this also covers the ones before. The entry is still
    // acknowledged and its row removed, or the refused message would come back on every read.
    EXPECT_TRUE(history_of(*b1_).stores.empty());
    EXPECT_TRUE(keys.inbox(bob, device_b1).empty());
    EXPECT_EQ(inbox_rows(*b1_), 0);
    if (!log.installed()) continue;
    const std::string lines = log.take();
    // A missing message id is the quiet case: the text is not stored, and no warning is written
    // about it.
    if (std::string_view(c.line).empty()) {
      EXPECT_EQ(lines.find("an encrypted message"), std::string::npos) << lines;
    } else {
      EXPECT_NE(lines.find(c.line), std::string::npos) << lines;
      EXPECT_NE(lines.find(c.detail), std::string::npos) << lines;
    }
    // No line carries what the message said.
    EXPECT_EQ(lines.find(words), std::string::npos) << lines;
  }
  // The group is still this chat's, and a sound text still lands.
  send_text(*a1_, inbox_chat, "sound");
  ASSERT_TRUE(inbox_sync(*b1_).ok());
  EXPECT_EQ(history_of(*b1_).texts(), std::vector<std::string>{"sound"});
}

// Rows as a crash might have left them, their items already processed: the drain still weighs
// the row's sender against its item.
TEST_F(InboxSyncTest, a_row_without_a_readable_sender_is_refused) {
  const struct {
    const char* name;
    std::optional<std::string> sender;
    const char* why;
  } cases[] = {
      {"no sender", std::nullopt, "no sender"},
      {"unreadable sender", "chat:not-a-user", "unreadable sender"},
  };
  LogCapture& log = LogCapture::get();
  // The cases use 101 and 102, and the row's key is the chat id, a colon and that number. The
  // item, the processed mark and the row must all share this key for the drain to bring them
  // together.
  std::int64_t seq = 100;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    log.take();
    fake::KeyServiceItem item;
    item.conversation_id = inbox_chat;
    item.seq = ++seq;
    item.sender_id = alice;
    item.data = "AAEC";
    item.client_msg_id = "77777777-7777-4777-8777-000000000001";
    keys.deliver_item(bob, device_b1, item);
    const std::string key = inbox_chat + ":" + std::to_string(seq);
    inspect(*b1_, [&](EngineState* state) {
      auto& conn = state->client.conn;
      auto processed = conn.prepare(
          "INSERT INTO e2e_processed (item_id, outcome, processed_at) VALUES (?1, 'ok', 0)");
      EXPECT_TRUE(processed.value().bind_text(1, key).step().ok());
      auto row = conn.prepare(
          "INSERT INTO e2e_inbox (item_id, group_id, epoch, kind, sender, body, created_at) "
          "VALUES (?1, x'00', 1, 'message', ?2, x'00', 0)");
      row.value().bind_text(1, key);
      // A parameter left unbound is NULL in SQLite, which is how the row without a sender is made.
      if (c.sender) row.value().bind_text(2, *c.sender);
      return row.value().step().ok();
    });
    auto synced = inbox_sync(*b1_);
    ASSERT_TRUE(synced.ok()) << core::err_code(synced.error());
    EXPECT_TRUE(history_of(*b1_).stores.empty());
    EXPECT_EQ(inbox_rows(*b1_), 0);
    EXPECT_TRUE(keys.inbox(bob, device_b1).empty());
    if (log.installed()) {
      const std::string lines = log.take();
      EXPECT_NE(lines.find("an encrypted message was refused"), std::string::npos) << lines;
      EXPECT_NE(lines.find(c.why), std::string::npos) << lines;
    }
  }
}

// A time that cannot be read fails the whole sync as a protocol error, unlike the mismatches
// above, which cost only their own entry. The entry must stay at the service with nothing stored.
TEST_F(InboxSyncTest, an_item_time_that_does_not_read_stops_the_read_before_anything_is_acked) {
  send_text(*a1_, inbox_chat, "of no time",
            [](fake::KeyServiceItem& item) { item.created_at = "yesterday"; });
  auto synced = inbox_sync(*b1_);
  ASSERT_FALSE(synced.ok());
  EXPECT_EQ(core::err_code(synced.error()), "client.protocol");
  EXPECT_EQ(keys.inbox(bob, device_b1).size(), 1u);
  EXPECT_TRUE(history_of(*b1_).stores.empty());
}

}  // namespace
}  // namespace zelto::e2e

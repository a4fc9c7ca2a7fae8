// What the client knows of a chat's encryption, from the chat state and from the account's real
// stored history, and that a history it cannot read is an error rather than a "no".

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <utility>

#include "core/chat/client/e2e_port.hpp"
#include "core/chat/encryption/chat_encryption.hpp"
#include "core/chat/outbox/send_pending.hpp"
#include "core/store/account_paths.hpp"
#include "core/store/local_store.hpp"
#include "core/store/stored_history.hpp"
#include "tests/chat/list/chat_fixture.hpp"

namespace zelto::chat::testing {
namespace {

// Checks how the client decides whether a chat or message belongs to encryption, and that a
// doubtful answer stops a send. Flags in the chat state are set by hand, while rows go into a real
// account database under a temp folder. A set flag is enough by itself; otherwise the stored
// history is asked. An answer of "nothing stored" may be kept, so a written row has to be followed
// by a raised store count. The account's store can be opened only after sign_in().
const Uuid plain_chat = uuid(chat_id(1));
const Uuid secret_chat = uuid(chat_id(2));
const Uuid dm_chat = uuid(chat_id(3));
const Uuid stored_id = uuid("5e000000-0000-4000-8000-000000000001");
const Uuid hidden_id = uuid("5e000000-0000-4000-8000-000000000002");
const Uuid loaded_id = uuid("5e000000-0000-4000-8000-000000000003");

core::ConversationSummary row(const Uuid& id, core::ConversationKind kind, bool encrypted) {
  core::ConversationSummary summary;
  summary.id = id;
  summary.kind = kind;
  summary.encrypted = encrypted;
  return summary;
}

// The seq is 1 for every message built here, even where a test files it under key 2 of a timeline,
// so these messages are told apart by id.
core::Message message(const Uuid& id, const Uuid& chat, const std::string& sender,
                      core::MessageKind kind = core::MessageKind::text) {
  core::Message m;
  m.id = id;
  m.conversation_id = chat;
  m.seq = 1;
  m.sender_id = uuid(sender);
  m.kind = kind;
  return m;
}

// No engine, but a count of the history's stores as the engine keeps one: the rows a test writes
// stand for messages the engine stored.
class CountedStores final : public NoE2e {
 public:
  std::uint64_t history_stores() const override { return stores.load(); }
  // Raised after each written row. While the count stands still, an earlier "nothing stored" may
  // be used again, so a row written without raising it could go unnoticed.
  std::atomic<std::uint64_t> stores{0};
};

// Joins a real store in its own temp folder with an engine port that can only count. Sending on
// the encrypted road therefore ends in "e2e.unavailable", which the tests use as the sign that
// this road was taken.
class ChatEncryptionTest : public ChatClientTest {
 public:
  void SetUp() override {
    fs::create_directories(root);
    // A derived fixture may have put its own account files here already, and they must survive.
    // Either kind has to be in place before the base SetUp() runs.
    if (!store_override) store_override = std::make_shared<core::LocalStoreAccountFiles>(store);
    ChatClientTest::SetUp();
    change_ports([&](ChatPorts& ports) { ports.e2e = engine; });
  }
  void TearDown() override {
    // The base goes first, so the folder is removed last. With the error_code overload a failed
    // removal does not throw and does not fail the test.
    ChatClientTest::TearDown();
    std::error_code ec;
    fs::remove_all(root, ec);
  }

  // Writes one row of the stored history through the session's own account key.
  void store_row(const Uuid& id, const Uuid& chat, bool hidden) {
    const auto account = run(core::session_open_account(*session));
    ASSERT_TRUE(account);
    auto written =
        store.with_connection(account->user, account->key.view(), [&](base::sqlite::Db& db) {
          auto statement = db.prepare(
              "INSERT INTO e2e_message (id, conversation_id, seq, sender, created_at_ms, hidden) "
              "VALUES (?1, ?2, 1, ?3, 0, ?4)");
          if (!statement) return base::sqlite::SqlResult<void>(core::fail(statement.error()));
          statement->bind_text(1, id.to_string());
          statement->bind_text(2, chat.to_string());
          // The sender has the form chat:user:device; the sender look-up tested further down has
          // to read bob's id out of the middle part.
          statement->bind_text(3, "chat:" + bob_id + ":d1");
          statement->bind(4, hidden ? 1 : 0);
          auto step = statement->step();
          if (!step) return base::sqlite::SqlResult<void>(core::fail(step.error()));
          return base::sqlite::SqlResult<void>{};
        });
    ASSERT_TRUE(written.ok()) << written.error().text;
    // Comes after the write has succeeded: raised earlier, the count could be seen before the row,
    // and an answer without the row be kept under the new count.
    engine->stores.fetch_add(1);
  }

  core::CoreResult<bool> known(const Uuid& chat) {
    return run(chat_known_encrypted(*client, chat));
  }

  static fs::path fresh_root() {
    std::random_device seed;
    return fs::temp_directory_path() / ("zelto-known-encrypted-" + std::to_string(seed()));
  }

  // Must stay declared before `store`, which is built from it: members are initialised in the
  // order of their declaration.
  const fs::path root = fresh_root();
  core::LocalStore store{root};
  // Shared with the client's ports, so that store_row() raises the very count the client reads.
  std::shared_ptr<CountedStores> engine = std::make_shared<CountedStores>();
};

TEST_F(ChatEncryptionTest, the_chat_state_or_the_stored_history_say_whether_a_chat_is_encrypted) {
  sign_in();
  state([](ChatState& s) {
    s.list.conversations[plain_chat] = row(plain_chat, core::ConversationKind::group, false);
    s.list.conversations[secret_chat] = row(secret_chat, core::ConversationKind::group, true);
    core::Conversation details;
    details.id = dm_chat;
    details.kind = core::ConversationKind::dm;
    details.encrypted = true;
    // This chat has details but no row in the list, so the details alone must give the answer.
    s.list.details[dm_chat] = details;
  });
  EXPECT_EQ(known(plain_chat).value(), false);
  EXPECT_EQ(known(secret_chat).value(), true);
  EXPECT_EQ(known(dm_chat).value(), true);

  // A chat the list calls plain, but whose messages this device stored encrypted.
  store_row(hidden_id, plain_chat, /*hidden=*/true);
  EXPECT_EQ(known(plain_chat).value(), false) << "a hidden message alone does not count";
  // The list still says plain, but one visible row outweighs it. The false answer just given must
  // not be used again, which is why store_row() raises the count.
  store_row(stored_id, plain_chat, /*hidden=*/false);
  EXPECT_EQ(known(plain_chat).value(), true);
}

// A chat whose history held nothing is not read again for each send, but the first message the
// engine stores for it turns its next send to the encrypted road: never plain again.
TEST_F(ChatEncryptionTest, a_chat_found_plain_turns_encrypted_with_its_first_stored_message) {
  sign_in();
  state([](ChatState& s) {
    s.list.conversations[plain_chat] = row(plain_chat, core::ConversationKind::group, false);
  });
  // chat_send_pending() is given only the id, so the entry has to be in the outbox before it runs.
  const auto send = [&](const char* id) {
    OutboxEntry entry;
    entry.client_msg_id = uuid(id);
    entry.conversation_id = plain_chat;
    entry.body = "hello";
    state([&](ChatState& s) { ASSERT_TRUE(s.outbox.add(std::move(entry))); });
    return run(chat_send_pending(*client, uuid(id)));
  };
  const std::string messages = "/v1/conversations/" + plain_chat.to_string() + "/messages";
  server.clear();
  // The fake server holds no such chat and answers "route.not_found": what counts here is only
  // that the send took the plain road and went out.
  (void)send("5e000000-0000-4000-8000-0000000000a1");
  EXPECT_EQ(server.requests_to("POST", messages).size(), 1u) << "the plain chat's send goes out";

  store_row(stored_id, plain_chat, /*hidden=*/false);
  server.clear();
  const auto sent = send("5e000000-0000-4000-8000-0000000000a2");
  // The first send found the chat plain. The row stored since then has to overrule that, and with
  // no engine the send fails rather than falling back to the plain road.
  ASSERT_FALSE(sent.ok());
  EXPECT_EQ(core::err_code(sent.error()), "e2e.unavailable") << "the encrypted road, no engine";
  EXPECT_TRUE(server.requests_to("POST", messages).empty());
  EXPECT_EQ(known(plain_chat).value(), true);
}

// The real history with a store of the engine landing while it is read: the answer read before
// that store ("nothing") is not kept.
class StoreDuringRead final : public core::AccountFiles {
 public:
  explicit StoreDuringRead(core::LocalStore store) : inner_(std::move(store)) {}
  fs::path account_dir(const core::Uuid& user) const override { return inner_.account_dir(user); }
  void close_for_user(const core::Uuid& user) override { inner_.close_for_user(user); }
  void delete_account_data(const core::Uuid& user) override { inner_.delete_account_data(user); }
  bool has_e2e_db(const core::Uuid& user) const override { return inner_.has_e2e_db(user); }
  core::StoreResult<bool> chat_has_stored_messages(const core::Uuid& user,
                                                   const base::SecretBytes& key,
                                                   const core::Uuid& chat) override {
    // The order matters: the real answer is taken first, then the hook stores a row, so the caller
    // receives an answer that is already out of date.
    auto answer = inner_.chat_has_stored_messages(user, key, chat);
    // exchange() empties the hook before it is called, so it runs once and later reads go straight
    // through.
    if (during_read) std::exchange(during_read, nullptr)();
    return answer;
  }
  std::function<void()> during_read;

 private:
  core::LocalStoreAccountFiles inner_;
};

class StoreDuringReadTest : public ChatEncryptionTest {
 public:
  void SetUp() override {
    // Both pointers name the same object: the base sees account files, while the test reaches the
    // hook. The null check in ChatEncryptionTest::SetUp() then leaves it in place.
    store_override = reading = std::make_shared<StoreDuringRead>(store);
    ChatEncryptionTest::SetUp();
  }
  std::shared_ptr<StoreDuringRead> reading;
};

TEST_F(StoreDuringReadTest, an_answer_read_across_a_store_is_not_kept) {
  sign_in();
  // Opened before the hook is set, so the hook needs no run() of its own inside the one that is
  // reading.
  const auto account = run(core::session_open_account(*session));
  ASSERT_TRUE(account);
  reading->during_read = [&] {
    auto written =
        store.with_connection(account->user, account->key.view(), [&](base::sqlite::Db& db) {
          auto statement = db.prepare(
              "INSERT INTO e2e_message (id, conversation_id, seq, sender, created_at_ms) "
              "VALUES (?1, ?2, 1, ?3, 0)");
          if (!statement) return base::sqlite::SqlResult<void>(core::fail(statement.error()));
          statement->bind_text(1, stored_id.to_string());
          statement->bind_text(2, plain_chat.to_string());
          statement->bind_text(3, "chat:" + bob_id + ":d1");
          auto step = statement->step();
          if (!step) return base::sqlite::SqlResult<void>(core::fail(step.error()));
          return base::sqlite::SqlResult<void>{};
        });
    ASSERT_TRUE(written.ok());
    // Now the count differs between the start and the end of the read, which marks the answer as
    // out of date.
    engine->stores.fetch_add(1);
  };
  EXPECT_EQ(known(plain_chat).value(), false) << "read before the store";
  EXPECT_EQ(known(plain_chat).value(), true);
}

TEST_F(ChatEncryptionTest, without_an_open_account_it_cannot_be_told) {
  // No sign_in() came before and the state holds nothing about the chat, so the store would have
  // to be asked. The result is an error and not false.
  const auto answer = known(plain_chat);
  ASSERT_FALSE(answer.ok());
  EXPECT_EQ(core::err_code(answer.error()), "client.wrong_state");
  // The row's own flag needs no store.
  state([](ChatState& s) {
    s.list.conversations[secret_chat] = row(secret_chat, core::ConversationKind::group, true);
  });
  EXPECT_EQ(known(secret_chat).value(), true);
}

TEST_F(ChatEncryptionTest, direct_chats_that_are_not_encrypted) {
  sign_in();
  const Uuid dm_by_details = uuid(chat_id(4));
  const Uuid secret_dm = uuid(chat_id(5));
  state([&](ChatState& s) {
    s.list.conversations[dm_chat] = row(dm_chat, core::ConversationKind::dm, false);
    s.list.conversations[secret_dm] = row(secret_dm, core::ConversationKind::dm, true);
    s.list.conversations[plain_chat] = row(plain_chat, core::ConversationKind::group, false);
    core::Conversation details;
    details.id = dm_by_details;
    details.kind = core::ConversationKind::dm;
    s.list.details[dm_by_details] = details;
  });
  // A direct chat needs a start when it is not encrypted. The plain group does not, and a chat
  // known from nowhere gives false rather than an error.
  const struct {
    Uuid chat;
    bool unencrypted_dm;
  } cases[] = {
      {dm_chat, true},     {dm_by_details, true},     {secret_dm, false},
      {plain_chat, false}, {uuid(chat_id(9)), false},  // known from nowhere
  };
  for (const auto& c : cases) {
    EXPECT_EQ(run(e2e_chat_needs_start(*client, c.chat)).value(), c.unencrypted_dm)
        << c.chat.to_string();
  }
}

TEST_F(ChatEncryptionTest, message_lookup_names_the_encrypted_chat_that_holds_a_message) {
  sign_in();
  const Uuid encrypted_kind_id = uuid("5e000000-0000-4000-8000-000000000004");
  const Uuid in_secret_chat_id = uuid("5e000000-0000-4000-8000-000000000005");
  state([&](ChatState& s) {
    s.list.conversations[plain_chat] = row(plain_chat, core::ConversationKind::group, false);
    s.list.conversations[secret_chat] = row(secret_chat, core::ConversationKind::group, true);
    s.timelines.hold(plain_chat).messages[1] = message(loaded_id, plain_chat, bob_id);
    s.timelines.hold(plain_chat).messages[2] =
        message(encrypted_kind_id, plain_chat, bob_id, core::MessageKind::encrypted);
    // The test puts this message in no timeline, so it is found only if the pins are searched too.
    s.history.pins[secret_chat] = {message(in_secret_chat_id, secret_chat, bob_id)};
  });
  store_row(stored_id, secret_chat, /*hidden=*/true);

  const struct {
    Uuid message;
    std::optional<Uuid> chat;
  } cases[] = {
      {stored_id, secret_chat},          // the stored copy names its chat, hidden or not
      {encrypted_kind_id, plain_chat},   // a loaded message the server sent encrypted
      {in_secret_chat_id, secret_chat},  // a loaded message of an encrypted chat
      {loaded_id, std::nullopt},         // a plain chat's message
      {uuid("5e000000-0000-4000-8000-0000000000ff"), std::nullopt},  // found nowhere
  };
  for (const auto& c : cases) {
    // An empty optional is a successful answer: no encrypted chat was found to hold the message. A
    // failed read is an error instead, as UnreadableHistoryTest shows.
    EXPECT_EQ(run(e2e_chat_message_lookup(*client, c.message)).value(), c.chat)
        << c.message.to_string();
  }
}

TEST_F(ChatEncryptionTest, message_sender_is_someone_else_only_when_known) {
  sign_in();
  const Uuid own_id = uuid("5e000000-0000-4000-8000-000000000006");
  state([&](ChatState& s) {
    s.timelines.hold(plain_chat).messages[1] = message(loaded_id, plain_chat, bob_id);
    s.timelines.hold(plain_chat).messages[2] = message(own_id, plain_chat, alice_id);
  });
  store_row(stored_id, secret_chat, /*hidden=*/false);  // sent by bob's device
  const Uuid unknown = uuid("5e000000-0000-4000-8000-0000000000ff");

  // Without the signed-in id nothing can be told.
  for (const Uuid& id : {loaded_id, own_id, stored_id, unknown}) {
    // sign_in() alone does not set me_id, so even bob's messages give false here.
    EXPECT_FALSE(run(e2e_chat_message_sender(*client, id))) << id.to_string();
  }
  state([](ChatState& s) { s.me_id = uuid(alice_id); });
  EXPECT_TRUE(run(e2e_chat_message_sender(*client, loaded_id)));
  // False covers both an own message and one found nowhere, so it must not be read as proof that
  // the message is the user's own.
  EXPECT_FALSE(run(e2e_chat_message_sender(*client, own_id)));
  EXPECT_TRUE(run(e2e_chat_message_sender(*client, stored_id)));
  EXPECT_FALSE(run(e2e_chat_message_sender(*client, unknown)));
}

TEST_F(ChatEncryptionTest, changes_of_encrypted_messages_do_not_leave_without_the_engine) {
  sign_in();
  const auto sent = run(e2e_send_change(*client, secret_chat, stored_id, E2eEdit{"new text"}));
  ASSERT_FALSE(sent.ok());
  EXPECT_EQ(core::err_code(sent.error()), "e2e.unavailable");
  // The failure must come before any request, so the new text does not reach the server in plain
  // form.
  EXPECT_TRUE(server.requests().empty());
}

// Account files whose stored history cannot be read.
// The account's history is not a database: a message for a direct chat cannot be told to need
// the encrypted road or not, so its entry fails and no request at all reaches the server.
TEST_F(ChatEncryptionTest, a_send_whose_road_cannot_be_told_fails_and_sends_nothing) {
  sign_in();
  const fs::path db = core::store_db_path(root, uuid(alice_id));
  fs::create_directories(db.parent_path());
  // Replaces the whole file with 4096 bytes that are no database, so the file exists but reading
  // it as one fails.
  std::ofstream(db, std::ios::binary | std::ios::trunc) << std::string(4096, 'x');
  state([](ChatState& s) {
    s.list.conversations[dm_chat] = row(dm_chat, core::ConversationKind::dm, false);
  });
  const Uuid id = uuid("5e000000-0000-4000-8000-0000000000f1");
  OutboxEntry entry;
  entry.client_msg_id = id;
  entry.conversation_id = dm_chat;
  entry.body = "never in the clear";
  state([&](ChatState& s) { ASSERT_TRUE(s.outbox.add(std::move(entry))); });
  server.clear();

  const auto sent = run(chat_send_pending(*client, id));
  ASSERT_FALSE(sent.ok());
  EXPECT_EQ(core::err_code(sent.error()), "client.storage");
  state([&](ChatState& s) {
    const OutboxEntry* held = s.outbox.find(id);
    ASSERT_NE(held, nullptr);
    // get_if() gives null for any other state. The entry stays in the outbox, marked as failed
    // with the same code the command returned, so the message is not lost.
    const auto* failed = std::get_if<OutboxFailed>(&held->state);
    ASSERT_NE(failed, nullptr);
    EXPECT_EQ(failed->code, "client.storage");
  });
  EXPECT_TRUE(server.requests().empty());
}

// Both history reads fail with the same error without a real file being involved; the other
// members do nothing or give fixed values.
class UnreadableHistory final : public core::AccountFiles {
 public:
  fs::path account_dir(const core::Uuid& user) const override {
    return "/nonexistent" / fs::path(user.to_string());
  }
  void close_for_user(const core::Uuid&) override {}
  void delete_account_data(const core::Uuid&) override {}
  bool has_e2e_db(const core::Uuid&) const override { return false; }
  core::StoreResult<bool> chat_has_stored_messages(const core::Uuid&, const base::SecretBytes&,
                                                   const core::Uuid&) override {
    return core::fail(core::LocalStoreError{core::LocalStoreError::Kind::sqlite, "disk I/O error"});
  }
  core::StoreResult<std::optional<core::StoredMessageRef>> stored_message(
      const core::Uuid&, const base::SecretBytes&, const core::Uuid&) override {
    return core::fail(core::LocalStoreError{core::LocalStoreError::Kind::sqlite, "disk I/O error"});
  }
};

class UnreadableHistoryTest : public ChatClientTest {
 public:
  void SetUp() override {
    store_override = std::make_shared<UnreadableHistory>();
    ChatClientTest::SetUp();
  }
};

TEST_F(UnreadableHistoryTest, a_history_that_cannot_be_read_is_an_error_not_a_no) {
  sign_in();
  state([](ChatState& s) {
    // Neither the row nor the message is marked encrypted, so each of the three calls has to go on
    // to the history. Taking a failed read for a "no" could send a message in plain form into a
    // chat that is encrypted.
    s.list.conversations[plain_chat] = row(plain_chat, core::ConversationKind::dm, false);
    s.timelines.hold(plain_chat).messages[1] = message(loaded_id, plain_chat, bob_id);
  });
  const auto known = run(chat_known_encrypted(*client, plain_chat));
  ASSERT_FALSE(known.ok());
  EXPECT_EQ(core::err_code(known.error()), "client.storage");
  const auto dm = run(e2e_chat_needs_start(*client, plain_chat));
  ASSERT_FALSE(dm.ok());
  EXPECT_EQ(core::err_code(dm.error()), "client.storage");
  const auto lookup = run(e2e_chat_message_lookup(*client, loaded_id));
  ASSERT_FALSE(lookup.ok());
  EXPECT_EQ(core::err_code(lookup.error()), "client.storage");
}

TEST(StoredSenderUser, reads_the_user_of_a_sender_identity) {
  // The user is taken only from the full form with the chat prefix, a valid id and a device part;
  // leaving out the device, as in the second case, already gives none.
  const struct {
    std::string_view sender;
    std::optional<Uuid> user;
  } cases[] = {
      {"chat:b0b00000-0000-4000-8000-000000000002:device-1",
       uuid("b0b00000-0000-4000-8000-000000000002")},
      {"chat:b0b00000-0000-4000-8000-000000000002", std::nullopt},
      {"user:b0b00000-0000-4000-8000-000000000002:d", std::nullopt},
      {"chat:not-a-uuid:d", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(core::stored_sender_user(c.sender), c.user) << c.sender;
}

}  // namespace
}  // namespace zelto::chat::testing

// Which road a new message takes, through the chat client over the engine's port: a direct
// chat's first message starts its encryption and goes as an MLS payload; a chat known here as
// encrypted stays so whatever the list says; and when the road cannot be known or the start
// fails, the entry fails and nothing reaches the server in the clear.

#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "core/chat/encryption/chat_encryption.hpp"
#include "core/chat/outbox/send_pending.hpp"
#include "core/e2e/chat_encryption_start.hpp"
#include "core/e2e/encrypted_chats.hpp"
#include "tests/engine/engine_client_fixture.hpp"

namespace zelto::e2e {
namespace {

using namespace testing_support;
using core::ConversationKind;

class ChatRoutingTest : public EngineClientTest {
 protected:
  std::string marker() {
    core::Uuid::Bytes seed{};
    random->fill(seed);
    return "marker-" + core::Uuid::v4_from_random(seed).to_string();
  }

  // A new text queued and sent as the composer's send does.
  core::CoreResult<void> send_text(TestDevice& device, const std::string& chat,
                                   const std::string& text, const core::Uuid& id) {
    DeviceClient& held = client_of(device);
    chat::OutboxEntry entry;
    entry.client_msg_id = id;
    entry.conversation_id = uuid(chat);
    entry.body = text;
    held.client->chat().with(
        [&](chat::ChatState& state) { EXPECT_TRUE(state.outbox.add(std::move(entry))); });
    return run(chat::chat_send_pending(*held.client, id));
  }

  // The failure the entry shows; none while it is not failed (or gone).
  std::optional<std::string> entry_failure(TestDevice& device, const core::Uuid& id) {
    return client_of(device).client->chat().with(
        [&](chat::ChatState& state) -> std::optional<std::string> {
          const chat::OutboxEntry* entry = state.outbox.find(id);
          if (!entry) return std::nullopt;
          if (const auto* failed = std::get_if<chat::OutboxFailed>(&entry->state)) {
            return failed->code;
          }
          if (std::holds_alternative<chat::OutboxWaiting>(entry->state)) return "waiting";
          return std::nullopt;
        });
  }

  bool entry_held(TestDevice& device, const core::Uuid& id) {
    return client_of(device).client->chat().with(
        [&](chat::ChatState& state) { return state.outbox.find(id) != nullptr; });
  }

  // No request carried the text anywhere, and none went to the chat's plain message route.
  void expect_nothing_plain(const std::string& chat, const std::string& text) {
    for (const fake::CapturedRequest& request : server.requests()) {
      EXPECT_EQ(request.body.find(text), std::string::npos)
          << request.method << ' ' << request.path;
      EXPECT_EQ(request.decoded_path.find(text), std::string::npos) << request.path;
      EXPECT_EQ(request.query.find(text), std::string::npos) << request.path;
      EXPECT_NE(request.path, "/v1/conversations/" + chat + "/messages") << "a plain post";
    }
  }

  std::size_t starts(const std::string& chat) const {
    return server.requests_to("POST", "/v1/conversations/" + chat + "/e2e/start").size();
  }
};

const std::string dm_ab = "c0000000-0000-4000-8000-0000000001d1";

TEST_F(ChatRoutingTest, a_direct_chats_first_message_starts_it_and_goes_encrypted) {
  TestDevice& a1 = device(alice, device_a1);
  TestDevice& b1 = device(bob, device_b1);
  add_chat(dm_ab, {alice, bob});
  list_chat(a1, dm_ab, ConversationKind::dm, bob);

  const std::string first = "hello " + marker();
  const core::Uuid first_id = fresh_id();
  auto sent = send_text(a1, dm_ab, first, first_id);
  ASSERT_TRUE(sent.ok()) << core::err_code(sent.error());
  EXPECT_EQ(starts(dm_ab), 1u);
  EXPECT_EQ(taken(dm_ab, first_id), 1u) << "posted once, as an MLS payload";
  EXPECT_FALSE(entry_held(a1, first_id)) << "the sent message replaced its entry";

  // The refreshed list still says plain; the chat is started already and is not started again.
  list_chat(a1, dm_ab, ConversationKind::dm, bob, false);
  const std::string second = "again " + marker();
  const core::Uuid second_id = fresh_id();
  auto again = send_text(a1, dm_ab, second, second_id);
  ASSERT_TRUE(again.ok()) << core::err_code(again.error());
  EXPECT_EQ(starts(dm_ab), 1u);
  EXPECT_EQ(taken(dm_ab, second_id), 1u);

  expect_nothing_plain(dm_ab, first);
  expect_nothing_plain(dm_ab, second);

  // Bob's device reads both from its inbox.
  ASSERT_TRUE(read_inbox(b1).ok());
  const core::Uuid chat = uuid(dm_ab);
  EXPECT_TRUE(e2e_known_encrypted_chat(*b1.engine, chat)) << "joined by the Welcome";
}

// Each case proves that no request carried the text in the clear and none went to the plain
// message route: it either failed the entry with its code, or went through the engine.
TEST_F(ChatRoutingTest, no_road_is_ever_plain_when_it_cannot_be_known_or_started) {
  TestDevice& a1 = device(alice, device_a1);
  device(bob, device_b1);
  const std::string cases_chat[] = {
      "c0000000-0000-4000-8000-0000000002d1",
      "c0000000-0000-4000-8000-0000000002d2",
      "c0000000-0000-4000-8000-0000000002d3",
      "c0000000-0000-4000-8000-0000000002d4",
  };

  struct Case {
    const char* name;
    std::string chat;
    std::string other;
    std::function<void()> before;
    std::optional<std::string> code;  // none: sent through the engine
  };
  const Case cases[] = {
      {"a contact who has not set up encryption", cases_chat[0], carol, [] {},
       "e2e.members_not_ready"},
      {"the key service cannot be reached for the start", cases_chat[1], bob,
       [&] { keys.set_offline(true); }, "network.offline"},
      {"a started chat the list then calls plain", cases_chat[2], bob,
       [&] {
         DeviceClient& own = client_of(a1);
         ASSERT_TRUE(run(chat::e2e_chat_ensure_started(*own.client, uuid(cases_chat[2]))).ok());
         list_chat(a1, cases_chat[2], ConversationKind::dm, bob, false);
       },
       std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    add_chat(c.chat, {alice, c.other});
    list_chat(a1, c.chat, ConversationKind::dm, c.other);
    c.before();
    server.clear();
    const std::string text = "secret " + marker();
    const core::Uuid id = fresh_id();
    auto sent = send_text(a1, c.chat, text, id);
    keys.set_offline(false);
    if (c.code) {
      ASSERT_FALSE(sent.ok());
      EXPECT_EQ(core::err_code(sent.error()), *c.code);
      EXPECT_TRUE(entry_held(a1, id)) << "the entry stays for a retry";
      EXPECT_EQ(taken(c.chat, id), 0u);
    } else {
      ASSERT_TRUE(sent.ok()) << core::err_code(sent.error());
      EXPECT_EQ(taken(c.chat, id), 1u);
    }
    expect_nothing_plain(c.chat, text);
  }
}

// The other person started the chat first: this device is answered "e2e.already_started" and
// joins later, yet from that answer on the chat is encrypted here, whatever the list says.
TEST_F(ChatRoutingTest, a_chat_started_elsewhere_first_is_encrypted_here_before_the_list_says_so) {
  TestDevice& a1 = device(alice, device_a1);
  TestDevice& b1 = device(bob, device_b1);
  const std::string chat = "c0000000-0000-4000-8000-0000000005d1";
  add_chat(chat, {alice, bob});
  list_chat(b1, chat, ConversationKind::dm, alice);
  list_chat(a1, chat, ConversationKind::dm, bob);
  ASSERT_TRUE(run(e2e_start_chat_encryption(*client_of(b1).client, b1.engine, uuid(chat))).ok());

  chat::CoreClient& client = *client_of(a1).client;
  auto lost = run(e2e_start_chat_encryption(client, a1.engine, uuid(chat)));
  ASSERT_FALSE(lost.ok());
  EXPECT_EQ(core::err_code(lost.error()), "e2e.already_started");
  list_chat(a1, chat, ConversationKind::dm, bob, false);
  EXPECT_TRUE(run(chat::chat_known_encrypted(client, uuid(chat))).value());
  EXPECT_FALSE(run(chat::e2e_chat_needs_start(client, uuid(chat))).value());
}

// A device whose encryption state is damaged opens afresh, without an identity: the start is
// refused before anything is claimed or posted, and the entry fails. (The history that cannot be
// read is the chat tests' case: it fails before the engine is asked.)
TEST_F(ChatRoutingTest, a_damaged_encryption_state_sends_nothing) {
  device(bob, device_b1);
  const std::string chat = "c0000000-0000-4000-8000-0000000003d1";
  add_chat(chat, {alice, bob});
  const std::string text = "secret " + marker();

  TestDevice& a2 = device(alice, device_a2);
  { std::ofstream(a2.state_db(), std::ios::binary | std::ios::trunc) << std::string(4096, 'y'); }
  ASSERT_TRUE(restart_with_client(a2).ok());
  list_chat(a2, chat, ConversationKind::dm, bob);
  server.clear();
  const core::Uuid second = fresh_id();
  auto refused = send_text(a2, chat, text, second);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(core::err_code(refused.error()), "e2e.needs_setup");
  EXPECT_EQ(starts(chat), 0u);
  expect_nothing_plain(chat, text);
}

// As the program: the session reads the history from the one local store the engine writes.
class SharedStoreRoutingTest : public ChatRoutingTest {
 protected:
  std::shared_ptr<core::AccountFiles> session_files(TestDevice& device) override {
    return std::make_shared<core::LocalStoreAccountFiles>(local_store_of(device));
  }
  core::LocalStore local_store_of(TestDevice& device) override {
    return stores_.try_emplace(&device, device.account_root()).first->second;
  }

 private:
  std::map<const TestDevice*, core::LocalStore> stores_;
};

// A chat found plain is remembered as having no stored encrypted history; a message the engine
// then stores into that history (as the inbox or a moved page would) turns the next send away
// from the plain road.
TEST_F(SharedStoreRoutingTest, a_message_the_engine_stores_ends_a_chat_being_known_plain) {
  TestDevice& a1 = device(alice, device_a1);
  const std::string chat = "c0000000-0000-4000-8000-0000000006d1";
  add_chat(chat, {alice, bob});
  list_chat(a1, chat, ConversationKind::group);
  chat::CoreClient& client = *client_of(a1).client;
  // What a send asks first; the answer is kept, as the chat's history holds no message.
  const auto plain = run(chat::chat_known_encrypted(client, uuid(chat)));
  ASSERT_TRUE(plain.ok());
  ASSERT_FALSE(*plain);

  InboxHistoryItem item;
  item.conversation_id = uuid(chat);
  item.message_id = fresh_id();
  item.seq = 1;
  item.changed_seq = 1;
  item.sender = "b1";
  item.created_at = "2026-01-01T00:00:00Z";
  item.body = chat_e2e::TextBody{"stored " + marker()};
  auto stored =
      with_state(a1, [&](EngineState& state) -> boost::asio::awaitable<core::CoreResult<bool>> {
        LocalHistory history = e2e_local_history(*a1.engine, state);
        co_return history.store(item);
      });
  ASSERT_TRUE(stored.ok() && *stored);

  server.clear();
  const std::string text = "secret " + marker();
  const core::Uuid id = fresh_id();
  auto sent = send_text(a1, chat, text, id);
  if (!sent.ok()) {
    EXPECT_TRUE(entry_held(a1, id)) << "a failed entry stays for a retry";
  }
  expect_nothing_plain(chat, text);
}

TEST_F(ChatRoutingTest, only_direct_chats_not_yet_encrypted_need_a_start) {
  TestDevice& a1 = device(alice, device_a1);
  chat::CoreClient& client = *client_of(a1).client;
  const std::string listed_dm = "c0000000-0000-4000-8000-0000000004d1";
  const std::string group = "c0000000-0000-4000-8000-0000000004d2";
  const std::string saved = "c0000000-0000-4000-8000-0000000004d3";
  const std::string details_dm = "c0000000-0000-4000-8000-0000000004d4";
  const std::string unknown = "c0000000-0000-4000-8000-0000000004d5";
  const std::string encrypted_dm = "c0000000-0000-4000-8000-0000000004d6";
  list_chat(a1, listed_dm, ConversationKind::dm, bob);
  list_chat(a1, group, ConversationKind::group);
  list_chat(a1, saved, ConversationKind::saved);
  list_chat(a1, details_dm, ConversationKind::other);
  list_chat(a1, encrypted_dm, ConversationKind::dm, bob, true);
  client.chat().with([&](chat::ChatState& state) {
    core::Conversation details;
    details.id = uuid(details_dm);
    details.kind = ConversationKind::dm;
    state.list.details.insert_or_assign(details.id, details);
  });

  const struct {
    const std::string& chat;
    bool needs;
  } cases[] = {
      {listed_dm, true},  {group, false},   {saved, false},
      {details_dm, true}, {unknown, false}, {encrypted_dm, false},
  };
  for (const auto& c : cases) {
    const auto needs = run(chat::e2e_chat_needs_start(client, uuid(c.chat)));
    ASSERT_TRUE(needs.ok()) << c.chat;
    EXPECT_EQ(*needs, c.needs) << c.chat;
  }

  // A chat that needs none succeeds without asking the server anything.
  server.clear();
  for (const std::string& chat : {group, saved, unknown, encrypted_dm}) {
    EXPECT_TRUE(run(chat::e2e_chat_ensure_started(client, uuid(chat))).ok()) << chat;
  }
  EXPECT_TRUE(server.requests().empty());

  const std::vector<core::Uuid> ids = chat::e2e_chat_encrypted_ids(client);
  EXPECT_EQ(ids, std::vector<core::Uuid>{uuid(encrypted_dm)});
  client.chat().with([](chat::ChatState& state) { state.list = {}; });
  EXPECT_TRUE(chat::e2e_chat_encrypted_ids(client).empty());
}

}  // namespace
}  // namespace zelto::e2e

#pragma once
// The signed-in client of the sync tests with the server's message routes beside the chat
// model and two plain chats in its list.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "core/chat/list/list_refresh.hpp"
#include "core/chat/outbox/outbox_send.hpp"
#include "core/chat/outbox/send_pending.hpp"
#include "core/json/json_reader.hpp"
#include "tests/chat/realtime_apply/sync_fixture.hpp"
#include "tests/fake_server/message_routes.hpp"

namespace zelto::chat::send_testing {

using namespace zelto::chat::sync_testing;

// Client message ids that read as UUIDs: "0b000000-0000-4000-8000-<n as 12 digits>".
inline std::string msg_id(int n) {
  char text[40];
  std::snprintf(text, sizeof text, "0b000000-0000-4000-8000-%012d", n);
  return text;
}

inline std::string messages_path(const std::string& chat) {
  return "/v1/conversations/" + chat + "/messages";
}

class SendTest : public SyncTest {
 public:
  void SetUp() override {
    SyncTest::SetUp();
    fake::install_message_routes(server, messages);
    chats.add_conversation(group_chat(chat_id(1)));
    chats.add_conversation(group_chat(chat_id(2)));
    fake::ChatConversation secret = group_chat(chat_id(3), "Secret");
    secret.encrypted = true;
    chats.add_conversation(secret);
    ASSERT_TRUE(client->set_ports(ports()).ok());
    ASSERT_TRUE(run(chat_refresh_list(*client)).ok());
    sink->take();
    server.clear();
  }

  void TearDown() override {
    // The routes below are gone before the server's own members.
    server.stop();
    SyncTest::TearDown();
  }

  // The ports the client runs with: those the chat libraries install, unless a suite puts
  // stand-ins in.
  virtual ChatPorts ports() { return client->ports(); }

  core::CoreResult<void> send(int chat, int n, std::string body, SendOptions options = {}) {
    return run(chat_send(*client, uuid(chat_id(chat)), uuid(msg_id(n)), std::move(body),
                         std::move(options)));
  }

  std::vector<OutboxEntry> outbox() {
    return state([](const ChatState& s) { return s.outbox.entries(); });
  }

  // The entry's state; none once it left the outbox.
  std::optional<OutboxState> state_of(int n) {
    return state([&](const ChatState& s) -> std::optional<OutboxState> {
      const OutboxEntry* entry = s.outbox.find(uuid(msg_id(n)));
      if (entry == nullptr) return std::nullopt;
      return entry->state;
    });
  }

  std::vector<fake::CapturedRequest> posts(int chat) {
    return server.requests_to("POST", messages_path(chat_id(chat)));
  }

  // The server's stored messages of the chat with this client message id.
  std::vector<fake::ChatMessage> stored(int chat, int n) {
    std::vector<fake::ChatMessage> found;
    chats.read(
        [&](const std::vector<fake::ChatConversation>& all, const std::vector<fake::ChatUser>&) {
          for (const auto& c : all) {
            if (c.id != chat_id(chat)) continue;
            for (const auto& m : c.messages) {
              if (m.client_msg_id == msg_id(n)) found.push_back(m);
            }
          }
        });
    return found;
  }

  // The pending events' entry lists of the chat, in order.
  static std::vector<std::vector<OutboxEntry>> pending_of(const std::vector<ClientEvent>& events,
                                                          int chat) {
    std::vector<std::vector<OutboxEntry>> lists;
    for (const ClientEvent& event : events) {
      const auto* pending = std::get_if<events::Pending>(&event);
      if (pending && pending->conversation_id == uuid(chat_id(chat)))
        lists.push_back(pending->items);
    }
    return lists;
  }

  static core::Message message_of(const std::string& text) {
    auto message = core::json::read_document<core::Message>(text);
    EXPECT_TRUE(message.ok()) << text;
    return message.ok() ? std::move(message).value() : core::Message{};
  }

  fake::MessageRoutes messages{chats};
};

}  // namespace zelto::chat::send_testing

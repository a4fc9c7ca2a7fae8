#pragma once
// A core client signed in as alice, whose chat state is seeded directly, against the fake
// server's chat model and its reading routes.

#include <string>

#include "core/chat/client/core_client.hpp"
#include "tests/chat/list/chat_fixture.hpp"
#include "tests/fake_server/reading_routes.hpp"

namespace zelto::chat::testing {

inline const std::string team = "7ea00000-0000-4000-8000-000000000001";

class ReadingTest : public ChatClientTest {
 public:
  void SetUp() override {
    ChatClientTest::SetUp();
    fake::install_reading_routes(server, reading);
    chats.add_conversation(group_chat(team));
    sign_in();
    state([](ChatState& s) { s.me_id = uuid(alice_id); });
  }

  // A list row of the team chat as the client holds it.
  void put_row(std::int64_t last_seq, std::int64_t last_read_seq, std::int64_t unread_count) {
    core::ConversationSummary row;
    row.id = uuid(team);
    row.kind = core::ConversationKind::group;
    row.last_seq = last_seq;
    row.last_read_seq = last_read_seq;
    row.unread_count = unread_count;
    state([&](ChatState& s) { s.list.conversations.insert_or_assign(row.id, row); });
  }

  core::ConversationSummary row() {
    return state([](ChatState& s) { return s.list.conversations.at(uuid(team)); });
  }

  fake::ReadingRoutes reading{chats};
};

}  // namespace zelto::chat::testing

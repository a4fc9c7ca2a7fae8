#pragma once
// The chat client with the fake server's history pages read by direction, chat A (alice and
// bob) on the server, and helpers that build messages and rows and seed the chat state the way
// earlier loads would have left it.

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/fake_server/chat_history_routes.hpp"
#include "tests/support/chat_client_fixture.hpp"

namespace zelto::chat::timeline_testing {

using namespace zelto::chat::testing;

inline const std::string chat_text = "c0000000-0000-4000-8000-000000000001";
inline const Uuid chat_a = uuid(chat_text);
inline const Uuid alice = uuid(alice_id);
inline const Uuid bob = uuid(bob_id);

// "<prefix>-0000-4000-8000-<n as 12 digits>", a readable id per number.
inline std::string id_text(const char* prefix, long long n) {
  char text[64];
  std::snprintf(text, sizeof text, "%s-0000-4000-8000-%012lld", prefix, n);
  return text;
}
inline Uuid message_id(long long n) { return uuid(id_text("e0000000", n)); }
inline Uuid client_id(long long n) { return uuid(id_text("f0000000", n)); }

// A text message of chat A with id and client id made from its seq.
inline core::Message message(std::int64_t seq, const Uuid& sender = bob, std::int64_t rev = 0) {
  core::Message m;
  m.id = message_id(seq);
  m.conversation_id = chat_a;
  m.seq = seq;
  m.rev = rev;
  m.sender_id = sender;
  m.client_msg_id = client_id(seq);
  m.body = "message " + std::to_string(seq);
  m.created_at = "2025-01-01T00:00:00Z";
  return m;
}

inline core::ConversationSummary row(core::ConversationKind kind = core::ConversationKind::group) {
  core::ConversationSummary summary;
  summary.id = chat_a;
  summary.kind = kind;
  summary.title = "Team";
  summary.settings = core::chat_settings_default();
  return summary;
}

inline std::vector<std::int64_t> seqs_of(const std::vector<core::Message>& messages) {
  std::vector<std::int64_t> seqs;
  for (const auto& m : messages) seqs.push_back(m.seq);
  return seqs;
}

inline std::vector<std::int64_t> seqs_of(const Timeline& timeline) {
  std::vector<std::int64_t> seqs;
  for (const auto& [seq, m] : timeline.messages) seqs.push_back(seq);
  return seqs;
}

class TimelineTest : public ChatClientFixture {
 public:
  TimelineTest() : ChatClientFixture({.file_cache = false}) {}

  void SetUp() override {
    ChatClientFixture::SetUp();
    if (HasFatalFailure()) return;
    fake::ChatConversation chat;
    chat.id = chat_text;
    chat.kind = "group";
    chat.title = "Team";
    chat.created_by = alice_id;
    chat.members = {{alice_id, "owner", 0, true}, {bob_id, "member", 0, false}};
    chats.add_conversation(std::move(chat));
    client->chat().with([](ChatState& s) { s.me_id = alice; });
  }

  // Messages 1..n of chat A on the server, skipping `missing`.
  void serve_messages(std::int64_t n, std::vector<std::int64_t> missing = {}) {
    for (std::int64_t seq = 1; seq <= n; ++seq) {
      if (std::find(missing.begin(), missing.end(), seq) != missing.end()) continue;
      fake::ChatMessage m;
      m.id = message_id(seq).to_string();
      m.seq = seq;
      m.sender_id = bob_id;
      m.client_msg_id = client_id(seq).to_string();
      m.body = "message " + std::to_string(seq);
      chats.put_message(chat_text, std::move(m));
    }
  }

  Timeline timeline() {
    return state([](ChatState& s) { return *s.timelines.find(chat_a); });
  }
  core::ConversationSummary chat_row() {
    return state([](ChatState& s) { return s.list.conversations.at(chat_a); });
  }

  // The history requests so far, as their query strings.
  std::vector<std::string> history_queries() const {
    std::vector<std::string> queries;
    for (const auto& request :
         server.requests_to("GET", "v1/conversations/" + chat_text + "/messages")) {
      queries.push_back(request.query);
    }
    return queries;
  }

  fake::ChatHistoryRoutes history{chats};

 protected:
  void install_routes() override { fake::install_chat_history_routes(server, history); }
};

}  // namespace zelto::chat::timeline_testing

#pragma once
// A core client signed in as alice against the fake server's sign-in and chat models (with the
// history pages read by direction), a recording event sink and helpers that build messages and
// rows and seed the chat state the way earlier loads would have left it.

#include <gtest/gtest.h>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/use_future.hpp>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "core/api/api_client.hpp"
#include "core/chat/client/core_client.hpp"
#include "core/chat/list/list_refresh_hook.hpp"
#include "core/net/config.hpp"
#include "core/runtime/runtime.hpp"
#include "core/session/account_session.hpp"
#include "core/session/sign_in.hpp"
#include "tests/core/session/session_fixture.hpp"
#include "tests/fake_server/auth_model.hpp"
#include "tests/fake_server/chat_history_routes.hpp"
#include "tests/fake_server/chat_model.hpp"
#include "tests/fake_server/fake_server.hpp"

namespace zelto::chat::timeline_testing {

namespace asio = boost::asio;
namespace fs = std::filesystem;
using core::session_testing::alice_id;
using core::session_testing::bob_id;
using core::session_testing::uuid;

inline const std::string chat_text = "c0000000-0000-4000-8000-000000000001";
inline const Uuid chat_a = uuid(chat_text);
inline const Uuid alice = uuid(alice_id);
inline const Uuid bob = uuid(bob_id);

// "<prefix>-0000-4000-8000-<n as 12 digits>", a readable id per number.
inline std::string id_text(const char* prefix, long long n) {
  char text[40];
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

// Every event in emission order.
class RecordingSink final : public ClientEventSink {
 public:
  void notify_on_client_event(ClientEvent event) override {
    std::lock_guard lock(mutex_);
    events_.push_back(std::move(event));
  }
  std::vector<ClientEvent> take() {
    std::lock_guard lock(mutex_);
    return std::exchange(events_, {});
  }

 private:
  std::mutex mutex_;
  std::vector<ClientEvent> events_;
};

inline std::vector<std::string> kinds_of(const std::vector<ClientEvent>& events) {
  std::vector<std::string> kinds;
  for (const ClientEvent& event : events) {
    std::visit([&](const auto& e) { kinds.emplace_back(e.kind); }, event);
  }
  return kinds;
}

// The events of one kind, in order.
template <class E>
std::vector<E> events_of(const std::vector<ClientEvent>& events) {
  std::vector<E> found;
  for (const ClientEvent& event : events) {
    if (const auto* e = std::get_if<E>(&event)) found.push_back(*e);
  }
  return found;
}

class TimelineTest : public ::testing::Test {
 public:
  void SetUp() override {
    std::random_device seed;
    dir_ = fs::temp_directory_path() / ("zelto-chat-timeline-" + std::to_string(seed()));
    fs::create_directories(dir_ / "accounts");
    fake::install_auth_model(server, auth);
    fake::install_chat_model(server, chats);
    fake::install_chat_history_routes(server, history);
    server.start();
    auto base = core::config_check_server_url(server.base_url());
    ASSERT_TRUE(base.ok());
    auto api = core::api_client_new(runtime.executor(), *base, "0.5.0", server.ca_pem());
    ASSERT_TRUE(api.ok());
    core::AccountSessionParts parts;
    parts.api = std::move(api).value();
    parts.keychain = std::make_shared<core::session_testing::MemoryKeychain>();
    parts.device = core::DeviceContext{dir_ / "device.json", "Desk", "0.5.0"};
    parts.store = std::make_shared<core::session_testing::FolderAccountFiles>(dir_ / "accounts");
    parts.clock = clock;
    parts.random = std::make_shared<core::SeededRandom>(7);
    session = std::make_shared<core::AccountSession>(runtime.executor(), std::move(parts));
    client = CoreClient::create(core::CoreConfig{}, session, sink);
    auth.add_account({alice_id, "alice", "alice@example.com", "pw", std::nullopt, false});
    fake::ChatConversation chat;
    chat.id = chat_text;
    chat.kind = "group";
    chat.title = "Team";
    chat.created_by = alice_id;
    chat.members = {{alice_id, "owner", 0, true}, {bob_id, "member", 0, false}};
    chats.add_conversation(std::move(chat));
    client->chat().with([](ChatState& s) { s.me_id = alice; });
  }

  void TearDown() override {
    client.reset();
    session.reset();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  void sign_in() {
    ASSERT_TRUE(run(core::auth_sign_in(*session, "alice", core::SecretString("pw"))).ok());
    server.clear();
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

  template <class T>
  T run(asio::awaitable<T> operation) {
    if constexpr (std::is_void_v<T>) {
      asio::co_spawn(runtime.executor(), std::move(operation), asio::use_future).get();
    } else {
      std::optional<T> result;
      asio::co_spawn(runtime.executor(), core::session_testing::keep(std::move(operation), result),
                     asio::use_future)
          .get();
      return std::move(*result);
    }
  }

  template <class F>
  auto state(F&& f) {
    return client->chat().with(std::forward<F>(f));
  }

  Timeline timeline() {
    return state([](ChatState& s) { return s.timelines.at(chat_a); });
  }
  core::ConversationSummary chat_row() {
    return state([](ChatState& s) { return s.conversations.at(chat_a); });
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

  // Declared first: everything that waits on it goes before it.
  core::Runtime runtime{2, 1};
  fake::AuthModel auth;
  fake::ChatModel chats{auth};
  fake::ChatHistoryRoutes history{chats};
  fake::FakeServer server;
  std::shared_ptr<core::ManualClock> clock = std::make_shared<core::ManualClock>();
  std::shared_ptr<RecordingSink> sink = std::make_shared<RecordingSink>();
  std::shared_ptr<core::AccountSession> session;
  std::shared_ptr<CoreClient> client;

 private:
  fs::path dir_;
};

}  // namespace zelto::chat::timeline_testing

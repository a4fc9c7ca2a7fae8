#pragma once
// A signed-in core client over the fake server's sign-in model, with the account's real
// encrypted database in a temp folder, a manual clock and a sink that records every event.
// restart() builds a new session, store handle and client over the same secret store and
// folder, as a new run of the program would find them.

#include <gtest/gtest.h>

#include <boost/asio/awaitable.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/use_future.hpp>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/api/api_client.hpp"
#include "core/chat/client/core_client.hpp"
#include "core/net/config.hpp"
#include "core/runtime/runtime.hpp"
#include "core/session/account_session.hpp"
#include "core/session/session_restore.hpp"
#include "core/session/sign_in.hpp"
#include "core/store/local_store.hpp"
#include "tests/core/localdb/temp_folder.hpp"
#include "tests/core/session/session_fixture.hpp"
#include "tests/fake_server/auth_model.hpp"
#include "tests/fake_server/fake_server.hpp"

namespace zelto::chat::localcopy_testing {

namespace asio = boost::asio;
using core::session_testing::alice_id;
using core::session_testing::bob_id;
using core::session_testing::uuid;

class RecordingSink final : public ClientEventSink {
 public:
  void notify_on_client_event(ClientEvent event) override {
    const std::lock_guard lock(mutex_);
    events_.push_back(std::move(event));
  }
  std::vector<ClientEvent> events() const {
    const std::lock_guard lock(mutex_);
    return events_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<ClientEvent> events_;
};

// Waits (in real time, for at most a few seconds) until `done` holds; the work it waits for
// runs on the runtime's threads and takes milliseconds.
inline bool eventually(const std::function<bool()>& done) {
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!done()) {
    if (std::chrono::steady_clock::now() > limit) return false;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return true;
}

inline core::ConversationSummary row(const std::string& id,
                                     std::optional<std::string> last_message_at) {
  core::ConversationSummary summary;
  summary.id = uuid(id);
  summary.title = "chat " + id.substr(0, 4);
  summary.last_message_at = std::move(last_message_at);
  return summary;
}

inline core::Message message(const core::Uuid& chat, std::int64_t seq) {
  core::Message m;
  m.id = core::Uuid::from_bytes(
      {0x10, 0, 0, 0, 0, 0, 0x40, 0, 0x80, 0, 0, 0, 0, static_cast<std::uint8_t>(chat.bytes()[15]),
       static_cast<std::uint8_t>(seq >> 8), static_cast<std::uint8_t>(seq)});
  m.conversation_id = chat;
  m.seq = seq;
  m.sender_id = uuid(alice_id);
  m.body = "message " + std::to_string(seq);
  m.created_at = "2026-12-01T10:00:00Z";
  return m;
}

inline Timeline timeline_of(const core::Uuid& chat, std::int64_t first, std::int64_t last,
                            bool more_before = false, bool more_after = false) {
  Timeline timeline;
  for (std::int64_t seq = first; seq <= last; ++seq) timeline.messages[seq] = message(chat, seq);
  timeline.newest_seq = last;
  timeline.has_more_before = more_before;
  timeline.has_more_after = more_after;
  return timeline;
}

template <class T>
asio::awaitable<void> keep(asio::awaitable<T> operation, std::optional<T>& out) {
  out.emplace(co_await std::move(operation));
}

class LocalCopyFixture : public testing::Test {
 public:
  void SetUp() override {
    fake::install_auth_model(server, model);
    server.start();
    auto base = core::config_check_server_url(server.base_url());
    ASSERT_TRUE(base.ok());
    auto api = core::api_client_new(runtime.executor(), *base, "0.5.0", server.ca_pem());
    ASSERT_TRUE(api.ok());
    api_ = std::move(api).value();
    model.add_account({alice_id, "alice", "alice@example.com", "pw", std::nullopt, false});
    build();
  }

  void TearDown() override {
    client.reset();
    session.reset();
  }

  // A new run of the program: session, store handle and client made anew.
  void build() {
    client.reset();
    session.reset();
    store = std::make_unique<core::LocalStore>(folder.path() / "accounts");
    core::AccountSessionParts parts;
    parts.api = api_;
    parts.keychain = keychain;
    parts.device = core::DeviceContext{folder.path() / "device.json", "Desk", "0.5.0"};
    parts.store = std::make_shared<core::LocalStoreAccountFiles>(*store);
    parts.clock = clock;
    parts.random = std::make_shared<core::SeededRandom>(7);
    parts.run_blocking = [this](std::function<void()> job) -> asio::awaitable<void> {
      ++blocking_jobs;
      auto waiting = runtime.run_blocking(std::move(job));
      co_await std::move(waiting);
    };
    session = std::make_shared<core::AccountSession>(runtime.executor(), std::move(parts));
    sink = std::make_shared<RecordingSink>();
    client = CoreClient::create(core::CoreConfig{}, session, sink);
  }

  void sign_in() {
    auto signed_in = run(core::auth_sign_in(*session, "alice", core::SecretString("pw")));
    ASSERT_TRUE(signed_in.ok());
  }

  // The restart: a new core restores the session (from the copy, without the server, when it
  // is usable) and then the chat state.
  void restart() {
    build();
    auto restored = run(core::auth_restore(*session));
    ASSERT_TRUE(restored.ok());
  }

  template <class T>
  T run(asio::awaitable<T> operation) {
    if constexpr (std::is_void_v<T>) {
      asio::co_spawn(runtime.executor(), std::move(operation), asio::use_future).get();
    } else {
      std::optional<T> result;
      asio::co_spawn(runtime.executor(), keep(std::move(operation), result), asio::use_future)
          .get();
      return std::move(*result);
    }
  }

  std::span<const std::uint8_t> alice_key() const { return keychain->item->key->view(); }

  // Runs SQL on Alice's database through the store's connection.
  std::int64_t count(const std::string& sql) {
    auto answer =
        store->with_connection(uuid(alice_id), alice_key(),
                               [&](core::sqlite::Db& db) -> core::sqlite::SqlResult<std::int64_t> {
                                 auto query = db.prepare(sql);
                                 if (!query) return core::fail(std::move(query).error());
                                 auto step = query->step();
                                 if (!step) return core::fail(std::move(step).error());
                                 return query->column_int(0);
                               });
    EXPECT_TRUE(answer.ok());
    return answer ? *answer : -1;
  }

  core::Runtime runtime{2, 1};
  fake::AuthModel model;
  fake::FakeServer server;
  core::localdb_testing::TempFolder folder;
  std::shared_ptr<core::ManualClock> clock = std::make_shared<core::ManualClock>();
  std::shared_ptr<core::session_testing::MemoryKeychain> keychain =
      std::make_shared<core::session_testing::MemoryKeychain>();
  std::unique_ptr<core::LocalStore> store;
  std::shared_ptr<core::AccountSession> session;
  std::shared_ptr<RecordingSink> sink;
  std::shared_ptr<CoreClient> client;
  std::atomic<int> blocking_jobs{0};

 private:
  std::shared_ptr<const core::ApiClient> api_;
};

}  // namespace zelto::chat::localcopy_testing

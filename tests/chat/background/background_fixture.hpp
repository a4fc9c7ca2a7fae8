#pragma once
// A core client over the fake server's sign-in and chat models, with the account's real
// encrypted database and a file cache in a temp folder, a manual clock shared with the session,
// an in-memory secret store and a sink that records every event.

#include <gtest/gtest.h>

#include <atomic>
#include <boost/asio/awaitable.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/use_future.hpp>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "core/api/api_client.hpp"
#include "core/chat/client/core_client.hpp"
#include "core/net/config.hpp"
#include "core/runtime/runtime.hpp"
#include "core/session/account_session.hpp"
#include "core/session/session_end.hpp"
#include "core/session/sign_in.hpp"
#include "core/store/local_copy.hpp"
#include "core/store/local_store.hpp"
#include "tests/core/localdb/temp_folder.hpp"
#include "tests/core/session/session_fixture.hpp"
#include "tests/fake_server/auth_model.hpp"
#include "tests/fake_server/chat_model.hpp"
#include "tests/fake_server/fake_server.hpp"

namespace zelto::chat::background_testing {

namespace asio = boost::asio;
namespace fs = std::filesystem;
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
  std::vector<ClientEvent> take() {
    const std::lock_guard lock(mutex_);
    return std::exchange(events_, {});
  }

 private:
  mutable std::mutex mutex_;
  std::vector<ClientEvent> events_;
};

inline std::vector<std::string> kinds_of(const std::vector<ClientEvent>& events) {
  std::vector<std::string> kinds;
  for (const ClientEvent& event : events) {
    std::visit([&](const auto& e) { kinds.emplace_back(e.kind); }, event);
  }
  return kinds;
}

template <class E>
std::vector<E> events_of(const std::vector<ClientEvent>& events) {
  std::vector<E> found;
  for (const ClientEvent& event : events) {
    if (const auto* e = std::get_if<E>(&event)) found.push_back(*e);
  }
  return found;
}

// Waits (in real time, a few seconds at most) until `done` holds; the work waited for runs on
// the runtime's threads and takes milliseconds.
inline bool eventually(const std::function<bool()>& done) {
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!done()) {
    if (std::chrono::steady_clock::now() > limit) return false;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return true;
}

// The real account files, counting the writes of the local copy.
class CountingFiles final : public core::AccountFiles {
 public:
  explicit CountingFiles(core::LocalStore store) : inner_(std::move(store)) {}
  fs::path account_dir(const core::Uuid& user) const override { return inner_.account_dir(user); }
  void close_for_user(const core::Uuid& user) override { inner_.close_for_user(user); }
  void delete_account_data(const core::Uuid& user) override { inner_.delete_account_data(user); }
  bool has_e2e_db(const core::Uuid& user) const override { return inner_.has_e2e_db(user); }
  std::optional<core::Snapshot> load_local_copy(const core::Uuid& user,
                                                const core::SecretBytes& key) override {
    return inner_.load_local_copy(user, key);
  }
  core::StoreResult<void> write_local_copy(core::ClearCount clear, std::uint64_t noted,
                                           const core::SecretBytes& key,
                                           const core::Snapshot& copy) override {
    auto written = inner_.write_local_copy(clear, noted, key, copy);
    ++writes;  // once the write has ended, so a test that sees the count can read the copy
    return written;
  }
  void delete_account_dir(const core::Uuid& user) override { inner_.delete_account_dir(user); }

  std::atomic<int> writes{0};

 private:
  core::LocalStoreAccountFiles inner_;
};

inline core::ConversationSummary row(const core::Uuid& id,
                                     std::optional<std::string> last_message_at) {
  core::ConversationSummary summary;
  summary.id = id;
  summary.title = "chat " + id.to_string().substr(0, 8);
  summary.last_message_at = std::move(last_message_at);
  return summary;
}

// Ids that read as UUIDs: "c0000000-0000-4000-8000-<n as 12 digits>".
inline core::Uuid chat_id(int n) {
  char text[40];
  std::snprintf(text, sizeof text, "c0000000-0000-4000-8000-%012d", n);
  return uuid(text);
}

inline core::Message message(const core::Uuid& chat, std::int64_t seq,
                             const std::string& sender = alice_id) {
  core::Message m;
  m.id = core::Uuid::from_bytes(
      {0x10, 0, 0, 0, 0, 0, 0x40, 0, 0x80, 0, 0, static_cast<std::uint8_t>(chat.bytes()[14]),
       static_cast<std::uint8_t>(chat.bytes()[15]), static_cast<std::uint8_t>(seq >> 16),
       static_cast<std::uint8_t>(seq >> 8), static_cast<std::uint8_t>(seq)});
  m.conversation_id = chat;
  m.seq = seq;
  m.sender_id = uuid(sender);
  m.body = "message " + std::to_string(seq);
  m.created_at = "2026-12-01T10:00:00Z";
  return m;
}

template <class T>
asio::awaitable<void> keep(asio::awaitable<T> operation, std::optional<T>& out) {
  out.emplace(co_await std::move(operation));
}

class BackgroundFixture : public testing::Test {
 public:
  void SetUp() override {
    fake::install_auth_model(server, auth);
    fake::install_chat_model(server, chats);
    server.start();
    auto base = core::config_check_server_url(server.base_url());
    ASSERT_TRUE(base.ok());
    auto api = core::api_client_new(runtime.executor(), *base, "0.5.0", server.ca_pem());
    ASSERT_TRUE(api.ok());
    auth.add_account({alice_id, "alice", "alice@example.com", "pw", std::nullopt, false});
    auth.add_account({bob_id, "bob", "bob@example.com", "pw", std::nullopt, false});
    store = std::make_unique<core::LocalStore>(folder.path() / "accounts");
    files = std::make_shared<CountingFiles>(*store);
    core::AccountSessionParts parts;
    parts.api = std::move(api).value();
    parts.keychain = keychain;
    parts.device = core::DeviceContext{folder.path() / "device.json", "Desk", "0.5.0"};
    parts.store = files;
    parts.clock = clock;
    parts.random = std::make_shared<core::SeededRandom>(7);
    parts.run_blocking = core::runtime_blocking_runner(runtime);
    session = std::make_shared<core::AccountSession>(runtime.executor(), std::move(parts));
    core::CoreConfig config;
    config.file_cache = cache_root();
    client = CoreClient::create(std::move(config), session, sink);
  }

  void TearDown() override {
    client.reset();
    session.reset();
  }

  void sign_in(const std::string& login = "alice") {
    auto signed_in = run(core::auth_sign_in(*session, login, core::SecretString("pw")));
    ASSERT_TRUE(signed_in.ok());
  }
  void sign_out(bool erase = false) {
    auto signed_out = run(core::session_sign_out(*session, erase));
    ASSERT_TRUE(signed_out.ok());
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

  template <class F>
  auto state(F&& f) {
    return client->chat().with(std::forward<F>(f));
  }

  fs::path cache_root() const { return folder.path() / "cache"; }

  // Alice's local copy as the database holds it.
  std::optional<core::Snapshot> stored_copy() {
    return core::store_load_snapshot(*store, uuid(alice_id), keychain->item->key->view());
  }

  // Declared first: everything that waits on it goes before it.
  core::Runtime runtime{2, 1};
  fake::AuthModel auth;
  fake::ChatModel chats{auth};
  fake::FakeServer server;
  core::localdb_testing::TempFolder folder;
  std::shared_ptr<core::ManualClock> clock = std::make_shared<core::ManualClock>();
  std::shared_ptr<core::session_testing::MemoryKeychain> keychain =
      std::make_shared<core::session_testing::MemoryKeychain>();
  std::unique_ptr<core::LocalStore> store;
  std::shared_ptr<CountingFiles> files;
  std::shared_ptr<RecordingSink> sink = std::make_shared<RecordingSink>();
  std::shared_ptr<core::AccountSession> session;
  std::shared_ptr<CoreClient> client;
};

}  // namespace zelto::chat::background_testing

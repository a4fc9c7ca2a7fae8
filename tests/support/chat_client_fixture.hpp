#pragma once
// A core client over the fake server's sign-in model (and its chat model unless a suite says
// otherwise), built as the program builds it: an account session with an in-memory secret
// store, a manual clock and a seeded random source, account folders and a file cache in a temp
// folder, and a sink that records every event. Suites derive from it and vary only what its
// hooks name: further routes, the account store, the blocking runner and the file cache.

#include <gtest/gtest.h>

#include <algorithm>
#include <boost/asio/awaitable.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/use_future.hpp>
#include <chrono>
#include <condition_variable>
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
#include "core/chat/wiring/chat_client_new.hpp"
#include "core/net/config.hpp"
#include "core/runtime/runtime.hpp"
#include "core/session/account_session.hpp"
#include "core/session/sign_in.hpp"
#include "tests/core/localdb/temp_folder.hpp"
#include "tests/core/session/session_fixture.hpp"
#include "tests/fake_server/auth_model.hpp"
#include "tests/fake_server/chat_model.hpp"
#include "tests/fake_server/fake_server.hpp"

namespace zelto::chat::testing {

namespace asio = boost::asio;
namespace fs = std::filesystem;
using core::session_testing::alice_id;
using core::session_testing::bob_id;
using core::session_testing::uuid;

// Every event in emission order; a test takes them, reads them or waits for one.
class RecordingSink final : public ClientEventSink {
 public:
  void notify_on_client_event(ClientEvent event) override {
    {
      const std::lock_guard lock(mutex_);
      events_.push_back(std::move(event));
    }
    changed_.notify_all();
  }
  std::vector<ClientEvent> events() const {
    const std::lock_guard lock(mutex_);
    return events_;
  }
  std::vector<ClientEvent> take() {
    const std::lock_guard lock(mutex_);
    return std::exchange(events_, {});
  }
  void clear() {
    const std::lock_guard lock(mutex_);
    events_.clear();
  }
  bool wait_for(const ClientEvent& wanted, std::chrono::milliseconds patience) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, patience, [&] {
      return std::find(events_.begin(), events_.end(), wanted) != events_.end();
    });
  }

 private:
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<ClientEvent> events_;
};

// The event kinds in order, e.g. {"conversations", "conversation_removed"}.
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

// Waits (in real time, a few seconds at most) until `done` holds; the work waited for runs on
// the runtime's threads and takes milliseconds.
inline bool eventually(const std::function<bool()>& done) {
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!done()) {
    if (std::chrono::steady_clock::now() > limit) return false;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return true;
}

// What a suite changes in the client it is given.
struct ClientFixtureSetup {
  bool chat_model = true;  // the chat model's routes beside the sign-in model's
  bool file_cache = true;  // the core keeps files under cache_root()
};

class ChatClientFixture : public ::testing::Test {
 public:
  explicit ChatClientFixture(ClientFixtureSetup setup = {}) : setup_(setup) {}

  void SetUp() override {
    fake::install_auth_model(server, auth);
    if (setup_.chat_model) fake::install_chat_model(server, chats);
    install_routes();
    server.start();
    auto base = core::config_check_server_url(server.base_url());
    ASSERT_TRUE(base.ok());
    auto api = core::api_client_new(runtime.executor(), *base, "0.5.0", server.ca_pem());
    ASSERT_TRUE(api.ok());
    api_ = std::move(api).value();
    auth.add_account({alice_id, "alice", "alice@example.com", "pw", std::nullopt, false});
    build_client();
  }

  // The server stops before the routes a suite declared after it go away.
  void TearDown() override {
    client.reset();
    session.reset();
    server.stop();
  }

  // A new session and client over the same server, secret store, clock and folder, as a new
  // run of the program would make them.
  void build_client() {
    client.reset();
    session.reset();
    core::AccountSessionParts parts;
    parts.api = api_;
    parts.keychain = keychain;
    parts.device = core::DeviceContext{folder.path() / "device.json", "Desk", "0.5.0"};
    parts.store = make_store();
    parts.clock = clock;
    parts.random = std::make_shared<base::SeededRandom>(7);
    parts.run_blocking = blocking_runner();
    session = std::make_shared<core::AccountSession>(runtime.executor(), std::move(parts));
    core::CoreConfig config;
    if (setup_.file_cache) config.file_cache = cache_root();
    auto built = chat_client_new(std::move(config), session, sink);
    ASSERT_TRUE(built.ok()) << built.error().message();
    client = std::move(built->client);
  }

  // Puts stand-ins in for some of the client's ports, keeping the others.
  template <class F>
  void change_ports(F&& change) {
    ChatPorts ports = client->ports();
    change(ports);
    ASSERT_TRUE(client->set_ports(std::move(ports)).ok());
  }

  // Signs in and forgets the requests that took.
  void sign_in(const std::string& login = "alice") {
    ASSERT_TRUE(run(core::auth_sign_in(*session, login, base::SecretString("pw"))).ok());
    server.clear();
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

  fs::path cache_root() const { return folder.path() / "cache"; }
  fs::path accounts_root() const { return folder.path() / "accounts"; }

  // Declared first: everything that waits on it goes before it.
  core::Runtime runtime{2, 1};
  fake::AuthModel auth;
  fake::ChatModel chats{auth};
  fake::FakeServer server;
  core::localdb_testing::TempFolder folder;
  std::shared_ptr<core::ManualClock> clock = std::make_shared<core::ManualClock>();
  std::shared_ptr<core::session_testing::MemoryKeychain> keychain =
      std::make_shared<core::session_testing::MemoryKeychain>();
  std::shared_ptr<RecordingSink> sink = std::make_shared<RecordingSink>();
  std::shared_ptr<core::AccountSession> session;
  std::shared_ptr<CoreClient> client;

 protected:
  // Further routes, installed before the server starts.
  virtual void install_routes() {}
  // The account store of each new session: plain folders unless a suite keeps its own.
  virtual std::shared_ptr<core::AccountFiles> make_store() { return folder_store(); }
  // Account folders under accounts_root(), made here; a real store makes its own, and only
  // once it writes.
  std::shared_ptr<core::session_testing::FolderAccountFiles> folder_store() {
    fs::create_directories(accounts_root());
    return std::make_shared<core::session_testing::FolderAccountFiles>(accounts_root());
  }
  // None: blocking jobs run on the awaiting thread.
  virtual core::BlockingRunner blocking_runner() { return {}; }

 private:
  ClientFixtureSetup setup_;
  std::shared_ptr<const core::ApiClient> api_;
};

}  // namespace zelto::chat::testing

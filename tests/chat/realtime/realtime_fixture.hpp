#pragma once
// A core client signed in as alice against the fake server's sign-in, chat and live models, with
// a manual clock for the socket's limits, a recording event sink, account folders in a temp
// folder (so that keeping or erasing the history shows) and the attempt run on the runtime.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "core/api/api_client.hpp"
#include "core/chat/client/core_client.hpp"
#include "core/chat/realtime/realtime_run.hpp"
#include "core/net/config.hpp"
#include "core/net/tls_client_config.hpp"
#include "core/runtime/runtime.hpp"
#include "core/session/account_session.hpp"
#include "core/session/session_end.hpp"
#include "core/session/sign_in.hpp"
#include "tests/core/realtime/socket_fixture.hpp"
#include "tests/core/session/session_fixture.hpp"
#include "tests/fake_server/auth_model.hpp"
#include "tests/fake_server/chat_model.hpp"
#include "tests/fake_server/fake_server.hpp"
#include "tests/fake_server/realtime_model.hpp"
#include "tests/support/log_capture.hpp"

namespace zelto::chat::realtime_testing {

namespace asio = boost::asio;
namespace fs = std::filesystem;
using core::realtime_testing::eventually;
using core::realtime_testing::patience;
using core::realtime_testing::Running;
using core::session_testing::alice_id;
using core::session_testing::bob_id;
using core::session_testing::uuid;
using namespace std::chrono_literals;

inline const std::string hello_session_id = "5e550000-0000-4000-8000-0000000000aa";

// Every event in emission order, kept; waits for one to come.
class RecordingSink final : public ClientEventSink {
 public:
  void notify_on_client_event(ClientEvent event) override {
    {
      std::lock_guard lock(mutex_);
      events_.push_back(std::move(event));
    }
    changed_.notify_all();
  }
  std::vector<ClientEvent> events() const {
    std::lock_guard lock(mutex_);
    return events_;
  }
  bool wait_for(const ClientEvent& wanted) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, patience, [&] {
      return std::find(events_.begin(), events_.end(), wanted) != events_.end();
    });
  }
  void clear() {
    std::lock_guard lock(mutex_);
    events_.clear();
  }

 private:
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<ClientEvent> events_;
};

inline const ClientEvent connecting = events::Connection{ConnectionStatus::connecting};
inline const ClientEvent online = events::Connection{ConnectionStatus::online};
inline const ClientEvent offline = events::Connection{ConnectionStatus::offline};

inline std::vector<std::string> kinds_of(const std::vector<ClientEvent>& events) {
  std::vector<std::string> kinds;
  for (const ClientEvent& event : events) {
    std::visit([&](const auto& e) { kinds.emplace_back(e.kind); }, event);
  }
  return kinds;
}

inline bool contains(const std::vector<ClientEvent>& events, const ClientEvent& wanted) {
  return std::find(events.begin(), events.end(), wanted) != events.end();
}

class RealtimeRunTest : public ::testing::Test {
 public:
  void SetUp() override {
    std::random_device seed;
    dir_ = fs::temp_directory_path() / ("zelto-realtime-" + std::to_string(seed()));
    fs::create_directories(dir_ / "accounts");
    fake::install_auth_model(server, auth);
    fake::install_chat_model(server, chats);
    fake::install_realtime_model(server, live);
    server.start();
    auth.add_account({alice_id, "alice", "alice@example.com", "pw", std::nullopt, false});
    live.set_first_frame(fake::realtime_hello_frame({alice_id, hello_session_id, 900, {bob_id}}));

    auto base = core::config_check_server_url(server.base_url());
    ASSERT_TRUE(base.ok());
    auto api = core::api_client_new(runtime.executor(), *base, "0.5.0", server.ca_pem());
    ASSERT_TRUE(api.ok());
    auto tls_config = core::TlsClientConfig::create(server.ca_pem());
    ASSERT_TRUE(tls_config.ok());
    tls = std::move(tls_config).value();

    files = std::make_shared<core::session_testing::FolderAccountFiles>(dir_ / "accounts");
    core::AccountSessionParts parts;
    parts.api = std::move(api).value();
    parts.keychain = keychain;
    parts.device = core::DeviceContext{dir_ / "device.json", "Desk", "0.5.0"};
    parts.store = files;
    parts.clock = clock;
    parts.random = std::make_shared<core::SeededRandom>(7);
    session = std::make_shared<core::AccountSession>(runtime.executor(), std::move(parts));
    core::CoreConfig config;
    config.file_cache = cache_root();
    client = CoreClient::create(std::move(config), session, sink);
    logs.take();
  }

  void TearDown() override {
    client.reset();
    session.reset();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  // Signed in afresh with an encrypted history on disk, so that keeping or erasing it shows.
  void sign_in() {
    if (signed_in()) ASSERT_TRUE(run(core::session_sign_out(*session, false)).ok());
    files->deleted.clear();
    keychain->item.reset();
    auto signed_in =
        Running(runtime.executor(), core::auth_sign_in(*session, "alice", core::SecretString("pw")))
            .get();
    ASSERT_TRUE(signed_in.ok());
    files->make_file(uuid(alice_id), "e2e.db");
    server.clear();
    sink->clear();
    logs.take();
  }

  Running<ConnectionOutcome> start_attempt() {
    auth_watch.emplace(session->auth_channel().subscribe());
    enabled_watch.emplace(client->realtime_enabled().subscribe());
    return Running(runtime.executor(),
                   realtime_run_connection(client, *auth_watch, *enabled_watch, tls));
  }

  // The server's side of the attempt's socket, once it is up.
  std::shared_ptr<fake::FakeWebSocket> socket() {
    return server.wait_for_websocket(sockets_seen_++, patience);
  }

  template <class T>
  T run(asio::awaitable<T> operation) {
    return Running(runtime.executor(), std::move(operation)).get();
  }

  bool signed_in() const { return session->auth_channel().get().is<core::AuthState::SignedIn>(); }
  bool history_erased() const {
    return std::find(files->deleted.begin(), files->deleted.end(), alice_id) !=
           files->deleted.end();
  }
  bool history_kept() const {
    const auto kept = keychain->kept_users();
    return !history_erased() && std::find(kept.begin(), kept.end(), alice_id) != kept.end();
  }
  std::string log_text() { return logs.take(); }

  fs::path cache_root() const { return dir_ / "cache"; }

  // Declared first: everything that waits on it goes before it.
  core::Runtime runtime{2, 1};
  fake::AuthModel auth;
  fake::ChatModel chats{auth};
  fake::RealtimeModel live{auth};
  fake::FakeServer server;
  core::testing_support::LogCapture& logs = core::testing_support::LogCapture::get();
  std::shared_ptr<RecordingSink> sink = std::make_shared<RecordingSink>();
  std::shared_ptr<core::ManualClock> clock = std::make_shared<core::ManualClock>();
  std::shared_ptr<core::session_testing::MemoryKeychain> keychain =
      std::make_shared<core::session_testing::MemoryKeychain>();
  std::shared_ptr<core::session_testing::FolderAccountFiles> files;
  std::shared_ptr<const core::TlsClientConfig> tls;
  std::shared_ptr<core::AccountSession> session;
  std::shared_ptr<CoreClient> client;
  std::optional<core::WatchReceiver<core::AuthState>> auth_watch;
  std::optional<core::WatchReceiver<bool>> enabled_watch;

 private:
  fs::path dir_;
  std::size_t sockets_seen_ = 0;
};

}  // namespace zelto::chat::realtime_testing

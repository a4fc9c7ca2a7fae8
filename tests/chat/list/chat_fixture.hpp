#pragma once
// A core client signed in as alice against the fake server's sign-in and chat models, with a
// recording event sink, a file cache in a temp folder and an account store that keeps every
// local copy it is asked to write.

#include <gtest/gtest.h>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/use_future.hpp>
#include <filesystem>
#include <fstream>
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
#include "core/net/config.hpp"
#include "core/runtime/runtime.hpp"
#include "core/session/account_session.hpp"
#include "core/session/sign_in.hpp"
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

inline const std::string carol_id = "ca401000-0000-4000-8000-000000000003";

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

// The event kinds in order, e.g. {"conversations", "conversation_removed"}.
inline std::vector<std::string> kinds_of(const std::vector<ClientEvent>& events) {
  std::vector<std::string> kinds;
  for (const ClientEvent& event : events) {
    std::visit([&](const auto& e) { kinds.emplace_back(e.kind); }, event);
  }
  return kinds;
}

// Keeps every local copy written, in order.
class CopyKeepingFiles final : public core::AccountFiles {
 public:
  explicit CopyKeepingFiles(fs::path root) : root_(std::move(root)) {}
  fs::path account_dir(const core::Uuid& user) const override { return root_ / user.to_string(); }
  void close_for_user(const core::Uuid&) override {}
  void delete_account_data(const core::Uuid&) override {}
  bool has_e2e_db(const core::Uuid&) const override { return false; }
  core::StoreResult<void> write_local_copy(core::ClearCount, std::uint64_t,
                                           const core::SecretBytes&,
                                           const core::Snapshot& copy) override {
    std::lock_guard lock(mutex);
    written.push_back(copy);
    return {};
  }
  std::vector<core::Snapshot> copies() {
    std::lock_guard lock(mutex);
    return written;
  }

  std::mutex mutex;
  std::vector<core::Snapshot> written;

 private:
  fs::path root_;
};

class ChatClientTest : public ::testing::Test {
 public:
  void SetUp() override {
    std::random_device seed;
    dir_ = fs::temp_directory_path() / ("zelto-chat-list-" + std::to_string(seed()));
    fs::create_directories(dir_ / "accounts");
    fake::install_auth_model(server, auth);
    fake::install_chat_model(server, chats);
    server.start();
    auto base = core::config_check_server_url(server.base_url());
    ASSERT_TRUE(base.ok());
    auto api = core::api_client_new(runtime.executor(), *base, "0.5.0", server.ca_pem());
    ASSERT_TRUE(api.ok());
    files = std::make_shared<CopyKeepingFiles>(dir_ / "accounts");
    core::AccountSessionParts parts;
    parts.api = std::move(api).value();
    parts.keychain = std::make_shared<core::session_testing::MemoryKeychain>();
    parts.device = core::DeviceContext{dir_ / "device.json", "Desk", "0.5.0"};
    parts.store = store_override ? store_override : files;
    parts.clock = std::make_shared<core::ManualClock>();
    parts.random = std::make_shared<core::SeededRandom>(7);
    session = std::make_shared<core::AccountSession>(runtime.executor(), std::move(parts));
    core::CoreConfig config;
    config.file_cache = cache_root();
    client = CoreClient::create(std::move(config), session, sink);
    auth.add_account({alice_id, "alice", "alice@example.com", "pw", std::nullopt, false});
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

  fs::path cache_root() const { return dir_ / "cache"; }
  fs::path accounts_root() const { return dir_ / "accounts"; }
  fs::path alice_cache() const { return cache_root() / alice_id; }

  std::size_t requests_to(std::string_view path) const {
    return server.requests_to("GET", path).size();
  }

  // Declared first: everything that waits on it goes before it.
  core::Runtime runtime{2, 1};
  fake::AuthModel auth;
  fake::ChatModel chats{auth};
  fake::FakeServer server;
  std::shared_ptr<RecordingSink> sink = std::make_shared<RecordingSink>();
  std::shared_ptr<CopyKeepingFiles> files;
  // Set before SetUp to give the session another account store (a real one, say).
  std::shared_ptr<core::AccountFiles> store_override;
  std::shared_ptr<core::AccountSession> session;
  std::shared_ptr<CoreClient> client;

 private:
  fs::path dir_;
};

// A fake chat with alice (and bob) as members.
inline fake::ChatConversation group_chat(const std::string& id, std::string title = "Team") {
  fake::ChatConversation chat;
  chat.id = id;
  chat.kind = "group";
  chat.title = std::move(title);
  chat.created_by = alice_id;
  chat.members = {{alice_id, "owner", 0, true}, {bob_id, "member", 0, false}};
  return chat;
}

// Ids that read as UUIDs: "c0000000-0000-4000-8000-<n as 12 digits>".
inline std::string chat_id(int n) {
  char text[40];
  std::snprintf(text, sizeof text, "c0000000-0000-4000-8000-%012d", n);
  return text;
}

}  // namespace zelto::chat::testing

#pragma once
// The account commands as the page calls them, through the dispatcher, against the fake
// server's sign-in and account models. The core is the one the set-up hook builds from a
// temporary home: its account folders hold real SQLCipher databases and its session item goes
// to the real secret store, which these checks only reach inside a private D-Bus session with
// its own gnome-keyring (the parent test starts this program again there).

#include <gtest/gtest.h>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/use_future.hpp>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "core/session/account_session.hpp"
#include "core/store/local_store.hpp"
#include "desktop/app/core_setup.hpp"
#include "desktop/app/desk_setup.hpp"
#include "desktop/commands/all/command_handlers.hpp"
#include "desktop/commands/command_task.hpp"
#include "fake_server/account_model.hpp"
#include "fake_server/auth_model.hpp"
#include "fake_server/fake_server.hpp"
#include "support/shell_harness.hpp"
#include "tests/core/session/private_keyring.hpp"

namespace zelto::desktop::account_testing {

namespace fs = std::filesystem;
using nlohmann::json;
using testing_support::Answer;
using testing_support::ShellHarness;

inline constexpr std::string_view keyring_role = "account-commands";
inline const std::string alice_id = "a11ce000-0000-4000-8000-000000000001";
inline const std::string dave_id = "da7e0000-0000-4000-8000-000000000004";

class AccountCommandsTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!core::keyring_testing::in_private_keyring(keyring_role)) {
      GTEST_SKIP() << "runs inside the private keyring session only";
    }
    std::random_device seed;
    home_ = fs::temp_directory_path() / ("zelto-account-" + std::to_string(seed()));
    fs::create_directories(home_ / ".config" / app_identifier);
    fake::install_auth_model(server, auth);
    fake::install_account_routes(server, accounts);
    server.start();
    std::ofstream(home_ / ".config" / app_identifier / "server.json")
        << json{{"server_url", server.base_url()}}.dump();
    auth.add_account({alice_id, "alice", "alice@example.com", "pass word", std::nullopt, false});
    auth.add_account({dave_id, "dave", "dave@example.com", "first password", std::nullopt, true});
  }

  void TearDown() override {
    shell_.reset();
    std::error_code ec;
    if (!home_.empty()) fs::remove_all(home_, ec);
  }

  // A fresh program over the same home and secret store, as after a restart.
  ShellHarness& start() {
    shell_.reset();
    shell_ = std::make_unique<ShellHarness>();
    SetupParts parts;
    home_text_ = home_.string();
    parts.core.env = [this](const char* name) -> const char* {
      return std::string_view(name) == "HOME" ? home_text_.c_str() : nullptr;
    };
    parts.core.executor = shell_->runtime.executor();
    parts.core.run_blocking = core::runtime_blocking_runner(shell_->runtime);
    parts.core.extra_ca_pem = server.ca_pem();
    desk_setup(shell_->context, std::move(parts));
    shell_->use(all_command_handlers(shell_->context));
    return *shell_;
  }

  ShellHarness& shell() { return *shell_; }

  Answer call(const std::string& name, json args = json::object()) {
    return shell_->call(name, std::move(args));
  }

  ShellHarness& signed_in(const std::string& login, const std::string& password) {
    ShellHarness& shell = start();
    auto answer = shell.call("auth_sign_in", {{"login", login}, {"password", password}});
    EXPECT_TRUE(answer.ok) << answer.value;
    return shell;
  }

  std::shared_ptr<core::AccountSession> session() {
    auto core = ready_core(shell_->states);
    EXPECT_TRUE(core.ok());
    return (*core)->session;
  }

  // The open account's folder with its local database created, keyed as the core keys it.
  fs::path open_account_folder() {
    auto account = run(core::session_open_account(*session()));
    EXPECT_TRUE(account);
    if (!account) return {};
    const fs::path folder = session()->store()->account_dir(account->user);
    core::LocalStore store(folder.parent_path());
    auto opened =
        store.with_connection(account->user, account->key.view(),
                              [](base::sqlite::Db&) -> base::sqlite::SqlResult<int> { return 0; });
    EXPECT_TRUE(opened.ok());
    store.close_for_user(account->user);
    return folder;
  }

  template <class T>
  T run(boost::asio::awaitable<T> operation) {
    return boost::asio::co_spawn(shell_->runtime.executor(), std::move(operation),
                                 boost::asio::use_future)
        .get();
  }

  // True once the page's latest "qz://auth" event is `expected`; the watcher sends it after the
  // answer, so this waits for later events (ten seconds at most for each).
  bool published(const json& expected) {
    auto events = shell_->events_named("qz://auth");
    while (true) {
      if (!events.empty() && events.back().payload == expected) return true;
      const std::size_t seen = events.size();
      events = shell_->events_named("qz://auth", seen + 1);
      if (events.size() <= seen) return false;
    }
  }

  // Requests with this method and path (with its leading '/') since the last look.
  std::vector<fake::CapturedRequest> sent(std::string_view method, std::string_view path) {
    return server.requests_to(method, path);
  }

  fake::AuthModel auth;
  fake::AccountModel accounts{auth};
  fake::FakeServer server;

 private:
  std::unique_ptr<ShellHarness> shell_;
  fs::path home_;
  std::string home_text_;
};

}  // namespace zelto::desktop::account_testing

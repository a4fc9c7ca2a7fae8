#pragma once
// A command-test fixture: a temporary home whose "server.json" points at the fake server (the
// sign-in and chat models, with alice's account), the core the set-up step builds from that
// home, and a shell harness dispatching every command. A test installs its own routes and adds
// its chats in SetUp, then calls `start_signed_in`.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/runtime/clock.hpp"
#include "core/runtime/runtime.hpp"
#include "desktop/app/core_setup.hpp"
#include "desktop/base/app_config.hpp"
#include "desktop/commands/all/command_handlers.hpp"
#include "tests/core/session/session_fixture.hpp"
#include "tests/fake_server/auth_model.hpp"
#include "tests/fake_server/chat_model.hpp"
#include "tests/fake_server/fake_server.hpp"
#include "tests/support/shell_harness.hpp"

namespace zelto::desktop::testing_support {

class SignedInShellTest : public ::testing::Test {
 protected:
  // `name` starts the temporary home's folder name.
  explicit SignedInShellTest(std::string_view name) {
    std::random_device seed;
    home_ =
        std::filesystem::temp_directory_path() / (std::string(name) + "-" + std::to_string(seed()));
    std::filesystem::create_directories(home_ / ".config" / app_identifier);
    home_text_ = home_.string();
    fake::install_auth_model(server_, auth_);
    fake::install_chat_model(server_, chats_);
    auth_.add_account(
        {core::session_testing::alice_id, "alice", "alice@example.com", "pw", std::nullopt, false});
  }

  // Stops the commands and the server before the routes a test declared after them go away.
  void TearDown() override {
    shell_.reset();
    server_.stop();
    std::error_code ec;
    std::filesystem::remove_all(home_, ec);
  }

  // Starts the server, builds the core from the home, serves every command and signs alice in.
  void start_signed_in() {
    server_.start();
    std::ofstream(home_ / ".config" / app_identifier / "server.json")
        << nlohmann::json{{"server_url", server_.base_url()}}.dump();
    shell_ = std::make_unique<ShellHarness>();
    CoreInputs inputs;
    inputs.env = [this](const char* name) -> const char* {
      return std::string_view(name) == "HOME" ? home_text_.c_str() : nullptr;
    };
    inputs.executor = shell_->runtime.executor();
    inputs.run_blocking = core::runtime_blocking_runner(shell_->runtime);
    inputs.extra_ca_pem = server_.ca_pem();
    inputs.keychain = keychain_;
    inputs.clock = clock_;
    inputs.emit = shell_->context.emit;
    BuiltCore built = desk_setup_core(inputs);
    if (built.notify) shell_->states.register_notify(built.notify);
    shell_->states.register_core(built.core);
    shell_->use(all_command_handlers(shell_->context));
    ASSERT_TRUE(shell_->call("auth_sign_in", {{"login", "alice"}, {"password", "pw"}}).ok);
  }

  fake::AuthModel auth_;
  fake::ChatModel chats_{auth_};
  fake::FakeServer server_;
  std::shared_ptr<core::session_testing::MemoryKeychain> keychain_ =
      std::make_shared<core::session_testing::MemoryKeychain>();
  // The core's clock; null: the system clock. Set before `start_signed_in`.
  std::shared_ptr<core::Clock> clock_;
  std::unique_ptr<ShellHarness> shell_;
  std::filesystem::path home_;
  std::string home_text_;
};

}  // namespace zelto::desktop::testing_support

#pragma once
// The program's core against the scenario server with the demo's world, in-process: a temporary
// home whose "server.json" names the server, the core the set-up step builds from it, a shell
// harness dispatching every command, a staging area, and the background chat work keeping the
// live connection. `sign_in` signs the demo's person in; `start_live` starts the live side.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/use_future.hpp>
#include <nlohmann/json.hpp>

#include "core/chat/realtime/background_loop.hpp"
#include "core/net/tls_client_config.hpp"
#include "core/runtime/runtime.hpp"
#include "core/runtime/task.hpp"
#include "desktop/app/core_setup.hpp"
#include "desktop/base/app_config.hpp"
#include "desktop/commands/all/command_handlers.hpp"
#include "desktop/commands/command_task.hpp"
#include "desktop/files/file_dialogs.hpp"
#include "desktop/files/staging.hpp"
#include "desktop/registry/shared_states.hpp"
#include "tests/core/session/session_fixture.hpp"
#include "tests/fake_server/scenario_server.hpp"
#include "tests/support/shell_harness.hpp"

namespace zelto::desktop::testing_support {

// The file dialogs as a person answers them: a save goes to the home's "Saved" folder, nothing is
// picked.
struct ScenarioDialogs final : FileDialogs {
  explicit ScenarioDialogs(std::filesystem::path folder) : folder(std::move(folder)) {}
  void open_files(const std::string&, PathsChosen chosen) override { chosen({}); }
  void open_filtered_files(const std::string&, const FileFilter&, PathsChosen chosen) override {
    chosen({});
  }
  void open_picture(const std::string&, PathChosen chosen) override { chosen(std::nullopt); }
  void save_file(const std::string&, const SaveDialogRequest& request, PathChosen chosen) override {
    std::filesystem::create_directories(folder);
    chosen(folder / request.proposed_name);
  }
  std::filesystem::path folder;
};

class ScenarioTest : public ::testing::Test {
 protected:
  static fake::ScenarioOptions demo_options(std::shared_ptr<fake::ServerClock> clock = nullptr) {
    fake::ScenarioOptions options;
    options.world = fake::ScenarioWorld::demo;
    options.clock = std::move(clock);
    return options;
  }

  explicit ScenarioTest(std::string_view name, fake::ScenarioOptions options = demo_options())
      : scenario_(std::move(options)) {
    std::random_device seed;
    home_ =
        std::filesystem::temp_directory_path() / (std::string(name) + "-" + std::to_string(seed()));
    std::filesystem::create_directories(home_ / ".config" / app_identifier);
    home_text_ = home_.string();
  }

  void TearDown() override {
    stop_live();
    client_.reset();
    shell_.reset();
    scenario_.stop();
    std::error_code ec;
    std::filesystem::remove_all(home_, ec);
  }

  // Starts the server and builds the core from the home; nobody is signed in yet.
  void start_core() {
    scenario_.start();
    std::ofstream(home_ / ".config" / app_identifier / "server.json")
        << nlohmann::json{{"server_url", scenario_.server.base_url()}}.dump();
    shell_ = std::make_unique<ShellHarness>();
    CoreInputs inputs;
    inputs.env = [this](const char* name) -> const char* {
      return std::string_view(name) == "HOME" ? home_text_.c_str() : nullptr;
    };
    inputs.executor = shell_->runtime.executor();
    inputs.run_blocking = core::runtime_blocking_runner(shell_->runtime);
    inputs.extra_ca_pem = scenario_.server.ca_pem();
    inputs.keychain = keychain_;
    inputs.emit = shell_->context.emit;
    BuiltCore built = desk_setup_core(inputs);
    if (built.notify) shell_->states.register_notify(built.notify);
    shell_->states.register_core(built.core);
    shell_->states.register_staging(staging_);
    shell_->states.register_signup_pending(std::make_shared<SignupPending>());
    shell_->context.file_dialogs = std::make_shared<ScenarioDialogs>(home_ / "Saved");
    shell_->use(all_command_handlers(shell_->context));
  }

  void sign_in() {
    ASSERT_TRUE(
        call("auth_sign_in", {{"login", fake::demo_login}, {"password", fake::demo_password}}).ok);
    auto core = ready_core(shell_->states);
    ASSERT_TRUE(core);
    client_ = (*core)->client;
  }

  // The background work with its live connection, online once this returns.
  void start_live() {
    chat::BackgroundParts parts;
    parts.connect = chat::realtime_run_connection;
    parts.tls = [pem = scenario_.server.ca_pem()] { return core::TlsClientConfig::create(pem); };
    background_ = shell_->runtime.spawn(chat::chat_background_start(client_, std::move(parts)));
    live_ = true;
    ASSERT_TRUE(call("chat_snapshot").ok);
    for (std::size_t seen = 0;;) {
      const auto events = shell_->events_named("qz://chat", seen + 1);
      ASSERT_GT(events.size(), seen) << "never online";
      for (; seen < events.size(); ++seen) {
        const nlohmann::json& payload = events[seen].payload;
        if (payload["kind"] == "connection" && payload["status"] == "online") return;
      }
    }
  }

  void stop_live() {
    if (!live_) return;
    background_.abort();
    boost::asio::co_spawn(shell_->runtime.executor(), background_.join(), boost::asio::use_future)
        .get();
    background_ = {};
    live_ = false;
  }

  // Dispatches a command and waits for its answer, running the main thread's work meanwhile (the
  // commands that answer there, and the dialogs).
  Answer call(const std::string& name, nlohmann::json args = nlohmann::json::object()) {
    auto answer =
        std::async(std::launch::async, [&] { return shell_->call(name, std::move(args)); });
    while (answer.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready) {
      shell_->run_main();
    }
    return answer.get();
  }

  // A file put in the staging area, as a pick or a drop leaves it; its token.
  std::string stage(std::string name, const std::string& bytes) {
    auto shared = std::make_shared<const std::vector<std::uint8_t>>(bytes.begin(), bytes.end());
    auto staged = staging_->add(StagedBytes(std::move(shared)), std::move(name), bytes.size());
    EXPECT_TRUE(staged.ok());
    return staged.ok() ? staged.value().token.to_string() : std::string();
  }

  // The id of the chat with that title, or of the direct chat with that username.
  std::string chat_id(const std::string& title_or_username) {
    std::string user_id;
    std::string found;
    scenario_.chats.read([&](const std::vector<fake::ChatConversation>& chats,
                             const std::vector<fake::ChatUser>& users) {
      for (const auto& user : users) {
        if (user.username == title_or_username) user_id = user.id;
      }
      for (const auto& chat : chats) {
        if (chat.title == title_or_username) found = chat.id;
        if (!user_id.empty() && chat.kind == "dm" && chat.members.size() == 2 &&
            (chat.members[0].user_id == user_id || chat.members[1].user_id == user_id)) {
          found = chat.id;
        }
      }
    });
    EXPECT_FALSE(found.empty()) << title_or_username;
    return found;
  }

  std::string user_id(const std::string& username) {
    std::string found;
    scenario_.chats.read(
        [&](const std::vector<fake::ChatConversation>&, const std::vector<fake::ChatUser>& users) {
          for (const auto& user : users) {
            if (user.username == username) found = user.id;
          }
        });
    EXPECT_FALSE(found.empty()) << username;
    return found;
  }

  // The stored message of the chat with that text, or with that client message id.
  fake::ChatMessage message(const std::string& chat, const std::string& text_or_client_id) {
    fake::ChatMessage found;
    scenario_.chats.read(
        [&](const std::vector<fake::ChatConversation>& chats, const std::vector<fake::ChatUser>&) {
          for (const auto& c : chats) {
            if (c.id != chat) continue;
            for (const auto& m : c.messages) {
              if (m.body == text_or_client_id || m.client_msg_id == text_or_client_id) found = m;
            }
          }
        });
    EXPECT_FALSE(found.id.empty()) << text_or_client_id;
    return found;
  }

  // Waits until `found()` holds, checking again after each request the server finishes: what a
  // request changes is in the server's state before the request is recorded. The time-out only
  // ends a run that hangs.
  template <class Found>
  bool server_reaches(Found found) {
    for (;;) {
      const std::size_t seen = scenario_.server.requests().size();
      if (found()) return true;
      if (!scenario_.server.wait_for_requests(seen + 1, std::chrono::minutes(2))) return found();
    }
  }

  // The message the client sent with that id, once the server holds it: a send command answers
  // once the message is queued, and the post follows.
  fake::ChatMessage posted(const std::string& chat, const std::string& client_msg_id) {
    std::optional<fake::ChatMessage> found;
    server_reaches([&] {
      scenario_.chats.read([&](const std::vector<fake::ChatConversation>& chats, const auto&) {
        for (const auto& c : chats) {
          for (const auto& m : c.messages) {
            if (c.id == chat && m.client_msg_id == client_msg_id) found = m;
          }
        }
      });
      return found.has_value();
    });
    if (found) return *found;
    ADD_FAILURE() << "the server never got " << client_msg_id;
    return {};
  }

  fake::ScenarioServer scenario_;
  std::shared_ptr<core::session_testing::MemoryKeychain> keychain_ =
      std::make_shared<core::session_testing::MemoryKeychain>();
  std::shared_ptr<Staging> staging_ = std::make_shared<Staging>();
  std::unique_ptr<ShellHarness> shell_;
  std::shared_ptr<chat::CoreClient> client_;
  std::filesystem::path home_;
  std::string home_text_;

 private:
  core::TaskHandle<void> background_;
  bool live_ = false;
};

}  // namespace zelto::desktop::testing_support

// The page's two list commands through the dispatcher, against the fake server, with the core
// built by the set-up step from a temporary home: their answers, the events they send, and what
// a core that could not be built answers. Also: the set-up hook starts the background chat work.

#include "desktop/commands/chats/chat_commands.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "core/store/account_paths.hpp"
#include "desktop/app/core_setup.hpp"
#include "desktop/app/desk_setup.hpp"
#include "desktop/base/app_config.hpp"
#include "desktop/commands/all/command_handlers.hpp"
#include "tests/core/session/session_fixture.hpp"
#include "tests/fake_server/auth_model.hpp"
#include "tests/fake_server/chat_model.hpp"
#include "tests/fake_server/fake_server.hpp"
#include "tests/support/shell_harness.hpp"

namespace zelto::desktop {
namespace {

namespace fs = std::filesystem;
using core::session_testing::alice_id;
using core::session_testing::MemoryKeychain;
using nlohmann::json;
using testing_support::ShellHarness;

// Each test builds a shell on a temporary home whose server.json points at a fake server, then
// calls the list commands and reads the chat events they send. The commands answer null on
// success, and the list itself travels in events of kind "conversations". start() registers the
// core without the background work, so that the events counted are those of the commands; the last
// test runs the full set-up instead. A core that cannot be built is registered too, and its error
// becomes the answer to both commands.
const std::string team_id = "7ea00000-0000-4000-8000-000000000001";

// Owns the server, its models, the home folder and the shell. A test creates the shell itself,
// through start() or directly.
class ChatListCommands : public testing::Test {
 protected:
  // The server starts before server.json is written, because its base URL goes into that file.
  void SetUp() override {
    std::random_device seed;
    home_ = fs::temp_directory_path() / ("zelto-chat-cmds-" + std::to_string(seed()));
    fs::create_directories(home_ / ".config" / app_identifier);
    home_text_ = home_.string();
    fake::install_auth_model(server_, auth_);
    fake::install_chat_model(server_, chats_);
    server_.start();
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before a core reads it.
    std::ofstream(home_ / ".config" / app_identifier / "server.json")
        << json{{"server_url", server_.base_url()}}.dump();
    auth_.add_account({alice_id, "alice", "alice@example.com", "pw", std::nullopt, false});
    fake::ChatConversation team;
    team.id = team_id;
    team.title = "Team";
    team.created_by = alice_id;
    team.members = {{alice_id, "owner", 0, true}};
    chats_.add_conversation(std::move(team));
  }

  // The shell goes first, while the folder it works in still exists. The error code keeps a failed
  // removal from throwing.
  void TearDown() override {
    shell_.reset();
    std::error_code ec;
    fs::remove_all(home_, ec);
  }

  // Needs shell_ to exist already, since the executor, the blocking runner and the emit function
  // are taken from it.
  SetupParts parts(bool with_home = true) {
    SetupParts parts;
    // The core sees this lookup instead of the real environment: HOME gives the temporary folder,
    // and other names give null. With with_home false, HOME is null as well. The pointer returned
    // stays valid because home_text_ is a member that does not change after SetUp.
    parts.core.env = [this, with_home](const char* name) -> const char* {
      return with_home && std::string_view(name) == "HOME" ? home_text_.c_str() : nullptr;
    };
    parts.core.executor = shell_->runtime.executor();
    parts.core.run_blocking = core::runtime_blocking_runner(shell_->runtime);
    // Lets the core accept the certificate of the fake server.
    parts.core.extra_ca_pem = server_.ca_pem();
    parts.core.keychain = keychain_;
    parts.core.emit = shell_->context.emit;
    return parts;
  }

  // The core alone, without the background work, so the events seen are the commands' own.
  ShellHarness& start(bool with_home = true) {
    // Created before parts() is called, which reads from it.
    shell_ = std::make_unique<ShellHarness>();
    BuiltCore built = desk_setup_core(parts(with_home).core);
    // The notify part may be absent, and is then left unregistered.
    if (built.notify) shell_->states.register_notify(built.notify);
    // Registered whether the build worked or not; the commands find either the core or its error
    // here.
    shell_->states.register_core(built.core);
    shell_->use(all_command_handlers(shell_->context));
    return *shell_;
  }

  // The kinds of the chat events sent so far.
  std::vector<std::string> chat_kinds() {
    // Kept in the order of sending, since a test compares the whole sequence.
    std::vector<std::string> kinds;
    for (const auto& event : shell_->events_named("qz://chat"))
      kinds.push_back(event.payload["kind"]);
    return kinds;
  }

  fake::AuthModel auth_;
  // Takes auth_ in its initialiser, so auth_ must stay declared above it. The server comes after
  // both models and is therefore destroyed before them.
  fake::ChatModel chats_{auth_};
  fake::FakeServer server_;
  std::shared_ptr<MemoryKeychain> keychain_ = std::make_shared<MemoryKeychain>();
  std::unique_ptr<ShellHarness> shell_;
  fs::path home_;
  // Holds the text that the environment lookup points into; a temporary string would leave that
  // pointer dangling.
  std::string home_text_;
};

// The snapshot needs no account and sends four events that describe an empty state; the refresh
// needs a session and is refused.
TEST_F(ChatListCommands, signed_out_the_snapshot_sends_the_empty_state_and_the_refresh_fails) {
  ShellHarness& shell = start();
  auto snapshot = shell.call("chat_snapshot");
  ASSERT_TRUE(snapshot.ok) << snapshot.value;
  EXPECT_EQ(snapshot.value, nullptr);
  EXPECT_EQ(chat_kinds(),
            (std::vector<std::string>{"connection", "online", "conversations", "policy"}));
  // Index 2 is the "conversations" event in the order checked above.
  EXPECT_EQ(shell.events_named("qz://chat")[2].payload["items"], json::array());

  auto refresh = shell.call("chat_refresh");
  EXPECT_FALSE(refresh.ok);
  EXPECT_EQ(refresh.value, json::parse(R"({"code":"client.wrong_state","request_id":null})"));
}

// The list outlives the loss of the server: a refresh fails offline, and a snapshot afterwards
// still sends the team.
TEST_F(ChatListCommands, signed_in_the_refresh_loads_the_list_and_offline_keeps_it) {
  ShellHarness& shell = start();
  ASSERT_TRUE(shell.call("auth_sign_in", {{"login", "alice"}, {"password", "pw"}}).ok);

  auto refresh = shell.call("chat_refresh");
  ASSERT_TRUE(refresh.ok) << refresh.value;
  EXPECT_EQ(refresh.value, nullptr);
  auto chat_events = shell.events_named("qz://chat", 1);
  ASSERT_EQ(chat_events.size(), 1u);
  EXPECT_EQ(chat_events[0].payload["kind"], "conversations");
  ASSERT_EQ(chat_events[0].payload["items"].size(), 1u);
  EXPECT_EQ(chat_events[0].payload["items"][0]["id"], team_id);

  // From here on the core cannot reach the server, so the list in the next snapshot comes from
  // what the core already holds.
  server_.stop();
  auto offline = shell.call("chat_refresh");
  EXPECT_FALSE(offline.ok);
  EXPECT_EQ(offline.value, json::parse(R"({"code":"network.offline","request_id":null})"));
  ASSERT_TRUE(shell.call("chat_snapshot").ok);
  const auto sent = shell.events_named("qz://chat");
  // Searches from the end, because the first refresh also sent a "conversations" event; the one
  // wanted is that of the snapshot.
  const auto list = std::find_if(sent.rbegin(), sent.rend(), [](const auto& event) {
    return event.payload["kind"] == "conversations";
  });
  ASSERT_NE(list, sent.rend());
  ASSERT_EQ(list->payload["items"].size(), 1u) << "the list is as it was";
  EXPECT_EQ(list->payload["items"][0]["id"], team_id);
}

// Without HOME the core cannot be built, but the commands are still registered and answer
// client.config instead of failing to be found.
TEST_F(ChatListCommands, a_core_that_could_not_be_built_answers_its_error_to_both) {
  ShellHarness& shell = start(/*with_home=*/false);
  for (const char* command : {"chat_snapshot", "chat_refresh"}) {
    auto answer = shell.call(command);
    EXPECT_FALSE(answer.ok) << command;
    EXPECT_EQ(answer.value, json::parse(R"({"code":"client.config","request_id":null})"))
        << command;
  }
  // A core that was not built sends no chat events, not even the empty state.
  EXPECT_TRUE(chat_kinds().empty());
}

TEST_F(ChatListCommands, the_set_up_hook_starts_the_background_work_which_resets_at_start) {
  // Made here and not through start(), which would leave out the background work under test.
  shell_ = std::make_unique<ShellHarness>();
  desk_setup(shell_->context, parts());
  auto chat_events = shell_->events_named("qz://chat", 1);
  // The test calls no command, so this event can come only from the work that the set-up started.
  ASSERT_EQ(chat_events.size(), 1u) << "nobody is signed in at start";
  EXPECT_EQ(chat_events[0].payload, json::parse(R"({"kind":"online","user_ids":[]})"));
}

}  // namespace
}  // namespace zelto::desktop

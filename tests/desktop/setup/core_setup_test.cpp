// Building the core and the shell from a temporary home: which folders and files it reads, how
// a failure is kept for the commands, and what is registered.

#include "desktop/app/core_setup.hpp"

#include <gtest/gtest.h>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/use_future.hpp>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <string>

#include "core/base/error.hpp"
#include "core/chat/files/file_transfers.hpp"
#include "core/e2e/engine_port.hpp"
#include "desktop/app/desk_setup.hpp"
#include "desktop/commands/all/command_handlers.hpp"
#include "desktop/commands/command_table.hpp"
#include "desktop/commands/unavailable_commands.hpp"
#include "desktop/settings/notify_state.hpp"
#include "desktop/settings/shell_state.hpp"
#include "support/shell_harness.hpp"
#include "tests/chat/wiring/ports_installed.hpp"

namespace zelto::desktop {
namespace {

namespace fs = std::filesystem;
using testing_support::ShellHarness;

// Each test gets its own root folder and its own environment map. The code under test asks the map
// instead of the process environment, so the settings of whoever runs the tests play no part.
class CoreSetupTest : public testing::Test {
 protected:
  void SetUp() override {
    std::random_device seed;
    root_ = fs::temp_directory_path() / ("zelto-setup-" + std::to_string(seed()));
    fs::create_directories(root_);
    // With only HOME set, the configuration and data folders fall under root_, which is what
    // config() and data() assume.
    env_["HOME"] = root_.string();
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }

  // The lookup captures this, so later changes to env_ are seen even by inputs made earlier, and
  // the inputs must not outlive the fixture. The pointer it returns points into the map and holds
  // until that entry is changed or erased. An absent name gives nullptr, as getenv does.
  CoreInputs inputs() {
    CoreInputs in;
    in.env = [this](const char* name) -> const char* {
      auto found = env_.find(name);
      return found == env_.end() ? nullptr : found->second.c_str();
    };
    in.executor = runtime_.executor();
    return in;
  }

  void write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
  }

  // These two match the code under test only while the XDG variables are unset; a test that sets
  // them has to build its paths itself.
  fs::path config() const { return root_ / ".config" / app_identifier; }
  fs::path data() const { return root_ / ".local/share" / app_identifier; }

  core::Runtime runtime_{2, 1};
  fs::path root_;
  std::map<std::string, std::string> env_;
};

TEST_F(CoreSetupTest, a_server_file_that_does_not_hold_gives_the_core_its_config_error) {
  struct Case {
    const char* name;
    std::optional<std::string> server_json;
    std::optional<std::string> error;  // none: ready
  };
  const Case cases[] = {
      {"no file: the built-in address", std::nullopt, std::nullopt},
      {"an override", R"({"server_url":"https://chat.example.com/"})", std::nullopt},
      {"not JSON", "{not json", "server.json is not valid"},
      {"plain http", R"({"server_url":"http://chat.example.com/"})",
       "server address must use https"},
  };
  for (const Case& c : cases) {
    // The rows share one root folder, so the previous row's file has to go first. Removing a file
    // that is not there is no error, which the first row needs.
    fs::remove(config() / "server.json");
    if (c.server_json) write(config() / "server.json", *c.server_json);
    BuiltCore built = desk_setup_core(inputs());
    // The core object exists even when the setup failed. Then ready() is null and value holds the
    // error, which is how commands can still answer with a reason.
    ASSERT_TRUE(built.core) << c.name;
    if (!c.error) {
      ASSERT_NE(built.core->ready(), nullptr) << c.name;
      EXPECT_NE(built.notify, nullptr) << c.name;
      continue;
    }
    ASSERT_EQ(built.core->ready(), nullptr) << c.name;
    const core::CoreError& error = built.core->value.error();
    EXPECT_EQ(core::err_code(error), "client.config") << c.name;
    // A search, not an equality check, so the message may carry more text around the reason.
    EXPECT_NE(error.message().find(*c.error), std::string::npos)
        << c.name << ": " << error.message();
    EXPECT_EQ(built.notify, nullptr) << c.name << ": nothing after the failing step";
  }
  write(config() / "server.json", R"({"server_url":"https://chat.example.com/"})");
  // The table only asks whether a core is ready; this shows that the overriding address actually
  // reaches it. The temporary BuiltCore lives until the end of the statement, so the pointer from
  // ready() is still valid here.
  EXPECT_EQ(desk_setup_core(inputs()).core->ready()->server.href(), "https://chat.example.com/");
}

TEST_F(CoreSetupTest, folders_decide_what_the_core_has) {
  // With HOME gone and no XDG variable set, no folder has a base to start from, and the setup has
  // to stop with an error.
  env_.erase("HOME");
  auto no_home = desk_setup_core(inputs());
  ASSERT_EQ(no_home.core->ready(), nullptr);
  EXPECT_NE(no_home.core->value.error().message().find("no app folders"), std::string::npos);

  // Configuration and data given, but no cache base: a core without a file cache.
  env_["XDG_CONFIG_HOME"] = (root_ / "cfg").string();
  env_["XDG_DATA_HOME"] = (root_ / "dat").string();
  auto no_cache = desk_setup_core(inputs());
  ASSERT_NE(no_cache.core->ready(), nullptr);
  // HOME is still erased at this point, so nothing can stand in for the cache base. Its absence
  // costs the core its file cache but does not keep it from becoming ready.
  EXPECT_EQ(no_cache.core->ready()->config.file_cache, std::nullopt);

  env_["XDG_CACHE_HOME"] = (root_ / "cch").string();
  auto with_cache = desk_setup_core(inputs());
  // The identifier is appended to the XDG base and the file cache gets a subfolder of its own. The
  // device file is checked next to show that the session follows the data base, not the cache or
  // configuration base.
  EXPECT_EQ(with_cache.core->ready()->config.file_cache, root_ / "cch" / app_identifier / "files");
  EXPECT_EQ(with_cache.core->ready()->session->device().file,
            root_ / "dat" / app_identifier / "device.json");
}

TEST_F(CoreSetupTest, the_chat_libraries_install_their_ports_and_the_engine_its_own) {
  BuiltCore built = desk_setup_core(inputs());
  ASSERT_NE(built.core->ready(), nullptr);
  const ReadyCore& ready = *built.core->ready();
  const chat::ChatPorts& ports = ready.client->ports();
  chat::testing::expect_chat_library_ports(ports);
  // The port is held through its interface; the cast gives null if some other implementation was
  // installed.
  const auto* files = dynamic_cast<chat::FileTransfers*>(ports.files.get());
  ASSERT_NE(files, nullptr);
  EXPECT_EQ(files->memory(), ready.files) << "the commands read the caches the transfers fill";

  const auto* engine = dynamic_cast<e2e::EnginePort*>(ports.e2e.get());
  ASSERT_NE(engine, nullptr) << "the end-to-end engine, not the stand-in";
  // Compares addresses, not contents: a second engine of the same type would pass the cast above
  // but hold state of its own.
  EXPECT_EQ(engine, ready.e2e.get()) << "the commands reach the engine the chat client holds";

  // Nobody is signed in: the engine does not open, and a group is never reported encrypted.
  const core::CoreResult<void> encrypted =
      boost::asio::co_spawn(runtime_.executor(),
                            ports.e2e->encrypt_new_group(*ready.client, chat::Uuid{}),
                            boost::asio::use_future)
          .get();
  // The refusal arrives as a result value. Had the coroutine thrown, get() would have rethrown the
  // exception and ended the test before this line.
  ASSERT_FALSE(encrypted.ok());
  EXPECT_EQ(core::err_code(encrypted.error()), "e2e.unavailable");
}

TEST_F(CoreSetupTest, notification_settings_come_from_the_data_folder_or_default) {
  // Written under data(), not config(): the server override and the notification settings live in
  // different folders.
  write(data() / "notifications.json", R"({"quiet":true})");
  auto quiet = desk_setup_core(inputs());
  NotifyPrefs expected;
  expected.quiet = true;
  EXPECT_EQ(quiet.notify->prefs(), expected);
  EXPECT_TRUE(quiet.notify->arabic) << "Arabic until someone signs in";

  // Replaces the first file. A key given twice makes the text unfit, so the whole record returns
  // to the defaults and the quiet setting from before is gone too.
  write(data() / "notifications.json", R"({"desktop":false,"desktop":true})");
  EXPECT_EQ(desk_setup_core(inputs()).notify->prefs(), NotifyPrefs{});
}

TEST_F(CoreSetupTest, the_hook_registers_every_shared_state_and_writes_the_first_run_settings) {
  ShellHarness shell;
  SetupParts parts;
  parts.core = inputs();
  // inputs() hands out the fixture's executor; it is replaced so that the core runs on the same
  // runtime as the harness whose states are checked below.
  parts.core.executor = shell.runtime.executor();
  // Comes back as at_login in the shell state, which shows that the flag passes through the setup.
  parts.started_at_login = true;
  desk_setup(shell.context, std::move(parts));

  // Asks for each state by its enum value, so one the hook forgets is named in the failure.
  for (SharedState state :
       {SharedState::core, SharedState::shell, SharedState::staging, SharedState::signup_pending,
        SharedState::notify_state, SharedState::pending_link}) {
    EXPECT_TRUE(shell.states.is_registered(state)) << state_argument_name(state);
  }
  EXPECT_TRUE(shell.states.shell()->at_login);
  std::ifstream general(data() / "general.json");
  // The file is read to its end, so a stray newline would fail the comparison too. A missing file
  // gives an empty string and fails as well.
  std::string text((std::istreambuf_iterator<char>(general)), {});
  EXPECT_EQ(text, R"({"start_hidden":false,"tray":true})");
  EXPECT_TRUE(fs::exists(root_ / ".config/autostart/Zelto.desktop")) << "first run: login item on";
}

TEST(CommandHandlers, every_command_has_exactly_one_handler) {
  ShellHarness shell;
  HandlerSet built = built_command_handlers(shell.context);
  // begin and end come from two separate calls, so unavailable_commands() has to hand out the same
  // range both times.
  std::set<std::string_view> unavailable(unavailable_commands().begin(),
                                         unavailable_commands().end());
  for (const auto& [name, body] : built) {
    EXPECT_NE(find_command(name), nullptr) << name;
    // A command that gains a real handler must leave the unavailable list, or it would have two
    // claims on one name.
    EXPECT_EQ(unavailable.count(name), 0u) << name << " is built and still listed as unavailable";
  }
  HandlerSet all = all_command_handlers(shell.context);
  // The two loops check opposite directions: this one finds handlers whose name is not in the
  // command table, the next finds table entries without a handler.
  for (const auto& [name, body] : all) EXPECT_NE(find_command(name), nullptr) << name;
  for (const CommandEntry& spec : command_table()) EXPECT_EQ(all.count(spec.name), 1u) << spec.name;
}

}  // namespace
}  // namespace zelto::desktop

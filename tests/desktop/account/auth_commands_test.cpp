// The account commands as the page calls them: through the dispatcher, against the fake
// server, with the core built by the set-up hook from a temporary home.

#include "desktop/commands/account/auth_commands.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>

#include "core/session/session_fixture.hpp"
#include "core/store/account_paths.hpp"
#include "desktop/app/desk_setup.hpp"
#include "desktop/commands/all/command_handlers.hpp"
#include "desktop/settings/notify_state.hpp"
#include "fake_server/auth_model.hpp"
#include "fake_server/fake_server.hpp"
#include "support/shell_harness.hpp"

namespace zelto::desktop {
namespace {

namespace fs = std::filesystem;
using core::session_testing::alice_id;
using core::session_testing::MemoryKeychain;
using nlohmann::json;
using testing_support::ShellHarness;

// Each test gets its own home folder, fake server and in-memory keychain, and calls start() itself
// so that it can change server.json first. The server, the accounts and the keychain belong to the
// fixture and not to the shell, so a second start() in one test finds what the first one left
// behind.
class AuthCommandsTest : public testing::Test {
 protected:
  void SetUp() override {
    std::random_device seed;
    home_ = fs::temp_directory_path() / ("zelto-auth-cmds-" + std::to_string(seed()));
    fs::create_directories(home_ / ".config" / app_identifier);
    fake::install_auth_model(server_, model_);
    server_.start();
    // Written after server_.start(), so base_url() is the address of the running server. It also
    // has to be on disk before start() builds the core, which takes its server from this file.
    write_server_file(json{{"server_url", server_.base_url()}}.dump());
    model_.add_account({alice_id, "alice", "alice@example.com", "pass word", std::nullopt, false});
    // The fifth field makes carol's sign-in stop at the code step. Alice has std::nullopt there
    // and gets in with the password alone.
    model_.add_account({"c0de0000-0000-4000-8000-000000000003", "carol", "carol@example.com",
                        "carol pw", std::string("123456"), false});
  }

  // The shell goes first, so no program is still working in the folder when it is deleted. The
  // error_code overload keeps a failed removal from throwing out of the teardown.
  void TearDown() override {
    shell_.reset();
    std::error_code ec;
    fs::remove_all(home_, ec);
  }

  // Replaces the whole file. The temporary stream is closed at the end of the statement, so the
  // text is on disk when this returns.
  void write_server_file(const std::string& text) {
    std::ofstream(home_ / ".config" / app_identifier / "server.json") << text;
  }

  // A fresh program over the same home and secret store, as after a restart.
  ShellHarness& start(bool restore_at_start = false) {
    // The old program ends before the new one is built, so two never share the home. References
    // returned by an earlier start() dangle from here on.
    shell_.reset();
    shell_ = std::make_unique<ShellHarness>();
    SetupParts parts;
    // Only HOME has a value and other names answer null, so the core's paths lead into the
    // temporary home. The pointer handed out is into the member home_text_; a string made inside
    // the lambda would be gone by the time the caller read it.
    parts.core.env = [this](const char* name) -> const char* {
      return std::string_view(name) == "HOME" ? home_text_.c_str() : nullptr;
    };
    home_text_ = home_.string();
    parts.core.executor = shell_->runtime.executor();
    parts.core.run_blocking = core::runtime_blocking_runner(shell_->runtime);
    parts.core.extra_ca_pem = server_.ca_pem();
    // The fixture keeps its own reference, so the stored session outlives shell_.reset() and the
    // next program can restore it.
    parts.core.keychain = keychain_;
    parts.restore_at_start = restore_at_start;
    desk_setup(shell_->context, std::move(parts));
    shell_->use(all_command_handlers(shell_->context));
    return *shell_;
  }

  fake::AuthModel model_;
  fake::FakeServer server_;
  std::shared_ptr<MemoryKeychain> keychain_ = std::make_shared<MemoryKeychain>();
  // Reset by hand in TearDown: members are destroyed in reverse order, so home_text_, which the
  // env callback points into, would otherwise go before the shell.
  std::unique_ptr<ShellHarness> shell_;
  fs::path home_;
  std::string home_text_;
};

TEST_F(AuthCommandsTest, sign_in_state_and_sign_out_follow_one_another_and_reach_the_page) {
  ShellHarness& shell = start();
  EXPECT_EQ(shell.call("auth_state").value, json::parse(R"({"kind":"signed_out","reason":null})"));

  // The spaces and the capital letter are deliberate: " Alice " must still find the account
  // "alice".
  auto signed_in = shell.call("auth_sign_in", {{"login", " Alice "}, {"password", "pass word"}});
  ASSERT_TRUE(signed_in.ok) << signed_in.value;
  EXPECT_EQ(signed_in.value["kind"], "signed_in");
  EXPECT_EQ(signed_in.value["me"]["id"], alice_id);
  EXPECT_EQ(shell.call("auth_state").value, signed_in.value);

  // The last argument is how many events to wait for. A watcher sends them separately from the
  // answer, so looking without waiting could come too early.
  auto events = shell.events_named("qz://auth", 1);
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back().payload, signed_in.value);
  auto notify = shell.states.notify();
  EXPECT_FALSE(notify->arabic) << "the person's locale is en";
  EXPECT_EQ(notify->signed_in(), core::Uuid::parse(alice_id));

  auto signed_out = shell.call("auth_sign_out", {{"erase", nullptr}});
  ASSERT_TRUE(signed_out.ok) << signed_out.value;
  EXPECT_EQ(signed_out.value["kind"], "signed_out");
  // The count is a total, not the number of new events: the sign-in's event is still in the list,
  // so the sign-out's is the second.
  events = shell.events_named("qz://auth", 2);
  EXPECT_EQ(events.back().payload["kind"], "signed_out");
  EXPECT_EQ(notify->signed_in(), std::nullopt);
  EXPECT_FALSE(notify->arabic) << "a sign-out keeps the language";
}

TEST_F(AuthCommandsTest, the_code_step_waits_for_the_code_and_can_be_cancelled) {
  ShellHarness& shell = start();
  auto first = shell.call("auth_sign_in", {{"login", "carol"}, {"password", "carol pw"}});
  ASSERT_TRUE(first.ok) << first.value;
  EXPECT_EQ(first.value, json::parse(R"({"kind":"needs_code"})"));
  // Cancelling drops the step, so the password has to be given again below before a code is taken.
  EXPECT_EQ(shell.call("auth_cancel_code").value["kind"], "signed_out");

  ASSERT_TRUE(shell.call("auth_sign_in", {{"login", "carol"}, {"password", "carol pw"}}).ok);
  // The space is part of the check: "123 456" has to pass for the account's "123456".
  auto done = shell.call("auth_sign_in_code", {{"code", "123 456"}});
  ASSERT_TRUE(done.ok) << done.value;
  EXPECT_EQ(done.value["kind"], "signed_in");
}

TEST_F(AuthCommandsTest, failures_answer_the_error_object) {
  ShellHarness& shell = start();
  auto wrong = shell.call("auth_sign_in", {{"login", "alice"}, {"password", "nope"}});
  EXPECT_FALSE(wrong.ok);
  EXPECT_EQ(wrong.value["code"], "auth.invalid_credentials");
  EXPECT_TRUE(wrong.value.contains("request_id"));

  // The code is the one carol's account holds, but no sign-in is waiting for it, so it must fail.
  // Only the shape of the error is fixed here.
  auto no_step = shell.call("auth_sign_in_code", {{"code", "123456"}});
  EXPECT_FALSE(no_step.ok);
  EXPECT_TRUE(no_step.value.is_object()) << no_step.value;
}

TEST_F(AuthCommandsTest, a_restart_restores_the_session_from_the_secret_store) {
  ASSERT_TRUE(start().call("auth_sign_in", {{"login", "alice"}, {"password", "pass word"}}).ok);
  ShellHarness& again = start();
  EXPECT_EQ(again.call("auth_state").value["kind"], "signed_out") << "nothing before restore";
  auto restored = again.call("auth_restore");
  ASSERT_TRUE(restored.ok) << restored.value;
  EXPECT_EQ(restored.value["kind"], "signed_in");
  EXPECT_EQ(restored.value["me"]["id"], alice_id);
}

TEST_F(AuthCommandsTest, a_restore_at_start_is_there_before_the_page_asks_and_is_its_answer) {
  ASSERT_TRUE(start().call("auth_sign_in", {{"login", "alice"}, {"password", "pass word"}}).ok);
  // Forgets the requests of the first program, so the count of /v1/me reads at the end covers the
  // restart alone.
  server_.clear();
  ShellHarness& again = start(/*restore_at_start=*/true);
  auto events = again.events_named("qz://auth", 1);
  ASSERT_EQ(events.size(), 1u) << "the restore reaches the page without being asked";
  EXPECT_EQ(events.back().payload["kind"], "signed_in");
  auto restored = again.call("auth_restore");
  ASSERT_TRUE(restored.ok) << restored.value;
  EXPECT_EQ(restored.value, events.back().payload);
  EXPECT_EQ(server_.requests_to("GET", "/v1/me").size(), 1u) << "asked once, at start";
}

TEST_F(AuthCommandsTest, a_core_that_could_not_be_built_answers_its_config_error) {
  // Overwritten before start(), because the file is read while the core is being built.
  write_server_file("{not json");
  ShellHarness& shell = start();
  for (const char* name : {"auth_state", "auth_restore"}) {
    auto answer = shell.call(name);
    EXPECT_FALSE(answer.ok) << name;
    EXPECT_EQ(answer.value, json::parse(R"({"code":"client.config","request_id":null})")) << name;
  }
  // Without a core there is no notify state, so code that also runs after a failed set-up has to
  // check is_registered first.
  EXPECT_FALSE(shell.states.is_registered(SharedState::notify_state));
  EXPECT_TRUE(shell.states.is_registered(SharedState::shell)) << "the shell is set up all the same";
}

}  // namespace
}  // namespace zelto::desktop

namespace zelto::desktop {
namespace {

TEST_F(AuthCommandsTest, files_cached_lists_the_complete_files_of_the_signed_in_account) {
  ShellHarness& shell = start();
  const std::string cached = "0a0a0a0a-0000-4000-8000-000000000001";
  const std::string partial = "0b0b0b0b-0000-4000-8000-000000000002";
  // One complete file, one partial and the first id again: the answer further down is {cached,
  // cached}, so repeats are kept and the partial one is dropped.
  json ids = {cached, partial, cached};
  EXPECT_EQ(shell.call("files_cached", {{"attachmentIds", ids}}).value, json::array())
      << "nobody signed in: no cache account";

  ASSERT_TRUE(shell.call("auth_sign_in", {{"login", "alice"}, {"password", "pass word"}}).ok);
  auto root = home_ / ".cache" / app_identifier / "files";
  auto user = *core::Uuid::parse(alice_id);
  auto file = core::cache_file_path(root, user, *core::Uuid::parse(cached));
  fs::create_directories(file.parent_path());
  std::ofstream(file) << "bytes";
  // The unfinished file lies under the part path only. Nothing exists at cache_file_path for this
  // id, which is why it does not count as cached.
  std::ofstream(core::cache_part_path(root, user, *core::Uuid::parse(partial))) << "half";

  EXPECT_EQ(shell.call("files_cached", {{"attachmentIds", json::array()}}).value, json::array());
  EXPECT_EQ(shell.call("files_cached", {{"attachmentIds", ids}}).value, json({cached, cached}));
}

}  // namespace
}  // namespace zelto::desktop

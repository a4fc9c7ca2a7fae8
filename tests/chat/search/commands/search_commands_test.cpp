// The search commands through the dispatcher with the core built from a temporary home: the
// query argument read field by field (a bad one refused before any request), and the answers.

#include "desktop/search_commands.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "desktop/app_config.hpp"
#include "desktop/command_handlers.hpp"
#include "desktop/core_setup.hpp"
#include "desktop/desk_setup.hpp"
#include "tests/core/session/session_fixture.hpp"
#include "tests/fake_server/auth_model.hpp"
#include "tests/fake_server/chat_model.hpp"
#include "tests/fake_server/fake_server.hpp"
#include "tests/fake_server/search_routes.hpp"
#include "tests/support/shell_harness.hpp"

namespace zelto::desktop {
namespace {

namespace fs = std::filesystem;
using core::session_testing::alice_id;
using core::session_testing::bob_id;
using nlohmann::json;
using testing_support::ShellHarness;

// Calls the search commands by name through a ShellHarness whose core talks to a fake server.
// SetUp writes the server's address into a config file under a temporary home, builds the core
// from that home, registers it with the shell and signs alice in. The tests then seed the chat
// model or the search routes and compare the command's JSON answer, and for searches also the
// query string the server received. The request log is cleared after the sign-in, so a test sees
// only the requests it caused itself.
class SearchCommands : public testing::Test {
 protected:
  void SetUp() override {
    std::random_device seed;
    home_ = fs::temp_directory_path() / ("zelto-search-cmds-" + std::to_string(seed()));
    fs::create_directories(home_ / ".config" / app_identifier);
    home_text_ = home_.string();
    fake::install_auth_model(server_, auth_);
    fake::install_chat_model(server_, chats_);
    fake::install_search_routes(server_, routes_);
    server_.start();
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before desk_setup_core runs on this home. The address is written only after the server has
    // been started.
    std::ofstream(home_ / ".config" / app_identifier / "server.json")
        << json{{"server_url", server_.base_url()}}.dump();
    auth_.add_account({alice_id, "alice", "alice@example.com", "pw", std::nullopt, false});
    chats_.add_user({bob_id, "bob", "Bob", "active"});

    shell_ = std::make_unique<ShellHarness>();
    SetupParts parts;
    // Only HOME is answered and any other name reads as unset, so the machine's real environment
    // does not leak into the test. The pointer returned refers to home_text_, a member, and
    // therefore stays valid after the call.
    parts.core.env = [this](const char* name) -> const char* {
      return std::string_view(name) == "HOME" ? home_text_.c_str() : nullptr;
    };
    parts.core.executor = shell_->runtime.executor();
    parts.core.run_blocking = core::runtime_blocking_runner(shell_->runtime);
    parts.core.extra_ca_pem = server_.ca_pem();
    parts.core.keychain = keychain_;
    parts.core.emit = shell_->context.emit;
    BuiltCore built = desk_setup_core(parts.core);
    if (built.notify) shell_->states.register_notify(built.notify);
    shell_->states.register_core(built.core);
    shell_->use(all_command_handlers(shell_->context));
    // Signing in goes through the dispatcher as well, so a broken command setup already fails
    // here. A fatal failure in SetUp keeps the test body from running.
    ASSERT_TRUE(shell_->call("auth_sign_in", {{"login", "alice"}, {"password", "pw"}}).ok);
    server_.clear();
  }

  // The shell goes first, so the core it was given is let go before its home directory is removed.
  // The error_code overload keeps a failed removal from throwing out of the teardown.
  void TearDown() override {
    shell_.reset();
    std::error_code ec;
    fs::remove_all(home_, ec);
  }

  // Declaration order matters: chats_ is constructed from auth_ and routes_ from chats_. As
  // members are destroyed in reverse, server_ goes before the three models installed on it.
  fake::AuthModel auth_;
  fake::ChatModel chats_{auth_};
  fake::SearchRoutes routes_{chats_};
  fake::FakeServer server_;
  std::shared_ptr<core::session_testing::MemoryKeychain> keychain_ =
      std::make_shared<core::session_testing::MemoryKeychain>();
  std::unique_ptr<ShellHarness> shell_;
  fs::path home_;
  std::string home_text_;
};

TEST_F(SearchCommands, chat_search_reads_both_forms_and_refuses_a_bad_query_unsent) {
  struct Case {
    const char* name;
    json query;
    std::optional<std::string> sent;  // none: refused
  };
  // The array form is read by position: "plan" at index 0 is q and "media" at index 5 is kind,
  // which gives q=plan&kind=media, and the tail may be left out. Null stands for an absent value
  // at indexes 1 to 4, yet is refused for newest. The unknown key "other" is skipped, while the
  // surplus array with its eleven elements is refused.
  const std::vector<Case> cases = {
      {"object", json{{"q", "plan"}, {"newest", true}, {"other", 1}}, "q=plan&sort=newest"},
      {"array", json::array({"plan", nullptr, nullptr, nullptr, nullptr, "media"}),
       "q=plan&kind=media"},
      {"no_q", json{{"newest", true}}, std::nullopt},
      {"bad_kind", json{{"q", "plan"}, {"kind", "photos"}}, std::nullopt},
      {"null_newest", json{{"q", "plan"}, {"newest", nullptr}}, std::nullopt},
      {"surplus", json::array({"plan", nullptr, nullptr, nullptr, nullptr, nullptr, false, 0, 0,
                               false, 1}),
       std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server_.clear();

    auto answer = shell_->call("chat_search", {{"query", c.query}});

    const auto requests = server_.requests_to("GET", "/v1/search/messages");
    if (c.sent) {
      ASSERT_TRUE(answer.ok) << answer.value;
      EXPECT_EQ(answer.value["items"], json::array());
      ASSERT_EQ(requests.size(), 1u);
      EXPECT_EQ(requests[0].query, *c.sent);
    } else {
      EXPECT_FALSE(answer.ok);
      ASSERT_TRUE(answer.value.is_string()) << answer.value;
      // rfind with position 0 can match only at the start, so this checks for a prefix and leaves
      // the rest of the message free.
      EXPECT_EQ(answer.value.get<std::string>().rfind("invalid args `query`", 0), 0u)
          << answer.value;
      EXPECT_TRUE(requests.empty());
    }
  }
}

TEST_F(SearchCommands, people_commands_answer_records_and_errors) {
  // The blanks around "bo" do not keep it from finding bob, and alice, the signed-in user, is not
  // among the results.
  auto found = shell_->call("users_search", {{"query", " bo "}});
  ASSERT_TRUE(found.ok) << found.value;
  ASSERT_EQ(found.value.size(), 1u);
  EXPECT_EQ(found.value[0]["id"], bob_id);

  auto bob = shell_->call("users_get", {{"userId", bob_id}});
  ASSERT_TRUE(bob.ok) << bob.value;
  EXPECT_EQ(bob.value["username"], "bob");

  auto nobody = shell_->call("users_get", {{"userId", "ca401000-0000-4000-8000-000000000003"}});
  EXPECT_FALSE(nobody.ok);
  // An error from the server comes back as an object with a code, whereas a bad argument is
  // answered with plain text, as the query test above checks.
  EXPECT_EQ(nobody.value["code"], "user.not_found");
}

TEST_F(SearchCommands, chat_saved_answers_the_id_text) {
  const std::string saved_id = "5a7ed000-0000-4000-8000-000000000001";
  fake::ChatConversation saved;
  saved.id = saved_id;
  saved.kind = "saved";
  saved.created_by = alice_id;
  saved.members = {{alice_id, "owner", 0, true}};
  chats_.add_conversation(saved);
  // The chat has to be in the model and also be named as the saved one; the two are set
  // separately.
  routes_.set_saved(saved_id);

  auto answer = shell_->call("chat_saved");

  ASSERT_TRUE(answer.ok) << answer.value;
  EXPECT_EQ(answer.value, saved_id);
}

}  // namespace
}  // namespace zelto::desktop

// The reading commands through the dispatcher, with the core built by the set-up step against
// the fake server: the receipts' query and answer, and what each command answers on failure.

#include "desktop/read_commands.hpp"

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
#include "tests/fake_server/reading_routes.hpp"
#include "tests/support/shell_harness.hpp"

namespace zelto::desktop {
namespace {

namespace fs = std::filesystem;
using core::session_testing::alice_id;
using core::session_testing::bob_id;
using core::session_testing::MemoryKeychain;
using nlohmann::json;
using testing_support::ShellHarness;

const std::string team_id = "7ea00000-0000-4000-8000-000000000001";
const std::string message_id = "ee000000-0000-4000-8000-000000000001";
// Built from message_id at run time, so it must stay below it: namespace-scope strings in one file
// are initialised from top to bottom.
const std::string receipts_path = "/v1/messages/" + message_id + "/receipts";

// Each test gets its own home folder, server and signed-in core, and sends commands by name
// through shell_->call, as JSON in and JSON out. What went over the wire is then read back from
// server_.
class ReadCommands : public testing::Test {
 protected:
  void SetUp() override {
    std::random_device seed;
    // A random suffix keeps runs that overlap from sharing a home folder, and with it a
    // server.json.
    home_ = fs::temp_directory_path() / ("zelto-read-cmds-" + std::to_string(seed()));
    fs::create_directories(home_ / ".config" / app_identifier);
    home_text_ = home_.string();
    fake::install_auth_model(server_, auth_);
    fake::install_chat_model(server_, chats_);
    fake::install_reading_routes(server_, reading_);
    // The server has to run before its address is written to server.json, and that file has to be
    // in place before desk_setup_core builds the core. The unnamed stream closes at the end of its
    // statement, so the text is on disk by then.
    server_.start();
    std::ofstream(home_ / ".config" / app_identifier / "server.json")
        << json{{"server_url", server_.base_url()}}.dump();
    auth_.add_account({alice_id, "alice", "alice@example.com", "pw", std::nullopt, false});
    fake::ChatConversation team;
    team.id = team_id;
    team.created_by = alice_id;
    // Alice is members[0] and starts with a read position of 0; the last test reads that slot by
    // index.
    team.members = {{alice_id, "owner", 0, true}, {bob_id, "member", 0, false}};
    chats_.add_conversation(std::move(team));

    shell_ = std::make_unique<ShellHarness>();
    SetupParts parts;
    // The core sees HOME and no other variable, so the settings of the machine running the tests
    // stay out. The pointer handed back belongs to home_text_, which is why the text is a member
    // and not a temporary made from home_.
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
    // The commands under test need a session. A failure here is fatal in SetUp, so the test body
    // is then skipped.
    ASSERT_TRUE(shell_->call("auth_sign_in", {{"login", "alice"}, {"password", "pw"}}).ok);
    // Forgets the requests of the sign-in, leaving the tests with only their own.
    server_.clear();
  }

  void TearDown() override {
    // The shell goes first, while the server and the home folder it was set up with still exist.
    // Errors from the removal land in ec and are dropped, so clean-up cannot fail a test.
    shell_.reset();
    std::error_code ec;
    fs::remove_all(home_, ec);
  }

  // The whole error value a command answers. Comparing against it also checks that request_id is
  // present and null, not merely that the code matches.
  static json code(const char* text) { return json{{"code", text}, {"request_id", nullptr}}; }

  // The order of these members matters: chats_ is built from auth_ and reading_ from chats_, and
  // members are constructed from top to bottom.
  fake::AuthModel auth_;
  fake::ChatModel chats_{auth_};
  fake::ReadingRoutes reading_{chats_};
  fake::FakeServer server_;
  std::shared_ptr<MemoryKeychain> keychain_ = std::make_shared<MemoryKeychain>();
  std::unique_ptr<ShellHarness> shell_;
  fs::path home_;
  std::string home_text_;
};

TEST_F(ReadCommands, receipts_ask_for_what_was_given_in_order_and_are_fetched_every_time) {
  reading_.set_receipts(message_id, json{{"message_id", message_id},
                                         {"read", json::array()},
                                         {"not_read", json::array()}}
                                        .dump());
  struct Case {
    const char* name;
    json args;
    const char* query;  // the raw query sent; empty: none at all
  };
  // A null argument, a missing one and a false countsOnly all leave their key out of the query.
  // The cursor shows the encoding: in "c 2&x=1" the space becomes +, & becomes %26 and = becomes
  // %3D, so it stays one value.
  const Case cases[] = {
      {"nothing given",
       {{"messageId", message_id}, {"tab", nullptr}, {"cursor", nullptr}, {"countsOnly", false}},
       ""},
      {"all given",
       {{"messageId", message_id}, {"tab", "not_read"}, {"cursor", "c 2&x=1"}, {"countsOnly", true}},
       "tab=not_read&cursor=c+2%26x%3D1&counts_only=true"},
      {"keys left out", {{"messageId", message_id}, {"tab", "read"}}, "tab=read"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared for each case, so a request must come from this call. All three ask about the same
    // message, and an answer kept from the case before would leave the list empty.
    server_.clear();
    auto answer = shell_->call("chat_receipts", c.args);
    ASSERT_TRUE(answer.ok) << answer.value;
    const auto sent = server_.requests_to("GET", receipts_path);
    ASSERT_FALSE(sent.empty());
    // has_query is compared as well as the text, because a bare "?" at the end of the path would
    // also leave an empty query.
    EXPECT_EQ(sent.back().has_query, *c.query != '\0');
    EXPECT_EQ(sent.back().query, c.query);
  }
}

TEST_F(ReadCommands, receipts_come_back_as_the_server_sent_them_with_absent_values_as_null) {
  // The body has its keys in another order than the expected value, which JSON comparison ignores.
  // It gives next_cursor as null and leaves not_read_count out; both must come back as null.
  reading_.set_receipts(
      message_id,
      R"({"next_cursor":null,"not_read":[")" + bob_id + R"("],"read":[{"read_at":"2025-01-01T10:00:00Z","user_id":")" +
          alice_id + R"("}],"message_id":")" + message_id + R"(","read_count":1})");
  auto answer = shell_->call("chat_receipts", {{"messageId", message_id}});
  ASSERT_TRUE(answer.ok) << answer.value;
  EXPECT_EQ(answer.value,
            json::parse(R"({"message_id":")" + message_id + R"(","read":[{"user_id":")" +
                        alice_id + R"(","read_at":"2025-01-01T10:00:00Z"}],"not_read":[")" +
                        bob_id +
                        R"("],"read_count":1,"not_read_count":null,"next_cursor":null})"));
}

TEST_F(ReadCommands, failures_answer_their_codes) {
  struct Case {
    const char* name;
    const char* receipts_body;
    json expected;
  };
  // A missing not_read list makes the answer a protocol error, unlike the missing count in the
  // test above, which is only null.
  const Case cases[] = {
      {"not_read missing", R"({"message_id":"ee000000-0000-4000-8000-000000000001","read":[]})",
       code("client.protocol")},
      {"not JSON", "receipts", code("client.protocol")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reading_.set_receipts(message_id, c.receipts_body);
    auto answer = shell_->call("chat_receipts", {{"messageId", message_id}});
    EXPECT_FALSE(answer.ok);
    EXPECT_EQ(answer.value, c.expected);
  }

  // No receipts were set for this id, so the server's own refusal code comes through.
  auto unknown = shell_->call("chat_receipts",
                              {{"messageId", "ee000000-0000-4000-8000-000000000009"}});
  EXPECT_EQ(unknown.value, code("message.not_found"));

  server_.clear();
  auto bad_tab = shell_->call("chat_receipts", {{"messageId", message_id}, {"tab", "all"}});
  EXPECT_FALSE(bad_tab.ok);
  EXPECT_TRUE(server_.requests().empty()) << "an unknown tab is refused before any request";

  // Stopping the server comes last, since the checks above need its answers. From here a read mark
  // reports the lost network, while a typing signal still answers ok with null.
  server_.stop();
  auto mark = shell_->call("chat_mark_read", {{"conversationId", team_id}, {"seq", 3}});
  EXPECT_FALSE(mark.ok);
  EXPECT_EQ(mark.value, code("network.offline"));
  auto typing = shell_->call("chat_typing", {{"conversationId", team_id}, {"action", nullptr}});
  EXPECT_TRUE(typing.ok) << "typing never fails, connected or not";
  EXPECT_EQ(typing.value, nullptr);
}

TEST_F(ReadCommands, a_mark_read_reaches_the_server) {
  auto answer = shell_->call("chat_mark_read", {{"conversationId", team_id}, {"seq", 4}});
  ASSERT_TRUE(answer.ok) << answer.value;
  EXPECT_EQ(answer.value, nullptr);
  // Looks at the server's model and not at the client: alice's position went from 0 to 4.
  chats_.read([](const std::vector<fake::ChatConversation>& conversations, const auto&) {
    EXPECT_EQ(conversations[0].members[0].last_read_seq, 4);
  });
}

}  // namespace
}  // namespace zelto::desktop

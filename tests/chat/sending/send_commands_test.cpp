// The page's send commands through the dispatcher, against the fake server, with the core built
// by the set-up step from a temporary home: what they answer, what reaches the server and the
// pending events the page learns the outcome from.

#include "desktop/send_commands.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "desktop/app_config.hpp"
#include "desktop/command_handlers.hpp"
#include "desktop/core_setup.hpp"
#include "tests/core/session/session_fixture.hpp"
#include "tests/fake_server/auth_model.hpp"
#include "tests/fake_server/chat_model.hpp"
#include "tests/fake_server/fake_server.hpp"
#include "tests/fake_server/message_routes.hpp"
#include "tests/support/shell_harness.hpp"

namespace zelto::desktop {
namespace {

namespace fs = std::filesystem;
using core::session_testing::alice_id;
using core::session_testing::MemoryKeychain;
using nlohmann::json;
using testing_support::ShellHarness;

const std::string team_id = "7ea00000-0000-4000-8000-000000000001";
const std::string first_id = "0b000000-0000-4000-8000-000000000001";

// Each test gets its own server, home directory and shell, and its body starts with alice signed
// in and the chat list already refreshed.
class SendCommands : public testing::Test {
 protected:
  void SetUp() override {
    std::random_device seed;
    // The random suffix keeps test processes that run at the same time out of each other's home.
    home_ = fs::temp_directory_path() / ("zelto-send-cmds-" + std::to_string(seed()));
    // An ofstream does not create missing directories, so without this step server.json would
    // silently not be written.
    fs::create_directories(home_ / ".config" / app_identifier);
    home_text_ = home_.string();
    fake::install_auth_model(server_, auth_);
    fake::install_chat_model(server_, chats_);
    fake::install_message_routes(server_, messages_);
    server_.start();
    // The temporary stream closes at the end of this statement, so the file is complete on disk
    // before desk_setup_core runs further down.
    std::ofstream(home_ / ".config" / app_identifier / "server.json")
        << json{{"server_url", server_.base_url()}}.dump();
    auth_.add_account({alice_id, "alice", "alice@example.com", "pw", std::nullopt, false});
    fake::ChatConversation team;
    team.id = team_id;
    team.title = "Team";
    team.created_by = alice_id;
    team.members = {{alice_id, "owner", 0, true}};
    chats_.add_conversation(std::move(team));

    shell_ = std::make_unique<ShellHarness>();
    CoreInputs inputs;
    // Only HOME is answered, so variables of the machine running the tests stay out of the core.
    // The returned pointer points into home_text_, which is why that string is a member and must
    // not change while the core may still ask.
    inputs.env = [this](const char* name) -> const char* {
      return std::string_view(name) == "HOME" ? home_text_.c_str() : nullptr;
    };
    inputs.executor = shell_->runtime.executor();
    inputs.run_blocking = core::runtime_blocking_runner(shell_->runtime);
    inputs.extra_ca_pem = server_.ca_pem();
    inputs.keychain = keychain_;
    inputs.emit = shell_->context.emit;
    BuiltCore built = desk_setup_core(inputs);
    if (built.notify) shell_->states.register_notify(built.notify);
    shell_->states.register_core(built.core);
    shell_->use(all_command_handlers(shell_->context));
    // A fatal failure here makes gtest skip the test body, though TearDown still runs. Signing in
    // comes first because the refresh is made as alice.
    ASSERT_TRUE(shell_->call("auth_sign_in", {{"login", "alice"}, {"password", "pw"}}).ok);
    ASSERT_TRUE(shell_->call("chat_refresh").ok);
  }

  // The shell goes first, while the server it talks to is still up. The error_code overload keeps
  // a failed removal from throwing out of the teardown.
  void TearDown() override {
    shell_.reset();
    server_.stop();
    std::error_code ec;
    fs::remove_all(home_, ec);
  }

  // Command arguments are spelled in camel case, while the event payloads read in last_pending use
  // conversation_id.
  json send_args(const std::string& client_msg_id, const std::string& body,
                 json options = json::object()) {
    return {{"conversationId", team_id},
            {"clientMsgId", client_msg_id},
            {"body", body},
            {"options", std::move(options)}};
  }

  // The items of the last pending event sent for the team chat.
  json last_pending() {
    // Stays null when no event matched, and null differs from an empty array. Comparing with
    // json::array() therefore also proves that an event announced the emptied list.
    json items;
    for (const auto& event : shell_->events_named("qz://chat")) {
      if (event.payload["kind"] == "pending" && event.payload["conversation_id"] == team_id) {
        items = event.payload["items"];
      }
    }
    return items;
  }

  // The order of these members matters: chats_ refers to auth_ and messages_ to chats_, and the
  // server, declared after all three, is destroyed before them.
  fake::AuthModel auth_;
  fake::ChatModel chats_{auth_};
  fake::MessageRoutes messages_{chats_};
  fake::FakeServer server_;
  std::shared_ptr<MemoryKeychain> keychain_ = std::make_shared<MemoryKeychain>();
  std::unique_ptr<ShellHarness> shell_;
  fs::path home_;
  std::string home_text_;
};

TEST_F(SendCommands, send_answers_null_once_queued_whatever_the_server_said) {
  // The body goes in with spaces around it and is expected on the server as "hello".
  auto sent = shell_->call("chat_send", send_args(first_id, " hello ", {{"silent", true}}));
  ASSERT_TRUE(sent.ok) << sent.value;
  EXPECT_EQ(sent.value, nullptr);
  const auto posts = server_.requests_to("POST", "/v1/conversations/" + team_id + "/messages");
  ASSERT_EQ(posts.size(), 1u);
  // Both sides are parsed, so key order does not count here, but an additional or missing key
  // still fails.
  EXPECT_EQ(json::parse(posts[0].body),
            json::parse(R"({"client_msg_id":")" + first_id + R"(","kind":"text","body":"hello","silent":true})"));
  EXPECT_EQ(last_pending(), json::array());

  // Only one request is refused, so the retry below reaches a server that accepts again. The
  // command still answers null, and the refusal shows only in the entry's state.
  messages_.fail_next(fake::FakeResponse::problem(403, "conversation.forbidden"));
  const std::string second_id = "0b000000-0000-4000-8000-000000000002";
  auto refused = shell_->call("chat_send", send_args(second_id, "again"));
  ASSERT_TRUE(refused.ok) << refused.value;
  EXPECT_EQ(refused.value, nullptr);
  ASSERT_EQ(last_pending().size(), 1u);
  EXPECT_EQ(last_pending()[0]["state"], json::parse(R"({"kind":"failed","code":"conversation.forbidden"})"));

  auto retried = shell_->call("chat_retry", {{"clientMsgId", second_id}});
  ASSERT_TRUE(retried.ok);
  EXPECT_EQ(retried.value, nullptr);
  EXPECT_EQ(last_pending(), json::array());
}

TEST_F(SendCommands, refusals_answer_the_error_object_and_queue_nothing) {
  // With the server out of reach the first message stays queued as waiting, which gives the
  // "twice" case below an entry to collide with.
  messages_.set_unreachable(true);
  ASSERT_TRUE(shell_->call("chat_send", send_args(first_id, "held")).ok);
  ASSERT_EQ(last_pending()[0]["state"], json::parse(R"({"kind":"waiting"})"));

  // The first two rows use fresh ids, so they can be refused only for their body. The last has a
  // good body but repeats first_id, which is still queued.
  const struct {
    std::string body;
    std::string client_msg_id;
    std::string code;
  } cases[] = {
      {" \n ", "0b000000-0000-4000-8000-000000000002", "message.empty"},
      {std::string(4001, 'x'), "0b000000-0000-4000-8000-000000000003", "message.too_long"},
      {"twice", first_id, "client.wrong_state"},
  };
  for (const auto& c : cases) {
    auto answer = shell_->call("chat_send", send_args(c.client_msg_id, c.body));
    EXPECT_FALSE(answer.ok) << c.code;
    // The request_id key must be present and null. The extra parentheses keep the macro from
    // splitting the braces at their commas.
    EXPECT_EQ(answer.value, (json{{"code", c.code}, {"request_id", nullptr}}));
  }
  // The one entry left still says "held", so the refused duplicate neither joined the queue nor
  // replaced the text.
  ASSERT_EQ(last_pending().size(), 1u);
  EXPECT_EQ(last_pending()[0]["body"], "held");

  auto discarded = shell_->call("chat_discard", {{"clientMsgId", first_id}});
  ASSERT_TRUE(discarded.ok);
  EXPECT_EQ(discarded.value, nullptr);
  EXPECT_EQ(last_pending(), json::array());
}

// Here silent is a string instead of a boolean. The answer is then a plain text naming the
// argument, not the object with code and request_id that refused sends give.
TEST_F(SendCommands, options_that_do_not_read_are_rejected_before_anything_runs) {
  auto answer = shell_->call("chat_send", send_args(first_id, "hi", {{"silent", "yes"}}));
  EXPECT_FALSE(answer.ok);
  ASSERT_TRUE(answer.value.is_string()) << answer.value;
  EXPECT_NE(answer.value.get<std::string>().find("options"), std::string::npos);
  EXPECT_TRUE(server_.requests_to("POST", "/v1/conversations/" + team_id + "/messages").empty());
}

}  // namespace
}  // namespace zelto::desktop

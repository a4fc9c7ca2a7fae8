// The page's send commands through the dispatcher, against the fake server, with the core built
// by the set-up step from a temporary home: what they answer, what reaches the server and the
// pending events the page learns the outcome from.

#include "desktop/commands/messages/send_commands.hpp"

#include <gtest/gtest.h>

#include <string>

#include "tests/core/session/session_fixture.hpp"
#include "tests/fake_server/auth_model.hpp"
#include "tests/fake_server/chat_model.hpp"
#include "tests/fake_server/fake_server.hpp"
#include "tests/fake_server/message_routes.hpp"
#include "tests/support/signed_in_shell.hpp"

namespace zelto::desktop {
namespace {

using core::session_testing::alice_id;
using nlohmann::json;

const std::string team_id = "7ea00000-0000-4000-8000-000000000001";
const std::string first_id = "0b000000-0000-4000-8000-000000000001";

// Each test starts signed in as alice, with one team chat that she owns and that has been loaded
// by a refresh.
class SendCommands : public testing_support::SignedInShellTest {
 protected:
  SendCommands() : SignedInShellTest("zelto-send-cmds") {}

  void SetUp() override {
    fake::install_message_routes(server_, messages_);
    fake::ChatConversation team;
    team.id = team_id;
    team.title = "Team";
    team.created_by = alice_id;
    team.members = {{alice_id, "owner", 0, true}};
    chats_.add_conversation(std::move(team));

    start_signed_in();
    // A fatal failure in the helper returns only from the helper. Stopping here, or at the ASSERT
    // below, makes googletest skip the test body.
    if (HasFatalFailure()) return;
    ASSERT_TRUE(shell_->call("chat_refresh").ok);
  }

  // The client message id is chosen by the caller, and the retry and discard commands later name
  // the message by that same id.
  json send_args(const std::string& client_msg_id, const std::string& body,
                 json options = json::object()) {
    return {{"conversationId", team_id},
            {"clientMsgId", client_msg_id},
            {"body", body},
            {"options", std::move(options)}};
  }

  // The items of the last pending event sent for the team chat.
  json last_pending() {
    // Starts as JSON null and stays so when no matching event came. Null is not equal to an empty
    // array, so a missing event cannot pass for an emptied queue.
    json items;
    for (const auto& event : shell_->events_named("qz://chat")) {
      if (event.payload["kind"] == "pending" && event.payload["conversation_id"] == team_id) {
        // Each event carries the whole list, so a later one replaces the earlier instead of adding
        // to it.
        items = event.payload["items"];
      }
    }
    return items;
  }

  fake::MessageRoutes messages_{chats_};
};

TEST_F(SendCommands, send_answers_null_once_queued_whatever_the_server_said) {
  auto sent = shell_->call("chat_send", send_args(first_id, " hello ", {{"silent", true}}));
  ASSERT_TRUE(sent.ok) << sent.value;
  EXPECT_EQ(sent.value, nullptr);
  const auto posts = server_.requests_to("POST", "/v1/conversations/" + team_id + "/messages");
  ASSERT_EQ(posts.size(), 1u);
  // " hello " arrives trimmed to "hello". Both sides are parsed first, so key order does not
  // matter, but an extra or missing key still fails.
  EXPECT_EQ(json::parse(posts[0].body),
            json::parse(R"({"client_msg_id":")" + first_id +
                        R"(","kind":"text","body":"hello","silent":true})"));
  EXPECT_EQ(last_pending(), json::array());

  // Applies to the next request only, which is why the retry further down gets through.
  messages_.fail_next(fake::FakeResponse::problem(403, "conversation.forbidden"));
  const std::string second_id = "0b000000-0000-4000-8000-000000000002";
  auto refused = shell_->call("chat_send", send_args(second_id, "again"));
  ASSERT_TRUE(refused.ok) << refused.value;
  // The command answers just as it did for the accepted message; the 403 shows only in the state
  // of the pending item.
  EXPECT_EQ(refused.value, nullptr);
  ASSERT_EQ(last_pending().size(), 1u);
  EXPECT_EQ(last_pending()[0]["state"],
            json::parse(R"({"kind":"failed","code":"conversation.forbidden"})"));

  // Only the id is passed: the text is still held in the queue from the failed send. Once it is
  // delivered the list is empty again.
  auto retried = shell_->call("chat_retry", {{"clientMsgId", second_id}});
  ASSERT_TRUE(retried.ok);
  EXPECT_EQ(retried.value, nullptr);
  EXPECT_EQ(last_pending(), json::array());
}

TEST_F(SendCommands, refusals_answer_the_error_object_and_queue_nothing) {
  // With the server out of reach the first message stays queued as waiting, which gives the cases
  // below a queue to leave untouched and an id already in use.
  messages_.set_unreachable(true);
  ASSERT_TRUE(shell_->call("chat_send", send_args(first_id, "held")).ok);
  ASSERT_EQ(last_pending()[0]["state"], json::parse(R"({"kind":"waiting"})"));

  // One body is nothing but white space, one is over the length limit with 4001 characters, and
  // the last has a good body but repeats the id of the waiting message.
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
    // The request id is null because no server answered: the refusal is made on this side.
    EXPECT_EQ(answer.value, (json{{"code", c.code}, {"request_id", nullptr}}));
  }
  // Still one item with the body "held", so the repeated id neither replaced the first message nor
  // added a second.
  ASSERT_EQ(last_pending().size(), 1u);
  EXPECT_EQ(last_pending()[0]["body"], "held");

  auto discarded = shell_->call("chat_discard", {{"clientMsgId", first_id}});
  ASSERT_TRUE(discarded.ok);
  EXPECT_EQ(discarded.value, nullptr);
  EXPECT_EQ(last_pending(), json::array());
}

TEST_F(SendCommands, options_that_do_not_read_are_rejected_before_anything_runs) {
  // "silent" must be a boolean, so the text "yes" makes the whole options argument unreadable. The
  // answer is then text naming the argument, and no request is posted.
  auto answer = shell_->call("chat_send", send_args(first_id, "hi", {{"silent", "yes"}}));
  EXPECT_FALSE(answer.ok);
  ASSERT_TRUE(answer.value.is_string()) << answer.value;
  EXPECT_NE(answer.value.get<std::string>().find("options"), std::string::npos);
  EXPECT_TRUE(server_.requests_to("POST", "/v1/conversations/" + team_id + "/messages").empty());
}

}  // namespace
}  // namespace zelto::desktop

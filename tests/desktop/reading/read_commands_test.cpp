// The reading commands through the dispatcher, with the core built by the set-up step against
// the fake server: the receipts' query and answer, and what each command answers on failure.

#include "desktop/commands/chats/read_commands.hpp"

#include <gtest/gtest.h>

#include <string>

#include "tests/core/session/session_fixture.hpp"
#include "tests/fake_server/auth_model.hpp"
#include "tests/fake_server/chat_model.hpp"
#include "tests/fake_server/fake_server.hpp"
#include "tests/fake_server/reading_routes.hpp"
#include "tests/support/signed_in_shell.hpp"

namespace zelto::desktop {
namespace {

using core::session_testing::alice_id;
using core::session_testing::bob_id;
using nlohmann::json;

const std::string team_id = "7ea00000-0000-4000-8000-000000000001";
const std::string message_id = "ee000000-0000-4000-8000-000000000001";
const std::string receipts_path = "/v1/messages/" + message_id + "/receipts";

class ReadCommands : public testing_support::SignedInShellTest {
 protected:
  ReadCommands() : SignedInShellTest("zelto-read-cmds") {}

  // The reading routes and the team chat are in place before sign-in, so the client finds them
  // from its first request on. Clearing the record last rids the tests of the requests that
  // signing in made.
  void SetUp() override {
    fake::install_reading_routes(server_, reading_);
    fake::ChatConversation team;
    team.id = team_id;
    team.created_by = alice_id;
    team.members = {{alice_id, "owner", 0, true}, {bob_id, "member", 0, false}};
    chats_.add_conversation(std::move(team));

    start_signed_in();
    // An ASSERT inside start_signed_in returns from that helper alone, so a failure there has to
    // be looked for here.
    if (HasFatalFailure()) return;
    server_.clear();
  }

  // The whole error object, so a comparison also pins request_id as null.
  static json code(const char* text) { return json{{"code", text}, {"request_id", nullptr}}; }

  fake::ReadingRoutes reading_{chats_};
};

// Each turn clears the record and asks for the same message again; an answer kept from the turn
// before would leave sent empty and fail the test.
TEST_F(ReadCommands, receipts_ask_for_what_was_given_in_order_and_are_fetched_every_time) {
  reading_.set_receipts(
      message_id,
      json{{"message_id", message_id}, {"read", json::array()}, {"not_read", json::array()}}
          .dump());
  struct Case {
    const char* name;
    json args;
    const char* query;  // the raw query sent; empty: none at all
  };
  // Null, false and left-out arguments all add nothing to the query. The cursor "c 2&x=1" goes out
  // as c+2%26x%3D1, so its & and = stay part of the value rather than starting a parameter x.
  const Case cases[] = {
      {"nothing given",
       {{"messageId", message_id}, {"tab", nullptr}, {"cursor", nullptr}, {"countsOnly", false}},
       ""},
      {"all given",
       {{"messageId", message_id},
        {"tab", "not_read"},
        {"cursor", "c 2&x=1"},
        {"countsOnly", true}},
       "tab=not_read&cursor=c+2%26x%3D1&counts_only=true"},
      {"keys left out", {{"messageId", message_id}, {"tab", "read"}}, "tab=read"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server_.clear();
    auto answer = shell_->call("chat_receipts", c.args);
    ASSERT_TRUE(answer.ok) << answer.value;
    const auto sent = server_.requests_to("GET", receipts_path);
    ASSERT_FALSE(sent.empty());
    // Tells a path with no query at all from one that ends in a bare question mark, which the text
    // comparison alone would let pass.
    EXPECT_EQ(sent.back().has_query, *c.query != '\0');
    EXPECT_EQ(sent.back().query, c.query);
  }
}

TEST_F(ReadCommands, receipts_come_back_as_the_server_sent_them_with_absent_values_as_null) {
  // The body has its keys in another order and no not_read_count. JSON objects compare by key, so
  // the order doesn't matter, but the missing count has to come back as an explicit null.
  reading_.set_receipts(
      message_id, R"({"next_cursor":null,"not_read":[")" + bob_id +
                      R"("],"read":[{"read_at":"2025-01-01T10:00:00Z","user_id":")" + alice_id +
                      R"("}],"message_id":")" + message_id + R"(","read_count":1})");
  auto answer = shell_->call("chat_receipts", {{"messageId", message_id}});
  ASSERT_TRUE(answer.ok) << answer.value;
  EXPECT_EQ(answer.value,
            json::parse(R"({"message_id":")" + message_id + R"(","read":[{"user_id":")" + alice_id +
                        R"(","read_at":"2025-01-01T10:00:00Z"}],"not_read":[")" + bob_id +
                        R"("],"read_count":1,"not_read_count":null,"next_cursor":null})"));
}

TEST_F(ReadCommands, failures_answer_their_codes) {
  struct Case {
    const char* name;
    const char* receipts_body;
    json expected;
  };
  // One body is valid JSON without a required key, the other no JSON at all; both end in the same
  // code.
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

  auto unknown =
      shell_->call("chat_receipts", {{"messageId", "ee000000-0000-4000-8000-000000000009"}});
  EXPECT_EQ(unknown.value, code("message.not_found"));

  server_.clear();
  auto bad_tab = shell_->call("chat_receipts", {{"messageId", message_id}, {"tab", "all"}});
  EXPECT_FALSE(bad_tab.ok);
  EXPECT_TRUE(server_.requests().empty()) << "an unknown tab is refused before any request";

  // Stopped last, as everything above needs a server that answers.
  server_.stop();
  auto mark = shell_->call("chat_mark_read", {{"conversationId", team_id}, {"seq", 3}});
  EXPECT_FALSE(mark.ok);
  EXPECT_EQ(mark.value, code("network.offline"));
  for (const json& action : {json(nullptr), json("typing"), json("dancing"), json("")}) {
    auto typing = shell_->call("chat_typing", {{"conversationId", team_id}, {"action", action}});
    EXPECT_TRUE(typing.ok) << action << ": typing never fails, connected or not, whatever its word";
    EXPECT_EQ(typing.value, nullptr);
  }
  // The words above, known or not, are all taken; a number fails while the arguments are read, so
  // this doesn't hang on the stopped server.
  auto not_a_word = shell_->call("chat_typing", {{"conversationId", team_id}, {"action", 5}});
  EXPECT_FALSE(not_a_word.ok) << "an action that is no text is an argument error";
}

TEST_F(ReadCommands, a_mark_read_reaches_the_server) {
  auto answer = shell_->call("chat_mark_read", {{"conversationId", team_id}, {"seq", 4}});
  ASSERT_TRUE(answer.ok) << answer.value;
  EXPECT_EQ(answer.value, nullptr);
  // SetUp lists alice first in the team, so members[0] is the signed-in person, whose mark goes to
  // 4 as sent.
  chats_.read([](const std::vector<fake::ChatConversation>& conversations, const auto&) {
    EXPECT_EQ(conversations[0].members[0].last_read_seq, 4);
  });
}

}  // namespace
}  // namespace zelto::desktop

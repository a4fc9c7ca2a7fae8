// The poll commands through the dispatcher, on the core the program builds with its end-to-end
// engine: a choice that is no option index fails as the call's arguments do, and each refusal
// made here answers its code without a request id, before any request.

#include <gtest/gtest.h>

#include <string>

#include "core/chat/client/core_client.hpp"
#include "desktop/commands/command_task.hpp"
#include "tests/core/session/session_fixture.hpp"
#include "tests/support/signed_in_client.hpp"

namespace zelto::desktop {
namespace {

using nlohmann::json;

// SetUp lists this chat for the client, while unknown_id goes only into calls as the id of a
// message the client does not hold.
const std::string group_id = "9011c000-0000-4000-8000-000000000001";
const std::string unknown_id = "9011c000-0000-4000-8000-000000000002";

class PollCommands : public testing_support::SignedInClientTest {
 protected:
  PollCommands() : SignedInClientTest("zelto-poll-commands") {}

  void SetUp() override {
    // The client has to be started first, because the lines below reach its chat state through
    // client_.
    start_client();
    core::ConversationSummary group;
    group.id = *chat::Uuid::parse(group_id);
    group.kind = core::ConversationKind::group;
    // Only id and kind are filled in, so the chat is listed as a group with nothing here marking
    // it encrypted. The last case of the refusal test rests on that.
    client_->chat().with([&](chat::ChatState& state) {
      state.list.conversations.insert_or_assign(group.id, group);
    });
  }
};

TEST_F(PollCommands, a_choice_outside_0_to_255_fails_as_the_arguments) {
  // Both values lie just outside one byte: 256 is one above 255 and -1 is one below 0. The braces
  // make JSON arrays even around a single number, so the second call sends [-1]. The 0 beside 256
  // shows that one bad entry fails the whole list.
  for (const json& choices : {json{0, 256}, json{-1}}) {
    SCOPED_TRACE(choices.dump());
    const auto answer =
        shell_->call("chat_vote", {{"messageId", unknown_id}, {"choices", choices}});
    EXPECT_FALSE(answer.ok);
    ASSERT_TRUE(answer.value.is_string()) << "no code: the page shows it as an argument error";
    EXPECT_NE(answer.value.get<std::string>().find("`choices`"), std::string::npos);
  }
}

TEST_F(PollCommands, each_refusal_made_here_answers_its_code) {
  // Counted after SetUp, so whatever starting the client requested is not held against the
  // refusals.
  const std::size_t before = server_.requests().size();
  struct Case {
    const char* name;
    std::string command;
    json args;
    std::string code;
  };
  const Case cases[] = {
      {"a vote on a message in no encrypted chat",
       "chat_vote",
       {{"messageId", unknown_id}, {"choices", {0}}},
       "poll.not_found"},
      {"a question of white space",
       "chat_send_poll",
       {{"conversationId", group_id}, {"question", " "}, {"options", {"a", "b"}}, {"multi", false}},
       "poll.question_invalid"},
      {"a poll into a plain group",
       "chat_send_poll",
       {{"conversationId", group_id}, {"question", "q?"}, {"options", {"a", "b"}}, {"multi", true}},
       "poll.encrypted_only"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto answer = shell_->call(c.command, c.args);
    EXPECT_FALSE(answer.ok);
    // The whole object is compared, so request_id must be present and null, and an extra field
    // would fail the case too.
    EXPECT_EQ(answer.value, (json{{"code", c.code}, {"request_id", nullptr}}));
  }
  EXPECT_EQ(server_.requests().size(), before);
}

}  // namespace
}  // namespace zelto::desktop

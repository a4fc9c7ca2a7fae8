// The message commands through the dispatcher, against the fake server, with the core built by
// the set-up step from a temporary home: argument decoding of their records and the answers the
// page receives.

#include "desktop/commands/messages/message_commands.hpp"

#include <gtest/gtest.h>

#include <string>

#include "tests/core/session/session_fixture.hpp"
#include "tests/fake_server/auth_model.hpp"
#include "tests/fake_server/chat_model.hpp"
#include "tests/fake_server/fake_server.hpp"
#include "tests/fake_server/message_action_routes.hpp"
#include "tests/support/signed_in_shell.hpp"

namespace zelto::desktop {
namespace {

using core::session_testing::alice_id;
using nlohmann::json;

// Message commands run in a signed-in shell against a fake server that holds two conversations and
// one note. The fixture fills the server first, then signs in and loads the chat list, so that a
// test starts with its data in place. Success answers null, or the target's id for a forward. A
// record that does not read gives a string, and a request refused for its content or its message
// gives an error object.
const std::string team_id = "7ea00000-0000-4000-8000-000000000001";
const std::string other_id = "7ea00000-0000-4000-8000-000000000002";
const std::string note_id = "e0000000-0000-4000-8000-000000000001";

// Adds the message routes and the test data to the signed-in shell fixture, which owns the server,
// the chats and the shell used here.
class MessageCommands : public testing_support::SignedInShellTest {
 protected:
  MessageCommands() : SignedInShellTest("zelto-message-cmds") {}

  // The order matters: routes and data go in before the sign-in, so that the refresh at the end
  // finds both conversations.
  void SetUp() override {
    fake::install_message_action_routes(server_, routes_);
    for (const std::string& id : {team_id, other_id}) {
      fake::ChatConversation chat;
      chat.id = id;
      chat.title = "Team";
      chat.created_by = alice_id;
      // Alice owns both conversations, so she may act in the source and in the target of a
      // forward.
      chat.members = {{alice_id, "owner", 0, true}};
      chats_.add_conversation(std::move(chat));
    }
    fake::ChatMessage note;
    note.id = note_id;
    note.seq = 1;
    note.sender_id = alice_id;
    note.client_msg_id = "f0000000-0000-4000-8000-000000000001";
    note.body = "note";
    chats_.put_message(team_id, note);

    start_signed_in();
    // A fatal failure inside start_signed_in returns from that function alone; without this check
    // the next line would go on with a shell that may not be ready.
    if (HasFatalFailure()) return;
    ASSERT_TRUE(shell_->call("chat_refresh").ok);
  }

  // Built from chats_, a member of the base class, which is constructed before this one.
  fake::MessageActionRoutes routes_{chats_};
};

// The full error object, compared as a whole, so request_id must be present and null.
json refusal(const char* code) { return json{{"code", code}, {"request_id", nullptr}}; }

TEST_F(MessageCommands, forward_answers_the_target_and_reads_its_items_in_both_forms) {
  // The same record twice, once as an object with named fields and once as a list in field order;
  // the two differ in client_msg_id.
  const json items = json::array(
      {{{"message_id", note_id}, {"client_msg_id", "f0000000-0000-4000-8000-000000000101"}},
       json::array({note_id, "f0000000-0000-4000-8000-000000000102"})});
  auto answer =
      shell_->call("chat_forward", {{"to", other_id}, {"items", items}, {"silent", true}});
  ASSERT_TRUE(answer.ok) << answer.value;
  EXPECT_EQ(answer.value, other_id);

  // An empty list reads well, so the refusal is an error object and not the string of an argument
  // error.
  auto empty =
      shell_->call("chat_forward", {{"to", other_id}, {"items", json::array()}, {"silent", false}});
  EXPECT_FALSE(empty.ok);
  EXPECT_EQ(empty.value, refusal("forward.invalid"));

  // The record lacks client_msg_id, so decoding fails before the forward begins.
  auto bad = shell_->call(
      "chat_forward",
      {{"to", other_id}, {"items", json::array({{{"message_id", note_id}}})}, {"silent", false}});
  EXPECT_FALSE(bad.ok);
  EXPECT_TRUE(bad.value.is_string()) << "a record that does not read is an argument error";
}

TEST_F(MessageCommands, settings_changes_are_read_by_kind) {
  auto muted = shell_->call("chat_change_settings",
                            {{"conversationId", team_id},
                             {"change", {{"kind", "mute"}, {"until", "9999-12-31T23:59:59Z"}}}});
  ASSERT_TRUE(muted.ok) << muted.value;
  EXPECT_EQ(muted.value, nullptr);

  auto unknown_kind = shell_->call("chat_change_settings",
                                   {{"conversationId", team_id}, {"change", {{"kind", "loud"}}}});
  EXPECT_FALSE(unknown_kind.ok);
  EXPECT_TRUE(unknown_kind.value.is_string());
  // The one request belongs to the mute; the unknown kind was refused without sending a second.
  EXPECT_EQ(server_.requests_to("PUT", "/v1/conversations/" + team_id + "/settings").size(), 1u);
}

TEST_F(MessageCommands, the_other_commands_answer_null_or_the_error_object) {
  struct Case {
    std::string command;
    json args;
    // Null stands for success; any other value is the error object expected.
    json answer;
  };
  // The rows share one note and run in order, so the deletion comes last, after the reactions, the
  // pin and the edit that need the note. The emoji is trimmed: a thumbs-up between spaces is
  // accepted, and spaces alone are refused. The draft is given as a list of its fields, with null
  // for those not set.
  const std::vector<Case> cases = {
      {"chat_save_draft",
       {{"conversationId", team_id},
        {"draft", json::array({nullptr, "draft text", nullptr, nullptr})}},
       nullptr},
      {"chat_react",
       {{"messageId", note_id}, {"emoji", " \xF0\x9F\x91\x8D "}, {"on", true}},
       nullptr},
      {"chat_react",
       {{"messageId", note_id}, {"emoji", "  "}, {"on", true}},
       refusal("reaction.invalid")},
      {"chat_pin", {{"messageId", note_id}, {"on", true}}, nullptr},
      {"chat_edit", {{"messageId", note_id}, {"body", "edited"}}, nullptr},
      {"chat_edit",
       {{"messageId", "e0000000-0000-4000-8000-000000000077"}, {"body", "x"}},
       refusal("message.not_found")},
      {"chat_delete", {{"messageId", note_id}}, nullptr},
  };
  for (const Case& c : cases) {
    auto answer = shell_->call(c.command, c.args);
    // Ties the two halves of the answer together: ok must be true exactly when null is expected.
    EXPECT_EQ(answer.ok, c.answer.is_null()) << c.command << " " << answer.value;
    EXPECT_EQ(answer.value, c.answer) << c.command;
  }
  // The null answer to the draft command does not show that anything was saved, so the server's
  // own copy is looked up.
  EXPECT_TRUE(routes_.stored_draft(alice_id, team_id, std::nullopt).has_value());
}

}  // namespace
}  // namespace zelto::desktop

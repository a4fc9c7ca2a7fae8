// The deleting and organising commands through the dispatcher, against the fake server's
// routes, with the core built by the set-up step: what each sends, what the page receives, and
// what a command refuses before sending anything.

#include "desktop/commands/organise/organise_commands.hpp"
#include "desktop/commands/command_task.hpp"
#include "desktop/commands/organise/deletion_commands.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/core/session/session_fixture.hpp"
#include "tests/fake_server/deletion_routes.hpp"
#include "tests/fake_server/organise_routes.hpp"
#include "tests/support/live_session.hpp"
#include "tests/support/signed_in_client.hpp"

namespace zelto::desktop {
namespace {

using core::session_testing::alice_id;
using core::session_testing::bob_id;
using nlohmann::json;

// Runs page commands through the shell against a fake server and compares the requests sent and
// the answers given. The fixture seeds one chat, one folder and one invite code for alice, then
// starts the client, so the tests share these ids. One test follows commands that succeed, another
// checks that refused ones send nothing. The last works the other way round: it hands requests
// from alice's second session straight to the route objects and waits for the resulting events
// over the live socket.
const std::string team_id = "7ea00000-0000-4000-8000-000000000001";
const std::string message_id = "3e550000-0000-4000-8000-000000000001";
const std::string folder_id = "f0a00000-0000-4000-8000-000000000001";

// In the order the client writes the keys.
nlohmann::ordered_json folder_def(const std::string& name) {
  // An ordered_json keeps this order, while plain json sorts its keys, and the request bodies are
  // compared as text. Empty lists are spelled json::array() because empty braces would not produce
  // an array.
  return {{"name", name},
          {"icon", "star"},
          {"include_types", {"dm"}},
          {"include_spaces", json::array()},
          {"include_chat_ids", json::array()},
          {"exclude_chat_ids", json::array()},
          {"exclude_muted", false},
          {"exclude_read", false},
          {"exclude_archived", true}};
}

// The seeding has to come before start_client, so that the client finds the data in place from its
// first request. Alice is the owner of the chat, and its one message is from bob.
class OrganiseCommands : public testing_support::SignedInClientTest {
 protected:
  OrganiseCommands() : SignedInClientTest("zelto-organise-cmds") {}

  void SetUp() override {
    fake::install_deletion_routes(server_, deletion_);
    fake::install_organise_routes(server_, organise_);
    fake::ChatConversation team;
    team.id = team_id;
    team.title = "Team";
    team.created_by = alice_id;
    team.members = {{alice_id, "owner", 0, false}, {bob_id, "member", 0, false}};
    fake::ChatMessage hello;
    hello.id = message_id;
    hello.seq = 1;
    hello.sender_id = bob_id;
    hello.body = "hello";
    team.messages.push_back(hello);
    chats_.add_conversation(std::move(team));
    // Passing through text turns the ordered object into plain json; the order is of no matter for
    // this stored copy.
    json folder = json::parse(folder_def("Work").dump());
    folder["id"] = folder_id;
    folder["position"] = 0;
    folder["pinned_chat_ids"] = json::array();
    organise_.set_folders(alice_id, 4, json::array({folder}));
    // These values return in the my_invites case: 1 as left, false as frozen, and the code
    // used-one in the list.
    organise_.set_invites(alice_id, 1, false, {fake::FakeInviteCode{"used-one"}});
    start_client();
  }

  // A request of alice's other session, as the server would receive it.
  fake::CapturedRequest from_other_session(std::string method, std::string path, std::string body) {
    // Built by hand because it goes directly to a route's handler, without the server matching the
    // path. The segments are therefore filled in here, and with the chat's id, so this helper
    // suits conversation routes only.
    fake::CapturedRequest request;
    request.method = std::move(method);
    request.headers = {{"authorization", live_.other_session()}};
    // The assignment runs right to left: decoded_path takes the string and path copies it. The
    // paths used here contain nothing to decode, so the two are equal.
    request.path = request.decoded_path = std::move(path);
    request.segments = {team_id};
    request.body = std::move(body);
    return request;
  }

  // Declared before the two route objects because both are given the address of its frames when
  // they are constructed.
  testing_support::LiveSession live_{server_, auth_};
  fake::DeletionRoutes deletion_{chats_, &live_.frames};
  fake::OrganiseRoutes organise_{chats_, &live_.frames};
};

// With the live socket: what the account's other sessions change reaches this one as it happens.
using OrganiseFrames = testing_support::WithLiveSession<OrganiseCommands>;

// With no argument this is the conversation itself, the path that deleting the group uses.
std::string chat_path(const std::string& rest = "") {
  return "/v1/conversations/" + team_id + rest;
}

// The cases share one session and run in order. The invite is listed before it is revoked, and the
// folder and the chat are deleted last because earlier cases still name them. A new case belongs
// before the deletion of whatever it uses.
TEST_F(OrganiseCommands, each_command_sends_its_request_and_answers_the_page) {
  struct Case {
    std::string command;
    json args;
    std::string method;
    std::string path;
    std::string body;
    json answer;
  };
  const json ids = json::array({message_id});
  // A null answer means the command succeeds with nothing to tell the page. The folder definitions
  // go in as plain json with sorted keys, yet the expected body has the order of folder_def, so
  // the client must write the keys in its own order. Turning chat_archive off selects DELETE with
  // an empty body, and the code " used-one " must lose its spaces before it enters the path.
  const std::vector<Case> cases = {
      {"chat_hide_messages",
       {{"conversationId", team_id}, {"ids", ids}},
       "POST",
       chat_path("/messages/hide"),
       R"({"ids":[")" + message_id + R"("]})",
       nullptr},
      {"chat_delete_many",
       {{"conversationId", team_id}, {"ids", ids}},
       "POST",
       chat_path("/messages/delete"),
       R"({"ids":[")" + message_id + R"("]})",
       json::array({{{"id", message_id}, {"deleted", true}}})},
      {"chat_clear",
       {{"conversationId", team_id}, {"forBoth", false}},
       "POST",
       chat_path("/clear"),
       R"({"for_both":false})",
       nullptr},
      {"chat_mark_unread",
       {{"conversationId", team_id}, {"unread", true}},
       "PUT",
       chat_path("/unread"),
       R"({"unread":true})",
       nullptr},
      {"chat_archive",
       {{"conversationId", team_id}, {"on", false}},
       "DELETE",
       chat_path("/archive"),
       "",
       nullptr},
      {"folders_refresh", json::object(), "GET", "/v1/me/folders", "", nullptr},
      {"folders_reorder",
       {{"ids", json::array({folder_id})}},
       "PUT",
       "/v1/me/folders/order",
       R"({"ids":[")" + folder_id + R"("]})",
       nullptr},
      {"folder_create",
       {{"def", json::parse(folder_def("Home").dump())}},
       "POST",
       "/v1/me/folders",
       folder_def("Home").dump(),
       nullptr},
      {"folder_update",
       {{"id", folder_id}, {"def", json::parse(folder_def("Desk").dump())}},
       "PUT",
       "/v1/me/folders/" + folder_id,
       folder_def("Desk").dump(),
       nullptr},
      {"chat_set_pins",
       {{"folderId", nullptr}, {"chatIds", json::array({team_id})}},
       "PUT",
       "/v1/me/pins",
       R"({"folder_id":null,"chat_ids":[")" + team_id + R"("]})",
       nullptr},
      {"my_invites",
       json::object(),
       "GET",
       "/v1/me/invites",
       "",
       {{"left", 1},
        {"frozen", false},
        {"codes", json::array({{{"code", "used-one"},
                                {"created_at", "2025-01-01T00:00:00Z"},
                                {"used_at", nullptr},
                                {"used_by", nullptr}}})}}},
      {"revoke_invite", {{"code", " used-one "}}, "DELETE", "/v1/me/invites/used-one", "", nullptr},
      {"folder_delete", {{"id", folder_id}}, "DELETE", "/v1/me/folders/" + folder_id, "", nullptr},
      {"chat_delete_group", {{"conversationId", team_id}}, "DELETE", chat_path(), "", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command + " " + c.args.dump());
    // Counted per method and path just before the call, so requests made earlier, by the client's
    // start for example, don't disturb the check for exactly one more.
    const std::size_t before = server_.requests_to(c.method, c.path).size();
    auto answer = shell_->call(c.command, c.args);
    ASSERT_TRUE(answer.ok) << answer.value;
    const auto sent = server_.requests_to(c.method, c.path);
    ASSERT_EQ(sent.size(), before + 1);
    EXPECT_EQ(sent.back().body, c.body);
    EXPECT_EQ(answer.value, c.answer);
  }
}

TEST_F(OrganiseCommands, refusals_answer_before_any_request) {
  struct Case {
    std::string command;
    json args;
    json error;  // null: a plain-text rejection of the arguments
  };
  // One id repeated eleven times still has to be refused as too many, so repeats are not merged
  // before the count.
  json eleven = json::array();
  for (int n = 0; n < 11; ++n) eleven.push_back(team_id);
  // A definition with one key missing must be rejected, not completed with a default.
  json no_archived = json::parse(folder_def("Home").dump());
  no_archived.erase("exclude_archived");
  // As a path segment, ".." means the parent, so such a code would address something other than an
  // invite; it gets the same error as an empty one. The request_id is null in these errors because
  // no request was made. The last two cases fail while the arguments are read, hence a plain
  // string in place of an error object.
  const std::vector<Case> cases = {
      {"revoke_invite", {{"code", " .. "}}, {{"code", "invites.invalid"}, {"request_id", nullptr}}},
      {"revoke_invite", {{"code", ""}}, {{"code", "invites.invalid"}, {"request_id", nullptr}}},
      {"chat_set_pins",
       {{"folderId", nullptr}, {"chatIds", eleven}},
       {{"code", "settings.too_many_pinned"}, {"request_id", nullptr}}},
      {"folder_create", {{"def", no_archived}}, nullptr},
      {"chat_hide_messages", {{"conversationId", team_id}, {"ids", {"not-a-uuid"}}}, nullptr},
  };
  // Counts requests to all paths, so one sent to an unexpected route would show as well.
  const std::size_t before = server_.requests().size();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command + " " + c.args.dump());
    auto answer = shell_->call(c.command, c.args);
    ASSERT_FALSE(answer.ok);
    if (c.error.is_null()) {
      EXPECT_TRUE(answer.value.is_string()) << answer.value;
    } else {
      EXPECT_EQ(answer.value, c.error);
    }
  }
  EXPECT_EQ(server_.requests().size(), before);
}

TEST_F(OrganiseFrames, changes_from_another_session_arrive_live) {
  // Events from before the changes are skipped by starting at this count.
  const std::size_t from = shell_->events_named("qz://chat").size();
  const auto hide = from_other_session("POST", chat_path("/messages/hide"),
                                       R"({"ids":[")" + message_id + R"("]})");
  // Checking the status here separates a change the server refused from one that never reached the
  // client.
  ASSERT_EQ(deletion_.hide(hide).status, 200);
  ASSERT_EQ(organise_.archive(from_other_session("POST", chat_path("/archive"), "")).status, 200);

  const auto hidden = testing_support::await_chat_kinds(*shell_, from, {"messages_hidden"});
  ASSERT_EQ(hidden.size(), 1u);
  EXPECT_EQ(hidden[0]["ids"], json::array({message_id}));
  // The hiding also rewrites the row; the archiving comes in a row of its own.
  bool archived = false;
  // Asks for one event more than has been read and then examines all that came. With 5 read and 7
  // returned, it looks at indexes 5 and 6 and next asks for 8. If nothing new comes, the loop ends
  // and the expectation below fails.
  for (std::size_t seen = from; !archived;) {
    const auto events = shell_->events_named("qz://chat", seen + 1);
    if (events.size() <= seen) break;
    for (; seen < events.size(); ++seen) {
      const json& payload = events[seen].payload;
      // The kind is tested first because other kinds need not carry an item, and [] on a const
      // json requires the key to exist. A row whose archived_at is not a string, as before the
      // archiving, doesn't count.
      archived = archived || (payload["kind"] == "conversation" &&
                              payload["item"]["settings"]["archived_at"].is_string());
    }
  }
  EXPECT_TRUE(archived) << "the archiving reached this session";
}

}  // namespace
}  // namespace zelto::desktop

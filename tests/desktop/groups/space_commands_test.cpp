// The space and channel commands through the dispatcher, against the fake server: what each
// sends, what the page receives, and what stays of the spaces here.

#include "desktop/commands/spaces/space_commands.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/chat/client/core_client.hpp"
#include "desktop/commands/command_task.hpp"
#include "tests/core/session/session_fixture.hpp"
#include "tests/fake_server/member_routes.hpp"
#include "tests/fake_server/space_routes.hpp"
#include "tests/support/log_capture.hpp"
#include "tests/support/signed_in_client.hpp"

namespace zelto::desktop {
namespace {

using core::session_testing::alice_id;
using core::session_testing::bob_id;
using nlohmann::json;

// Runs the space and channel commands through the dispatcher against a fake server with two
// spaces. The tests compare the exact requests, the answers and events for the page, and the list
// of spaces the client keeps. A change and the list refresh after it are treated apart: a failed
// refresh leaves the change a success, while an answer that is no space record fails the command
// and starts no refresh. Within a test the server keeps its state from case to case, so the order
// of some cases matters.
const std::string design_id = "5ace0000-0000-4000-8000-0000000000d1";
const std::string open_id = "5ace0000-0000-4000-8000-0000000000d2";

// Fixture with alice signed in. She owns the private space "Design", where bob is a member, and is
// not in "Open house", which bob owns, so there is one space she may change and one she may join.
class SpaceCommands : public testing_support::SignedInClientTest {
 protected:
  SpaceCommands() : SignedInClientTest("zelto-space-cmds") {}

  void SetUp() override {
    fake::install_member_routes(server_, members_);
    fake::install_space_routes(server_, spaces_);
    // Set before the client starts, so its first read of the list can already find these spaces.
    spaces_.set_spaces({{design_id,
                         "Design",
                         std::nullopt,
                         "private",
                         false,
                         "2025-01-01T00:00:00Z",
                         {{alice_id, "owner"}, {bob_id, "member"}}},
                        {open_id,
                         "Open house",
                         std::nullopt,
                         "open",
                         false,
                         "2025-01-01T00:00:00Z",
                         {{bob_id, "owner"}}}});
    start_client();
  }

  // Gives the names in the order the client keeps them. A list that was never loaded and an empty
  // one both give an empty result.
  std::vector<std::string> kept_space_names() {
    return client_->chat().with([](const chat::ChatState& s) {
      std::vector<std::string> names;
      if (s.list.spaces) {
        for (const auto& space : *s.list.spaces) names.push_back(space.name);
      }
      return names;
    });
  }

  // Both route sets share the chats_ of the base class, so a channel made through the space routes
  // is a chat the member routes can find.
  fake::MemberRoutes members_{chats_};
  fake::SpaceRoutes spaces_{chats_};
};

std::string space_path(const std::string& id, const std::string& rest = "") {
  return "/v1/spaces/" + id + rest;
}

TEST_F(SpaceCommands, each_change_sends_its_request_body) {
  struct Case {
    std::string command;
    json args;
    std::string method;
    std::string path;
    std::string body;
  };
  // Bodies are compared as text, with keys in alphabetical order. Names and titles are trimmed. A
  // blank icon is left out on creation, even one made of the wide space U+2003, but " * " is sent
  // as typed, while space_update trims it to "*" and sends "" as a value. A company space is
  // "open" although "open" is false. A channel's blank topic is dropped and " deploys " is kept
  // untrimmed. In the array form the places are title, public, topic, admins only and thread
  // replies.
  const std::vector<Case> cases = {
      {"space_create",
       {{"name", "  Design  "}, {"icon", nullptr}, {"open", false}, {"memberIds", json::array()}},
       "POST",
       "/v1/spaces",
       R"({"is_company":false,"member_ids":[],"name":"Design","visibility":"private"})"},
      {"space_create",
       {{"name", "Acme"},
        {"open", false},
        {"memberIds", json::array({bob_id, bob_id})},
        {"company", true}},
       "POST",
       "/v1/spaces",
       R"({"is_company":true,"member_ids":[],"name":"Acme","visibility":"open"})"},
      {"space_create",
       {{"name", "Crew"},
        {"icon", " \u2003 "},
        {"open", true},
        {"memberIds", json::array({bob_id})}},
       "POST",
       "/v1/spaces",
       R"({"is_company":false,"member_ids":[")" + bob_id +
           R"("],"name":"Crew","visibility":"open"})"},
      {"space_create",
       {{"name", "Ink"}, {"icon", " * "}, {"open", true}, {"memberIds", json::array()}},
       "POST",
       "/v1/spaces",
       R"({"icon":" * ","is_company":false,"member_ids":[],"name":"Ink","visibility":"open"})"},
      {"space_update", {{"spaceId", design_id}}, "PATCH", space_path(design_id), "{}"},
      {"space_update",
       {{"spaceId", design_id}, {"name", " Design two "}, {"icon", " * "}},
       "PATCH",
       space_path(design_id),
       R"({"icon":"*","name":"Design two"})"},
      {"space_update",
       {{"spaceId", design_id}, {"icon", ""}},
       "PATCH",
       space_path(design_id),
       R"({"icon":""})"},
      {"space_add_members",
       {{"spaceId", design_id}, {"userIds", json::array()}},
       "POST",
       space_path(design_id, "/members"),
       R"({"user_ids":[]})"},
      {"space_set_role",
       {{"spaceId", design_id}, {"userId", bob_id}, {"role", "admin"}},
       "PUT",
       space_path(design_id, "/members/" + bob_id + "/role"),
       R"({"role":"admin"})"},
      {"space_join", {{"spaceId", open_id}}, "POST", space_path(open_id, "/join"), ""},
      {"space_remove_member",
       {{"spaceId", design_id}, {"userId", bob_id}},
       "DELETE",
       space_path(design_id, "/members/" + bob_id),
       ""},
      {"channel_create",
       {{"spaceId", design_id}, {"channel", {{"title", "  Launch  "}, {"public", true}}}},
       "POST",
       space_path(design_id, "/channels"),
       R"({"allow_thread_replies":false,"member_ids":[],"posting_policy":"everyone",)"
       R"("title":"Launch","visibility":"public"})"},
      {"channel_create",
       {{"spaceId", design_id},
        {"channel",
         {{"title", "Ops"},
          {"public", false},
          {"topic", " deploys "},
          {"admins_only", true},
          {"member_ids", json::array({bob_id, bob_id})}}}},
       "POST",
       space_path(design_id, "/channels"),
       R"({"allow_thread_replies":false,"member_ids":[")" + bob_id + R"(",")" + bob_id +
           R"("],"posting_policy":"admins","title":"Ops","topic":" deploys ",)"
           R"("visibility":"private"})"},
      {"channel_create",
       {{"spaceId", design_id}, {"channel", json::array({"Talk", true, "  ", false, true})}},
       "POST",
       space_path(design_id, "/channels"),
       R"({"allow_thread_replies":true,"member_ids":[],"posting_policy":"everyone",)"
       R"("title":"Talk","visibility":"public"})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command + " " + c.args.dump());
    // Some cases share a path, such as the four that create a space, so the check is for one
    // request more than before.
    const std::size_t before = server_.requests_to(c.method, c.path).size();
    auto answer = shell_->call(c.command, c.args);
    ASSERT_TRUE(answer.ok) << answer.value;
    const auto sent = server_.requests_to(c.method, c.path);
    ASSERT_EQ(sent.size(), before + 1);
    EXPECT_EQ(sent.back().body, c.body);
  }
}

TEST_F(SpaceCommands, pages_send_their_query_pairs_and_answer_items_then_cursor) {
  // With one item to a page, the two members of "Design" are enough to need a second page.
  spaces_.set_page_size(1);
  struct Case {
    std::string command;
    json args;
    std::string path;
    std::string query;
    bool has_query;
  };
  // A blank query is left out, but one with text is sent as typed, so " house" becomes "q=+house".
  // An absent or null cursor is left out, while an empty one is sent as "cursor=". Reserved
  // characters are escaped: "a&b" becomes "a%26b" and cannot start a new pair.
  const std::vector<Case> cases = {
      {"spaces_browse", {{"query", ""}}, "/v1/spaces/browse", "", false},
      {"spaces_browse", {{"query", " \t"}, {"cursor", nullptr}}, "/v1/spaces/browse", "", false},
      {"spaces_browse", {{"query", " house"}}, "/v1/spaces/browse", "q=+house", true},
      {"spaces_browse", {{"query", ""}, {"cursor", ""}}, "/v1/spaces/browse", "cursor=", true},
      // Cursors are the server's text: one that looks like a path stays a query value.
      {"space_members",
       {{"spaceId", design_id}, {"query", "a&b"}, {"cursor", "../x?y"}},
       space_path(design_id, "/members"),
       "q=a%26b&cursor=..%2Fx%3Fy",
       true},
      {"space_channels",
       {{"spaceId", design_id}, {"query", "  "}, {"cursor", "1"}},
       space_path(design_id, "/channels"),
       "cursor=1",
       true},
      {"chat_members_page",
       {{"conversationId", "7ea00000-0000-4000-8000-000000000009"}, {"query", ""}},
       "/v1/conversations/7ea00000-0000-4000-8000-000000000009/members",
       "",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command + " " + c.args.dump());
    const std::size_t before = server_.requests_to("GET", c.path).size();
    auto answer = shell_->call(c.command, c.args);
    const auto sent = server_.requests_to("GET", c.path);
    ASSERT_EQ(sent.size(), before + 1);
    // Checked apart from the text, because a bare "?" at the end of the path would also give an
    // empty query.
    EXPECT_EQ(sent.back().has_query, c.has_query);
    EXPECT_EQ(sent.back().query, c.query);
    if (!answer.ok) continue;  // an unknown chat's members: only the request matters here
    ASSERT_TRUE(answer.value.is_object()) << answer.value;
    std::vector<std::string> keys;
    for (const auto& [key, value] : answer.value.items()) keys.push_back(key);
    // The JSON object walks its keys in sorted order, so this proves that there are these two keys
    // and no others.
    EXPECT_EQ(keys, (std::vector<std::string>{"items", "next_cursor"}));
  }
  auto first = shell_->call("space_members", {{"spaceId", design_id}, {"query", ""}});
  ASSERT_TRUE(first.ok) << first.value;
  // One member was given and one is left, so the cursor is "1". Passing it back gives bob, and a
  // null cursor marks the end.
  EXPECT_EQ(first.value["next_cursor"], "1");
  EXPECT_EQ(first.value["items"][0]["user"]["id"], alice_id);
  auto last =
      shell_->call("space_members", {{"spaceId", design_id}, {"query", ""}, {"cursor", "1"}});
  ASSERT_TRUE(last.ok) << last.value;
  EXPECT_EQ(last.value["next_cursor"], nullptr);
  EXPECT_EQ(last.value["items"][0]["role"], "member");
}

TEST_F(SpaceCommands, the_space_list_is_kept_in_its_order_and_told) {
  struct Listed {
    std::string name;
    bool company = false;
  };
  // Company spaces come first, then names without regard to the case of ASCII letters. Names that
  // are equal in this way keep the server's order: "Alpha", "alpha" in the first case and "alpha",
  // "Alpha" in the second. A shorter name comes before one that extends it. The name that starts
  // with the bytes C3 89 sorts after "zulu", as those bytes are greater than any ASCII letter.
  const std::vector<std::pair<std::vector<Listed>, std::vector<std::string>>> cases = {
      {{{"beta"}, {"Alpha"}, {"alpha"}}, {"Alpha", "alpha", "beta"}},
      {{{"beta"}, {"alpha"}, {"Alpha"}, {"zeta", true}}, {"zeta", "alpha", "Alpha", "beta"}},
      {{{"Sales EU"}, {"Sales"}, {"\xC3\x89quipe"}, {"zulu"}},
       {"Sales", "Sales EU", "zulu", "\xC3\x89quipe"}},
      {{}, {}},
  };
  int n = 0;
  for (const auto& [listed, kept] : cases) {
    std::vector<fake::FakeSpace> spaces;
    for (const Listed& space : listed) {
      char id[37];
      // The number runs on over the cases, so no id is used twice. 24 fixed characters, 12 digits
      // and the end mark fill the 37 bytes exactly.
      std::snprintf(id, sizeof id, "5ace0000-0000-4000-8000-%012d", ++n);
      spaces.push_back({id,
                        space.name,
                        std::nullopt,
                        "open",
                        space.company,
                        "2025-01-01T00:00:00Z",
                        {{alice_id, "member"}}});
    }
    spaces_.set_spaces(std::move(spaces));
    auto answer = shell_->call("spaces_refresh", json::object());
    ASSERT_TRUE(answer.ok) << answer.value;
    EXPECT_EQ(answer.value, nullptr);
    EXPECT_EQ(kept_space_names(), kept);
    // Takes the newest chat event. In the last case its items must be empty, which an event left
    // from the case before would not satisfy.
    const auto told = shell_->events_named("qz://chat").back().payload;
    EXPECT_EQ(told["kind"], "spaces");
    std::vector<std::string> told_names;
    for (const auto& space : told["items"]) told_names.push_back(space["name"]);
    EXPECT_EQ(told_names, kept);
  }
}

TEST_F(SpaceCommands, a_change_the_server_made_succeeds_when_only_the_refresh_fails) {
  struct Case {
    std::string command;
    json args;
  };
  // The order matters: "Open house" is joined before it is left. Bob is already in "Design" when
  // he is added, and is removed after that.
  const std::vector<Case> cases = {
      {"space_create", {{"name", "Lab"}, {"open", false}, {"memberIds", json::array()}}},
      {"space_update", {{"spaceId", design_id}, {"name", "Design two"}}},
      {"space_join", {{"spaceId", open_id}}},
      {"space_add_members", {{"spaceId", design_id}, {"userIds", json::array({bob_id})}}},
      {"space_remove_member", {{"spaceId", design_id}, {"userId", bob_id}}},
      {"space_leave", {{"spaceId", open_id}}},
  };
  // Without the capture in place the log would read as empty, and the searches below would fail
  // for the wrong reason.
  ASSERT_TRUE(core::testing_support::LogCapture::get().installed());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    // The failure covers one list read, so it is set again for each command.
    spaces_.fail_next_list(fake::FakeResponse::problem(503, "server.unavailable"));
    core::testing_support::LogCapture::get().take();
    auto answer = shell_->call(c.command, c.args);
    ASSERT_TRUE(answer.ok) << answer.value;
    // The answer must be the id of a space that the server really holds, even though the client
    // could not reload its list.
    if (c.command == "space_create") {
      ASSERT_TRUE(answer.value.is_string());
      EXPECT_TRUE(spaces_.space(answer.value.get<std::string>()).has_value());
    }
    const std::string log = core::testing_support::LogCapture::get().take();
    EXPECT_NE(log.find("could not refresh the spaces"), std::string::npos) << log;
  }
  // Read from the server, as the client's own list was not refreshed after the update.
  EXPECT_EQ(spaces_.space(design_id)->name, "Design two");
}

TEST_F(SpaceCommands, answers_carry_the_servers_record) {
  auto created =
      shell_->call("space_create", {{"name", "Lab"}, {"open", true}, {"memberIds", json::array()}});
  ASSERT_TRUE(created.ok) << created.value;
  const std::string id = created.value.get<std::string>();
  // A new space is told as a new list of spaces, followed by the chat list.
  EXPECT_EQ(chat_event_kinds(), (std::vector<std::string>{"spaces", "conversations"}));
  EXPECT_NE(std::find(kept_space_names().begin(), kept_space_names().end(), "Lab"),
            kept_space_names().end());

  auto got = shell_->call("space_get", {{"spaceId", id}});
  ASSERT_TRUE(got.ok) << got.value;
  EXPECT_EQ(got.value["id"], id);
  EXPECT_EQ(got.value["my_role"], "owner");
  // Pins the number of fields the page receives, so a field added or lost on the way is noticed.
  EXPECT_EQ(got.value.size(), 13u);

  auto channel = shell_->call(
      "channel_create", {{"spaceId", id}, {"channel", {{"title", "Launch"}, {"public", true}}}});
  ASSERT_TRUE(channel.ok) << channel.value;
  ASSERT_TRUE(channel.value.is_string());
  // A channel is kept as a chat, so its events are those of a new group and not "spaces".
  EXPECT_EQ(chat_event_kinds(), (std::vector<std::string>{"details", "conversations"}));
  // "laun" finds "Launch": part of a title is enough, and the case of its letters does not matter.
  auto cards = shell_->call("space_channels", {{"spaceId", id}, {"query", "laun"}});
  ASSERT_TRUE(cards.ok) << cards.value;
  ASSERT_EQ(cards.value["items"].size(), 1u);
  EXPECT_EQ(cards.value["items"][0]["id"], channel.value);
  EXPECT_EQ(cards.value["items"][0]["channel"]["can_post"], true);
  EXPECT_EQ(cards.value["items"][0]["photo"], nullptr);

  // Alice made this channel herself. Joining it still succeeds and answers with the same id.
  auto joined = shell_->call("channel_join", {{"conversationId", channel.value}});
  ASSERT_TRUE(joined.ok) << joined.value;
  EXPECT_EQ(joined.value, channel.value);
}

TEST_F(SpaceCommands, refusals_change_nothing) {
  struct Case {
    std::string command;
    json args;
    std::string code;  // empty: refused by the argument check before any request
  };
  // The cases with a code are well formed and are refused by rule; alice, for one, is the last
  // owner of "Design" and cannot leave it. Those without a code have an id that is no UUID, here
  // even one shaped like a path, or a channel without the required "public".
  const std::vector<Case> cases = {
      {"space_update", {{"spaceId", open_id}, {"name", "Mine now"}}, "space.admins_only"},
      {"space_set_role",
       {{"spaceId", design_id}, {"userId", bob_id}, {"role", "boss"}},
       "space.role_invalid"},
      {"space_leave", {{"spaceId", design_id}}, "space.last_owner"},
      {"space_create",
       {{"name", "  "}, {"open", true}, {"memberIds", json::array()}},
       "space.name_invalid"},
      {"space_get", {{"spaceId", "../../v1/me"}}, ""},
      {"space_create", {{"name", "X"}, {"open", true}, {"memberIds", json::array({"x"})}}, ""},
      {"channel_create", {{"spaceId", design_id}, {"channel", {{"title", "No public"}}}}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command + " " + c.args.dump());
    const std::size_t before = server_.requests().size();
    auto answer = shell_->call(c.command, c.args);
    EXPECT_FALSE(answer.ok);
    // An argument error is plain text and sends nothing. The other refusals answer with an object,
    // and their requests are not counted.
    if (c.code.empty()) {
      EXPECT_TRUE(answer.value.is_string()) << answer.value;
      EXPECT_EQ(server_.requests().size(), before);
    } else {
      EXPECT_EQ(answer.value["code"], c.code) << answer.value;
    }
  }
  // The server's records show that the refused rename, and the refused leave below, had no effect.
  EXPECT_EQ(spaces_.space(open_id)->name, "Open house");
  EXPECT_EQ(spaces_.space(design_id)->members.size(), 2u);
}

TEST_F(SpaceCommands, a_change_answered_with_no_space_fails_and_refreshes_nothing) {
  // Valid JSON with status 200, but it has an id and nothing else, which is too little for a space
  // record.
  const auto not_a_space = [](const fake::CapturedRequest&) {
    return fake::FakeResponse::json(200, R"({"id":"5ace0000-0000-4000-8000-0000000000d2"})");
  };
  // These routes answer in place of those from SetUp, for this test alone.
  server_.route_pattern("POST", "v1/spaces/*/join", not_a_space);
  server_.route_pattern("POST", "v1/spaces/*/members", not_a_space);
  const std::vector<std::pair<std::string, json>> cases = {
      {"space_join", {{"spaceId", open_id}}},
      {"space_add_members", {{"spaceId", design_id}, {"userIds", json::array({bob_id})}}},
  };
  for (const auto& [command, args] : cases) {
    SCOPED_TRACE(command);
    // Counts the reads of the space list, which is what a refresh would add to.
    const std::size_t lists = server_.requests_to("GET", "/v1/spaces").size();
    auto answer = shell_->call(command, args);
    EXPECT_EQ(answer.value["code"], "client.protocol") << answer.value;
    EXPECT_EQ(server_.requests_to("GET", "/v1/spaces").size(), lists);
  }
}

TEST_F(SpaceCommands, a_session_ending_answer_signs_out_in_each_command_group) {
  // Takes commands of different kinds: a list refresh, a change, two paged reads and a channel
  // command. Each must end the session in the same way.
  const std::vector<std::pair<std::string, json>> cases = {
      {"spaces_refresh", json::object()},
      {"space_create", {{"name", "Lab"}, {"open", true}, {"memberIds", json::array()}}},
      {"space_members", {{"spaceId", design_id}, {"query", ""}}},
      {"space_channels", {{"spaceId", design_id}, {"query", ""}}},
      {"channel_join", {{"conversationId", "c4a00000-0000-4000-8000-000000000001"}}},
  };
  for (const auto& [command, args] : cases) {
    SCOPED_TRACE(command);
    // The session is refused on "v1/me" and not on the command's path, so the code in the answer
    // shows that the command passes the session's end on to the page.
    auth_.fail_next("v1/me", fake::FakeResponse::problem(401, "auth.session_revoked"));
    auto answer = shell_->call(command, args);
    EXPECT_EQ(answer.value["code"], "auth.session_revoked") << answer.value;
    // With the session gone, the same call is refused as a wrong state. The sign-in below restores
    // it for the next case.
    auto after = shell_->call(command, args);
    EXPECT_EQ(after.value["code"], "client.wrong_state") << after.value;
    ASSERT_TRUE(shell_->call("auth_sign_in", {{"login", "alice"}, {"password", "pw"}}).ok);
  }
}

}  // namespace
}  // namespace zelto::desktop

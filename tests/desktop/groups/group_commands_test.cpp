// The membership commands through the dispatcher, against the fake server, with the core built
// by the set-up step: what each sends, what the page receives, and what stays of the chat here.

#include "desktop/commands/groups/group_commands.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "core/chat/client/core_client.hpp"
#include "desktop/commands/command_task.hpp"
#include "tests/core/session/session_fixture.hpp"
#include "tests/fake_server/member_routes.hpp"
#include "tests/support/log_capture.hpp"
#include "tests/support/signed_in_client.hpp"

namespace zelto::desktop {
namespace {

using core::session_testing::alice_id;
using core::session_testing::bob_id;
using nlohmann::json;

// Drives the membership commands through the shell's dispatcher and checks three sides of each
// outcome: the request the fake server received, the answer and events the page gets, and the chat
// details the client keeps. The fixture puts one group on the server and gives the client an
// encryption port that counts its calls. The client starts without that group's details, so a test
// that needs them runs a command that stores them first. Reading the event kinds also clears them,
// which is why some tests read them once before the step they check.
const std::string team_id = "7ea00000-0000-4000-8000-000000000001";
const std::string carol_id = "ca201000-0000-4000-8000-000000000003";

// Counts the encryption work the commands hand on; a new group's start can be made to fail.
class CountingE2e : public chat::NoE2e {
 public:
  // Counts calls whatever the chat, so a test compares the number before and after its command.
  void members_changed(std::shared_ptr<chat::CoreClient>, chat::Uuid, bool) override { ++changes; }
  boost::asio::awaitable<core::CoreResult<void>> encrypt_new_group(chat::CoreClient&,
                                                                   chat::Uuid) override {
    // Counted before the failure is decided, so a start that is made to fail still shows as one
    // attempt.
    ++new_groups;
    if (fail_new_group) co_return core::fail(core::CoreError::wrong_state());
    co_return core::CoreResult<void>{};
  }
  // Atomic because the commands may call the port from another thread than the one on which the
  // test reads the counts.
  std::atomic<int> changes{0};
  std::atomic<int> new_groups{0};
  std::atomic<bool> fail_new_group{false};
};

// Fixture with alice signed in as the owner of the group "Team" and bob as its plain member.
// Server state, client state and counts carry over between the steps of one test, but not from one
// test to the next.
class GroupCommands : public testing_support::SignedInClientTest {
 protected:
  GroupCommands() : SignedInClientTest("zelto-group-cmds") {}

  void SetUp() override {
    // The routes and the group are in place before start_client, so the client meets them from its
    // first request.
    fake::install_member_routes(server_, routes_);
    fake::ChatConversation team;
    team.id = team_id;
    team.title = "Team";
    team.created_by = alice_id;
    team.members = {{alice_id, "owner", 0, false}, {bob_id, "member", 0, false}};
    chats_.add_conversation(std::move(team));
    // The client and the test share one counting port, so the test can read the counts and switch
    // the failure on while the client runs.
    start_client([&](chat::ChatPorts& ports) { ports.e2e = e2e_; });
  }

  // Returns a copy made while the chat state is held, or nothing when no details are stored under
  // the id. The id must be a valid UUID, as the parse result is used unchecked.
  std::optional<core::Conversation> details_of(const std::string& id) {
    return client_->chat().with([&](const chat::ChatState& s) -> std::optional<core::Conversation> {
      const auto found = s.list.details.find(*chat::Uuid::parse(id));
      if (found == s.list.details.end()) return std::nullopt;
      return found->second;
    });
  }

  // Works on the chats_ of the base class, so chats added there are the ones these routes answer
  // for.
  fake::MemberRoutes routes_{chats_};
  std::shared_ptr<CountingE2e> e2e_ = std::make_shared<CountingE2e>();
};

std::string chat_path(const std::string& rest = "") {
  return "/v1/conversations/" + team_id + rest;
}

TEST_F(GroupCommands, each_command_sends_its_request_body) {
  struct Case {
    std::string command;
    json args;
    std::string method;
    std::string path;
    std::string body;
  };
  const std::string bob_path = chat_path("/members/" + bob_id);
  // Bodies are compared as exact text, so key order counts. The cases fix these rules: titles lose
  // outer white space (" \t Crew\n" is sent as "Crew"), repeated member ids are kept, and an empty
  // member list is left out when a group is created but sent as [] when members are added. An
  // absent or null "seconds" gives "{}", while 0 is sent as a value. Null moderation fields are
  // dropped, but an empty permissions object stays. Unknown permission words pass through for the
  // server to judge.
  const std::vector<Case> cases = {
      {"chat_start_dm",
       {{"userId", bob_id}},
       "POST",
       "/v1/conversations",
       R"({"kind":"dm","user_id":")" + bob_id + R"("})"},
      {"chat_create_group",
       {{"title", " \t Crew\n"}, {"memberIds", json::array({bob_id, bob_id})}},
       "POST",
       "/v1/conversations",
       R"({"kind":"group","title":"Crew","member_ids":[")" + bob_id + R"(",")" + bob_id + R"("]})"},
      {"chat_create_group",
       {{"title", "Solo"}, {"memberIds", json::array()}},
       "POST",
       "/v1/conversations",
       R"({"kind":"group","title":"Solo"})"},
      {"chat_rename",
       {{"conversationId", team_id}, {"title", "  Team two "}},
       "PATCH",
       chat_path(),
       R"({"title":"Team two"})"},
      {"chat_add_members",
       {{"conversationId", team_id}, {"userIds", json::array()}},
       "POST",
       chat_path("/members"),
       R"({"user_ids":[]})"},
      {"chat_add_members",
       {{"conversationId", team_id}, {"userIds", json::array({carol_id})}},
       "POST",
       chat_path("/members"),
       R"({"user_ids":[")" + carol_id + R"("]})"},
      {"chat_set_member_admin",
       {{"conversationId", team_id}, {"userId", bob_id}, {"admin", false}},
       "PUT",
       bob_path + "/admin",
       R"({"admin":false})"},
      {"chat_restrict_member",
       {{"conversationId", team_id}, {"userId", bob_id}},
       "PUT",
       bob_path + "/restriction",
       "{}"},
      {"chat_restrict_member",
       {{"conversationId", team_id}, {"userId", bob_id}, {"seconds", nullptr}},
       "PUT",
       bob_path + "/restriction",
       "{}"},
      {"chat_restrict_member",
       {{"conversationId", team_id}, {"userId", bob_id}, {"seconds", 0}},
       "PUT",
       bob_path + "/restriction",
       R"({"seconds":0})"},
      {"chat_unrestrict_member",
       {{"conversationId", team_id}, {"userId", bob_id}},
       "DELETE",
       bob_path + "/restriction",
       ""},
      {"chat_update_moderation",
       {{"conversationId", team_id}, {"update", {{"permissions", {{"send", "admins"}}}}}},
       "PUT",
       chat_path("/moderation"),
       R"({"permissions":{"send":"admins"}})"},
      {"chat_update_moderation",
       {{"conversationId", team_id},
        {"update", {{"slow_mode_seconds", 30}, {"permissions", {{"pin", "anyone at all"}}}}}},
       "PUT",
       chat_path("/moderation"),
       R"({"permissions":{"pin":"anyone at all"},"slow_mode_seconds":30})"},
      {"chat_update_moderation",
       {{"conversationId", team_id},
        {"update", {{"permissions", nullptr}, {"slow_mode_seconds", nullptr}}}},
       "PUT",
       chat_path("/moderation"),
       "{}"},
      {"chat_update_moderation",
       {{"conversationId", team_id}, {"update", {{"permissions", json::object()}}}},
       "PUT",
       chat_path("/moderation"),
       R"({"permissions":{}})"},
      {"chat_transfer_ownership",
       {{"conversationId", team_id}, {"userId", bob_id}},
       "POST",
       chat_path("/owner"),
       R"({"user_id":")" + bob_id + R"("})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command + " " + c.args.dump());
    // Several cases share a method and path, so the check is for one more request than before, not
    // for a total.
    const std::size_t before = server_.requests_to(c.method, c.path).size();
    auto answer = shell_->call(c.command, c.args);
    ASSERT_TRUE(answer.ok) << answer.value;
    const auto sent = server_.requests_to(c.method, c.path);
    ASSERT_EQ(sent.size(), before + 1);
    EXPECT_EQ(sent.back().body, c.body);
    // The two commands that start a chat answer with its id, the others with null.
    if (c.command == "chat_start_dm" || c.command == "chat_create_group") {
      EXPECT_TRUE(answer.value.is_string());
    } else {
      EXPECT_EQ(answer.value, nullptr);
    }
  }
  // Two cases create a group. The direct chat from chat_start_dm is not counted, so a total of 3
  // would mean it was offered too.
  EXPECT_EQ(e2e_->new_groups, 2) << "each new group is offered to the encryption engine";
}

TEST_F(GroupCommands, bad_arguments_fail_before_any_request) {
  // Each case breaks one rule: an id that is no UUID, a missing "admin", a string in place of a
  // boolean, a negative number, an update that is null, or a number where a permission word
  // belongs. 4294967296 is 2^32, one more than an unsigned 32-bit field can hold, so it must be
  // refused and not wrap to 0.
  const std::vector<std::pair<std::string, json>> cases = {
      {"chat_create_group", {{"title", "Crew"}, {"memberIds", json::array({"not-a-uuid"})}}},
      {"chat_set_member_admin", {{"conversationId", team_id}, {"userId", bob_id}}},
      {"chat_set_member_admin",
       {{"conversationId", team_id}, {"userId", bob_id}, {"admin", "true"}}},
      {"chat_restrict_member", {{"conversationId", team_id}, {"userId", bob_id}, {"seconds", -1}}},
      {"chat_update_moderation",
       {{"conversationId", team_id}, {"update", {{"slow_mode_seconds", -1}}}}},
      {"chat_update_moderation",
       {{"conversationId", team_id}, {"update", {{"slow_mode_seconds", 4294967296LL}}}}},
      {"chat_update_moderation", {{"conversationId", team_id}, {"update", nullptr}}},
      {"chat_update_moderation",
       {{"conversationId", team_id}, {"update", {{"permissions", {{"send", 1}}}}}}},
  };
  // Counts requests to all paths, so a request sent to an unexpected place is noticed as well.
  const std::size_t before = server_.requests().size();
  for (const auto& [command, args] : cases) {
    auto answer = shell_->call(command, args);
    EXPECT_FALSE(answer.ok) << command << " " << args.dump();
    // A failed argument check answers with plain text, while a refused request answers with an
    // object that holds a "code".
    EXPECT_TRUE(answer.value.is_string()) << command << " " << args.dump();
  }
  EXPECT_EQ(server_.requests().size(), before);
}

TEST_F(GroupCommands, the_answer_is_stored_under_its_own_id_and_told_before_the_list) {
  auto created =
      shell_->call("chat_create_group", {{"title", "Crew"}, {"memberIds", json::array({bob_id})}});
  ASSERT_TRUE(created.ok) << created.value;
  // The command's answer is the key under which the details must be found.
  const auto stored = details_of(created.value.get<std::string>());
  ASSERT_TRUE(stored.has_value());
  EXPECT_EQ(stored->title, "Crew");
  // "details" has to come before "conversations". This read also clears the kinds, so the same
  // check below sees the events of the second command alone.
  EXPECT_EQ(chat_event_kinds(), (std::vector<std::string>{"details", "conversations"}));

  auto admin = shell_->call("chat_set_member_admin",
                            {{"conversationId", team_id}, {"userId", bob_id}, {"admin", true}});
  ASSERT_TRUE(admin.ok) << admin.value;
  const auto team = details_of(team_id);
  ASSERT_TRUE(team.has_value());
  ASSERT_EQ(team->members.size(), 2u);
  // Index 1 is bob, as the members keep the order in which SetUp listed them.
  EXPECT_TRUE(team->members[1].admin);
  EXPECT_EQ(chat_event_kinds(), (std::vector<std::string>{"details", "conversations"}));
}

// The route's answer, the list row and a fresh read of the details carry one moderation record,
// so what the page draws does not depend on which of them came last.
TEST_F(GroupCommands, moderation_changes_show_alike_in_the_answer_the_row_and_the_details) {
  // Copies the chat's row from the list, the counterpart of details_of, which reads the details.
  const auto summary_of = [&](const std::string& id) {
    return client_->chat().with(
        [&](const chat::ChatState& s) -> std::optional<core::ConversationSummary> {
          const auto found = s.list.conversations.find(*chat::Uuid::parse(id));
          if (found == s.list.conversations.end()) return std::nullopt;
          return found->second;
        });
  };
  // Loads the details first, to show that the moderation record seen later comes from the steps
  // and was not there before.
  ASSERT_TRUE(shell_->call("chat_load_details", {{"conversationIds", json::array({team_id})}}).ok);
  ASSERT_TRUE(details_of(team_id).has_value());
  EXPECT_FALSE(details_of(team_id)->moderation.has_value()) << "the team starts unmoderated";

  struct Step {
    std::string command;
    json args;
    std::optional<std::string> bob_restricted_until;
  };
  // What a restriction sent without "seconds" reads back as: a far date that stands for "until
  // lifted".
  const std::string until_lifted = "9999-12-31T23:59:59Z";
  // The steps build on each other, so their order matters. The pin rule and the 30 seconds set
  // first must still show after the two later steps, and making bob an admin must not lift his
  // restriction.
  const std::vector<Step> steps = {
      {"chat_update_moderation",
       {{"conversationId", team_id},
        {"update", {{"permissions", {{"pin", "admins"}}}, {"slow_mode_seconds", 30}}}},
       std::nullopt},
      {"chat_restrict_member", {{"conversationId", team_id}, {"userId", bob_id}}, until_lifted},
      {"chat_set_member_admin",
       {{"conversationId", team_id}, {"userId", bob_id}, {"admin", true}},
       until_lifted},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.command);
    auto answer = shell_->call(step.command, step.args);
    ASSERT_TRUE(answer.ok) << answer.value;
    // Read before the details are loaded again, so this is what the command itself stored.
    const auto answered = details_of(team_id);
    ASSERT_TRUE(answered.has_value() && answered->moderation.has_value());
    EXPECT_EQ(answered->moderation->permissions.pin, "admins");
    EXPECT_EQ(answered->moderation->slow_mode_seconds, 30u);
    EXPECT_TRUE(answered->moderation->is_owner);
    ASSERT_EQ(answered->members.size(), 2u);
    EXPECT_EQ(answered->members[1].restricted_until, step.bob_restricted_until);
    const auto row = summary_of(team_id);
    ASSERT_TRUE(row.has_value());
    // Compares the whole record, so a field filled in by one source and not by the other fails
    // here.
    EXPECT_EQ(row->moderation, answered->moderation);

    // Replaces the stored details with a fresh read, which must agree with what the command's
    // answer left.
    ASSERT_TRUE(
        shell_->call("chat_load_details", {{"conversationIds", json::array({team_id})}}).ok);
    const auto reread = details_of(team_id);
    ASSERT_TRUE(reread.has_value());
    EXPECT_EQ(reread->moderation, answered->moderation);
    EXPECT_EQ(reread->members[1].restricted_until, answered->members[1].restricted_until);
    EXPECT_EQ(reread->members[1].admin, answered->members[1].admin);
  }
}

TEST_F(GroupCommands, details_are_kept_under_the_answers_id_not_the_asked_one) {
  const std::string answered_id = "7ea00000-0000-4000-8000-0000000000aa";
  chats_.change([&](std::vector<fake::ChatConversation>& all, std::vector<fake::ChatUser>&) {
    // extra_json takes ready JSON text, so the id is dumped to get its quotes. The server still
    // finds the chat under team_id but answers with the other id.
    all.front().extra_json["id"] = json(answered_id).dump();
  });
  auto changed = shell_->call("chat_update_moderation", {{"conversationId", team_id},
                                                         {"update", {{"slow_mode_seconds", 60}}}});
  ASSERT_TRUE(changed.ok) << changed.value;
  // Nothing may be kept under the id that was asked for, or the page would hold two copies of one
  // chat.
  EXPECT_FALSE(details_of(team_id).has_value());
  const auto stored = details_of(answered_id);
  ASSERT_TRUE(stored.has_value());
  ASSERT_TRUE(stored->moderation.has_value());
  EXPECT_EQ(stored->moderation->slow_mode_seconds, 60u);
}

TEST_F(GroupCommands, a_change_the_server_made_succeeds_when_only_the_list_refresh_fails) {
  // Creating the group posts to this same path and still succeeds, so the failure falls on the
  // list read that follows.
  chats_.fail_next("v1/conversations", fake::FakeResponse::problem(503, "server.unavailable"));
  e2e_->fail_new_group = true;
  // Empties the captured log, so the searches below see the lines of this command and none from
  // the start of the client.
  core::testing_support::LogCapture::get().take();
  auto created =
      shell_->call("chat_create_group", {{"title", "Crew"}, {"memberIds", json::array()}});
  ASSERT_TRUE(created.ok) << created.value;
  EXPECT_TRUE(details_of(created.value.get<std::string>()).has_value());
  // No "conversations" event, because the list could not be read. The details came with the answer
  // and are still told.
  EXPECT_EQ(chat_event_kinds(), (std::vector<std::string>{"details"}));
  EXPECT_EQ(e2e_->new_groups, 1) << "the new group still gets its encryption step";
  ASSERT_TRUE(core::testing_support::LogCapture::get().installed());
  const std::string log = core::testing_support::LogCapture::get().take();
  EXPECT_NE(log.find("could not refresh the chat list"), std::string::npos) << log;
  const auto unencrypted = log.find("a new group was not encrypted");
  ASSERT_NE(unencrypted, std::string::npos) << log;
  // A second search from just past the first match finds nothing, so the failure is logged once.
  EXPECT_EQ(log.find("a new group was not encrypted", unencrypted + 1), std::string::npos) << log;

  // The first failure is used up, so another one is set for the refresh after the rename.
  chats_.fail_next("v1/conversations", fake::FakeResponse::problem(503, "server.unavailable"));
  auto renamed = shell_->call("chat_rename", {{"conversationId", team_id}, {"title", "Renamed"}});
  ASSERT_TRUE(renamed.ok) << renamed.value;
  EXPECT_EQ(details_of(team_id)->title, "Renamed");
}

TEST_F(GroupCommands, a_refusal_answers_its_code_and_changes_nothing_here) {
  auto refused = shell_->call("chat_rename", {{"conversationId", team_id}, {"title", "   "}});
  EXPECT_FALSE(refused.ok);
  EXPECT_EQ(refused.value["code"], "conversation.title_invalid");
  auto restricted =
      shell_->call("chat_restrict_member", {{"conversationId", team_id}, {"userId", alice_id}});
  EXPECT_EQ(restricted.value["code"], "conversation.cannot_restrict_admin");
  // The details were not loaded in this test, so finding them here would mean that a refusal had
  // stored something.
  EXPECT_FALSE(details_of(team_id).has_value());
  EXPECT_TRUE(chat_event_kinds().empty());
}

TEST_F(GroupCommands, removing_another_member_reloads_and_tells_the_encryption_group_once) {
  for (const bool reload_fails : {false, true}) {
    SCOPED_TRACE(reload_fails ? "reload fails" : "reload works");
    // Bob is gone after the first round, so the second round removes carol, whom the add step
    // makes sure is there.
    const std::string member = reload_fails ? carol_id : bob_id;
    ASSERT_TRUE(shell_
                    ->call("chat_add_members",
                           {{"conversationId", team_id}, {"userIds", json::array({carol_id})}})
                    .ok);
    // Drops the events of the add step, so the check below sees the removal alone.
    chat_event_kinds();
    // Taken after the add step, so a change counted for adding carol does not blur the "+1" of the
    // removal.
    const int changes_before = e2e_->changes;
    if (reload_fails) {
      // Set after the add step and for this chat's own path, so it hits the reload that follows
      // the removal.
      chats_.fail_next("v1/conversations/" + team_id,
                       fake::FakeResponse::problem(503, "server.unavailable"));
    }
    auto removed =
        shell_->call("chat_remove_member", {{"conversationId", team_id}, {"userId", member}});
    ASSERT_TRUE(removed.ok) << removed.value;
    EXPECT_EQ(e2e_->changes, changes_before + 1);
    // A failed reload has no details to tell, yet the command succeeds and the encryption group
    // hears of the change all the same.
    EXPECT_EQ(chat_event_kinds(),
              reload_fails ? std::vector<std::string>{} : std::vector<std::string>{"details"});
  }
}

TEST_F(GroupCommands, leaving_or_removing_oneself_forgets_the_chat) {
  const std::vector<std::pair<std::string, json>> cases = {
      {"chat_leave", {{"conversationId", team_id}}},
      {"chat_remove_member", {{"conversationId", team_id}, {"userId", alice_id}}},
  };
  for (const auto& [command, args] : cases) {
    SCOPED_TRACE(command);
    // The case before took alice out of the group on the server, so both members are put back.
    chats_.change([](std::vector<fake::ChatConversation>& all, std::vector<fake::ChatUser>&) {
      all.front().members = {{alice_id, "owner", 0, false}, {bob_id, "member", 0, false}};
    });
    // The rename is here for its side effect: it stores the details again, which gives the command
    // something to forget.
    ASSERT_TRUE(shell_->call("chat_rename", {{"conversationId", team_id}, {"title", "Team"}}).ok);
    chat_event_kinds();
    const std::size_t deletes =
        server_.requests_to("DELETE", chat_path("/members/" + alice_id)).size();
    auto left = shell_->call(command, args);
    ASSERT_TRUE(left.ok) << left.value;
    EXPECT_FALSE(details_of(team_id).has_value());
    EXPECT_EQ(chat_event_kinds(), (std::vector<std::string>{"conversation_removed"}));
    EXPECT_EQ(e2e_->changes, 0) << "a chat one left has no encryption group here to update";
    EXPECT_EQ(server_.requests_to("DELETE", chat_path("/members/" + alice_id)).size(), deletes + 1);
  }

  // Without the user's own id there is no member path to send the DELETE to, so the command must
  // stop before any request.
  client_->chat().with([](chat::ChatState& s) { s.me_id.reset(); });
  const std::size_t before = server_.requests().size();
  auto unknown = shell_->call("chat_leave", {{"conversationId", team_id}});
  EXPECT_EQ(unknown.value["code"], "client.wrong_state");
  EXPECT_EQ(server_.requests().size(), before);
}

TEST_F(GroupCommands, a_large_chat_gets_its_members_from_the_pages) {
  struct Case {
    std::string name;
    std::size_t members;
    std::size_t page_size;
    std::optional<std::size_t> failed_offset;
    bool empty_pages;
    std::size_t loaded;
  };
  // 1300 members in pages of 20 stop after 50 pages, at 1000. Pages of 300 give 300, 600, 900 and
  // then 1200: the page that crosses 1000 is kept whole and no more are asked for. With a failure
  // at offset 40, the pages at 0 and 20 remain, which makes 40. Thirty members come as 20 and 10.
  // An empty page ends the reading even when it carries a cursor.
  const std::vector<Case> cases = {
      {"50 pages of 20 stop at the bound", 1300, 20, std::nullopt, false, 1000},
      {"pages of 300 end a page above it", 1300, 300, std::nullopt, false, 1200},
      {"a failed third page keeps the first two", 1300, 20, 40, false, 40},
      {"the last page ends the list", 30, 20, std::nullopt, false, 30},
      {"empty pages with a cursor end it", 1300, 20, std::nullopt, true, 0},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    char id[40];
    // A new id for each case keeps its chat, its pages and its request counts apart from the
    // others. The 24 fixed characters and 12 digits need 37 bytes with the end mark.
    std::snprintf(id, sizeof id, "1a290000-0000-4000-8000-%012d", ++n);
    fake::ChatConversation big;
    big.id = id;
    big.title = "Big";
    big.created_by = alice_id;
    big.members = {{alice_id, "owner", 0, false}};
    // Starts at 1 because alice is already the first member, so the total is c.members.
    for (std::size_t i = 1; i < c.members; ++i) {
      char user[48];
      std::snprintf(user, sizeof user, "05e20000-0000-4000-8000-%012zu", i);
      big.members.push_back({user, "member", 0, false});
    }
    // Overrides the chat's own answer: it is marked large and its member list is empty, so any
    // members found later must have come from the pages.
    big.extra_json = {{"large", "true"}, {"members", "[]"}};
    chats_.add_conversation(std::move(big));
    routes_.set_page_size(c.page_size);
    if (c.failed_offset) {
      routes_.fail_page(id, *c.failed_offset,
                        fake::FakeResponse::problem(503, "server.unavailable"));
    }
    if (c.empty_pages) routes_.answer_empty_pages(id);

    // The title stays the same. The rename serves to get an answer whose members then have to be
    // loaded.
    auto answer = shell_->call("chat_rename", {{"conversationId", id}, {"title", "Big"}});
    ASSERT_TRUE(answer.ok) << answer.value;
    const auto stored = details_of(id);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->members.size(), c.loaded);
    const auto pages =
        server_.requests_to("GET", std::string("/v1/conversations/") + id + "/members");
    ASSERT_FALSE(pages.empty());
    EXPECT_FALSE(pages.front().has_query) << "the first page asks with an empty query";
    if (pages.size() > 1) {
      // The cursor is the offset of the next page, so pages of 20 ask for "cursor=20" second. The
      // empty pages hand out 1.
      EXPECT_EQ(pages[1].query, "cursor=" + std::to_string(c.empty_pages ? 1 : c.page_size));
    }
  }
}

TEST_F(GroupCommands, a_session_ending_answer_signs_out_in_each_command_group) {
  const std::vector<std::pair<std::string, json>> cases = {
      {"chat_create_group", {{"title", "Crew"}, {"memberIds", json::array()}}},
      {"chat_rename", {{"conversationId", team_id}, {"title", "x"}}},
      {"chat_remove_member", {{"conversationId", team_id}, {"userId", bob_id}}},
      {"chat_update_moderation", {{"conversationId", team_id}, {"update", json::object()}}},
  };
  for (const auto& [command, args] : cases) {
    SCOPED_TRACE(command);
    // The failure is set on "v1/me", not on the command's own path, and the command must still
    // answer with that code.
    auth_.fail_next("v1/me", fake::FakeResponse::problem(401, "auth.session_revoked"));
    auto answer = shell_->call(command, args);
    EXPECT_EQ(answer.value["code"], "auth.session_revoked") << answer.value;
    auto after = shell_->call(command, args);
    // The same call now finds no session, which shows that the first answer signed the client out.
    EXPECT_EQ(after.value["code"], "client.wrong_state") << after.value;
    // Signs in again, as the next command needs a session of its own to lose.
    ASSERT_TRUE(shell_->call("auth_sign_in", {{"login", "alice"}, {"password", "pw"}}).ok);
  }
}

}  // namespace
}  // namespace zelto::desktop

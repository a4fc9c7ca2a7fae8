// The scheduled-message commands through the dispatcher, against the fake server's scheduled
// routes: what each sends, how records merge into a chat's list, and what the page receives.

#include "desktop/commands/organise/scheduled_commands.hpp"

#include <gtest/gtest.h>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/use_future.hpp>
#include <optional>
#include <string>
#include <vector>

#include "core/chat/apply/realtime_apply.hpp"
#include "core/chat/client/core_client.hpp"
#include "core/chat/scheduled/scheduled_lists.hpp"
#include "core/chat/scheduled/scheduled_order.hpp"
#include "core/json/json_reader.hpp"
#include "core/records/scheduled_message.hpp"
#include "desktop/commands/command_task.hpp"
#include "tests/core/session/session_fixture.hpp"
#include "tests/fake_server/message_routes.hpp"
#include "tests/fake_server/scheduled_routes.hpp"
#include "tests/support/live_session.hpp"
#include "tests/support/signed_in_client.hpp"

namespace zelto::desktop {
namespace {

using core::session_testing::alice_id;
using core::session_testing::bob_id;
using nlohmann::json;

// Namespace-scope strings in one file are initialised from top to bottom, so `team_id` has to
// stand above `list_path`, which is built from it.
const std::string team_id = "7ea00000-0000-4000-8000-000000000001";
const std::string later_id = "5c000000-0000-4000-8000-000000000001";    // sent at 10:00
const std::string earlier_id = "5c000000-0000-4000-8000-000000000002";  // sent at 09:00
const std::string list_path = "/v1/conversations/" + team_id + "/scheduled";

// Builds a pending record as the server would write it. The other fields derive from `id`: with
// `later_id`, `substr(1)` gives a client_msg_id of "cc000000-…-000000000001" and `substr(35)`
// keeps the last character, so the body is "later 1". The default `updated_at` is the stamp that
// the merge tests compare against, so changing it shifts which incoming records count as older.
json record(const std::string& id, const std::string& send_at,
            const std::string& updated_at = "2025-06-01T09:00:00Z") {
  return {{"id", id},
          {"conversation_id", team_id},
          {"client_msg_id", "c" + id.substr(1)},
          {"kind", "text"},
          {"body", "later " + id.substr(35)},
          {"send_at", send_at},
          {"status", "pending"},
          {"created_at", "2025-06-01T08:00:00Z"},
          {"updated_at", updated_at}};
}

class ScheduledCommands : public testing_support::SignedInClientTest {
 protected:
  ScheduledCommands() : SignedInClientTest("zelto-scheduled-cmds") {}

  // The later message is put in before the earlier one on purpose. A freshly loaded list keeps the
  // server's order, so {later, earlier} means "as loaded" and {earlier, later} means "sorted by a
  // merge". Swapping the two puts would make these outcomes look alike.
  void SetUp() override {
    fake::install_message_routes(server_, sending_);
    fake::install_scheduled_routes(server_, routes_);
    fake::ChatConversation team;
    team.id = team_id;
    team.title = "Team";
    team.created_by = alice_id;
    team.members = {{alice_id, "owner", 0, false}, {bob_id, "member", 0, false}};
    chats_.add_conversation(std::move(team));
    routes_.put(alice_id, record(later_id, "2025-07-01T10:00:00Z").dump());
    routes_.put(alice_id, record(earlier_id, "2025-07-01T09:00:00Z").dump());
    start_client();
    // The chat's row is written straight into the client's state because `scheduled_count()` looks
    // it up with `at()`, which throws when the row is absent. No scheduled list is added here, so
    // each test starts without one.
    client_->chat().with([](chat::ChatState& s) {
      core::ConversationSummary row;
      row.id = *chat::Uuid::parse(team_id);
      s.list.conversations.insert_or_assign(row.id, row);
    });
  }

  // The ids of the chat's list, in order; none without a list.
  std::optional<std::vector<std::string>> list_ids() {
    // The optional keeps two states apart: nullopt means the chat has no list at all, while an
    // empty vector means it has a list with nothing in it. Sending the last message must end in
    // the second, a failed load in the first.
    return client_->chat().with(
        [](const chat::ChatState& s) -> std::optional<std::vector<std::string>> {
          const auto list = s.list.scheduled.find(*chat::Uuid::parse(team_id));
          if (list == s.list.scheduled.end()) return std::nullopt;
          std::vector<std::string> ids;
          for (const auto& message : list->second) ids.push_back(message.id.to_string());
          return ids;
        });
  }

  std::int64_t scheduled_count() {
    return client_->chat().with([](const chat::ChatState& s) {
      return s.list.conversations.at(*chat::Uuid::parse(team_id)).scheduled_count;
    });
  }

  // The payload of the last `scheduled` event.
  json last_scheduled() {
    // Walks backwards from the newest event and skips other kinds. With no such event it returns a
    // JSON null, which indexing turns into an empty value, so the caller's expectation fails with
    // a mismatch instead of crashing.
    const auto events = shell_->events_named("qz://chat");
    for (auto it = events.rbegin(); it != events.rend(); ++it) {
      if (it->payload["kind"] == "scheduled") return it->payload;
    }
    return nullptr;
  }

  // Runs a server event through the realtime road, as the live connection would.
  void apply_event(core::ServerEvent event) {
    // `use_future` with `get()` blocks the test until the coroutine has finished and rethrows what
    // it threw, so the state and events can be checked straight after the call.
    boost::asio::co_spawn(shell_->runtime.executor(),
                          chat::chat_apply_realtime_event(client_, std::move(event)),
                          boost::asio::use_future)
        .get();
  }

  // The record as the client reads it from the server.
  static core::ScheduledMessage message_of(const json& object) {
    // Goes through the text form so the record passes the client's own JSON reader. The check is
    // an EXPECT because gtest's ASSERT macros cannot be used in a function that returns a value;
    // an unreadable record is reported and replaced by a default one.
    auto message = core::json::read_document<core::ScheduledMessage>(object.dump());
    EXPECT_TRUE(message.ok()) << object;
    return message.ok() ? *message : core::ScheduledMessage{};
  }

  // A request of alice's other session to a scheduled message, as the server would receive it.
  fake::CapturedRequest from_other_session(std::string method, const std::string& id,
                                           const std::string& action, std::string body) {
    // The request is handed directly to a method of `routes_` and does not pass through `server_`,
    // so it does not show up among the requests a test counts. The ids hold nothing that needs
    // escaping, hence one value for both the raw and the decoded path.
    fake::CapturedRequest request;
    request.method = std::move(method);
    request.headers = {{"authorization", live_.other_session()}};
    request.path = request.decoded_path = "/v1/scheduled/" + id + action;
    request.segments = {id};
    request.body = std::move(body);
    return request;
  }

  // Declaration order matters: members are constructed in this order, and `routes_` is given
  // `sending_` and the address of `live_.frames`, so both must come before it.
  fake::MessageRoutes sending_{chats_};
  testing_support::LiveSession live_{server_, auth_};
  fake::ScheduledRoutes routes_{chats_, sending_, &live_.frames};
};

// With the live socket: what the account's other sessions change reaches this one as it happens.
using ScheduledFrames = testing_support::WithLiveSession<ScheduledCommands>;

// The cases form one sequence over one shared list: the first loads it and the later ones change
// what the previous case left, so they cannot be reordered or run alone. A "conversation" event is
// expected where the list's length changes, since the row shows the count; rescheduling and
// editing keep two entries and send "scheduled" alone.
TEST_F(ScheduledCommands, each_command_sends_its_request_and_tells_the_page) {
  struct Case {
    std::string command;
    json args;
    std::string method;
    std::string path;
    std::string body;
    std::vector<std::string> events;
    // Also gives the expected count in the chat's row, through its size.
    std::vector<std::string> list_after;
  };
  const std::vector<Case> cases = {
      {"chat_scheduled",
       {{"conversationId", team_id}},
       "GET",
       list_path,
       "",
       {"conversation", "scheduled"},
       {later_id, earlier_id}},  // as the server listed them
      {"chat_reschedule",
       {{"id", later_id}, {"sendAt", "tomorrow, say"}},
       "PATCH",
       "/v1/scheduled/" + later_id,
       R"({"send_at":"tomorrow, say"})",
       {"scheduled"},
       {earlier_id, later_id}},  // a time that does not read sorts as text, after "2025-…"
      {"chat_edit_scheduled",
       {{"id", earlier_id}, {"body", " \u00a0 new words\n"}},
       "PATCH",
       "/v1/scheduled/" + earlier_id,
       R"({"body":"new words"})",
       {"scheduled"},
       {earlier_id, later_id}},
      {"chat_cancel_scheduled",
       {{"id", later_id}},
       "DELETE",
       "/v1/scheduled/" + later_id,
       "",
       {"conversation", "scheduled"},
       {earlier_id}},
      // The list is told first, then the new message takes its place in the chat's row.
      {"chat_send_scheduled_now",
       {{"id", earlier_id}},
       "POST",
       "/v1/scheduled/" + earlier_id + "/send",
       "",
       {"conversation", "scheduled", "conversation"},
       {}},
  };
  // Discards the kinds gathered so far, so that the first case is compared with its own events
  // alone.
  chat_event_kinds();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    server_.clear();
    auto answer = shell_->call(c.command, c.args);
    ASSERT_TRUE(answer.ok) << answer.value;
    // A command answers null on success; the new list reaches the page through events.
    EXPECT_EQ(answer.value, nullptr);
    const auto sent = server_.requests();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, c.method);
    EXPECT_EQ(sent[0].path, c.path);
    EXPECT_EQ(sent[0].query, "");
    EXPECT_EQ(sent[0].body, c.body);
    EXPECT_EQ(chat_event_kinds(), c.events);
    EXPECT_EQ(list_ids(), c.list_after);
    EXPECT_EQ(scheduled_count(), static_cast<std::int64_t>(c.list_after.size()));
  }
}

// The limit is 4000 characters, not bytes, and applies after trimming. "é" takes two bytes in
// UTF-8, so the accepted text is 8000 bytes long.
TEST_F(ScheduledCommands, an_edited_text_is_trimmed_and_counted_in_characters) {
  ASSERT_TRUE(shell_->call("chat_scheduled", {{"conversationId", team_id}}).ok);
  std::string two_byte_letters;
  for (int i = 0; i < 4000; ++i) two_byte_letters += "\u00e9";
  struct Case {
    std::string body;
    std::optional<std::string> sent;  // none: refused before any request
  };
  // The first body has 4003 characters with its two spaces and tab, and passes because trimming
  // brings it to 4000. The second has 4001 with nothing to trim and is refused. The third trims to
  // an empty text, which is still sent for the server to judge.
  const std::vector<Case> cases = {
      {"  " + two_byte_letters + "\t", two_byte_letters},
      {two_byte_letters + "e", std::nullopt},
      {"   ", ""},
  };
  for (const Case& c : cases) {
    // Traces the length in bytes (8003, 8001, 3) to keep thousands of letters out of a failure
    // message.
    SCOPED_TRACE(c.body.size());
    server_.clear();
    auto answer = shell_->call("chat_edit_scheduled", {{"id", later_id}, {"body", c.body}});
    const auto sent = server_.requests_to("PATCH", "/v1/scheduled/" + later_id);
    if (!c.sent) {
      // A null request_id goes with a refusal made before any request went out.
      EXPECT_EQ(answer.value, json::parse(R"({"code":"message.too_long","request_id":null})"));
      EXPECT_TRUE(sent.empty());
      continue;
    }
    EXPECT_TRUE(answer.ok) << answer.value;
    ASSERT_EQ(sent.size(), 1u);
    // Compared as parsed JSON, so the way the letters are escaped in the request does not matter.
    EXPECT_EQ(json::parse(sent[0].body), (json{{"body", *c.sent}}));
  }
}

TEST_F(ScheduledCommands, times_compare_as_instants_when_both_read_and_as_text_otherwise) {
  struct Case {
    std::string a;
    std::string b;
    bool a_before_b;
  };
  // In the first pair, text order would be reversed because '.' sorts before 'Z'. In the third,
  // 11:00+02:00 is 09:00Z and so comes before 10:00Z, though "11" sorts after "10". Equal instants
  // must give false in both directions, as a sort needs a strict order.
  const std::vector<Case> cases = {
      {"2025-06-01T10:00:00Z", "2025-06-01T10:00:00.5Z", true},  // as text: the other way
      {"2025-06-01T10:00:00.5Z", "2025-06-01T10:00:00Z", false},
      {"2025-06-01T11:00:00+02:00", "2025-06-01T10:00:00Z", true},
      {"2025-06-01T10:00:00Z", "2025-06-01T10:00:00.000Z", false},  // the same instant
      {"2025-06-01T10:00:00.000Z", "2025-06-01T10:00:00Z", false},
      {"2025-06-01T10:00:00Z", "soon", true},  // text, byte by byte
      {"soon", "soonest", true},               // a prefix first
      {"", "2025", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.a + " / " + c.b);
    EXPECT_EQ(chat::scheduled_time_before(c.a, c.b), c.a_before_b);
  }
}

TEST_F(ScheduledCommands, a_record_merges_unless_its_entry_changed_later) {
  ASSERT_TRUE(shell_->call("chat_scheduled", {{"conversationId", team_id}}).ok);
  // The server stamps the change half a second after the listed "…T09:00:00Z".
  routes_.set_next_updated_at("2025-06-01T09:00:00.5Z");
  ASSERT_TRUE(
      shell_->call("chat_reschedule", {{"id", later_id}, {"sendAt", "2025-07-02T08:00:00Z"}}).ok);
  // Index 1 because the merge sorts: the other message, due on 1 July at 09:00, comes before the
  // new time on 2 July.
  EXPECT_EQ(last_scheduled()["items"][1]["send_at"], "2025-07-02T08:00:00Z")
      << "the newer record replaced its entry";

  struct Case {
    std::string name;
    json incoming;
    std::vector<std::string> list_after;
    std::string later_send_at;
  };
  // The entry now carries 09:00:00.5Z. The older copy says 09:00:00Z, which would look newer as
  // text, since 'Z' sorts after '.', so this case fails unless instants are compared. The second
  // copy's .500Z is the same instant, and a tie lets the incoming record win; its 08:00 send time
  // then moves it ahead of the 09:00 message.
  const std::vector<Case> cases = {
      {"an older copy",
       record(later_id, "2025-07-03T00:00:00Z", "2025-06-01T09:00:00Z"),
       {earlier_id, later_id},
       "2025-07-02T08:00:00Z"},
      {"the same instant written otherwise",
       record(later_id, "2025-07-01T08:00:00Z", "2025-06-01T09:00:00.500Z"),
       {later_id, earlier_id},
       "2025-07-01T08:00:00Z"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    chat_event_kinds();
    boost::asio::co_spawn(shell_->runtime.executor(),
                          chat::scheduled_reload(*client_, message_of(c.incoming)),
                          boost::asio::use_future)
        .get();
    EXPECT_EQ(chat_event_kinds(), std::vector<std::string>{"scheduled"}) << "told even unchanged";
    EXPECT_EQ(list_ids(), c.list_after);
    const json items = last_scheduled()["items"];
    // Searched by id because the entry's position differs between the cases.
    for (const json& item : items) {
      if (item["id"] == later_id) {
        EXPECT_EQ(item["send_at"], c.later_send_at);
      }
    }
  }
}

TEST_F(ScheduledCommands, held_sent_and_failed_records_from_the_server_leave_or_stay) {
  ASSERT_TRUE(shell_->call("chat_scheduled", {{"conversationId", team_id}}).ok);
  // Both incoming records are stamped 09:30, later than the listed 09:00, so neither is dropped as
  // an older copy.
  json held = record(later_id, "2025-07-01T10:00:00Z", "2025-06-01T09:30:00Z");
  held["hold"] = true;
  held["status"] = "failed";
  json failed = record(earlier_id, "2025-07-01T09:00:00Z", "2025-06-01T09:30:00Z");
  failed["status"] = "failed";
  failed["failure_code"] = "conversation.slow_mode";
  struct Case {
    std::string name;
    json incoming;
    std::vector<std::string> events;
    std::vector<std::string> list_after;
  };
  // The held case runs first and shortens the list to one entry, which is why the failed case
  // expects just `earlier_id`. The failure keeps that entry in place, so the count stays the same
  // and no "conversation" event is due.
  const std::vector<Case> cases = {
      // A held record leaves the list and tells of no failure, even when marked failed.
      {"held", held, {"conversation", "scheduled"}, {earlier_id}},
      {"failed", failed, {"scheduled_failed", "scheduled"}, {earlier_id}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    chat_event_kinds();
    apply_event(core::ScheduledUpdated{message_of(c.incoming)});
    EXPECT_EQ(chat_event_kinds(), c.events);
    EXPECT_EQ(list_ids(), c.list_after);
  }
  EXPECT_EQ(last_scheduled()["items"][0]["failure_code"], "conversation.slow_mode");
}

TEST_F(ScheduledCommands, a_record_for_a_chat_without_a_list_loads_the_whole_list_instead) {
  json held = record("5c000000-0000-4000-8000-000000000003", "2025-07-01T08:00:00Z");
  held["hold"] = true;
  json sent = record("5c000000-0000-4000-8000-000000000004", "2025-07-01T08:00:00Z");
  sent["status"] = "sent";
  routes_.put(alice_id, held.dump());
  routes_.put(alice_id, sent.dump());
  // The incoming record says 5 July while the server's copy says 1 July at 10:00. Their
  // `updated_at` values are equal, so a merge after the load would let the incoming one win;
  // finding 10:00 below shows that it was not merged.
  apply_event(core::ScheduledUpdated{message_of(record(later_id, "2025-07-05T00:00:00Z"))});
  ASSERT_EQ(server_.requests_to("GET", list_path).size(), 1u);
  EXPECT_EQ(list_ids(), (std::vector<std::string>{later_id, earlier_id}))
      << "the server's list as it stands, without the held and the sent record";
  EXPECT_EQ(last_scheduled()["items"][0]["send_at"], "2025-07-01T10:00:00Z");
  EXPECT_EQ(scheduled_count(), 2);

  // A load that fails leaves the chat without a list, and the record is not applied.
  client_->chat().with([](chat::ChatState& s) { s.list.scheduled.clear(); });
  // `fail_next` takes the path without its leading slash, hence `substr(1)`.
  routes_.fail_next("GET", list_path.substr(1), fake::FakeResponse::problem(503, "unavailable"));
  apply_event(core::ScheduledUpdated{message_of(record(later_id, "2025-07-05T00:00:00Z"))});
  // Expects nullopt rather than a list holding the single incoming record, which would pass for
  // the chat's complete list.
  EXPECT_EQ(list_ids(), std::nullopt);
}

TEST_F(ScheduledCommands,
       a_cancel_the_server_cannot_carry_out_removes_only_what_it_no_longer_holds) {
  ASSERT_TRUE(shell_->call("chat_scheduled", {{"conversationId", team_id}}).ok);
  struct Case {
    std::string id;
    fake::FakeResponse refusal;
    std::string code;
    std::vector<std::string> list_after;
  };
  // The cases share one list. `later_id` survives the 400 and the 503, because the message may
  // still be waiting on the server, and leaves on the 409; the 404 then removes `earlier_id`. The
  // surviving list also keeps its loaded order, so a refused cancel does not sort it.
  const std::vector<Case> cases = {
      {later_id,
       fake::FakeResponse::problem(400, "scheduled.no_change"),
       "scheduled.no_change",
       {later_id, earlier_id}},
      {later_id,
       fake::FakeResponse::problem(503, "unavailable"),
       "unavailable",
       {later_id, earlier_id}},
      {later_id,
       fake::FakeResponse::problem(409, "scheduled.already_sent"),
       "scheduled.already_sent",
       {earlier_id}},
      {earlier_id,
       fake::FakeResponse::problem(404, "scheduled.not_found"),
       "scheduled.not_found",
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    routes_.fail_next("DELETE", "v1/scheduled/" + c.id, c.refusal);
    auto answer = shell_->call("chat_cancel_scheduled", {{"id", c.id}});
    EXPECT_FALSE(answer.ok);
    EXPECT_EQ(answer.value["code"], c.code);
    EXPECT_EQ(list_ids(), c.list_after);
  }
}

TEST_F(ScheduledCommands, a_timed_send_reaches_the_list_loaded_or_not) {
  // The server keeps the first pass's message, so the order of the passes fixes the sizes: 2 + 1 =
  // 3 without a list, then 3 loaded + 1 merged = 4.
  for (const bool loaded : {false, true}) {
    SCOPED_TRACE(loaded ? "list loaded" : "no list yet");
    client_->chat().with([](chat::ChatState& s) { s.list.scheduled.clear(); });
    if (loaded) {
      ASSERT_TRUE(shell_->call("chat_scheduled", {{"conversationId", team_id}}).ok);
    }
    // Cleared after the load above, so that its GET is not counted against the send.
    server_.clear();
    // Each pass has its own id, so the search below cannot match the message left by the pass
    // before.
    const std::string client_msg_id =
        loaded ? "c1000000-0000-4000-8000-000000000002" : "c1000000-0000-4000-8000-000000000001";
    const std::string send_at = loaded ? "2025-07-01T09:45:00Z" : "2025-07-01T09:30:00Z";
    auto answer = shell_->call("chat_send", {{"conversationId", team_id},
                                             {"clientMsgId", client_msg_id},
                                             {"body", "see you"},
                                             {"options", {{"send_at", send_at}}}});
    ASSERT_TRUE(answer.ok) << answer.value;
    ASSERT_EQ(server_.requests_to("POST", list_path).size(), 1u);
    // Without a list the send is followed by a load of the whole list; with one, the answer is
    // merged and no GET is made.
    EXPECT_EQ(server_.requests_to("GET", list_path).size(), loaded ? 0u : 1u);
    const json items = last_scheduled()["items"];
    const auto ids = list_ids();
    ASSERT_TRUE(ids);
    ASSERT_EQ(ids->size(), loaded ? 4u : 3u);
    bool found = false;
    for (const json& item : items) found = found || item["client_msg_id"] == client_msg_id;
    EXPECT_TRUE(found) << items;
    // The position is checked just for the merged list, which is sorted: 09:00, 09:30, 09:45,
    // 10:00 puts the new message at index 2. A loaded list stands in the server's order.
    if (loaded) {
      EXPECT_EQ(items[2]["client_msg_id"], client_msg_id) << "between 09:30 and 10:00";
    }
  }
}

TEST_F(ScheduledCommands, a_session_ending_answer_signs_out) {
  const std::vector<std::pair<std::string, json>> cases = {
      {"chat_scheduled", {{"conversationId", team_id}}},
      {"chat_reschedule", {{"id", later_id}, {"sendAt", "2025-07-01T10:00:00Z"}}},
      {"chat_edit_scheduled", {{"id", later_id}, {"body", "x"}}},
      {"chat_cancel_scheduled", {{"id", later_id}}},
      {"chat_send_scheduled_now", {{"id", later_id}}},
  };
  for (const auto& [command, args] : cases) {
    SCOPED_TRACE(command);
    auth_.fail_next("v1/me", fake::FakeResponse::problem(401, "auth.session_revoked"));
    auto answer = shell_->call(command, args);
    EXPECT_EQ(answer.value["code"], "auth.session_revoked") << answer.value;
    // The repeated call is answered with a wrong-state code instead of the server's, which shows
    // that the first answer ended the session in the client. Signing in again restores the state
    // the next case starts from.
    auto after = shell_->call(command, args);
    EXPECT_EQ(after.value["code"], "client.wrong_state") << after.value;
    ASSERT_TRUE(shell_->call("auth_sign_in", {{"login", "alice"}, {"password", "pw"}}).ok);
  }
}

TEST_F(ScheduledFrames, changes_made_on_another_device_arrive_live) {
  ASSERT_TRUE(shell_->call("chat_scheduled", {{"conversationId", team_id}}).ok);
  // Remembers how many events came before the changes, so the wait below skips the one from the
  // initial load.
  const std::size_t from = shell_->events_named("qz://chat").size();
  ASSERT_EQ(routes_
                .update(from_other_session("PATCH", later_id, "",
                                           R"({"send_at":"2025-07-01T08:00:00Z"})"))
                .status,
            200);
  ASSERT_EQ(routes_.cancel(from_other_session("DELETE", earlier_id, "", "")).status, 204);
  // The frames arrive over the socket in their own time, so the test has to wait for both lists
  // before it reads the client's state.
  const auto lists = testing_support::await_chat_kinds(*shell_, from, {"scheduled", "scheduled"});
  ASSERT_EQ(lists.size(), 2u);
  EXPECT_EQ(lists[0]["items"][0]["id"], later_id) << "moved before the other";
  EXPECT_EQ(lists[0]["items"][0]["send_at"], "2025-07-01T08:00:00Z");
  EXPECT_EQ(lists[1]["items"].size(), 1u);
  EXPECT_EQ(list_ids(), std::vector<std::string>{later_id});
  // The single GET is the load at the top of the test.
  EXPECT_EQ(server_.requests_to("GET", list_path).size(), 1u)
      << "merged into the loaded list, not loaded again";
}

}  // namespace
}  // namespace zelto::desktop

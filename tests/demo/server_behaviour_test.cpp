// What the scenario server answers against what it holds, through the program's own core and
// commands (Maya's side) and the routes' handlers as another session or person would reach them:
// the times it stamps and until when a message may be edited, unread counts following read
// marks across sessions, search over the stored messages, a thread's counts and history, and a
// channel only its admins post in.

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/base/uuid.hpp"
#include "tests/demo/scenario_fixture.hpp"

namespace zelto::desktop {
namespace {

using nlohmann::json;
using namespace std::chrono_literals;

// Fixed at 09:00 UTC on 14 March 2030, so each expected stamp can be worked out as an offset from
// it and no test depends on the machine's time.
constexpr fake::ServerTime start_time =
    std::chrono::sys_days{std::chrono::year{2030} / std::chrono::March / 14} + 9h;

// Goes through the server's own formatter, so an expected stamp can be compared with a stored one
// as plain text.
std::string at(std::chrono::seconds after) { return fake::server_time_text(start_time + after); }

// Pads `n` with zeros to twelve digits, so 1 ends in 000000000001. The text is 24 + 12 = 36
// characters, which leaves room in the buffer for the terminator. Within a test the same number
// gives the same id, so a message can be found again by it.
std::string uuid_text(int n) {
  char text[40];
  std::snprintf(text, sizeof text, "5c000000-0000-4000-8000-%012d", n);
  return text;
}

// Adds the second way into the server that these tests need. Maya goes through `call` and the real
// client, while other sessions call the route handlers directly with a bearer header. Both act on
// the same `scenario_`, so what one side does shows up on the other.
class ServerBehaviour : public testing_support::ScenarioTest {
 protected:
  // Passes a clock that starts at `start_time`. `demo_options` would otherwise leave the clock
  // null, and the tests need one they can set by hand.
  ServerBehaviour()
      : ScenarioTest("zelto-server-behaviour",
                     demo_options(std::make_shared<fake::ServerClock>(start_time))) {}

  // The order matters: `start_core` creates the shell and registers the core, and `sign_in`
  // dispatches through that shell before it fills `client_`, which `row` and `start_live` need.
  // The live connection is left to the tests that want it.
  void SetUp() override {
    start_core();
    sign_in();
  }

  fake::ServerClock& clock() { return *scenario_.clock; }

  // A signed-in session of another account (or of Maya's other computer), as its bearer header.
  std::string session_of(const std::string& login, const std::string& password) {
    // The login handler is called as a plain function, so no connection is made and Maya's client
    // stays signed in as it was. A login for her account gives a second session beside the
    // client's own.
    fake::CapturedRequest request;
    request.body = json{{"username", login}, {"password", password}}.dump();
    const auto answer = json::parse(scenario_.auth.login(request).body);
    return "Bearer " + answer["token"].get<std::string>();
  }

  // A request as the server's router hands it to a route: `segments` are what the pattern's
  // stars matched.
  static fake::CapturedRequest request_of(const std::string& bearer, std::string method,
                                          std::string path, std::vector<std::string> segments,
                                          json body = nullptr) {
    // The path is used for `decoded_path` too, with no decoding, so callers must pass one without
    // percent escapes. A null `body`, which is the default, leaves the request's body empty
    // instead of sending the text "null".
    fake::CapturedRequest request;
    request.method = std::move(method);
    request.path = std::move(path);
    request.decoded_path = request.path;
    request.headers = {{"authorization", bearer}};
    request.segments = std::move(segments);
    if (!body.is_null()) request.body = body.dump();
    return request;
  }

  fake::FakeResponse post_as(const std::string& bearer, const std::string& chat,
                             const std::string& text, json extra = json::object()) {
    // The counter goes up before use, so ids run from 101 and stay clear of the small numbers the
    // tests give to `uuid_text` themselves. `extra` is merged last: it can add fields such as
    // `thread_root_id` and would replace a field of the same name.
    json body = {{"client_msg_id", uuid_text(100 + ++posts_)}, {"kind", "text"}, {"body", text}};
    body.update(extra);
    return scenario_.sending.post_message(request_of(
        bearer, "POST", "/v1/conversations/" + chat + "/messages", {chat}, std::move(body)));
  }

  // Maya's list row of the chat as her client holds it.
  core::ConversationSummary row(const std::string& chat) {
    // Returns a copy of what the client last loaded or was told, not the server's present state.
    // The chat must already be in the list, as `at` does not add a missing one; call
    // `chat_refresh` first where the server's latest count matters.
    return client_->chat().with(
        [&](chat::ChatState& s) { return s.list.conversations.at(*core::Uuid::parse(chat)); });
  }

  // Waits for the client event "conversation" of the chat whose unread count is `unread`.
  bool unread_reaches(const std::string& chat, std::int64_t unread) {
    // `seen` counts the events already looked at, so asking for `seen + 1` waits for one more than
    // that. A result no longer than `seen` means nothing further came, and the search ends with
    // false.
    for (std::size_t seen = 0;;) {
      const auto events = shell_->events_named("qz://chat", seen + 1);
      if (events.size() <= seen) return false;
      for (; seen < events.size(); ++seen) {
        const json& p = events[seen].payload;
        // The kind is tested first because events of other kinds need not have an "item", and
        // reading a missing key of a const JSON object is not allowed.
        if (p["kind"] == "conversation" && p["item"]["id"] == chat &&
            p["item"]["unread_count"] == unread) {
          return true;
        }
      }
    }
  }

  // Number of posts made through `post_as` in this test; it keeps their client message ids
  // distinct.
  int posts_ = 0;
};

// Both messages are sent while the clock stands at `start_time`; the table then moves the clock
// forward step by step. The steps build on each other, so their order is part of the test: the pin
// and the late edit act on the message already edited.
TEST_F(ServerBehaviour, times_come_from_the_servers_clock_and_editing_ends_with_its_window) {
  const std::string lunch = chat_id("Lunch club");
  const std::string design = chat_id("Design team");
  const std::string first = uuid_text(1);
  const std::string second = uuid_text(2);
  const std::string forwarded = uuid_text(3);
  // Messages are changed as the open chat shows them.
  ASSERT_TRUE(call("chat_open", {{"conversationId", lunch}}).ok);
  ASSERT_TRUE(call("chat_send", {{"conversationId", lunch},
                                 {"clientMsgId", first},
                                 {"body", "One"},
                                 {"options", json::object()}})
                  .ok);
  // In the same second: stamped a second later, never earlier than the one before.
  ASSERT_TRUE(call("chat_send", {{"conversationId", lunch},
                                 {"clientMsgId", second},
                                 {"body", "Two"},
                                 {"options", json::object()}})
                  .ok);
  // `posted` waits until the server has stored the message, since the steps read server state
  // directly. The commands need the server's id kept in `one`, while the checks look messages up
  // by client message id.
  const std::string one = posted(lunch, first).id;
  posted(lunch, second);

  // One row: set the clock, act, then compare a stamp or a refusal code.
  struct Step {
    const char* what;
    std::chrono::seconds clock_at;
    // Steps that only look at a stamp return a ready-made successful answer here, so the loop can
    // treat all rows alike.
    std::function<testing_support::Answer()> act;
    // Called after `act`, so it reads the message as the action left it.
    std::function<std::optional<std::string>()> stamp;  // the time the change carries
    std::string want_stamp;                             // empty: the step fails
    std::string want_code;
  };
  // With W for the edit window, the first message is created at 0s and editable until W, and the
  // second is created at 1s. An edit at W - 1s is accepted and stamped with that time; at W + 20s
  // it is refused. The copy forwarded at two hours is created then and editable until two hours +
  // W, so it does not inherit the original's limit.
  const std::vector<Step> steps = {
      {"a message is created now", 0s,
       [] {
         return testing_support::Answer{true, nullptr};
       },
       [&] { return std::optional(message(lunch, first).created_at); }, at(0s), ""},
      {"and may be edited for the window", 0s,
       [] {
         return testing_support::Answer{true, nullptr};
       },
       [&] { return message(lunch, first).editable_until; }, at(fake::scenario_edit_window), ""},
      {"the next one in the same second", 0s,
       [] {
         return testing_support::Answer{true, nullptr};
       },
       [&] { return std::optional(message(lunch, second).created_at); }, at(1s), ""},
      {"an edit inside the window", fake::scenario_edit_window - 1s,
       [&] {
         // One second before the limit, the latest whole second that is still inside the window.
         return call("chat_edit", {{"messageId", one}, {"body", "One, edited"}});
       },
       [&] { return message(lunch, first).edited_at; }, at(fake::scenario_edit_window - 1s), ""},
      {"a reaction leaves the time of sending", fake::scenario_edit_window,
       [&] {
         // The clock now stands exactly at the end of the window. The message is found by its
         // client id because its body is no longer "One".
         return call("chat_react", {{"messageId", one}, {"emoji", "👍"}, {"on", true}});
       },
       [&] { return std::optional(message(lunch, first).created_at); }, at(0s), ""},
      {"a pin", fake::scenario_edit_window + 10s,
       [&] {
         return call("chat_pin", {{"messageId", one}, {"on", true}});
       },
       [&] {
         // The extra fields are kept as JSON text, so the stamp is stored with its quotes. Parsing
         // removes them before the comparison with the plain text from `at`.
         return std::optional(
             json::parse(message(lunch, first).extra_json.at("pinned_at")).get<std::string>());
       },
       at(fake::scenario_edit_window + 10s), ""},
      {"an edit after the window", fake::scenario_edit_window + 20s,
       [&] {
         return call("chat_edit", {{"messageId", one}, {"body", "Too late"}});
       },
       [] { return std::optional<std::string>(); }, "", "message.edit_window_expired"},
      {"a forward's copy is new", std::chrono::hours(2),
       [&] {
         // The copy gets a client message id of its own, which is how the next two checks find it
         // in the other chat.
         return call("chat_forward",
                     {{"to", design},
                      {"items", {{{"message_id", one}, {"client_msg_id", forwarded}}}},
                      {"silent", false}});
       },
       [&] { return std::optional(message(design, forwarded).created_at); },
       at(std::chrono::hours(2)), ""},
      {"with a window of its own", std::chrono::hours(2),
       [] {
         return testing_support::Answer{true, nullptr};
       },
       [&] { return message(design, forwarded).editable_until; },
       at(std::chrono::hours(2) + fake::scenario_edit_window), ""},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    // The clock has to be set before the action, because the server stamps the change with the
    // time it reads then.
    clock().set(start_time + step.clock_at);
    const auto answer = step.act();
    // A refused step has no stamp to compare. Its code is checked and the loop goes on, so the
    // steps after it still run.
    if (!step.want_code.empty()) {
      EXPECT_FALSE(answer.ok);
      EXPECT_EQ(answer.value["code"], step.want_code);
      continue;
    }
    ASSERT_TRUE(answer.ok) << answer.value;
    EXPECT_EQ(step.stamp(), step.want_stamp);
  }
  EXPECT_EQ(message(lunch, first).body, "One, edited") << "the late edit changed nothing";
}

// Follows two chats through reads and posts by three sessions: Maya's client, her second session
// and Omar's. The direct chat's count goes 1, 0, 1, 0, 1, 0, and the Riyadh group's goes 3, 1, 1.
// Each step starts from the counts the one before it left.
TEST_F(ServerBehaviour, unread_counts_follow_read_marks_and_reach_the_other_sessions) {
  // Needed for the steps with a `live` count: what other sessions do reaches this client as events
  // only over the live connection.
  start_live();
  const std::string dm = chat_id("omar");
  const std::string riyadh = chat_id("مشروع الرياض");
  const std::string omar = session_of("omar", "omar-password");
  const std::string maya_elsewhere = session_of(fake::demo_login, fake::demo_password);
  // Evaluated when a step runs, not when the table is built. Since each step ends with a refresh,
  // the value includes the messages posted by earlier steps.
  const auto last_seq = [&](const std::string& chat) { return row(chat).last_seq; };

  struct Step {
    const char* what;
    std::function<void()> act;
    std::string chat;
    // Left empty where no event is waited for; such a step is checked by its `listed` count alone.
    std::optional<std::int64_t> live;  // the count this client shows from the live event
    std::int64_t listed;               // the count of the server's list row
  };
  // Marks the chat read through the second session, so this client learns of it only from the
  // server. The 204 is also required for a position behind the current one: going back is accepted
  // but changes nothing.
  const auto read_elsewhere = [&](const std::string& chat, std::int64_t seq) {
    const auto request = request_of(maya_elsewhere, "POST", "/v1/conversations/" + chat + "/read",
                                    {chat}, {{"seq", seq}});
    ASSERT_EQ(scenario_.reading.mark_read(request).status, 204);
  };
  // In the group, reading up to `last_seq - 1` leaves exactly the newest message unread, hence 1.
  // Marking position 1 afterwards must keep that 1; if the mark moved back, the older messages
  // would count again.
  const std::vector<Step> steps = {
      {"the world's one unread message from Omar", [] {}, dm, std::nullopt, 1},
      {"three unread in the Riyadh group", [] {}, riyadh, std::nullopt, 3},
      {"read here",
       [&] {
         ASSERT_TRUE(call("chat_mark_read", {{"conversationId", dm}, {"seq", last_seq(dm)}}).ok);
       },
       dm, std::nullopt, 0},
      {"Omar writes again", [&] { ASSERT_EQ(post_as(omar, dm, "Still there?").status, 200); }, dm,
       1, 1},
      {"her own message, sent on her other computer, reads the chat up to it",
       [&] { ASSERT_EQ(post_as(maya_elsewhere, dm, "Yes!").status, 200); }, dm, std::nullopt, 0},
      {"Omar once more", [&] { ASSERT_EQ(post_as(omar, dm, "Great.").status, 200); }, dm, 1, 1},
      {"read up to the newest on her other computer", [&] { read_elsewhere(dm, last_seq(dm)); }, dm,
       0, 0},
      // This client knows the count only of what it has loaded; the server counts it all.
      {"read partly there", [&] { read_elsewhere(riyadh, last_seq(riyadh) - 1); }, riyadh,
       std::nullopt, 1},
      {"a read position never goes back", [&] { read_elsewhere(riyadh, 1); }, riyadh, std::nullopt,
       1},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.act();
    // The event is waited for before the refresh, so the count is seen to arrive over the live
    // connection and not through the reloaded list.
    if (step.live) {
      EXPECT_TRUE(unread_reaches(step.chat, *step.live));
    }
    // Reloads the list, so that `row` then holds the server's own count.
    ASSERT_TRUE(call("chat_refresh").ok);
    EXPECT_EQ(row(step.chat).unread_count, step.listed) << "after the list's refresh";
  }
}

// Runs each query through the client's command and compares the bodies, the total and the
// highlighted ranges of the first hit, then walks one result in pages.
TEST_F(ServerBehaviour, search_finds_the_words_and_beginnings_of_stored_messages) {
  const std::string design = chat_id("Design team");
  struct Case {
    const char* what;
    json query;
    std::vector<std::string> want;            // the bodies found, newest first
    // Pairs of start and length, counted from 0 in characters and not in bytes. In "New icons
    // are…" the word starts at 4 and has 5 characters, so "icons" gives {4, 5} and "ICO" gives {4,
    // 3}. The Arabic word starts at 12 with length 8, where UTF-8 bytes would give larger numbers.
    std::vector<std::pair<int, int>> ranges;  // of the first hit
  };
  // With two words, a message must match both and gets one range for each: "tray" at 21 and
  // "outline" at 45. The "mock" case expects no hit because the message holding that word is a
  // reply kept inside its thread.
  const std::vector<Case> cases = {
      {"a word", {{"q", "icons"}}, {"New icons are in the shared folder."}, {{4, 5}}},
      {"a beginning, in any case",
       {{"q", "ICO"}},
       {"New icons are in the shared folder."},
       {{4, 3}}},
      {"every word must begin one",
       {{"q", "tray outline"}},
       {"They look sharp. The tray one needs a darker outline."},
       {{21, 4}, {45, 7}}},
      {"an Arabic word", {{"q", "الاجتماع"}}, {"صباح الخير، الاجتماع الساعة العاشرة."}, {{12, 8}}},
      {"one chat only",
       {{"q", "outline"}, {"conversation_id", design}},
       {"Agreed, I'll fix the outline.", "They look sharp. The tray one needs a darker outline."},
       {{21, 7}}},
      {"a thread's own reply stays in its thread", {{"q", "mock"}}, {}, {}},
      {"nothing", {{"q", "zebra"}}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto answer = call("chat_search", {{"query", c.query}});
    ASSERT_TRUE(answer.ok) << answer.value;
    std::vector<std::string> bodies;
    for (const json& item : answer.value["items"]) bodies.push_back(item["body"]);
    EXPECT_EQ(bodies, c.want);
    // These results fit on one page, so the total equals the number of bodies found.
    EXPECT_EQ(answer.value["estimated_total"], c.want.size());
    // Cases without hits stop here; there would be no first item to read below.
    if (c.ranges.empty()) continue;
    const json& first = answer.value["items"][0];
    std::vector<std::pair<int, int>> ranges;
    // Highlights are kept apart from the items, by message id and then by field, so the first
    // hit's id leads to the ranges in its body.
    for (const json& r : answer.value["highlights"][first["id"].get<std::string>()]["body"]) {
      ranges.emplace_back(r["start"], r["len"]);
    }
    EXPECT_EQ(ranges, c.ranges);
  }

  // Pages of one result: the next offset until the last.
  const auto page = call("chat_search", {{"query", {{"q", "outline"}, {"limit", 1}}}});
  ASSERT_TRUE(page.ok);
  EXPECT_EQ(page.value["items"].size(), 1u);
  // Two messages contain "outline". With a limit of 1 the first page holds one of them and names
  // offset 1 for the other.
  EXPECT_EQ(page.value["next_offset"], 1);
  const auto last =
      call("chat_search", {{"query", {{"q", "outline"}, {"limit", 1}, {"offset", 1}}}});
  ASSERT_TRUE(last.ok);
  // Offset 1 plus one item reaches the total of 2, so there is no further page and the offset is
  // JSON null.
  EXPECT_EQ(last.value["next_offset"], nullptr);
}

// Checks a thread from two sides: the reply count as Maya's client loads it, and the chat's
// history as the server stores it. A reply must raise the first and leave the second alone, unless
// it was also sent to the chat.
TEST_F(ServerBehaviour, a_threads_replies_stay_in_it_and_its_counts_follow) {
  const std::string design = chat_id("Design team");
  const fake::ChatMessage root = message(design, "Which logo should go on the new landing page?");
  const std::string omar = session_of("omar", "omar-password");
  // Reads the server's messages directly and keeps those `in_history` accepts, so the result does
  // not depend on what the client has loaded.
  const auto history = [&] {
    std::vector<std::string> bodies;
    scenario_.chats.read([&](const std::vector<fake::ChatConversation>& chats, const auto&) {
      for (const auto& chat : chats) {
        if (chat.id != design) continue;
        for (const auto& m : chat.messages) {
          if (fake::ChatConversation::in_history(m)) bodies.push_back(*m.body);
        }
      }
    });
    return bodies;
  };
  // Opens the thread anew each time. This test runs no live connection, so opening is what brings
  // the client the current counts. The result is empty if no thread is open or the root carries no
  // summary, and callers assert on it before use.
  const auto summary = [&] {
    const auto answer = call("chat_open_thread", {{"rootId", root.id}});
    EXPECT_TRUE(answer.ok) << answer.value;
    const auto page =
        client_->chat().with([](chat::ChatState& s) { return s.threads.open_thread; });
    return page ? page->root.thread : std::nullopt;
  };
  // Taken before any step posts, as the base for the history sizes below.
  const std::size_t shown = history().size();

  struct Step {
    const char* what;
    std::function<void()> act;
    std::uint32_t replies;
    // A running total, not the step's own share: a row after the last one would have to keep
    // counting from 1.
    std::size_t in_history;  // added to the chat's history so far
  };
  const std::vector<Step> steps = {
      {"the world's three replies, none in the chat's history", [] {}, 3, 0},
      {"Omar replies in the thread",
       [&] {
         ASSERT_EQ(
             post_as(omar, design, "Or the square one?", {{"thread_root_id", root.id}}).status,
             200);
       },
       4, 0},
      {"a reply also sent to the chat",
       [&] {
         // Both fields together make the message count twice: as the fifth reply and as one more
         // entry in the chat's history.
         ASSERT_EQ(post_as(omar, design, "Decided: round.",
                           {{"thread_root_id", root.id}, {"also_in_chat", true}})
                       .status,
                   200);
       },
       5, 1},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.act();
    const auto thread = summary();
    ASSERT_TRUE(thread);
    EXPECT_EQ(thread->reply_count, step.replies);
    EXPECT_EQ(history().size(), shown + step.in_history);
  }
  const auto thread = summary();
  ASSERT_TRUE(thread);
  EXPECT_EQ(thread->repliers.front().to_string(), fake::demo_sender_id) << "newest replier first";
  EXPECT_EQ(thread->following, true) << "Maya follows the thread of the world";
  // A missing read position counts as 0, so the check also holds if Maya has read nothing. A
  // missing last reply would count as 0 too and fail it. Opening the thread in `summary` must
  // therefore not mark it read.
  EXPECT_LT(thread->last_read_seq.value_or(0), thread->last_reply_seq.value_or(0))
      << "Omar's replies are new to her";
  // A reply to a reply names no root.
  const auto reply = message(design, "Or the square one?");
  EXPECT_EQ(post_as(omar, design, "Nested", {{"thread_root_id", reply.id}}).status, 400);
}

// Tries three ways into the channel and reduces each to one text, the refusal's code or an empty
// string for success, so that one table can compare them.
TEST_F(ServerBehaviour, only_a_channels_admins_post_in_it) {
  const std::string channel = chat_id("Announcements");
  const std::string omar = session_of("omar", "omar-password");
  ASSERT_TRUE(call("chat_refresh").ok);
  // Asserted before the next line reads through it; the field is empty for a chat that is not a
  // channel.
  ASSERT_TRUE(row(channel).channel);
  EXPECT_FALSE(row(channel).channel->can_post) << "Maya's row says she cannot post";

  // Maya's send is queued: its outbox entry fails with the server's code.
  const auto maya_sends = [&]() -> std::string {
    // A successful answer here only means the message was queued, so the refusal has to be picked
    // out of the events that follow. If the command itself is refused, its code is returned at
    // once.
    const auto answer = call("chat_send", {{"conversationId", channel},
                                           {"clientMsgId", uuid_text(9)},
                                           {"body", "Hello all"},
                                           {"options", json::object()}});
    if (!answer.ok) return answer.value["code"];
    for (std::size_t seen = 0;;) {
      const auto events = shell_->events_named("qz://chat", seen + 1);
      // This text is no refusal code, so a run where the failure never shows up fails the
      // comparison with a readable reason.
      if (events.size() <= seen) return "no failed entry";
      for (; seen < events.size(); ++seen) {
        const json& p = events[seen].payload;
        // Outbox events of other chats are passed over, as are events of other kinds. Entries in a
        // state other than "failed" are not an answer yet, so the search goes on.
        if (p["kind"] != "pending" || p["conversation_id"] != channel) continue;
        for (const json& entry : p["items"]) {
          if (entry["state"]["kind"] == "failed") return entry["state"]["code"];
        }
      }
    }
  };
  // Unlike a send, a forward is not followed through the outbox: its refusal is expected in the
  // command's own answer. The source is a message from the direct chat with Omar, so only the
  // target can be the reason.
  const auto maya_forwards = [&]() -> std::string {
    const auto answer =
        call("chat_forward", {{"to", channel},
                              {"items",
                               {{{"message_id", message(chat_id("omar"), "It did, all green.").id},
                                 {"client_msg_id", uuid_text(10)}}}},
                              {"silent", false}});
    return answer.ok ? "" : answer.value["code"].get<std::string>();
  };
  // Calls the handler directly as Omar, so status and code are there at once with no outbox
  // between.
  const auto omar_posts = [&]() -> std::string {
    const auto answer = post_as(omar, channel, "Office closed on Friday.");
    return answer.status == 200 ? "" : json::parse(answer.body)["code"].get<std::string>();
  };
  struct Case {
    const char* who;
    std::function<std::string()> post;
    std::string want;  // the refusal's code; empty: posted
  };
  const std::vector<Case> cases = {
      {"Maya, a member, sends", maya_sends, "conversation.post_forbidden"},
      {"Maya forwards into it", maya_forwards, "conversation.post_forbidden"},
      {"Omar, an admin, posts", omar_posts, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.who);
    EXPECT_EQ(c.post(), c.want);
  }
}

// Stores messages through four different routes, then counts how often each id occurs over all
// chats. Commands find a message by its id, so a shared one could make a change hit the wrong
// message; the deletion at the end checks that case.
TEST_F(ServerBehaviour, every_stored_message_has_an_id_of_its_own) {
  // A message sent, a forward's copy, one sent from the schedule and a live one: each is a
  // different message, whichever route stored it.
  const std::string lunch = chat_id("Lunch club");
  ASSERT_TRUE(call("chat_open", {{"conversationId", lunch}}).ok);
  ASSERT_TRUE(call("chat_send", {{"conversationId", lunch},
                                 {"clientMsgId", uuid_text(20)},
                                 {"body", "Original"},
                                 {"options", json::object()}})
                  .ok);
  const std::string original = posted(lunch, uuid_text(20)).id;
  ASSERT_TRUE(call("chat_forward",
                   {{"to", chat_id("Design team")},
                    {"items", {{{"message_id", original}, {"client_msg_id", uuid_text(21)}}}},
                    {"silent", false}})
                  .ok);
  // The date in 2099 lies far after the server's clock in 2030, so the message stays scheduled
  // until the test sends it by hand.
  ASSERT_TRUE(call("chat_send", {{"conversationId", lunch},
                                 {"clientMsgId", uuid_text(22)},
                                 {"body", "Later"},
                                 {"options", {{"send_at", "2099-01-01T00:00:00Z"}}}})
                  .ok);
  // The send answers once the message is queued; the scheduled record follows.
  std::vector<std::string> records;
  // Checks the records again after each request the server finishes, and keeps the last list read
  // for use after the wait.
  server_reaches([&] {
    records = scenario_.sending.scheduled();
    return !records.empty();
  });
  // `back()` on an empty list is undefined, so the test has to stop here if nothing was scheduled.
  ASSERT_FALSE(records.empty());
  ASSERT_TRUE(call("chat_send_scheduled_now",
                   {{"id", json::parse(records.back())["id"].get<std::string>()}})
                  .ok);
  ASSERT_TRUE(scenario_.publish_message(lunch, fake::demo_sender_id, "Live"));

  // Uses per message id, over the world's own messages as well as the new ones. The first use
  // creates the entry at 0 and raises it to 1, so a value of 2 means two messages share the id.
  std::map<std::string, int> uses;
  scenario_.chats.read([&](const std::vector<fake::ChatConversation>& chats, const auto&) {
    for (const auto& chat : chats) {
      for (const auto& m : chat.messages) ++uses[m.id];
    }
  });
  for (const auto& [id, count] : uses) EXPECT_EQ(count, 1) << id;
  // Deleting the copy leaves the original as it was.
  const std::string copy = posted(chat_id("Design team"), uuid_text(21)).id;
  // The copy lives in the other chat, which has to be the open one before its message can be
  // changed.
  ASSERT_TRUE(call("chat_open", {{"conversationId", chat_id("Design team")}}).ok);
  ASSERT_TRUE(call("chat_delete", {{"messageId", copy}}).ok);
  EXPECT_EQ(message(lunch, uuid_text(20)).body, "Original");
}

// Omar changes five personal settings, four of them on a chat he shares with Maya, and then her
// freshly loaded list and folders must show none of them. His requests are checked for success
// first: if one had failed, finding nothing on Maya's side would prove nothing.
TEST_F(ServerBehaviour, what_one_account_arranges_stays_its_own) {
  const std::string design = chat_id("Design team");
  const std::string omar = session_of("omar", "omar-password");
  // The route comes as a plain function pointer, which works because the lambdas passed in capture
  // nothing and get the server as an argument.
  const auto omar_does =
      [&](std::string method, std::string path, std::vector<std::string> segments, json body,
          fake::FakeResponse (*route)(fake::ScenarioServer&, const fake::CapturedRequest&)) {
        auto request = request_of(omar, std::move(method), std::move(path), std::move(segments),
                                  std::move(body));
        // The folder route is the one request here that also carries an If-Match header; the
        // others send only the bearer.
        if (request.path == "/v1/me/folders") request.headers.push_back({"if-match", "0"});
        return route(scenario_, request).status;
      };
  // Omar's own folder, pinned chat, draft, muted chat and unread mark in the group they share.
  EXPECT_EQ(omar_does("POST", "/v1/me/folders", {},
                      {{"name", "Omar's"},
                       {"icon", "star"},
                       {"include_types", {"group"}},
                       {"include_spaces", json::array()},
                       {"include_chat_ids", json::array()},
                       {"exclude_chat_ids", json::array()},
                       {"exclude_muted", false},
                       {"exclude_read", false},
                       {"exclude_archived", false}},
                      [](fake::ScenarioServer& s, const fake::CapturedRequest& r) {
                        return s.organising.create_folder(r);
                      }),
            200);
  EXPECT_EQ(omar_does("PUT", "/v1/me/pins", {}, {{"folder_id", nullptr}, {"chat_ids", {design}}},
                      [](fake::ScenarioServer& s, const fake::CapturedRequest& r) {
                        return s.organising.set_pins(r);
                      }),
            204);
  EXPECT_EQ(omar_does("PUT", "/v1/conversations/" + design + "/draft", {design},
                      {{"text", "Omar's half sentence"}},
                      [](fake::ScenarioServer& s, const fake::CapturedRequest& r) {
                        return s.actions.draft(r);
                      }),
            200);
  EXPECT_EQ(omar_does("PUT", "/v1/conversations/" + design + "/settings", {design},
                      {{"muted_until", "9999-12-31T23:59:59Z"},
                       {"sound", "default"},
                       {"mention_alerts", true},
                       {"pinned", false}},
                      [](fake::ScenarioServer& s, const fake::CapturedRequest& r) {
                        return s.actions.settings(r);
                      }),
            200);
  EXPECT_EQ(
      omar_does("PUT", "/v1/conversations/" + design + "/unread", {design}, {{"unread", true}},
                [](fake::ScenarioServer& s, const fake::CapturedRequest& r) {
                  return s.organising.mark_unread(r);
                }),
      200);

  // Maya's list and folders as her client loads them.
  ASSERT_TRUE(call("chat_refresh").ok);
  // Folders are loaded by a command of their own, so refreshing the chat list alone would not show
  // whether Omar's folder had leaked in.
  ASSERT_TRUE(call("folders_refresh").ok);
  const auto mine = row(design);
  EXPECT_FALSE(mine.draft);
  EXPECT_FALSE(mine.settings.pinned_at);
  EXPECT_FALSE(mine.settings.muted_until);
  EXPECT_FALSE(mine.settings.marked_unread);
  const auto folders = client_->chat().with([](chat::ChatState& s) { return s.list.folders; });
  ASSERT_TRUE(folders);
  // Exactly one folder, her own "Work": with Omar's mixed in there would be two.
  ASSERT_EQ(folders->folders.size(), 1u);
  EXPECT_EQ(folders->folders[0].name, "Work");
  EXPECT_TRUE(folders->folders[0].pinned_chat_ids.empty());
}

// In each world: a message the server stores never takes the id of one the world holds.
TEST(ScenarioWorlds, new_messages_never_take_an_id_the_world_holds) {
  // Runs without a client, and the server is never started: `publish_message` and `chats.read`
  // work on the scenario's state in the process.
  for (const auto world : {fake::ScenarioWorld::alice, fake::ScenarioWorld::demo}) {
    fake::ScenarioOptions options;
    options.world = world;
    fake::ScenarioServer scenario(options);
    // The ids are copied out first and the messages published after the read has ended, because
    // publishing changes the very chats the read walks through.
    std::vector<std::string> chats;
    scenario.chats.read([&](const std::vector<fake::ChatConversation>& all, const auto&) {
      for (const auto& chat : all) chats.push_back(chat.id);
    });
    // One message goes into each chat, so an id that clashes only within a certain chat is found
    // as well.
    for (const std::string& chat : chats) {
      ASSERT_TRUE(scenario.publish_message(chat, fake::demo_sender_id, "Hello"));
    }
    std::map<std::string, int> uses;
    scenario.chats.read([&](const std::vector<fake::ChatConversation>& all, const auto&) {
      for (const auto& chat : all) {
        for (const auto& m : chat.messages) ++uses[m.id];
      }
    });
    for (const auto& [id, count] : uses) EXPECT_EQ(count, 1) << id;
  }
}

// Posts links as Omar into the direct chat and looks at what the server stored, with one case that
// gets a preview and two that must not.
TEST_F(ServerBehaviour, links_in_plain_chats_get_previews_from_the_demos_own_pages) {
  const std::string dm = chat_id("omar");
  const std::string omar = session_of("omar", "omar-password");
  struct Case {
    const char* what;
    std::string text;
    json extra;
    std::optional<std::string> title;  // none: no preview
  };
  const std::vector<Case> cases = {
      {"a page of the demo's sites", "Read https://status.acme.example/releases/2.4.",
       json::object(), "Release 2.4.0"},
      {"a site the server does not reach", "Read https://example.org/news", json::object(),
       std::nullopt},
      {"a message sent without one",
       "See https://handbook.acme.example/onboarding",
       {{"link_preview", false}},
       std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(post_as(omar, dm, c.text, c.extra).status, 200);
    // The preview is added after the post has answered. Without this wait the first case could
    // look too early, and the other two would pass merely because nothing had been made yet.
    scenario_.previews.wait_idle();
    const auto made = message(dm, c.text);
    if (!c.title) {
      EXPECT_FALSE(made.extra_json.contains("link_preview"));
      continue;
    }
    ASSERT_TRUE(made.extra_json.contains("link_preview"));
    // Stored as JSON text inside the extra fields, so it is parsed before its members are
    // compared.
    const json preview = json::parse(made.extra_json.at("link_preview"));
    EXPECT_EQ(preview["title"], *c.title);
    // A fixed address is enough because only one case expects a preview. The full stop that ends
    // the sentence in the message is not part of the link.
    EXPECT_EQ(preview["url"], "https://status.acme.example/releases/2.4");
    EXPECT_EQ(preview["has_image"], true);
    EXPECT_EQ(preview["image_width"], 480);
    EXPECT_EQ(json::parse(made.extra_json.at("links")), json::array({preview["url"]}));
    // The post accounts for the first revision and the added preview for the second.
    EXPECT_EQ(made.rev, 2) << "the preview is a change of the message";
  }
}

}  // namespace
}  // namespace zelto::desktop

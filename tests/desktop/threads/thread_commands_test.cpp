// The thread commands through the dispatcher, against the fake server's thread routes: what each
// sends, what the page receives, and which of overlapping opens and loads is kept.

#include "desktop/commands/organise/thread_commands.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <future>
#include <optional>
#include <string>
#include <vector>

#include "core/chat/client/core_client.hpp"
#include "desktop/commands/command_task.hpp"
#include "tests/core/session/session_fixture.hpp"
#include "tests/fake_server/answer_hold.hpp"
#include "tests/fake_server/thread_routes.hpp"
#include "tests/support/live_session.hpp"
#include "tests/support/signed_in_client.hpp"

namespace zelto::desktop {
namespace {

using core::session_testing::alice_id;
using core::session_testing::bob_id;
using nlohmann::json;

const std::string team_id = "7ea00000-0000-4000-8000-000000000001";
constexpr std::chrono::seconds patience{10};

// Builds an id whose last twelve digits are the seq padded with zeros, so 201 ends in
// 000000000201. The result is 36 characters, which fits the buffer for any seq of up to twelve
// digits.
std::string message_id(std::int64_t seq) {
  char text[40];
  std::snprintf(text, sizeof text, "3e550000-0000-4000-8000-%012lld", static_cast<long long>(seq));
  return text;
}

// Root 1 has replies 2 to 121 (more than two pages); root 200 has one reply, 201.
const std::string root_id = message_id(1);
const std::string small_root_id = message_id(200);

// Signs in against the fake server with one conversation holding a long and a short thread. Event
// helpers work by position: a test notes chat_events() first, then reads only what came after it.
class ThreadCommands : public testing_support::SignedInClientTest {
 protected:
  ThreadCommands() : SignedInClientTest("zelto-thread-cmds") {}

  // Routes and messages are put in place before start_client(), so the client never runs against a
  // server without them.
  void SetUp() override {
    fake::install_thread_routes(server_, routes_);
    fake::ChatConversation team;
    team.id = team_id;
    team.title = "Team";
    team.created_by = alice_id;
    team.members = {{alice_id, "owner", 0, false}, {bob_id, "member", 0, false}};
    team.messages.push_back(message(1, std::nullopt));
    // 120 replies, all pointing at root 1. With the client's page limit of 50 they make pages of
    // 50, 50 and 20, numbers that later tests rely on.
    for (std::int64_t seq = 2; seq <= 121; ++seq) team.messages.push_back(message(seq, root_id));
    team.messages.push_back(message(200, std::nullopt));
    team.messages.push_back(message(201, small_root_id));
    chats_.add_conversation(std::move(team));
    start_client();
  }

  // Without a root the message stands on its own and can start a thread; with one it is a reply.
  // Bob sends them all, so to alice every reply counts as unread until she reads it.
  static fake::ChatMessage message(std::int64_t seq, std::optional<std::string> root) {
    fake::ChatMessage m;
    m.id = message_id(seq);
    m.seq = seq;
    m.rev = 1;
    m.sender_id = bob_id;
    m.body = "m" + std::to_string(seq);
    m.thread_root_id = std::move(root);
    return m;
  }

  // The open thread's root and loaded reply seqs, or none.
  std::optional<std::pair<std::string, std::vector<std::int64_t>>> open_thread() {
    // Copies the id and seqs out inside the callback, so the caller holds plain values while the
    // client's state goes on changing. The seqs keep the order of the state's own replies.
    return client_->chat().with(
        [](const chat::ChatState& s)
            -> std::optional<std::pair<std::string, std::vector<std::int64_t>>> {
          if (!s.threads.open_thread) return std::nullopt;
          std::vector<std::int64_t> seqs;
          for (const auto& [seq, reply] : s.threads.open_thread->replies) seqs.push_back(seq);
          return std::make_pair(s.threads.open_thread->root.id.to_string(), seqs);
        });
  }

  // `from` is an index among all chat events, not among thread events, so it has to come from
  // chat_events(). Events before it are skipped, whatever their kind.
  std::vector<json> thread_events_since(std::size_t from) {
    std::vector<json> found;
    const auto events = shell_->events_named("qz://chat");
    for (std::size_t i = from; i < events.size(); ++i) {
      if (events[i].payload["kind"] == "thread") found.push_back(events[i].payload);
    }
    return found;
  }

  std::size_t chat_events() { return shell_->events_named("qz://chat").size(); }

  // Calls a command on a thread of its own, for answers the test holds back.
  std::future<testing_support::Answer> call_later(std::string command, json args) {
    // The async policy matters: a deferred call would start only at get(), and a test waiting for
    // its request first would wait in vain. Command and args are captured by value because the
    // caller's copies may be gone before the thread uses them.
    return std::async(std::launch::async, [this, command = std::move(command), args]() {
      return shell_->call(command, args);
    });
  }

  // Waits until the server has answered (holding or not) one more request than `before`.
  void await_request(std::size_t before) {
    // `before` must be read ahead of the call that sends the request, otherwise that request may
    // already be counted and the wait would be for one too many. A failure here returns from this
    // helper only.
    ASSERT_TRUE(server_.wait_for_requests(before + 1, patience));
  }

  // A request of alice's other session, as the server would receive it.
  fake::CapturedRequest from_other_session(std::string method, std::string root,
                                           const std::string& action, std::string body) {
    // The request is handed straight to a route handler by the test, so it never passes through
    // the client and can't be mistaken for something this session sent.
    fake::CapturedRequest request;
    request.method = std::move(method);
    request.headers = {{"authorization", live_.other_session()}};
    // Needs `root` intact, so the path is built before the next statement moves it into the
    // segments.
    request.path = request.decoded_path = "/v1/messages/" + root + "/thread/" + action;
    request.segments = {std::move(root)};
    request.body = std::move(body);
    return request;
  }

  // Declared ahead of routes_, which is given a pointer to its frames. Members are built in this
  // order and destroyed in reverse, so the pointer holds for as long as routes_ lives.
  testing_support::LiveSession live_{server_, auth_};
  fake::ThreadRoutes routes_{chats_, &live_.frames};
};

// With the live socket: what the account's other sessions change reaches this one as it happens.
using ThreadFrames = testing_support::WithLiveSession<ThreadCommands>;

// Runs the cases as one sequence on one client: which thread is open, and which replies are
// loaded, carries over from each case to the next.
TEST_F(ThreadCommands, each_command_sends_its_request_and_tells_the_page) {
  struct Case {
    std::string command;
    json args;
    std::string method;
    std::string path;
    std::string query;
    std::string body;
    std::vector<std::string> events;
  };
  const std::string thread_path = "/v1/messages/" + root_id + "/thread";
  // The order of the cases counts. Opening around 60 leaves replies 35 to 84 loaded, 50 in all, so
  // the older load asks before 35 and the newer one after 84. The first read comes before any open
  // and raises no event; the later read of 90 finds the thread open and raises two.
  const std::vector<Case> cases = {
      {"chat_threads", json::object(), "GET", "/v1/me/threads", "", "", {}},
      {"chat_threads",
       {{"conversationId", team_id}, {"cursor", ""}, {"unreadOnly", false}},
       "GET",
       "/v1/conversations/" + team_id + "/threads",
       "cursor=",
       "",
       {}},
      {"chat_threads",
       {{"cursor", "20"}, {"unreadOnly", true}},
       "GET",
       "/v1/me/threads",
       "cursor=20&unread_only=true",
       "",
       {}},
      // Not open yet: the read goes to the server and changes nothing here.
      {"chat_read_thread",
       {{"rootId", root_id}, {"seq", 7}},
       "POST",
       thread_path + "/read",
       "",
       R"({"seq":7})",
       {}},
      {"chat_open_thread", {{"rootId", root_id}}, "GET", thread_path, "limit=50", "", {"thread"}},
      {"chat_open_thread",
       {{"rootId", root_id}, {"aroundSeq", 60}},
       "GET",
       thread_path,
       "limit=50&around_seq=60",
       "",
       {"thread"}},
      {"chat_load_thread",
       {{"rootId", root_id}, {"older", true}},
       "GET",
       thread_path,
       "limit=50&before_seq=35",
       "",
       {"thread"}},
      {"chat_load_thread",
       {{"rootId", root_id}, {"older", false}},
       "GET",
       thread_path,
       "limit=50&after_seq=84",
       "",
       {"thread"}},
      {"chat_read_thread",
       {{"rootId", root_id}, {"seq", 90}},
       "POST",
       thread_path + "/read",
       "",
       R"({"seq":90})",
       {"thread", "thread_state"}},
      {"chat_follow_thread",
       {{"conversationId", team_id}, {"rootId", root_id}, {"following", true}},
       "PUT",
       thread_path + "/follow",
       "",
       R"({"following":true})",
       {"thread", "thread_state"}},
  };
  // Called for its effect: it takes the kinds gathered so far, so that the first case sees only
  // its own events.
  chat_event_kinds();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command + " " + c.args.dump());
    // Forgets the requests of earlier cases, so the count below covers this command alone.
    server_.clear();
    auto answer = shell_->call(c.command, c.args);
    ASSERT_TRUE(answer.ok) << answer.value;
    const auto sent = server_.requests();
    // Exactly one request, checked with ASSERT because the lines below index it.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, c.method);
    EXPECT_EQ(sent[0].path, c.path);
    EXPECT_EQ(sent[0].query, c.query);
    EXPECT_EQ(sent[0].body, c.body);
    EXPECT_EQ(chat_event_kinds(), c.events);
  }
}

// Covers the calls that succeed without reaching the server: loading past either end, loading a
// thread that isn't open, and reading no further than what is already read.
TEST_F(ThreadCommands, nothing_is_asked_where_nothing_is_left_to_load_or_read) {
  ASSERT_TRUE(shell_->call("chat_open_thread", {{"rootId", small_root_id}}).ok);
  // Moves the read position to 201, the thread's only reply. Reading 201 again, or going back to
  // 3, then has nothing to report.
  ASSERT_TRUE(shell_->call("chat_read_thread", {{"rootId", small_root_id}, {"seq", 201}}).ok);
  const std::vector<std::pair<std::string, json>> calls = {
      {"chat_load_thread", {{"rootId", small_root_id}, {"older", true}}},
      {"chat_load_thread", {{"rootId", small_root_id}, {"older", false}}},
      {"chat_load_thread", {{"rootId", root_id}, {"older", true}}},
      {"chat_read_thread", {{"rootId", small_root_id}, {"seq", 201}}},
      {"chat_read_thread", {{"rootId", small_root_id}, {"seq", 3}}},
  };
  chat_event_kinds();
  server_.clear();
  for (const auto& [command, args] : calls) {
    SCOPED_TRACE(command + " " + args.dump());
    auto answer = shell_->call(command, args);
    EXPECT_TRUE(answer.ok) << answer.value;
    EXPECT_EQ(answer.value, nullptr);
  }
  EXPECT_TRUE(server_.requests().empty());
  EXPECT_TRUE(chat_event_kinds().empty());
}

TEST_F(ThreadCommands, the_list_is_answered_as_the_server_sent_it_and_notes_following) {
  ASSERT_TRUE(
      shell_
          ->call("chat_follow_thread",
                 {{"conversationId", team_id}, {"rootId", small_root_id}, {"following", true}})
          .ok);
  // Wipes what the follow command noted locally, so the entries checked at the end can only have
  // come from the list answer.
  client_->chat().with([](chat::ChatState& s) { s.threads.following.clear(); });
  server_.clear();
  auto answer = shell_->call("chat_threads", {{"unreadOnly", false}});
  ASSERT_TRUE(answer.ok) << answer.value;
  const auto sent = server_.requests();
  ASSERT_EQ(sent.size(), 1u);
  // The server's own answer, key for key (the fake writes every key the record has).
  EXPECT_EQ(answer.value["items"].size(), 2u);
  // The small thread's last reply is 201 and the large one's is 121, so the small one leads.
  EXPECT_EQ(answer.value["items"][0]["root"]["id"], small_root_id) << "newest reply first";
  EXPECT_EQ(answer.value["items"][0]["following"], true);
  // Replies 2 to 121 give 120 unread, though the card itself carries just the last three replies.
  EXPECT_EQ(answer.value["items"][1]["unread"], 120);
  EXPECT_EQ(answer.value["items"][1]["last_replies"].size(), 3u);
  EXPECT_EQ(answer.value["next_cursor"], nullptr);
  // Both threads count: one has 120 unread replies, the other still has 201 unread, since
  // following it didn't read it.
  EXPECT_EQ(answer.value["unread_threads"], 2);
  client_->chat().with([](const chat::ChatState& s) {
    // A thread that isn't followed is noted as false rather than left out, so two cards give two
    // entries.
    EXPECT_EQ(s.threads.following.size(), 2u);
    EXPECT_TRUE(s.threads.following.at(*chat::Uuid::parse(small_root_id)));
    EXPECT_FALSE(s.threads.following.at(*chat::Uuid::parse(root_id)));
  });
}

// The small thread is opened first to serve as the state that each failing command must leave
// alone.
TEST_F(ThreadCommands, answers_that_do_not_read_or_are_refused_change_nothing) {
  ASSERT_TRUE(shell_->call("chat_open_thread", {{"rootId", small_root_id}}).ok);
  chat_event_kinds();
  std::string root_json;
  chats_.read(
      [&](const std::vector<fake::ChatConversation>& chats, const std::vector<fake::ChatUser>&) {
        // Takes the root from the fake's own writer, so the card is readable in full and only the
        // missing last_read_seq can make the answer fail.
        root_json = chats_.message_json(team_id, chats.at(0).messages.at(0));
      });
  // A readable card, then one without its read position: the whole answer fails.
  const std::string cards =
      R"({"items":[{"root":)" + root_json +
      R"(,"last_replies":[],"unread":1,"following":true,"last_read_seq":0},)" + R"({"root":)" +
      root_json + R"(,"last_replies":[],"unread":1,"following":true}]})";
  // Paths for planned failures and holds are written without the leading slash that captured
  // requests show.
  const std::string list_path = "v1/me/threads";
  const std::string page_path = "v1/messages/" + root_id + "/thread";
  struct Case {
    std::string method;
    std::string path;
    fake::FakeResponse response;
    std::string command;
    json args;
    std::string code;
  };
  // Three answers have status 200 but lack a needed key, and end as client.protocol. The other
  // three are refusals, whose own code reaches the page unchanged.
  const std::vector<Case> cases = {
      {"GET", list_path, fake::FakeResponse::json(200, cards), "chat_threads", json::object(),
       "client.protocol"},
      {"GET", list_path, fake::FakeResponse::json(200, R"({"next_cursor":null})"), "chat_threads",
       json::object(), "client.protocol"},
      {"GET",
       list_path,
       fake::FakeResponse::problem(400, "thread.cursor_invalid"),
       "chat_threads",
       {{"cursor", "x"}},
       "thread.cursor_invalid"},
      {"GET",
       page_path,
       fake::FakeResponse::json(200, R"({"items":[]})"),
       "chat_open_thread",
       {{"rootId", root_id}},
       "client.protocol"},
      {"GET",
       page_path,
       fake::FakeResponse::problem(403, "thread.not_allowed"),
       "chat_open_thread",
       {{"rootId", root_id}},
       "thread.not_allowed"},
      {"PUT",
       page_path + "/follow",
       fake::FakeResponse::problem(404, "message.not_found"),
       "chat_follow_thread",
       {{"conversationId", team_id}, {"rootId", root_id}, {"following", true}},
       "message.not_found"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command + " " + c.args.dump());
    routes_.fail_next(c.method, c.path, c.response);
    auto answer = shell_->call(c.command, c.args);
    EXPECT_FALSE(answer.ok);
    EXPECT_EQ(answer.value["code"], c.code) << answer.value;
    EXPECT_TRUE(chat_event_kinds().empty());
    EXPECT_EQ(open_thread()->first, small_root_id) << "the open thread stays";
    // The first card in the broken list is readable and says root 1 is followed. Finding no entry
    // for it shows that cards aren't applied one by one before the whole answer has been read.
    client_->chat().with([](const chat::ChatState& s) {
      EXPECT_FALSE(s.threads.following.contains(*chat::Uuid::parse(root_id)));
    });
  }
}

TEST_F(ThreadCommands, opening_keeps_the_newest_page_and_loading_extends_it_both_ways) {
  // Seq 2 is the oldest reply, so this also shows that an open can land at the very start of the
  // thread.
  auto opened = shell_->call("chat_open_thread", {{"rootId", root_id}, {"aroundSeq", 2}});
  ASSERT_TRUE(opened.ok) << opened.value;
  EXPECT_EQ(opened.value, json::parse(R"({"draft":null,"found":true})"));
  auto missed = shell_->call("chat_open_thread", {{"rootId", root_id}, {"aroundSeq", 1}});
  EXPECT_EQ(missed.value["found"], false) << "the root's own seq is no reply";

  // Noted after the two opens above, so the three events below belong to the plain open and the
  // two loads.
  const std::size_t from = chat_events();
  ASSERT_TRUE(shell_->call("chat_open_thread", {{"rootId", root_id}}).ok);
  ASSERT_TRUE(shell_->call("chat_load_thread", {{"rootId", root_id}, {"older", true}}).ok);
  ASSERT_TRUE(shell_->call("chat_load_thread", {{"rootId", root_id}, {"older", true}}).ok);
  const auto events = thread_events_since(from);
  ASSERT_EQ(events.size(), 3u);
  // An open replaces what the page shows, while a load adds to it, and `reset` tells the two
  // apart.
  EXPECT_EQ(events[0]["reset"], true);
  EXPECT_EQ(events[0]["messages"].size(), 50u);
  // The newest 50 of replies 2 to 121 are 72 to 121. The loads then bring 22 to 71, and finally
  // the remaining 20, 2 to 21, after which nothing older is left.
  EXPECT_EQ(events[0]["messages"][0]["seq"], 72) << "ascending";
  EXPECT_EQ(events[0]["has_more_before"], true);
  EXPECT_EQ(events[1]["reset"], false);
  EXPECT_EQ(events[1]["messages"][0]["seq"], 22);
  EXPECT_EQ(events[2]["messages"].size(), 20u);
  EXPECT_EQ(events[2]["has_more_before"], false);
  EXPECT_EQ(events[2]["conversation_id"], team_id);
  const auto thread = open_thread();
  ASSERT_TRUE(thread);
  // 50, 50 and 20 add up to all 120 replies, with none lost or doubled where the pages meet.
  EXPECT_EQ(thread->second.size(), 120u);
  EXPECT_EQ(thread->second.front(), 2);
  EXPECT_EQ(thread->second.back(), 121);
}

TEST_F(ThreadCommands, of_overlapping_opens_and_closes_the_latest_call_wins) {
  const std::string held_path = "v1/messages/" + root_id + "/thread";
  struct Case {
    std::string name;
    json later_call;  // [command, args], made while the first open's answer is held
    std::optional<std::string> open_after;
    std::size_t thread_events;
  };
  const std::vector<Case> cases = {
      {"another open", {"chat_open_thread", {{"rootId", small_root_id}}}, small_root_id, 1},
      {"a close", {"chat_close_thread", json::object()}, std::nullopt, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts each case with no thread open, so the thread left by the case before can't pass for
    // this one's result.
    shell_->call("chat_close_thread");
    auto hold = fake::FakeHold::create();
    // Holds one answer on root 1's path. The later open goes to the small root's path and isn't
    // delayed.
    routes_.hold_next(held_path, hold);
    const std::size_t requests = server_.requests().size();
    const std::size_t from = chat_events();
    auto first = call_later("chat_open_thread", {{"rootId", root_id}});
    // Makes sure the first open has reached the server before the later call is made; without this
    // wait the two could start in either order.
    await_request(requests);
    ASSERT_TRUE(shell_->call(c.later_call[0], c.later_call[1]).ok);
    hold->release();
    // Being overtaken is no error for the page: the first open still answers ok, and only its
    // effect is dropped.
    auto stale = first.get();
    EXPECT_TRUE(stale.ok) << stale.value;
    const auto thread = open_thread();
    EXPECT_EQ(thread ? std::optional<std::string>(thread->first) : std::nullopt, c.open_after);
    const auto events = thread_events_since(from);
    ASSERT_EQ(events.size(), c.thread_events);
    // The overtaken open must leave no event for root 1, not even one that a later event would
    // correct. After a close there are no events and the loop has nothing to check.
    for (const json& event : events) EXPECT_EQ(event["root"]["id"], small_root_id);
  }
}

TEST_F(ThreadCommands, a_page_that_comes_back_after_a_close_or_a_new_open_is_dropped) {
  const std::string held_path = "v1/messages/" + root_id + "/thread";
  for (const std::string meanwhile : {"chat_close_thread", "chat_open_thread"}) {
    SCOPED_TRACE(meanwhile);
    ASSERT_TRUE(shell_->call("chat_open_thread", {{"rootId", root_id}}).ok);
    auto hold = fake::FakeHold::create();
    routes_.hold_next(held_path, hold);
    const std::size_t requests = server_.requests().size();
    auto load = call_later("chat_load_thread", {{"rootId", root_id}, {"older", true}});
    await_request(requests);
    // Reopens the same root in the second round, so comparing root ids wouldn't be enough to
    // recognise the late page as stale. The hold was spent on the load, so this call isn't held.
    ASSERT_TRUE(shell_->call(meanwhile, {{"rootId", root_id}}).ok);
    // Noted after the close or reopen, whose own events would otherwise be counted as the late
    // page's.
    const std::size_t from = chat_events();
    hold->release();
    auto answer = load.get();
    EXPECT_TRUE(answer.ok) << answer.value;
    EXPECT_EQ(answer.value, nullptr);
    EXPECT_TRUE(thread_events_since(from).empty());
    const auto thread = open_thread();
    if (meanwhile == "chat_close_thread") {
      EXPECT_FALSE(thread);
    } else {
      ASSERT_TRUE(thread);
      // Had the late page been merged, replies 22 to 71 would have joined 72 to 121 and made 100.
      EXPECT_EQ(thread->second.size(), 50u) << "only the new open's page";
    }
  }

  // An open asked for earlier, whose page lands while the load is on its way.
  auto open_hold = fake::FakeHold::create();
  // Two holds wait on the same path, the open's first, so the requests below must arrive in that
  // order.
  auto load_hold = fake::FakeHold::create();
  routes_.hold_next(held_path, open_hold);
  routes_.hold_next(held_path, load_hold);
  std::size_t requests = server_.requests().size();
  auto open = call_later("chat_open_thread", {{"rootId", root_id}});
  // Waits for the open's request, then raises the count so that the next wait is for the load's.
  await_request(requests++);
  auto load = call_later("chat_load_thread", {{"rootId", root_id}, {"older", true}});
  await_request(requests);
  // Lets the open's page land while the load is still held. The load was asked for against the
  // thread as it stood before that page, so its answer no longer fits.
  open_hold->release();
  EXPECT_TRUE(open.get().ok);
  const std::size_t from = chat_events();
  load_hold->release();
  EXPECT_EQ(load.get().value, nullptr);
  EXPECT_TRUE(thread_events_since(from).empty());
  EXPECT_EQ(open_thread()->second.size(), 50u) << "the opened page alone";
}

TEST_F(ThreadCommands, a_session_ending_answer_signs_out) {
  const std::vector<std::pair<std::string, json>> cases = {
      {"chat_threads", json::object()},
      {"chat_open_thread", {{"rootId", root_id}}},
      {"chat_follow_thread",
       {{"conversationId", team_id}, {"rootId", root_id}, {"following", true}}},
      {"chat_read_thread", {{"rootId", root_id}, {"seq", 5}}},
  };
  // Each round ends the session and signs in again, so every command is tried from a signed-in
  // state.
  for (const auto& [command, args] : cases) {
    SCOPED_TRACE(command);
    auth_.fail_next("v1/me", fake::FakeResponse::problem(401, "auth.session_revoked"));
    auto answer = shell_->call(command, args);
    EXPECT_EQ(answer.value["code"], "auth.session_revoked") << answer.value;
    // The same command a second time is turned away as client.wrong_state, which shows that the
    // first answer really ended the session rather than just failing.
    auto after = shell_->call(command, args);
    EXPECT_EQ(after.value["code"], "client.wrong_state") << after.value;
    ASSERT_TRUE(shell_->call("auth_sign_in", {{"login", "alice"}, {"password", "pw"}}).ok);
  }
}

TEST_F(ThreadFrames, a_change_from_another_session_arrives_live_and_not_back_at_its_maker) {
  // Noted before the follow, so this session's own thread_state event is among those awaited
  // below.
  const std::size_t from = chat_events();
  ASSERT_TRUE(shell_->call("chat_open_thread", {{"rootId", small_root_id}}).ok);
  ASSERT_TRUE(
      shell_
          ->call("chat_follow_thread",
                 {{"conversationId", team_id}, {"rootId", small_root_id}, {"following", true}})
          .ok);
  const fake::CapturedRequest read =
      from_other_session("POST", small_root_id, "read", R"({"seq":201})");
  // Calls the handler directly as alice's other session, so this client can learn of the change
  // only through its live socket.
  ASSERT_EQ(routes_.read(read).status, 204);
  const fake::CapturedRequest unfollow =
      from_other_session("PUT", small_root_id, "follow", R"({"following":false})");
  ASSERT_EQ(routes_.follow(unfollow).status, 204);

  // One event for this session's follow, then the other session's read and unfollow. An echo of
  // the follow would take the second place and break the checks on order below.
  const auto states = testing_support::await_chat_kinds(
      *shell_, from, {"thread_state", "thread_state", "thread_state"});
  ASSERT_EQ(states.size(), 3u);
  EXPECT_EQ(states[0]["following"], true) << "this session's own change, once";
  EXPECT_EQ(states[1]["last_read_seq"], 201);
  EXPECT_EQ(states[2]["following"], false);
  client_->chat().with([](const chat::ChatState& s) {
    // Guards the reads below. The changes must show in the open thread itself as well as in the
    // events sent to the page.
    ASSERT_TRUE(s.threads.open_thread);
    EXPECT_EQ(s.threads.open_thread->read_seq, 201);
    EXPECT_FALSE(s.threads.open_thread->following);
  });
}

}  // namespace
}  // namespace zelto::desktop

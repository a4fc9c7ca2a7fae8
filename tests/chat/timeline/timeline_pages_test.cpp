/*
 * Loads pages of a chat's history from the fake server and checks three things after each load:
 * the timeline held in the chat state, the events shown to the app and the queries sent. Loading
 * the newest page replaces the window, while older and newer pages extend it from its first or
 * last message. The tests put a timeline into the state first where they need a certain window.
 * Some change it again from inside the server's route, which places the change between request and
 * answer. Since the sink collects events until they are taken, tests empty it before they check
 * that nothing was shown.
 */
#include "core/chat/timeline/timeline_pages.hpp"

#include <gtest/gtest.h>

#include <numeric>

#include "tests/chat/timeline/timeline_fixture.hpp"

namespace zelto::chat {
namespace {

using namespace timeline_testing;

// Both ends are included: present(70, 120, {100}) gives 51 - 1 = 50 numbers.
std::vector<std::int64_t> present(std::int64_t from, std::int64_t to,
                                  const std::vector<std::int64_t>& missing = {}) {
  std::vector<std::int64_t> seqs;
  for (std::int64_t seq = from; seq <= to; ++seq) {
    if (std::find(missing.begin(), missing.end(), seq) == missing.end()) seqs.push_back(seq);
  }
  return seqs;
}

// Signs in during set-up, because a page is only requested with a session; the last test shows
// what happens without one.
class TimelinePagesTest : public TimelineTest {
 protected:
  void SetUp() override {
    TimelineTest::SetUp();
    sign_in();
  }

  std::string page_path() const { return "v1/conversations/" + chat_text + "/messages"; }

  // The JSON text of a message as the server writes it.
  std::string message_json(std::int64_t seq, const std::string& body) {
    fake::ChatMessage m;
    m.id = message_id(seq).to_string();
    m.seq = seq;
    m.sender_id = bob_id;
    m.client_msg_id = client_id(seq).to_string();
    m.body = body;
    std::string text;
    // The fake server's own writer makes the text, so scripted pages carry messages in the same
    // form as served ones. The callback has run by the time read returns, which is why text can be
    // returned right after it.
    chats.read([&](const auto&, const auto&) { text = chats.message_json(chat_text, m); });
    return text;
  }
};

// The server holds 1 to 120 without 7 and 100. The newest 50 messages therefore reach back to 70
// and not 71, because a gap does not use up a place on the page.
TEST_F(TimelinePagesTest, newest_page_replaces_what_was_loaded_and_fills_own_deadlines) {
  serve_messages(119, {7, 100});
  fake::ChatMessage own;
  own.id = message_id(120).to_string();
  own.seq = 120;
  own.sender_id = alice_id;
  own.created_at = "2025-01-01T00:00:00Z";
  chats.put_message(chat_text, own);
  state([](ChatState& s) {
    s.edit_window_seconds = 900;
    Timeline old;
    // Message 3 and has_more_after are leftovers that the load has to remove. Merging them would
    // show 3 right before 70 as if nothing lay between.
    old.messages.emplace(3, message(3));
    old.has_more_after = true;
    s.timelines.hold(chat_a) = old;
  });

  ASSERT_TRUE(run(chat_load_page(*client, chat_a)).ok());

  const Timeline loaded = timeline();
  const auto newest = present(70, 120, {100});
  EXPECT_EQ(seqs_of(loaded), newest);
  EXPECT_EQ(loaded.newest_seq, 120);
  EXPECT_TRUE(loaded.has_more_before);
  EXPECT_FALSE(loaded.has_more_after);
  EXPECT_EQ(loaded.messages.at(120).editable_until, "2025-01-01T00:15:00Z");
  // Message 119 is from bob, and only the user's own messages get a deadline.
  EXPECT_EQ(loaded.messages.at(119).editable_until, std::nullopt);

  const auto events = sink->take();
  // One event carries the whole change, with the deadlines already filled in, so the app needs no
  // second update.
  ASSERT_EQ(kinds_of(events), std::vector<std::string>{"messages"});
  const auto& shown = std::get<events::Messages>(events[0]);
  EXPECT_TRUE(shown.reset);
  EXPECT_EQ(seqs_of(shown.messages), newest);
  EXPECT_TRUE(shown.has_more_before);
  EXPECT_FALSE(shown.has_more_after);
  EXPECT_EQ(shown.messages.back().editable_until, "2025-01-01T00:15:00Z");
  EXPECT_EQ(history_queries(), std::vector<std::string>{"limit=50"});
}

TEST_F(TimelinePagesTest, newest_page_takes_its_end_from_the_server_not_from_the_items_alone) {
  struct Case {
    const char* what;
    std::string body;
    std::vector<std::int64_t> seqs;
    std::int64_t newest_seq;
    bool has_more_before;
  };
  // newest_seq is to_seq where that is higher than the last item, as with 9 over 4, and never
  // falls below 0, as with -3. The first page claims has_more_after, which is ignored for the
  // newest page. The cases share one timeline, so the last one also shows that an empty page
  // removes message 4.
  const Case cases[] = {
      {"empty page", R"({"items":[],"has_more":true,"has_more_after":true})", {}, 0, true},
      {"to_seq above the items",
       R"({"items":[)" + message_json(4, "four") + R"(],"has_more":false,"to_seq":9})",
       {4},
       9,
       false},
      {"to_seq below one", R"({"items":[],"has_more":false,"to_seq":-3})", {}, 0, false},
  };
  for (const Case& c : cases) {
    // fail_next scripts the next answer of the path whatever its status, here a 200 with a body
    // the fake would not write itself.
    chats.fail_next(page_path(), fake::FakeResponse::json(200, c.body));
    ASSERT_TRUE(run(chat_load_page(*client, chat_a)).ok()) << c.what;
    const Timeline loaded = timeline();
    EXPECT_EQ(seqs_of(loaded), c.seqs) << c.what;
    EXPECT_EQ(loaded.newest_seq, c.newest_seq) << c.what;
    EXPECT_EQ(loaded.has_more_before, c.has_more_before) << c.what;
    EXPECT_FALSE(loaded.has_more_after) << c.what << ": the newest page ends at the newest";
    const auto shown = events_of<events::Messages>(sink->take());
    ASSERT_EQ(shown.size(), 1u) << c.what;
    EXPECT_TRUE(shown[0].reset) << c.what;
    EXPECT_EQ(seqs_of(shown[0].messages), c.seqs) << c.what;
  }
}

TEST_F(TimelinePagesTest, the_later_of_two_items_with_one_seq_wins) {
  // Both items have seq 5 and the same id and differ only in the body, so the body tells which one
  // was kept.
  chats.fail_next(page_path(), fake::FakeResponse::json(
                                   200, R"({"items":[)" + message_json(5, "first") + "," +
                                            message_json(5, "second") + R"(],"has_more":false})"));
  ASSERT_TRUE(run(chat_load_page(*client, chat_a)).ok());
  const Timeline loaded = timeline();
  ASSERT_EQ(seqs_of(loaded), std::vector<std::int64_t>{5});
  EXPECT_EQ(loaded.messages.at(5).body, "second");
}

TEST_F(TimelinePagesTest, older_pages_reach_the_start_over_gaps_and_repeated_messages) {
  const std::vector<std::int64_t> missing = {5, 60, 61, 62};
  serve_messages(130, missing);
  // Pages now repeat messages that were already sent, so the loader must neither keep a message
  // twice nor take a repeated one for the end of the history.
  history.overlap = 3;
  history.repeat_last_item = true;

  ASSERT_TRUE(run(chat_load_page(*client, chat_a)).ok());
  int pages = 0;
  // The limit of 10 ends the loop if has_more_before never turns false, so such an error fails the
  // checks below instead of hanging the test.
  while (timeline().has_more_before && pages < 10) {
    ASSERT_TRUE(run(chat_load_older_page(*client, chat_a)).ok());
    ++pages;
  }

  const Timeline loaded = timeline();
  EXPECT_EQ(seqs_of(loaded), present(1, 130, missing)) << "every message once, in seq order";
  EXPECT_EQ(loaded.newest_seq, 130);
  EXPECT_FALSE(loaded.has_more_after);

  const auto events = sink->take();
  const auto shown = events_of<events::Messages>(events);
  // Equal sizes mean that the loads sent no event of another kind.
  ASSERT_EQ(shown.size(), events.size());
  ASSERT_GE(shown.size(), 2u);
  EXPECT_TRUE(shown.front().reset);
  for (std::size_t i = 1; i < shown.size(); ++i) {
    EXPECT_FALSE(shown[i].reset);
    EXPECT_FALSE(shown[i].has_more_after);
    // Only the event of the last page may say that nothing older is left; in each one before it
    // the flag is still true.
    EXPECT_EQ(shown[i].has_more_before, i + 1 < shown.size());
  }
  const auto queries = history_queries();
  ASSERT_GE(queries.size(), 2u);
  EXPECT_EQ(queries[0], "limit=50");
  // Each later request names the message it starts from, since a request without before_seq would
  // fetch the newest page again.
  for (std::size_t i = 1; i < queries.size(); ++i) {
    EXPECT_TRUE(queries[i].starts_with("limit=50&before_seq=")) << queries[i];
  }

  // At the start: nothing is asked and nothing is shown.
  const auto asked = queries.size();
  ASSERT_TRUE(run(chat_load_older_page(*client, chat_a)).ok());
  EXPECT_EQ(history_queries().size(), asked);
  EXPECT_TRUE(sink->take().empty());
}

TEST_F(TimelinePagesTest, newer_pages_reach_the_newest_over_gaps_and_repeated_messages) {
  const std::vector<std::int64_t> missing = {11, 70, 71};
  serve_messages(140, missing);
  history.overlap = 2;
  history.repeat_last_item = true;
  state([](ChatState& s) {
    Timeline kept;  // as a jump into older history leaves it
    // The window ends at 10 and message 11 does not exist, so the first newer page has to continue
    // across a gap.
    for (std::int64_t seq : {8, 9, 10}) kept.messages.emplace(seq, message(seq));
    kept.newest_seq = 10;
    kept.has_more_before = true;
    kept.has_more_after = true;
    s.timelines.hold(chat_a) = kept;
  });

  int pages = 0;
  while (timeline().has_more_after && pages < 10) {
    ASSERT_TRUE(run(chat_load_newer_page(*client, chat_a)).ok());
    ++pages;
  }

  const Timeline loaded = timeline();
  EXPECT_EQ(seqs_of(loaded), present(8, 140, missing));
  EXPECT_EQ(loaded.newest_seq, 140);
  // Newer pages only change the far end: the flag for older messages stays as the window had it.
  EXPECT_TRUE(loaded.has_more_before);
  // After 10 the server has 130 numbers without 11, 70 and 71, which makes 127 messages. Pages of
  // 50 need three loads for them, and the repeated messages fit into the space left on the third.
  EXPECT_EQ(pages, 3);

  const auto shown = events_of<events::Messages>(sink->take());
  ASSERT_EQ(shown.size(), 3u);
  for (std::size_t i = 0; i < shown.size(); ++i) {
    EXPECT_FALSE(shown[i].reset);
    EXPECT_TRUE(shown[i].has_more_before);
    EXPECT_EQ(shown[i].has_more_after, i + 1 < shown.size());
  }
  const auto queries = history_queries();
  ASSERT_EQ(queries.size(), 3u);
  // The cursor is the last message held, 10, although no message 11 follows it.
  EXPECT_EQ(queries[0], "limit=50&after_seq=10");

  ASSERT_TRUE(run(chat_load_newer_page(*client, chat_a)).ok());
  EXPECT_EQ(history_queries().size(), 3u) << "at the newest end nothing is asked";
}

TEST_F(TimelinePagesTest, a_newer_page_is_dropped_when_the_end_moved_while_it_was_on_its_way) {
  serve_messages(30);
  state([](ChatState& s) {
    Timeline kept;
    kept.messages.emplace(10, message(10));
    kept.newest_seq = 10;
    kept.has_more_after = true;
    s.timelines.hold(chat_a) = kept;
  });
  // The server answers only after a live message has joined the timeline's end.
  server.route_pattern(
      "GET", "v1/conversations/*/messages", [this](const fake::CapturedRequest& request) {
        // Only the message is added and newest_seq stays 10, so the moved end has to be noticed
        // from the messages themselves.
        state([](ChatState& s) { s.timelines.hold(chat_a).messages.emplace(12, message(12)); });
        return history.messages(request);
      });

  ASSERT_TRUE(run(chat_load_newer_page(*client, chat_a)).ok());
  // Messages 11 and 13 to 30 are not taken from the late page.
  EXPECT_EQ(seqs_of(timeline()), (std::vector<std::int64_t>{10, 12}));
  // The flag stays true, so a later load can still fetch what was dropped.
  EXPECT_TRUE(timeline().has_more_after);
  EXPECT_TRUE(sink->take().empty());
}

TEST_F(TimelinePagesTest,
       an_older_page_is_dropped_when_the_window_was_replaced_while_it_was_on_its_way) {
  serve_messages(200);
  state([](ChatState& s) {
    Timeline kept;
    for (std::int64_t seq : {100, 101, 102}) kept.messages.emplace(seq, message(seq));
    kept.newest_seq = 102;
    kept.has_more_before = true;
    kept.has_more_after = true;
    s.timelines.hold(chat_a) = kept;
  });
  // The replacement window is built beforehand and captured by copy, so the route can put it in
  // place whenever the request arrives.
  Timeline newest;
  for (std::int64_t seq : {199, 200}) newest.messages.emplace(seq, message(seq));
  newest.newest_seq = 200;
  newest.has_more_before = true;
  // The server answers only after the window has moved to the newest messages, as a load of the
  // newest page after reconnecting leaves it.
  server.route_pattern("GET", "v1/conversations/*/messages",
                       [this, newest](const fake::CapturedRequest& request) {
                         // Runs when the request has been sent and its cursor is fixed, but before
                         // the answer is made. The page that comes back belongs to a window that
                         // is gone.
                         state([&](ChatState& s) { s.timelines.hold(chat_a) = newest; });
                         return history.messages(request);
                       });

  ASSERT_TRUE(run(chat_load_older_page(*client, chat_a)).ok());
  // The cursor comes from the window as it was at the start, whose first message was 100.
  EXPECT_EQ(history_queries(), std::vector<std::string>{"limit=50&before_seq=100"});
  // Joining the page would put messages up to 99 right before 199 and make the chat look complete,
  // although 100 to 198 were never loaded.
  EXPECT_EQ(seqs_of(timeline()), (std::vector<std::int64_t>{199, 200}))
      << "no page from before 100 joins a window that starts at 199";
  EXPECT_TRUE(timeline().has_more_before);
  EXPECT_TRUE(sink->take().empty());
}

TEST_F(TimelinePagesTest, older_or_newer_without_messages_loads_the_newest_page) {
  serve_messages(3);
  for (bool older : {true, false}) {
    state([](ChatState& s) {
      Timeline empty;
      // Both flags say there is more, so neither call may stop early as it does at an end. With no
      // message held there is no seq to page from.
      empty.has_more_before = true;
      empty.has_more_after = true;
      s.timelines.hold(chat_a) = empty;
    });
    auto loaded = older ? run(chat_load_older_page(*client, chat_a))
                        : run(chat_load_newer_page(*client, chat_a));
    ASSERT_TRUE(loaded.ok());
    EXPECT_EQ(seqs_of(timeline()), (std::vector<std::int64_t>{1, 2, 3}));
    const auto shown = events_of<events::Messages>(sink->take());
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0].reset);
  }
  // Neither query has a cursor, so both calls really asked for the newest page.
  EXPECT_EQ(history_queries(), (std::vector<std::string>{"limit=50", "limit=50"}));
}

TEST_F(TimelinePagesTest, failures_leave_the_timeline_and_show_nothing) {
  serve_messages(3);
  ASSERT_TRUE(run(chat_load_page(*client, chat_a)).ok());
  // Takes the event of the successful load, so that the later checks for an empty sink speak of
  // the failures only.
  sink->take();

  chats.fail_next(page_path(), fake::FakeResponse::problem(500, "server.error"));
  auto failed = run(chat_load_page(*client, chat_a));
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(core::err_code(failed.error()), "server.error");
  // The status is 200 but items is a number, so the body cannot be read as a page. That must count
  // as a failure, not as an empty page that would clear the timeline.
  chats.fail_next(page_path(), fake::FakeResponse::json(200, R"({"items":7})"));
  EXPECT_FALSE(run(chat_load_page(*client, chat_a)).ok());
  EXPECT_EQ(seqs_of(timeline()), (std::vector<std::int64_t>{1, 2, 3}));
  EXPECT_TRUE(sink->take().empty());

  // Revokes the token in use. The next load still reaches the server and brings back its code for
  // the revoked session.
  auth.revoke_token(auth.issued_tokens().back(), "auth.session_revoked");
  auto revoked = run(chat_load_page(*client, chat_a));
  ASSERT_FALSE(revoked.ok());
  EXPECT_EQ(core::err_code(revoked.error()), "auth.session_revoked");
  // Forgets the requests recorded so far, so the empty list below proves that the second load
  // failed in the client before anything was sent.
  server.clear();
  auto signed_out = run(chat_load_page(*client, chat_a));
  ASSERT_FALSE(signed_out.ok());
  EXPECT_EQ(core::err_code(signed_out.error()), "client.wrong_state");
  EXPECT_TRUE(history_queries().empty()) << "no token, no request";
  // Losing the session does not clear the messages that were already loaded either.
  EXPECT_EQ(seqs_of(timeline()), (std::vector<std::int64_t>{1, 2, 3}));
  EXPECT_TRUE(sink->take().empty());
}

}  // namespace
}  // namespace zelto::chat

/*
 * Runs the chat view's operations through a signed-in client against a fake server: opening and
 * closing a chat, paging, jumping, pins, details and shared attachments. A test seeds the server
 * or the client's ChatState, runs an operation to its end, and checks its answer along with the
 * events in sink, the state left behind or the requests the server saw. Taking from sink and
 * clearing server drop what has gathered so far, so where those calls stand decides which steps a
 * later check covers. Two derived fixtures add chats to load and a scripted shared-items route.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/chat/list/details_load.hpp"
#include "core/chat/timeline/chat_close.hpp"
#include "core/chat/timeline/chat_open.hpp"
#include "core/chat/timeline/pinned_messages_list.hpp"
#include "core/chat/timeline/shared_items.hpp"
#include "core/chat/timeline/timeline_jump.hpp"
#include "core/chat/timeline/timeline_pages.hpp"
#include "tests/chat/timeline/timeline_fixture.hpp"
#include "tests/fake_server/sync_routes.hpp"
#include "tests/support/log_capture.hpp"

namespace zelto::chat {
namespace {

using namespace timeline_testing;

std::vector<std::int64_t> range(std::int64_t from, std::int64_t to) {
  std::vector<std::int64_t> seqs;
  for (std::int64_t seq = from; seq <= to; ++seq) seqs.push_back(seq);
  return seqs;
}

class ChatViewTest : public TimelineTest {
 protected:
  void SetUp() override {
    TimelineTest::SetUp();
    fake::install_sync_routes(server, sync);
    sign_in();
  }

  std::string messages_path() const { return "v1/conversations/" + chat_text + "/messages"; }
  std::string details_path(const std::string& id = chat_text) const {
    return "v1/conversations/" + id;
  }

  std::size_t requests(const std::string& path) const {
    return server.requests_to("GET", path).size();
  }

  fake::SyncModel sync{chats};
};

TEST_F(ChatViewTest, opening_a_chat_with_nothing_kept_loads_everything_in_order) {
  serve_messages(120);
  // Message 3 lies outside the newest page, 71..120, so seeing it in the pins event shows that
  // pins do not depend on the loaded window.
  sync.pin(chat_text, message_id(3).to_string());

  ASSERT_TRUE(run(chat_open(*client, chat_a)).ok());

  EXPECT_EQ(state([](ChatState& s) { return s.timelines.open_chat(); }), chat_a);
  const auto events = sink->take();
  EXPECT_EQ(kinds_of(events), (std::vector<std::string>{"pending", "messages", "details", "pins"}));
  EXPECT_TRUE(std::get<events::Pending>(events[0]).items.empty());
  const auto& page = std::get<events::Messages>(events[1]);
  EXPECT_TRUE(page.reset);
  EXPECT_EQ(seqs_of(page.messages), range(71, 120));
  EXPECT_EQ(seqs_of(std::get<events::Pins>(events[3]).items), std::vector<std::int64_t>{3});

  chat_close(*client);
  EXPECT_EQ(state([](ChatState& s) { return s.timelines.open_chat(); }), std::nullopt);
  EXPECT_TRUE(sink->take().empty());
}

TEST_F(ChatViewTest, opening_shows_the_kept_copy_and_reloads_it_only_when_stale) {
  serve_messages(60);
  struct Case {
    const char* name;
    bool stale;
    // The kept copy comes first as messages and details; what follows is from the server. A stale
    // timeline adds a second messages event, while details and pins are loaded in both cases.
    std::vector<std::string> kinds;
    std::size_t page_requests;
  };
  const Case cases[] = {
      {"trusted", false, {"pending", "messages", "details", "details", "pins"}, 0},
      {"stale", true, {"pending", "messages", "details", "messages", "details", "pins"}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server.clear();
    state([&](ChatState& s) {
      Timeline kept;
      // A window of 5 alone cannot be the newest page of 60 messages, so finding it in events[1]
      // proves the kept copy was shown before any reload.
      kept.messages.emplace(5, message(5));
      kept.has_more_before = true;
      s.timelines.hold(chat_a) = kept;
      s.list.details[chat_a] = core::Conversation{};
      s.list.details[chat_a].id = chat_a;
      if (c.stale) s.timelines.mark_stale(chat_a);
    });

    ASSERT_TRUE(run(chat_open(*client, chat_a)).ok());

    const auto events = sink->take();
    EXPECT_EQ(kinds_of(events), c.kinds);
    const auto& shown = std::get<events::Messages>(events[1]);
    EXPECT_EQ(seqs_of(shown.messages), std::vector<std::int64_t>{5});
    EXPECT_TRUE(shown.has_more_before);
    EXPECT_EQ(requests(messages_path()), c.page_requests);
    EXPECT_FALSE(state([](ChatState& s) { return s.timelines.stale().contains(chat_a); }));
  }
}

TEST_F(ChatViewTest, a_failed_reload_keeps_the_stale_mark_and_a_failed_pin_load_is_only_logged) {
  serve_messages(10);
  state([](ChatState& s) {
    s.timelines.hold(chat_a).messages.emplace(1, message(1));
    s.timelines.mark_stale(chat_a);
  });
  chats.fail_next(messages_path(), fake::FakeResponse::problem(503, "server.unavailable"));

  auto failed = run(chat_open(*client, chat_a));
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(core::err_code(failed.error()), "server.unavailable");
  EXPECT_TRUE(state([](ChatState& s) { return s.timelines.stale().contains(chat_a); }));
  EXPECT_EQ(state([](ChatState& s) { return s.timelines.open_chat(); }), chat_a);
  // The failed message load ends the opening before details are asked for, yet the chat stays open
  // and marked, so opening it again can retry.
  EXPECT_EQ(requests(details_path()), 0u);

  auto& log = core::testing_support::LogCapture::get();
  ASSERT_TRUE(log.installed());
  log.take();
  // Unlike the message load, a failing pin request does not fail the opening; the log is the only
  // place these checks see it.
  sync.fail_next("v1/conversations/" + chat_text + "/pins",
                 fake::FakeResponse::problem(503, "server.unavailable"));
  ASSERT_TRUE(run(chat_open(*client, chat_a)).ok());
  EXPECT_FALSE(state([](ChatState& s) { return s.timelines.stale().contains(chat_a); }));
  const std::string logged = log.take();
  EXPECT_NE(logged.find("could not load pinned messages"), std::string::npos) << logged;
  EXPECT_NE(logged.find("server.unavailable"), std::string::npos) << logged;
}

TEST_F(ChatViewTest, paging_both_ways_reaches_both_ends) {
  serve_messages(300);
  ASSERT_TRUE(run(chat_load_latest(*client, chat_a)).ok());
  EXPECT_EQ(seqs_of(timeline()), range(251, 300));

  // Older pages until the start; then nothing more is asked in either direction.
  while (timeline().has_more_before) {
    ASSERT_TRUE(run(chat_load_older_page(*client, chat_a)).ok());
  }
  EXPECT_EQ(seqs_of(timeline()), range(1, 300));
  // The window now holds 1..300 with both ends reached, so none of the next three calls has
  // anything to ask. Clearing first keeps the requests of the paging loop out of the count.
  server.clear();
  ASSERT_TRUE(run(chat_load_older_page(*client, chat_a)).ok());
  ASSERT_TRUE(run(chat_load_newer_page(*client, chat_a)).ok());
  ASSERT_TRUE(run(chat_load_latest(*client, chat_a)).ok());
  EXPECT_EQ(requests(messages_path()), 0u);

  // A jump far back replaces the window; newer pages then walk forward to the newest message.
  ASSERT_TRUE(run(chat_load_page(*client, chat_a)).ok());
  sink->take();
  // Loading the page above cut the window back to the newest messages; with 1..300 still held, 10
  // would be there already and no page would be loaded. The page around 10 cannot reach far back,
  // so it comes out as 1..50.
  auto jumped = run(chat_jump_to(*client, chat_a, 10));
  ASSERT_TRUE(jumped.ok());
  EXPECT_TRUE(*jumped);
  EXPECT_EQ(seqs_of(timeline()), range(1, 50));
  EXPECT_TRUE(timeline().has_more_after);
  EXPECT_TRUE(std::get<events::Messages>(sink->take().back()).reset);
  while (timeline().has_more_after) {
    ASSERT_TRUE(run(chat_load_newer_page(*client, chat_a)).ok());
  }
  EXPECT_EQ(seqs_of(timeline()), range(1, 300));
  EXPECT_EQ(timeline().newest_seq, 300);

  // From an old window back to the latest.
  ASSERT_TRUE(run(chat_load_page(*client, chat_a)).ok());
  ASSERT_TRUE(run(chat_jump_to(*client, chat_a, 10)).ok());
  // The old window 1..50 has to go: joined with 251..300 it would hide a gap of 200 messages.
  ASSERT_TRUE(run(chat_load_latest(*client, chat_a)).ok());
  EXPECT_EQ(seqs_of(timeline()), range(251, 300));
  EXPECT_FALSE(timeline().has_more_after);
}

// Up to 150 below the first held message the jump walks back by pages of 50. For 350 it asks
// before 500, 450 and 400, and the last page brings 350..399. At 349, one further, a single page
// around the target is asked for instead. Going up there is no walk: with more after, 700 is
// jumped to at once, and with nothing after, no request is made.
TEST_F(ChatViewTest, jump_decides_by_distance_from_the_window) {
  serve_messages(1000);
  struct Case {
    const char* name;
    std::int64_t target;
    bool has_more_before;
    bool has_more_after;
    // A target below a window with no history before it cannot be reached, so 100 answers false;
    // 900, above a window at the newest end, answers true though it is not held.
    bool answer;
    std::vector<std::string> queries;
  };
  // The window holds 500..549.
  const Case cases[] = {
      {"inside, not held", 520, true, true, true, {}},
      {"above a window at the newest", 900, true, false, true, {}},
      {"below with no history before", 100, false, true, false, {}},
      {"150 below pages back",
       350,
       true,
       true,
       true,
       {"limit=50&before_seq=500", "limit=50&before_seq=450", "limit=50&before_seq=400"}},
      {"151 below jumps", 349, true, true, true, {"limit=50&around_seq=349"}},
      {"above with more after jumps", 700, true, true, true, {"limit=50&around_seq=700"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server.clear();
    state([&](ChatState& s) {
      Timeline window;
      for (std::int64_t seq = 500; seq < 550; ++seq) window.messages.emplace(seq, message(seq));
      window.has_more_before = c.has_more_before;
      window.has_more_after = c.has_more_after;
      s.timelines.hold(chat_a) = window;
    });
    auto answer = run(chat_jump_to(*client, chat_a, c.target));
    ASSERT_TRUE(answer.ok());
    EXPECT_EQ(*answer, c.answer);
    EXPECT_EQ(history_queries(), c.queries);
  }
}

TEST_F(ChatViewTest, a_jump_to_a_missing_seq_answers_false_but_shows_the_page) {
  serve_messages(300, {40});
  // The answer speaks of seq 40 itself, which the server does not have; the page around it still
  // takes its place in the timeline, with 41 in it.
  auto answer = run(chat_jump_to(*client, chat_a, 40));
  ASSERT_TRUE(answer.ok());
  EXPECT_FALSE(*answer);
  EXPECT_TRUE(timeline().messages.contains(41));
  EXPECT_EQ(kinds_of(sink->take()), std::vector<std::string>{"messages"});
}

TEST_F(ChatViewTest, a_jump_to_the_newest_end_keeps_messages_that_arrived_meanwhile) {
  serve_messages(40);
  state([](ChatState& s) {
    Timeline window;
    window.messages.emplace(200, message(200));  // not in the server's page around the target
    window.newest_seq = 200;
    // Without this flag the jump would answer false at once, as for a window with no history
    // before it, and never reach the server.
    window.has_more_before = true;
    s.timelines.hold(chat_a) = window;
  });
  // Target 30 is 170 below 200, past the 150 limit, so one page around it is fetched. That page,
  // 1..40, reaches the server's newest message, and 200 lies above it, so it is taken as newly
  // arrived and stays.
  auto answer = run(chat_jump_to(*client, chat_a, 30));
  ASSERT_TRUE(answer.ok());
  EXPECT_TRUE(*answer);
  auto expected = range(1, 40);
  expected.push_back(200);
  EXPECT_EQ(seqs_of(timeline()), expected);
  EXPECT_EQ(timeline().newest_seq, 200);
  EXPECT_EQ(history_queries(), std::vector<std::string>{"limit=50&around_seq=30"});
}

TEST_F(ChatViewTest, pins_are_answered_and_a_failure_keeps_the_earlier_list) {
  serve_messages(5);
  // 900 seconds is 15 minutes, which is where the 00:15:00 in editable_until below comes from.
  state([](ChatState& s) { s.edit_window_seconds = 900; });
  fake::ChatMessage own;
  own.id = message_id(6).to_string();
  own.seq = 6;
  own.sender_id = alice_id;
  chats.put_message(chat_text, own);

  auto none = run(chat_pins(*client, chat_a));
  ASSERT_TRUE(none.ok());
  EXPECT_TRUE(none->empty());

  sync.pin(chat_text, message_id(6).to_string());
  sync.pin(chat_text, message_id(2).to_string());
  auto pinned = run(chat_pins(*client, chat_a));
  ASSERT_TRUE(pinned.ok());
  EXPECT_EQ(seqs_of(*pinned), (std::vector<std::int64_t>{6, 2}));
  EXPECT_EQ(pinned->front().editable_until, "2025-01-01T00:15:00Z");
  sink->take();

  sync.fail_next("v1/conversations/" + chat_text + "/pins",
                 fake::FakeResponse::problem(503, "server.unavailable"));
  auto failed = run(chat_pins(*client, chat_a));
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(core::err_code(failed.error()), "server.unavailable");
  EXPECT_TRUE(sink->take().empty());
  EXPECT_EQ(seqs_of(state([](ChatState& s) { return s.history.pins.at(chat_a); })),
            (std::vector<std::int64_t>{6, 2}));
}

class ChatDetailsLoadTest : public ChatViewTest {
 protected:
  std::vector<Uuid> add_chats(int n) {
    std::vector<Uuid> ids;
    for (int i = 1; i <= n; ++i) {
      fake::ChatConversation chat;
      chat.id = id_text("d0000000", i);
      chat.created_by = alice_id;
      chat.members = {{alice_id, "owner", 0, true}};
      chats.add_conversation(chat);
      ids.push_back(uuid(chat.id));
    }
    return ids;
  }

  // Takes everything from sink and keeps just the details events, in the order they came. A second
  // call sees only what was announced after the first.
  std::vector<Uuid> fetched() {
    std::vector<Uuid> ids;
    for (const auto& event : events_of<events::Details>(sink->take())) {
      ids.push_back(event.conversation.id);
    }
    return ids;
  }
};

TEST_F(ChatDetailsLoadTest, loads_the_first_twenty_missing_chats_once) {
  const auto ids = add_chats(25);
  // ids[0] is asked for twice and ids[1] gets its details beforehand, so the repeat and the known
  // chat must both be skipped without using up a place among the twenty.
  std::vector<Uuid> asked = {ids[0], ids[1], ids[0]};
  asked.insert(asked.end(), ids.begin() + 2, ids.end());
  state([&](ChatState& s) { s.list.details[ids[1]].id = ids[1]; });

  ASSERT_TRUE(run(chat_load_details(*client, asked)).ok());
  std::vector<Uuid> expected = {ids[0]};
  // ids[2] to ids[20] are 19 chats, which with ids[0] make 20; ids[21] to ids[24] are left out.
  expected.insert(expected.end(), ids.begin() + 2, ids.begin() + 21);
  EXPECT_EQ(fetched(), expected);

  server.clear();
  ASSERT_TRUE(run(chat_load_details(*client, {ids[0], ids[1]})).ok());
  ASSERT_TRUE(run(chat_load_details(*client, {})).ok());
  EXPECT_TRUE(server.requests().empty());
}

TEST_F(ChatDetailsLoadTest, stops_at_the_first_failure) {
  const auto ids = add_chats(5);
  chats.fail_next(details_path(ids[2].to_string()),
                  fake::FakeResponse::problem(503, "server.unavailable"));
  auto failed = run(chat_load_details(*client, ids));
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(core::err_code(failed.error()), "server.unavailable");
  EXPECT_EQ(fetched(), (std::vector<Uuid>{ids[0], ids[1]}));
  // Chats are loaded one after another, so a failure at ids[2] leaves the two before it announced
  // and ids[3] never asked for.
  EXPECT_TRUE(server.requests_to("GET", details_path(ids[3].to_string())).empty());
}

class ChatSharedTest : public ChatViewTest {
 protected:
  void SetUp() override {
    ChatViewTest::SetUp();
    // The handler reads answer when a request comes in, so a test can set it after SetUp has run.
    server.route_pattern("GET", "v1/conversations/*/shared", [this](const fake::CapturedRequest&) {
      return fake::FakeResponse::json(200, answer);
    });
  }

  std::string attachment(long long n, const std::string& filename) const {
    return R"({"id":")" + id_text("a0000000", n) + R"(","kind":"file","filename":")" + filename +
           R"(","size_bytes":1,"status":"ready","created_at":"2025-01-01T00:00:00Z"})";
  }
  // A deleted message only gains deleted_at here; its attachment stays in the JSON, which is what
  // lets the test see it recorded.
  std::string shared_message(std::int64_t seq, std::optional<std::string> body,
                             const std::string& attachment_json, bool deleted = false) {
    fake::ChatMessage m;
    m.id = message_id(seq).to_string();
    m.seq = seq;
    m.sender_id = bob_id;
    m.client_msg_id = client_id(seq).to_string();
    m.body = std::move(body);
    if (deleted) m.deleted_at = "2025-01-02T00:00:00Z";
    m.extra_json["attachments"] = "[" + attachment_json + "]";
    std::string text;
    chats.read([&](const auto&, const auto&) { text = chats.message_json(chat_text, m); });
    return text;
  }

  std::string answer = R"({"items":[],"has_more":false})";
};

TEST_F(ChatSharedTest, sends_the_kind_and_cursor_in_order) {
  struct Case {
    SharedKind kind;
    std::optional<std::int64_t> before;
    std::string query;
  };
  const Case cases[] = {
      {SharedKind::media, std::nullopt, "type=media&limit=60"},
      {SharedKind::voice, 1200, "type=voice&limit=60&before_seq=1200"},
  };
  for (const Case& c : cases) {
    server.clear();
    ASSERT_TRUE(run(chat_shared(*client, chat_a, c.kind, c.before)).ok());
    const auto sent = server.requests_to("GET", "v1/conversations/" + chat_text + "/shared");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].query, c.query);
  }
}

TEST_F(ChatSharedTest, leaves_out_deleted_and_sticker_messages_but_records_their_attachments) {
  // All three attachments have kind file; the sticker one is told apart by this file name and its
  // message having no body.
  const std::string sticker = "sticker." + id_text("b0000000", 1) + ".webp";
  answer = R"({"items":[)" + shared_message(30, "a file", attachment(1, "report.pdf")) + "," +
           shared_message(20, "gone", attachment(2, "old.pdf"), true) + "," +
           shared_message(10, std::nullopt, attachment(3, sticker)) + R"(],"has_more":true})";

  auto page = run(chat_shared(*client, chat_a, SharedKind::files, std::nullopt));
  ASSERT_TRUE(page.ok());
  EXPECT_EQ(seqs_of(page->items), std::vector<std::int64_t>{30});
  EXPECT_TRUE(page->has_more);
  for (long long n = 1; n <= 3; ++n) {
    EXPECT_EQ(state([&](ChatState& s) {
                return s.history.attachment_chats.at(uuid(id_text("a0000000", n)));
              }),
              chat_a);
  }
}

TEST_F(ChatSharedTest, an_unreadable_answer_records_nothing) {
  // The item itself is good and only has_more is missing, so nothing may be recorded until the
  // whole answer has been read.
  answer = R"({"items":[)" + shared_message(30, "a file", attachment(1, "report.pdf")) + "]}";
  auto page = run(chat_shared(*client, chat_a, SharedKind::files, std::nullopt));
  ASSERT_FALSE(page.ok());
  EXPECT_EQ(core::err_code(page.error()), "client.protocol");
  EXPECT_TRUE(state([](ChatState& s) { return s.history.attachment_chats.empty(); }));
}

}  // namespace
}  // namespace zelto::chat

// The refresh of kept histories against the fake server's chat model: which chats are asked
// again and in what order, how a page joins what arrived meanwhile, what is dropped, and how a
// failed page or a chat opened meanwhile ends up.

#include "core/chat/realtime/kept_history_refresh.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "tests/chat/background/background_fixture.hpp"
#include "tests/support/log_capture.hpp"

namespace zelto::chat {
namespace {

using namespace background_testing;

// Has the leading slash, as the captured requests do; fail_next is given the same path without it.
std::string history_path(const core::Uuid& chat) {
  return "/v1/conversations/" + chat.to_string() + "/messages";
}

TEST(KeptHistoriesNewestFirst, orders_kept_rows_by_latest_activity_and_leaves_out_the_others) {
  struct Case {
    std::string name;
    // The position gives the chat: entry 0 is chat 1, entry 1 is chat 2.
    std::vector<std::optional<std::string>> last_message_at;  // rows of chats 1, 2, ...
    std::vector<int> expected;                                // chat numbers
  };
  // The times are compared as text, not as moments. In the third case "." sorts before "Z", so
  // "10:00:00Z" beats "10:00:00.5Z" and chat 2 comes first, although its moment is half a second
  // earlier.
  const std::vector<Case> cases = {
      {"newest first",
       {"2026-01-01T10:00:00Z", "2026-01-03T10:00:00Z", "2026-01-02T10:00:00Z"},
       {2, 3, 1}},
      {"a row without activity comes last", {std::nullopt, "2020-01-01T00:00:00Z"}, {2, 1}},
      {"text order, byte by byte", {"2026-01-01T10:00:00.5Z", "2026-01-01T10:00:00Z"}, {2, 1}},
      {"the longer text wins over its prefix",
       {"2026-01-01T10:00:00", "2026-01-01T10:00:00Z"},
       {2, 1}},
  };
  for (const Case& c : cases) {
    ChatState state;
    for (std::size_t i = 0; i < c.last_message_at.size(); ++i) {
      const core::Uuid id = chat_id(static_cast<int>(i) + 1);
      state.list.conversations[id] = row(id, c.last_message_at[i]);
      state.timelines.mark_stale(id);
    }
    std::vector<core::Uuid> expected;
    for (int n : c.expected) expected.push_back(chat_id(n));
    EXPECT_EQ(kept_histories_newest_first(state), expected) << c.name;
  }

  // A chat needs both a row and a stale mark to be listed: chat 2 has only the row, chat 3 only
  // the mark.
  ChatState state;
  state.list.conversations[chat_id(1)] = row(chat_id(1), "2026-01-01T00:00:00Z");
  state.list.conversations[chat_id(2)] = row(chat_id(2), "2026-01-02T00:00:00Z");  // not kept
  state.timelines.mark_stale(chat_id(1));
  state.timelines.mark_stale(chat_id(3));  // no row
  EXPECT_EQ(kept_histories_newest_first(state), std::vector<core::Uuid>{chat_id(1)});
}

// Tests set up a chat on both sides with keep_chat, run the refresh once, then look at four
// things: the requests made, the timelines held, the Messages events sent and the stale marks
// left.
class KeptHistoryRefresh : public BackgroundFixture {
 protected:
  void SetUp() override {
    BackgroundFixture::SetUp();
    sign_in();
    // Forgets the requests of signing in, so that asked() starts with the refresh's own.
    server.clear();
  }

  // A chat on the server holding messages 1..`newest` by bob, and kept here with a stale
  // timeline of messages 1..`kept`.
  void keep_chat(int n, std::optional<std::string> last_message_at, std::int64_t newest,
                 std::int64_t kept) {
    fake::ChatConversation chat;
    chat.id = chat_id(n).to_string();
    chat.created_by = alice_id;
    chat.members = {{alice_id, "owner", 0, true}, {bob_id, "member", 0, false}};
    for (std::int64_t seq = 1; seq <= newest; ++seq) {
      fake::ChatMessage m;
      // The same id as the kept copy of that seq, so both sides mean one message; only the body
      // tells which copy a timeline ends up with.
      m.id = message(chat_id(n), seq).id.to_string();
      m.seq = seq;
      m.sender_id = bob_id;
      m.body = "from the server " + std::to_string(seq);
      chat.messages.push_back(std::move(m));
    }
    chats.add_conversation(std::move(chat));
    state([&](ChatState& s) {
      s.list.conversations[chat_id(n)] = row(chat_id(n), std::move(last_message_at));
      Timeline timeline;
      for (std::int64_t seq = 1; seq <= kept; ++seq) {
        timeline.messages[seq] = message(chat_id(n), seq);
      }
      // Starts at the kept count, so a test that later finds another number knows that the refresh
      // replaced it.
      timeline.newest_seq = kept;
      s.timelines.hold(chat_id(n)) = std::move(timeline);
      s.timelines.mark_stale(chat_id(n));
    });
  }

  // Runs `during` on the server thread while the page of `chat` is being answered.
  void while_answering(const core::Uuid& chat, std::function<void()> during) {
    // The route catches every chat's history, so the id matched by "*" is compared first and the
    // other chats are answered as usual. `during` runs before the page is built, when the client
    // has already sent its request but has no answer.
    server.route_pattern("GET", "v1/conversations/*/messages",
                         [this, chat, during](const fake::CapturedRequest& request) {
                           if (request.segments.at(0) == chat.to_string()) during();
                           return chats.messages(request);
                         });
  }

  // Every request counts, not only those for histories, so comparing the whole list also shows
  // that nothing else was asked.
  std::vector<std::string> asked() const {
    std::vector<std::string> paths;
    for (const auto& request : server.requests()) paths.push_back(request.path);
    return paths;
  }

  // Copies the timeline inside state(), so that it can be read afterwards without touching the
  // live one; nullopt means that the chat's history is no longer held.
  std::optional<Timeline> timeline(const core::Uuid& chat) {
    return state([&](const ChatState& s) -> std::optional<Timeline> {
      const Timeline* timeline = s.timelines.find(chat);
      if (timeline == nullptr) return std::nullopt;
      return *timeline;
    });
  }
};

TEST_F(KeptHistoryRefresh, the_thirty_latest_kept_chats_are_asked_again_and_the_rest_dropped) {
  char stamp[32];
  for (int n = 1; n <= 45; ++n) {
    // The chat number becomes a two-digit minute, so text order equals number order: chat 45 is
    // the latest and chat 1 the oldest.
    std::snprintf(stamp, sizeof stamp, "2026-01-01T10:%02d:00Z", n);
    keep_chat(n, std::string(stamp), 3, 2);
  }
  // Being open must save a chat from the drop even though it is too old to be refreshed.
  state([](ChatState& s) { s.timelines.open(chat_id(4)); });  // among the 15 oldest

  run(chat_refresh_kept_histories(client));

  std::vector<std::string> expected;
  // Runs from 45 down to 16, which is 30 chats and leaves chats 1 to 15 over.
  for (int n = 45; n > 15; --n) expected.push_back(history_path(chat_id(n)));
  EXPECT_EQ(asked(), expected) << "newest first, 30 chats";
  for (const auto& request : server.requests()) EXPECT_EQ(request.query_value("limit"), "50");

  const auto messages = events_of<events::Messages>(sink->take());
  // One event for each refreshed chat. Each carries three messages: the two kept ones, replaced by
  // the server's, and the third that was not held before.
  ASSERT_EQ(messages.size(), 30u);
  for (const events::Messages& event : messages) {
    EXPECT_TRUE(event.reset);
    EXPECT_FALSE(event.has_more_after);
    ASSERT_EQ(event.messages.size(), 3u);
    EXPECT_EQ(event.messages[2].body, "from the server 3");
  }
  for (int n = 1; n <= 15; ++n) {
    EXPECT_EQ(timeline(chat_id(n)).has_value(), n == 4) << "chat " << n;
  }
  EXPECT_EQ(timeline(chat_id(30))->messages.size(), 3u);
  // Refreshed chats lose their mark and dropped ones leave none behind, so a later run would find
  // only chat 4.
  EXPECT_EQ(state([](const ChatState& s) { return s.timelines.stale(); }), UuidSet{chat_id(4)})
      << "only the open chat stays marked";
}

TEST_F(KeptHistoryRefresh, messages_that_arrive_meanwhile_stay_and_own_messages_become_editable) {
  keep_chat(1, "2026-01-01T10:00:00Z", 3, 2);
  // Gives the server a fourth message, by alice, next to bob's three, so the page mixes own and
  // foreign messages.
  chats.put_message(chat_id(1).to_string(), [] {
    fake::ChatMessage own;
    own.id = "0e000000-0000-4000-8000-000000000004";
    own.seq = 4;
    own.sender_id = alice_id;
    own.body = "mine";
    own.created_at = "2026-12-01T10:00:00Z";
    return own;
  }());
  // Both are needed to work out editable_until: the id tells which messages are one's own, and 900
  // seconds after 10:00:00 gives 10:15:00.
  state([](ChatState& s) {
    s.me_id = uuid(alice_id);
    s.edit_window_seconds = 900;
  });
  while_answering(chat_id(1), [&] {
    // The live channel delivers while the page is on its way.
    state([](ChatState& s) {
      // Two changes with opposite fates: seq 2 is in the page, so the page's body wins over this
      // one; seq 9 is not in it and must survive the merge.
      auto& kept = s.timelines.hold(chat_id(1)).messages;
      kept[2].body = "an old copy";
      kept[9] = message(chat_id(1), 9, bob_id);
    });
  });

  run(chat_refresh_kept_histories(client));

  const auto held = timeline(chat_id(1));
  ASSERT_TRUE(held);
  std::vector<std::int64_t> seqs;
  for (const auto& [seq, m] : held->messages) seqs.push_back(seq);
  EXPECT_EQ(seqs, (std::vector<std::int64_t>{1, 2, 3, 4, 9}));
  EXPECT_EQ(held->messages.at(2).body, "from the server 2") << "the page replaces older copies";
  EXPECT_EQ(held->messages.at(4).editable_until, "2026-12-01T10:15:00Z");
  EXPECT_EQ(held->messages.at(3).editable_until, std::nullopt) << "bob's";
  // Follows the server's page, whose last message is 4, and not the 9 that is also in the
  // timeline.
  EXPECT_EQ(held->newest_seq, 4);
  EXPECT_FALSE(held->has_more_before);

  const auto messages = events_of<events::Messages>(sink->take());
  ASSERT_EQ(messages.size(), 1u);
  // The event carries the merged timeline, not the page alone: the page's four messages plus
  // number 9. As it resets the page's view, leaving out 9 would make that message vanish from the
  // screen.
  ASSERT_EQ(messages[0].messages.size(), 5u);
  EXPECT_EQ(messages[0].messages.back().seq, 9);
}

TEST_F(KeptHistoryRefresh, an_empty_page_empties_the_timeline_and_takes_the_servers_newest_seq) {
  keep_chat(1, "2026-01-01T10:00:00Z", 0, 2);
  // Done while chat 1 is the only conversation, so all[0] is sure to be that chat; chat 2 is added
  // afterwards and keeps its floor untouched.
  chats.change([](std::vector<fake::ChatConversation>& all, std::vector<fake::ChatUser>&) {
    all[0].last_seq_floor = 7;
  });
  keep_chat(2, "2026-01-01T09:00:00Z", 0, 1);

  run(chat_refresh_kept_histories(client));

  EXPECT_TRUE(timeline(chat_id(1))->messages.empty());
  EXPECT_EQ(timeline(chat_id(1))->newest_seq, 7);
  // Chat 2 was kept with newest_seq 1 and the server has no message, so the number goes down to 0:
  // the server's value is taken as it is, not the higher of the two.
  EXPECT_EQ(timeline(chat_id(2))->newest_seq, 0);
  const auto messages = events_of<events::Messages>(sink->take());
  ASSERT_EQ(messages.size(), 2u);
  // The first event belongs to chat 1, whose activity at 10:00 puts it ahead of chat 2 at 09:00.
  // An emptied history is still announced, or the page would go on showing the old messages.
  EXPECT_TRUE(messages[0].messages.empty());
  EXPECT_TRUE(messages[0].reset);
}

TEST_F(KeptHistoryRefresh, a_failed_page_ends_the_run_with_one_line_and_keeps_what_is_left) {
  auto& log = core::testing_support::LogCapture::get();
  keep_chat(1, "2026-01-01T12:00:00Z", 3, 2);
  keep_chat(2, "2026-01-01T11:00:00Z", 3, 2);
  keep_chat(3, "2026-01-01T10:00:00Z", 3, 2);
  // Only chat 2, the middle one in order of activity, fails, so the run has one chat done before
  // the failure and one not yet begun.
  chats.fail_next(history_path(chat_id(2)).substr(1),
                  fake::FakeResponse::problem(500, "server.error"));
  // Throws away lines logged before the run, so that the search below cannot match an earlier one.
  log.take();

  run(chat_refresh_kept_histories(client));

  EXPECT_EQ(asked(),
            (std::vector<std::string>{history_path(chat_id(1)), history_path(chat_id(2))}));
  EXPECT_EQ(timeline(chat_id(1))->messages.size(), 3u) << "merged before the failure";
  EXPECT_EQ(timeline(chat_id(3))->messages.size(), 2u) << "still loaded, still stale";
  // The failed chat keeps its mark like the one never asked, so both are still listed by
  // kept_histories_newest_first for another run.
  EXPECT_EQ(state([](const ChatState& s) { return s.timelines.stale(); }),
            (UuidSet{chat_id(2), chat_id(3)}));
  if (log.installed()) {
    const std::string lines = log.take();
    EXPECT_NE(lines.find("INFO chat: stopped refreshing kept histories code=server.error"),
              std::string::npos)
        << lines;
  }
}

TEST_F(KeptHistoryRefresh, a_chat_opened_while_its_page_was_on_its_way_keeps_what_opening_loaded) {
  keep_chat(1, "2026-01-01T12:00:00Z", 3, 2);
  while_answering(chat_id(1), [&] {
    // Stands in for opening the chat: it takes the stale mark away while the request is under way.
    // Erasing message 1 leaves a trace, since the timeline then holds one message, whereas merging
    // the page would bring it to three.
    state([](ChatState& s) {
      s.timelines.open(chat_id(1));
      s.timelines.take_stale(chat_id(1));
      s.timelines.hold(chat_id(1)).messages.erase(1);
    });
  });

  run(chat_refresh_kept_histories(client));

  EXPECT_EQ(timeline(chat_id(1))->messages.size(), 1u) << "the refresh's page was dropped";
  // No event either: one with the dropped page would overwrite what the opened chat shows.
  EXPECT_TRUE(events_of<events::Messages>(sink->take()).empty());
}

}  // namespace
}  // namespace zelto::chat

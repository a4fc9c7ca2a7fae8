/*
 * Exercises the in-memory store of chat timelines by itself, with no client or server: a test puts
 * in a window of messages, calls the store, then compares the window left behind with the event it
 * got back. Paging takes two steps, plan_page naming the edge to ask from and join taking that
 * edge back with the fetched page, and the tests change the store between the two. The rest covers
 * flags on events, revisions of copies, and stale marks beside the open chat.
 */
#include "core/chat/client/timelines.hpp"

#include <gtest/gtest.h>

#include "tests/chat/timeline/timeline_fixture.hpp"

namespace zelto::chat {
namespace {

using namespace timeline_testing;

const char* name_of(PageDirection direction) {
  return direction == PageDirection::older ? "older" : "newer";
}

// The sequence numbers must come in ascending order, because newest_seq is read from the last one:
// {10, 11, 12} gives 12. An empty list gives 0 and a window that holds nothing.
Timeline window_of(std::vector<std::int64_t> seqs, bool more_before, bool more_after) {
  Timeline timeline;
  for (std::int64_t seq : seqs) timeline.messages.emplace(seq, message(seq));
  timeline.newest_seq = seqs.empty() ? 0 : seqs.back();
  timeline.has_more_before = more_before;
  timeline.has_more_after = more_after;
  return timeline;
}

// One flag serves both directions: a page says only whether more follows beyond it, and join
// decides which end of the window that belongs to.
core::MessagePage page_of(std::vector<std::int64_t> seqs, bool has_more) {
  core::MessagePage page;
  for (std::int64_t seq : seqs) page.items.push_back(message(seq));
  page.has_more = has_more;
  return page;
}

// Both halves of the one join: a page goes only onto the end it was asked from, and while it
// was on its way that end may have moved.
TEST(TimelinesTest, a_page_joins_only_at_the_end_it_was_asked_from) {
  struct Case {
    const char* what;
    // What happened to the window of 10..12 while the page was on its way.
    std::function<void(Timelines&)> meanwhile;
    bool joins;
  };
  const std::vector<Case> cases = {
      {"nothing", [](Timelines&) {}, true},
      {"the window was replaced by another with more on both sides",
       [](Timelines& t) {
         (void)t.replace(chat_a, window_of({50, 51}, true, true));
       },
       false},
      {"a message joined at either end",
       [](Timelines& t) {
         // Adding 9 and 13 moves both ends, so the same case works for an older page asked from 10
         // and a newer one asked from 12.
         t.hold(chat_a).messages.emplace(9, message(9));
         t.hold(chat_a).messages.emplace(13, message(13));
       },
       false},
      {"that end was reached meanwhile",
       [](Timelines& t) {
         // The edge messages 10 and 12 stay in place here and only the flags change, so a join
         // that compared the edge alone would let the page in.
         t.hold(chat_a).has_more_before = false;
         t.hold(chat_a).has_more_after = false;
       },
       false},
      {"the timeline emptied", [](Timelines& t) { t.hold(chat_a).messages.clear(); }, false},
      {"the chat was forgotten", [](Timelines& t) { t.forget(chat_a); }, false},
  };
  for (const PageDirection direction : {PageDirection::older, PageDirection::newer}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(name_of(direction)) + ", " + c.what);
      const bool older = direction == PageDirection::older;
      Timelines timelines;
      (void)timelines.replace(chat_a, window_of({10, 11, 12}, true, true));
      const PagePlan plan = timelines.plan_page(chat_a, direction);
      ASSERT_EQ(plan.next, PagePlan::Next::from_edge);
      ASSERT_EQ(plan.edge, older ? 10 : 12);

      c.meanwhile(timelines);
      const Timeline* before = timelines.find(chat_a);
      // Copied because before points at the store's own timeline; after a join that changed it,
      // comparing through the pointer would compare the window with itself.
      const std::optional<Timeline> was = before ? std::optional(*before) : std::nullopt;
      // Both pages say nothing follows, so a good join must turn one flag from true to false and
      // leave the other end's flag true.
      const auto page = older ? page_of({8, 9}, false) : page_of({13, 14}, false);
      const auto joined = timelines.join(chat_a, direction, plan.edge, page);

      ASSERT_EQ(joined.has_value(), c.joins);
      const Timeline* after = timelines.find(chat_a);
      if (!c.joins) {
        // For the forgotten chat this demands that a late page does not bring its timeline back.
        ASSERT_EQ(after != nullptr, was.has_value());
        if (was) {
          EXPECT_EQ(seqs_of(*after), seqs_of(*was)) << "nothing changes";
          EXPECT_EQ(after->has_more_before, was->has_more_before);
          EXPECT_EQ(after->has_more_after, was->has_more_after);
          EXPECT_EQ(after->newest_seq, was->newest_seq);
        }
        continue;
      }
      const auto expected = older ? std::vector<std::int64_t>{8, 9, 10, 11, 12}
                                  : std::vector<std::int64_t>{10, 11, 12, 13, 14};
      EXPECT_EQ(seqs_of(*after), expected);
      EXPECT_EQ(after->has_more_before, !older) << "the page's end took its flag";
      EXPECT_EQ(after->has_more_after, older);
      EXPECT_EQ(after->newest_seq, older ? 12 : 14) << "only a newer page moves the newest";
      EXPECT_EQ(joined->conversation_id, chat_a);
      EXPECT_FALSE(joined->reset);
      // The event carries the page alone, 8 and 9 rather than 8..12, and with reset false it adds
      // to what is shown.
      EXPECT_EQ(seqs_of(joined->messages), seqs_of(page.items));
      EXPECT_EQ(joined->has_more_before, after->has_more_before);
      EXPECT_EQ(joined->has_more_after, after->has_more_after);
    }
  }
}

// Without an edge message there is nothing to page from, so an empty window with more on both
// sides falls back to the newest page in either direction. With no timeline at all, only the older
// direction asks for anything.
TEST(TimelinesTest, a_page_plan_starts_from_the_end_it_goes_toward) {
  struct Case {
    const char* what;
    std::optional<Timeline> held;
    PagePlan older;
    PagePlan newer;
  };
  using Next = PagePlan::Next;
  const std::vector<Case> cases = {
      {"no timeline", std::nullopt, {Next::newest}, {Next::nothing}},
      {"both ends reached", window_of({4, 5}, false, false), {Next::nothing}, {Next::nothing}},
      {"more on both sides",
       window_of({4, 5}, true, true),
       {Next::from_edge, 4},
       {Next::from_edge, 5}},
      {"empty with more on both sides", window_of({}, true, true), {Next::newest}, {Next::newest}},
      {"empty at both ends", window_of({}, false, false), {Next::nothing}, {Next::nothing}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Timelines timelines;
    if (c.held) (void)timelines.replace(chat_a, *c.held);
    const PagePlan older = timelines.plan_page(chat_a, PageDirection::older);
    const PagePlan newer = timelines.plan_page(chat_a, PageDirection::newer);
    EXPECT_EQ(older.next, c.older.next);
    EXPECT_EQ(newer.next, c.newer.next);
    if (c.older.next == Next::from_edge) {
      EXPECT_EQ(older.edge, c.older.edge);
    }
    if (c.newer.next == Next::from_edge) {
      EXPECT_EQ(newer.edge, c.newer.edge);
    }
  }
}

TEST(TimelinesTest, every_event_of_a_timeline_carries_its_flags) {
  Timelines timelines;
  const events::Messages replaced = timelines.replace(chat_a, window_of({1, 2}, true, false));
  EXPECT_TRUE(replaced.reset);
  EXPECT_EQ(seqs_of(replaced.messages), (std::vector<std::int64_t>{1, 2}));
  EXPECT_TRUE(replaced.has_more_before);
  EXPECT_FALSE(replaced.has_more_after);
  EXPECT_EQ(timelines.shown(chat_a), replaced);
  EXPECT_EQ(timelines.shown(uuid(id_text("c0000000", 9))), std::nullopt);

  // The flag is flipped after the replace to show that changed reads the flags from the timeline
  // it is handed, while its messages are just the ones passed in: 2, not 1 and 2.
  timelines.hold(chat_a).has_more_after = true;
  const auto changed = Timelines::changed(chat_a, *timelines.find(chat_a), {message(2)});
  EXPECT_FALSE(changed.reset);
  EXPECT_EQ(seqs_of(changed.messages), std::vector<std::int64_t>{2});
  EXPECT_TRUE(changed.has_more_before);
  EXPECT_TRUE(changed.has_more_after);
}

// A new message may be added; a changed copy only replaces one held. Neither undoes a higher
// revision, and an equal one replaces.
TEST(TimelinesTest, new_and_changed_copies_follow_the_revisions) {
  struct Case {
    const char* what;
    std::int64_t seq;
    std::int64_t rev;
    bool put_shows;
    bool update_shows;
  };
  const Case cases[] = {
      {"not held", 3, 0, true, false},
      {"held with a lower revision", 2, 2, true, true},
      {"held with the same revision", 2, 1, true, true},
      {"held with a higher revision", 2, 0, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const bool put : {true, false}) {
      Timelines timelines;
      Timeline window = window_of({1}, false, false);
      // Seq 2 at revision 1 is the baseline for the table: revisions 2, 1 and 0 are then higher,
      // equal and lower. Seq 3 is not held.
      window.messages.emplace(2, message(2, bob, 1));
      (void)timelines.replace(chat_a, window);
      core::Message copy = message(c.seq, bob, c.rev);
      copy.body = "new copy";

      const auto shown = put ? timelines.put(copy) : timelines.update(copy);

      ASSERT_EQ(shown.has_value(), put ? c.put_shows : c.update_shows) << (put ? "put" : "update");
      const Timeline& after = *timelines.find(chat_a);
      const auto held = after.messages.find(c.seq);
      // Ties the answer to the store: an event comes back exactly when the new copy is the one
      // held, so neither a silent change nor an empty announcement passes.
      EXPECT_EQ(held != after.messages.end() && held->second.body == "new copy", shown.has_value());
      if (shown) {
        EXPECT_EQ(shown->messages, std::vector<core::Message>{copy});
      }
    }
  }
  Timelines none;
  EXPECT_FALSE(none.put(message(1))) << "no timeline, nothing to join";
  EXPECT_TRUE(none.empty());
}

TEST(TimelinesTest, the_open_chats_timeline_stays_when_stale_ones_go) {
  const Uuid other = uuid(id_text("c0000000", 2));
  Timelines timelines;
  (void)timelines.replace(chat_a, window_of({1}, false, false));
  (void)timelines.replace(other, window_of({1}, false, false));
  timelines.open(chat_a);

  timelines.mark_all_stale();
  EXPECT_EQ(timelines.stale(), UuidSet{other}) << "the open chat's timeline is current";

  // Marking one chat by name reaches the open chat too, unlike mark_all_stale. drop_stale then
  // removes only the other chat's timeline, leaving chat_a both held and marked.
  timelines.mark_stale(chat_a);
  timelines.drop_stale();
  EXPECT_TRUE(timelines.contains(chat_a));
  EXPECT_FALSE(timelines.contains(other));
  EXPECT_EQ(timelines.stale(), UuidSet{chat_a}) << "the open chat keeps its mark";
  EXPECT_TRUE(timelines.take_stale(chat_a));
  EXPECT_FALSE(timelines.take_stale(chat_a));

  timelines.keep_stale(other, window_of({5}, true, false));
  EXPECT_EQ(timelines.stale(), UuidSet{other});
  timelines.forget(chat_a);
  timelines.forget(other);
  EXPECT_TRUE(timelines.empty());
  EXPECT_TRUE(timelines.stale().empty());
  EXPECT_EQ(timelines.open_chat(), std::nullopt) << "forgetting the open chat closes it";
}

}  // namespace
}  // namespace zelto::chat

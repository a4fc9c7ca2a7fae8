// What of the chat state goes into the local copy, and how a copy comes back into the state:
// the row order, the 30 kept chats, the newest 60 messages of a history, no drafts, no stretch
// of older history, and restored histories marked stale.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "core/chat/local_copy/local_copy_build.hpp"
#include "core/chat/local_copy/local_copy_restore.hpp"
#include "tests/chat/localcopy/local_copy_fixture.hpp"

namespace zelto::chat {
namespace {

using namespace localcopy_testing;
using namespace std::chrono_literals;

// The n-th chat id, and a time that orders like n (a larger n is more recent).
std::string chat_id(int n) {
  // Zero padding to twelve digits makes the ids sort like their numbers; 36 characters and the NUL
  // fill the buffer.
  char text[37];
  std::snprintf(text, sizeof text, "c0000000-0000-4000-8000-%012d", n);
  return text;
}
std::string time_of(int n) {
  // n counts seconds after 10:00:00, so 75 gives 10:01:15. The padding makes text order equal time
  // order; n must stay below 3600 for the minutes to be valid.
  char text[32];
  std::snprintf(text, sizeof text, "2026-12-01T10:%02d:%02dZ", n / 60, n % 60);
  return text;
}

// The id has to be alice_id, because the restore test expects that id as the state's me_id
// afterwards.
core::Me alice() {
  core::Me me;
  me.id = uuid(alice_id);
  me.username = "alice";
  return me;
}

// Given in whole seconds since the epoch, so that the copy's checked_at can be compared with the
// same plain number.
const core::Clock::system_time noon = core::Clock::system_time{} + 1'797'000'000s;

// Keeps the order of the rows, so a test can compare the order alone and leave the other fields
// out.
std::vector<core::Uuid> ids_of(const std::vector<core::ConversationSummary>& rows) {
  std::vector<core::Uuid> ids;
  for (const auto& r : rows) ids.push_back(r.id);
  return ids;
}

TEST(SnapshotBuild, rows_are_latest_first_and_rows_without_a_time_come_last) {
  // Times are compared as text. Row 4 has the later day; rows 1 and 3 share their first 19
  // characters, and the closing Z makes 3 the greater; row 2 has no time. That gives 4, 3, 1, 2.
  ChatState state;
  for (const auto& [id, at] : std::vector<std::pair<int, std::optional<std::string>>>{
           {1, "2026-12-01T10:00:00"},
           {2, std::nullopt},
           {3, "2026-12-01T10:00:00Z"},  // longer text after an equal prefix: later
           {4, "2026-12-02T09:00:00Z"},
       }) {
    state.list.conversations[uuid(chat_id(id))] = row(chat_id(id), at);
  }
  const core::Snapshot copy = chat_snapshot_from_state(state, alice(), noon);
  EXPECT_EQ(ids_of(copy.conversations),
            (std::vector<core::Uuid>{uuid(chat_id(4)), uuid(chat_id(3)), uuid(chat_id(1)),
                                     uuid(chat_id(2))}));
}

TEST(SnapshotBuild, only_the_thirty_latest_chats_keep_details_and_history_but_every_row_stays) {
  ChatState state;
  // Thirty-one chats are one more than the copy keeps in full. Chat 1 has the earliest time, so it
  // must lose its details and history while its row stays last in the list.
  for (int n = 1; n <= 31; ++n) {
    const core::Uuid id = uuid(chat_id(n));
    state.list.conversations[id] = row(chat_id(n), time_of(n));
    core::Conversation details;
    details.id = id;
    state.list.details[id] = details;
    state.timelines.hold(id) = timeline_of(id, 1, 2);
  }
  const core::Snapshot copy = chat_snapshot_from_state(state, alice(), noon);
  // The sizes are asserted first because front() and back() on an empty vector are undefined.
  ASSERT_EQ(copy.conversations.size(), 31u);
  ASSERT_EQ(copy.details.size(), 30u);
  ASSERT_EQ(copy.timelines.size(), 30u);
  const core::Uuid oldest = uuid(chat_id(1));
  EXPECT_EQ(copy.conversations.back().id, oldest);
  EXPECT_TRUE(std::none_of(copy.details.begin(), copy.details.end(),
                           [&](const core::Conversation& d) { return d.id == oldest; }));
  EXPECT_TRUE(
      std::none_of(copy.timelines.begin(), copy.timelines.end(),
                   [&](const core::CachedTimeline& t) { return t.conversation_id == oldest; }));
  // Kept order: details and timelines follow the rows.
  EXPECT_EQ(copy.details.front().id, uuid(chat_id(31)));
  EXPECT_EQ(copy.timelines.front().conversation_id, uuid(chat_id(31)));
}

TEST(SnapshotBuild, a_chat_without_a_time_is_kept_only_when_fewer_than_thirty_have_one) {
  // With 29 timed chats, the one without a time takes the thirtieth place; with 30 it comes 31st
  // and falls out.
  for (const auto& [timed, kept] : std::vector<std::pair<int, bool>>{{29, true}, {30, false}}) {
    ChatState state;
    for (int n = 1; n <= timed; ++n)
      state.list.conversations[uuid(chat_id(n))] = row(chat_id(n), time_of(n));
    const core::Uuid untimed = uuid(chat_id(99));
    state.list.conversations[untimed] = row(chat_id(99), std::nullopt);
    // Only the untimed chat is given a history, so the number of copied timelines, 1 or 0, tells
    // directly whether that chat was kept.
    state.timelines.hold(untimed) = timeline_of(untimed, 1, 1);
    const core::Snapshot copy = chat_snapshot_from_state(state, alice(), noon);
    EXPECT_EQ(copy.timelines.size(), kept ? 1u : 0u) << timed << " chats with a time";
  }
}

TEST(SnapshotBuild, a_history_keeps_its_newest_sixty_messages_and_never_an_older_stretch) {
  struct Case {
    const char* name;
    Timeline timeline;
    // Both ends are included, so a range holds last - first + 1 messages. The pair {0, -1} thus
    // means a history that is copied but empty, which differs from none.
    std::optional<std::pair<std::int64_t, std::int64_t>> kept_seqs;  // none: not kept
    bool more_before;
  };
  const core::Uuid id = uuid(chat_id(1));
  // With 61 messages seq 1 is dropped, and that alone makes has_more_before true; 60 fit whole and
  // leave it false. A history with newer messages still missing after it is not copied, since its
  // last message is not the chat's newest.
  const Case cases[] = {
      {"61 messages", timeline_of(id, 1, 61), std::pair{2, 61}, true},
      {"60 messages", timeline_of(id, 1, 60), std::pair{1, 60}, false},
      {"older history on the server", timeline_of(id, 5, 9, true), std::pair{5, 9}, true},
      {"after a jump to older history", timeline_of(id, 1, 9, false, true), std::nullopt, false},
      {"nothing loaded", Timeline{}, std::pair{0, -1}, false},
  };
  for (const Case& c : cases) {
    ChatState state;
    state.list.conversations[id] = row(chat_id(1), time_of(1));
    state.timelines.hold(id) = c.timeline;
    const core::Snapshot copy = chat_snapshot_from_state(state, alice(), noon);
    // Leaving out the history must not take the chat out of the list, so its row is still counted.
    if (!c.kept_seqs) {
      EXPECT_TRUE(copy.timelines.empty()) << c.name;
      EXPECT_EQ(copy.conversations.size(), 1u) << c.name;
      continue;
    }
    ASSERT_EQ(copy.timelines.size(), 1u) << c.name;
    const auto& messages = copy.timelines[0].messages;
    const auto [first, last] = *c.kept_seqs;
    // For {2, 61} this asks for 60 messages and for {0, -1} for none; the empty case then skips
    // front() and back().
    ASSERT_EQ(messages.size(), static_cast<std::size_t>(last - first + 1)) << c.name;
    if (!messages.empty()) {
      EXPECT_EQ(messages.front().seq, first) << c.name;
      EXPECT_EQ(messages.back().seq, last) << c.name;
    }
    EXPECT_EQ(copy.timelines[0].has_more_before, c.more_before) << c.name;
  }
}

TEST(SnapshotBuild, rows_lose_their_draft_and_the_record_carries_its_fixed_values) {
  ChatState state;
  core::ConversationSummary with_draft = row(chat_id(1), time_of(1));
  // The draft sits in the state's own row, so the checks below can tell a draft removed from the
  // copy from one removed from the state.
  with_draft.draft = core::Draft{};
  with_draft.draft->text = "half a thought";
  state.list.conversations[with_draft.id] = with_draft;
  // A new state has read receipts on, so only the value off shows that the setting was really
  // copied.
  state.read_receipts = false;

  // The extra 999 ms must be cut off, not rounded: checked_at stays 1'797'000'000 and does not
  // become 1'797'000'001.
  const core::Snapshot copy = chat_snapshot_from_state(state, alice(), noon + 999ms);
  ASSERT_EQ(copy.conversations.size(), 1u);
  EXPECT_FALSE(copy.conversations[0].draft.has_value());
  EXPECT_TRUE(state.list.conversations.at(with_draft.id).draft.has_value()) << "the state keeps it";
  EXPECT_EQ(copy.version, 2u);
  EXPECT_EQ(copy.me, alice());
  EXPECT_EQ(copy.checked_at, 1'797'000'000);
  // Seven days in seconds: 7 × 86'400.
  EXPECT_EQ(copy.max_offline_secs, 604'800u);
  EXPECT_FALSE(copy.read_receipts);

  // A clock before 1970 would give a negative count; the copy holds 0 in place of -5.
  const auto before_1970 = core::Clock::system_time{} - 5s;
  EXPECT_EQ(chat_snapshot_from_state(state, alice(), before_1970).checked_at, 0);
}

TEST(SnapshotRestore, fills_an_empty_state_and_marks_restored_histories_stale) {
  ChatState original;
  const core::Uuid a = uuid(chat_id(1));
  const core::Uuid b = uuid(chat_id(2));
  original.list.conversations[a] = row(chat_id(1), time_of(1));
  original.list.conversations[b] = row(chat_id(2), time_of(2));
  core::Conversation details;
  details.id = a;
  original.list.details[a] = details;
  // Five messages, seq 3 to 7, with older ones left on the server. Chat b gets no history, so only
  // a may appear in the stale set.
  original.timelines.hold(a) = timeline_of(a, 3, 7, true);
  original.read_receipts = false;
  const core::Snapshot copy = chat_snapshot_from_state(original, alice(), noon);

  ChatState restored;
  // True means the copy was taken over, which needs a state whose list is still empty.
  EXPECT_TRUE(chat_restore_snapshot(restored, copy));
  EXPECT_EQ(restored.me_id, uuid(alice_id));
  EXPECT_EQ(restored.list.conversations, original.list.conversations);
  EXPECT_EQ(restored.list.details.at(a), details);
  ASSERT_TRUE(restored.timelines.contains(a));
  const Timeline& t = *restored.timelines.find(a);
  EXPECT_EQ(t.messages.size(), 5u);
  EXPECT_EQ(t.newest_seq, 0) << "not known until the server is asked";
  EXPECT_TRUE(t.has_more_before);
  EXPECT_FALSE(t.has_more_after);
  EXPECT_EQ(restored.timelines.stale(), (UuidSet{a}));
  EXPECT_FALSE(restored.read_receipts);
  // Built with the same time, since checked_at is part of the comparison. Equality shows that
  // nothing the copy holds is lost or reordered on the way through the state.
  EXPECT_EQ(chat_snapshot_from_state(restored, alice(), noon), copy) << "the copy round-trips";
}

TEST(SnapshotRestore, a_later_entry_of_one_id_or_one_seq_replaces_the_earlier) {
  const core::Uuid a = uuid(chat_id(1));
  core::Snapshot copy;
  copy.me = alice();
  core::ConversationSummary first = row(chat_id(1), time_of(1));
  core::ConversationSummary second = row(chat_id(1), time_of(2));
  second.unread_count = 3;
  // Both rows have one id; the later entry in the list wins, here the one with three unread
  // messages.
  copy.conversations = {first, second};
  core::Conversation untitled;
  untitled.id = a;
  core::Conversation titled = untitled;
  titled.title = "Team";
  copy.details = {untitled, titled};
  core::CachedTimeline kept;
  kept.conversation_id = a;
  kept.messages = {message(a, 4), message(a, 5)};
  // The edited message keeps seq 4 and is appended after seq 5. Restored messages are keyed by
  // seq, so three entries become two, and the later one replaces the first in its place.
  core::Message edited = kept.messages.front();
  edited.body = "edited";
  kept.messages.push_back(edited);
  copy.timelines = {kept};

  ChatState state;
  ASSERT_TRUE(chat_restore_snapshot(state, copy));
  EXPECT_EQ(state.list.conversations.at(a), second);
  EXPECT_EQ(state.list.details.at(a), titled);
  const Timeline& t = *state.timelines.find(a);
  ASSERT_EQ(t.messages.size(), 2u);
  EXPECT_EQ(t.messages.at(4).body, "edited");
}

TEST(SnapshotRestore, a_list_already_there_keeps_the_copy_out_entirely) {
  const core::Uuid a = uuid(chat_id(1));
  const core::Uuid b = uuid(chat_id(2));
  ChatState old_state;
  old_state.list.conversations[a] = row(chat_id(1), time_of(1));
  old_state.list.conversations[b] = row(chat_id(2), time_of(2));
  old_state.timelines.hold(a) = timeline_of(a, 1, 3);
  old_state.timelines.hold(b) = timeline_of(b, 1, 3);
  // Differs from a new state's value, so a copy that leaked in would show in the last check of
  // this test.
  old_state.read_receipts = false;
  const core::Snapshot copy = chat_snapshot_from_state(old_state, alice(), noon);

  // The server's list came first, with one chat only and no histories.
  ChatState state;
  // Newer than the copy's row for the same chat and with its own unread count, so any merge would
  // be visible.
  core::ConversationSummary fresh = row(chat_id(1), time_of(50));
  fresh.unread_count = 4;
  state.list.conversations[a] = fresh;
  // The copy is refused as a whole. Chat b is not added, no history comes in or is marked stale,
  // and me_id and read_receipts keep their initial values, so the state never mixes the server's
  // list with older data.
  EXPECT_FALSE(chat_restore_snapshot(state, copy));
  EXPECT_EQ(state.list.conversations, (UuidMap<core::ConversationSummary>{{a, fresh}}));
  EXPECT_TRUE(state.timelines.empty());
  EXPECT_TRUE(state.timelines.stale().empty());
  EXPECT_FALSE(state.me_id.has_value());
  EXPECT_TRUE(state.read_receipts);
}

}  // namespace
}  // namespace zelto::chat

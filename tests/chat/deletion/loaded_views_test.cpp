// The locked sections of hiding and clearing on a chat state alone: the open thread, the row's
// read position and unread count, and the replacement of the row's last message.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/chat/deletion/cleared_apply.hpp"
#include "core/chat/deletion/hidden_apply.hpp"
#include "tests/chat/deletion/deletion_fixture.hpp"

namespace zelto::chat::testing {
namespace {

// Calls chat_hide_loaded() and chat_clear_loaded() directly on a ChatState value, with no client,
// server or store behind it. A call changes the state in place and returns what changed, so the
// tests check the return value, the state or both. with_row() builds a fresh state, and what a
// call applied stays in it for the next call.
const Uuid team = uuid(chat_id(1));

ChatState with_row(std::int64_t last_read_seq, std::int64_t last_seq, std::int64_t unread) {
  ChatState state;
  core::ConversationSummary& row = state.list.conversations[team];
  row.id = team;
  row.kind = core::ConversationKind::group;
  row.last_read_seq = last_read_seq;
  row.last_seq = last_seq;
  row.unread_count = unread;
  return state;
}

TEST(ClearedRow, the_read_position_only_rises_and_the_unread_count_follows) {
  struct Case {
    std::int64_t last_read, last_seq, unread, position;
    std::int64_t want_read, want_unread;
  };
  // The read position becomes the higher of the two. From 3 to 5 the unread count is 12 - 5 = 7;
  // at 15, past the last seq 12, it stops at 0 instead of going negative; a position of 5, below
  // the 9 already read, leaves 9 and 3 as they were.
  const Case cases[] = {
      {3, 12, 9, 5, 5, 7},
      {3, 12, 9, 15, 15, 0},
      {9, 12, 3, 5, 9, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position);
    ChatState state = with_row(c.last_read, c.last_seq, c.unread);
    const ClearedSection section = chat_clear_loaded(state, team, c.position);
    ASSERT_TRUE(section.row);
    EXPECT_EQ(section.row->last_read_seq, c.want_read);
    EXPECT_EQ(section.row->unread_count, c.want_unread);
    EXPECT_EQ(section.row->cleared_seq, c.position);
    // The same position again is not higher than the mark, so it no longer applies.
    EXPECT_FALSE(chat_clear_loaded(state, team, c.position).applies) << "applied once";
  }
}

TEST(OpenThread, hiding_or_clearing_its_root_closes_it_and_a_hidden_reply_leaves_it) {
  struct Case {
    const char* name;
    bool hide;                // else clear up to `position`
    std::vector<int> hidden;  // message numbers
    std::int64_t position = 0;
    bool stays_open;
    std::size_t replies_left;
  };
  // The root is message 5, with replies 6 and 7. The position itself counts as cleared, so 5
  // closes the thread while 4 leaves it open with both replies. `replies_left` is read only when
  // the thread stays open.
  const Case cases[] = {
      {"root hidden", true, {5}, 0, false, 0},
      {"a reply hidden", true, {7}, 0, true, 1},
      {"cleared past the root", false, {}, 5, false, 0},
      {"cleared below the root", false, {}, 4, true, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ChatState state = with_row(0, 8, 0);
    OpenThread thread;
    // The test puts these messages in no timeline, so the thread's own copies have to be matched.
    thread.root = loaded(team, message_id(5), 5);
    thread.replies[6] = loaded(team, message_id(6), 6);
    thread.replies[7] = loaded(team, message_id(7), 7);
    state.threads.open_thread = thread;
    if (c.hide) {
      std::vector<Uuid> ids;
      for (int n : c.hidden) ids.push_back(uuid(message_id(n)));
      (void)chat_hide_loaded(state, team, ids);
    } else {
      (void)chat_clear_loaded(state, team, c.position);
    }
    EXPECT_EQ(state.threads.open_thread.has_value(), c.stays_open);
    if (state.threads.open_thread) {
      EXPECT_EQ(state.threads.open_thread->replies.size(), c.replies_left);
    }
  }
}

TEST(LastMessage, the_newest_remaining_message_not_deleted_replaces_a_hidden_last_one) {
  ChatState state = with_row(0, 3, 0);
  for (int n = 1; n <= 3; ++n)
    state.timelines.hold(team).messages[n] = loaded(team, message_id(n), n);
  state.timelines.hold(team).messages[2].deleted_at = "2025-01-02T00:00:00Z";
  core::ConversationSummary& row = state.list.conversations[team];
  row.last_message = state.timelines.hold(team).messages[3];
  // This text equals no created_at, so a replaced time can be told from an untouched one.
  row.last_message_at = "kept";

  EXPECT_FALSE(chat_hide_loaded(state, team, {uuid(message_id(2))}).changed_row)
      << "not the last message: the row is left alone";
  const RemovedMessages removed = chat_hide_loaded(state, team, {uuid(message_id(3))});
  ASSERT_TRUE(removed.changed_row);
  EXPECT_EQ(removed.changed_row->last_message->seq, 1);
  EXPECT_EQ(removed.changed_row->last_message_at,
            state.timelines.hold(team).messages[1].created_at);

  // Nothing left to show: none, and the time stays.
  const RemovedMessages emptied = chat_hide_loaded(state, team, {uuid(message_id(1))});
  // The row still counts as changed when its last message goes without a successor. Its time stays
  // that of message 1, so the row is not left without one.
  ASSERT_TRUE(emptied.changed_row);
  EXPECT_FALSE(emptied.changed_row->last_message);
  EXPECT_EQ(emptied.changed_row->last_message_at, removed.changed_row->last_message_at);
}

}  // namespace
}  // namespace zelto::chat::testing

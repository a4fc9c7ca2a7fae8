// A page of one chat's stored history, and the mark that keeps a deleted message's tombstone.

#include <gtest/gtest.h>

#include <limits>

#include "tests/core/history/history_fill_fixture.hpp"

namespace zelto::core::history_testing {
namespace {

// Keeps the page's own order, so comparing the result with a list checks both which rows came back
// and how they were sorted.
std::vector<std::int64_t> seqs(const std::vector<StoredMessage>& page) {
  std::vector<std::int64_t> out;
  for (const StoredMessage& m : page) out.push_back(m.seq);
  return out;
}

class HistoryPageTest : public HistoryFillTest {
 protected:
  std::vector<std::int64_t> page(std::int64_t before, std::int64_t limit) {
    // A failed read records a failure and gives an empty list, so a test that expects an empty
    // page cannot pass on an error.
    auto read = store_page_messages(store, me, key, chat, before, limit);
    EXPECT_TRUE(read.ok()) << (read.ok() ? "" : read.error().text);
    return read.ok() ? seqs(*read) : std::vector<std::int64_t>{};
  }
};

TEST_F(HistoryPageTest, a_page_holds_the_rows_below_the_position_oldest_first) {
  for (int n = 1; n <= 5; ++n) put(n, bob, Content{}, n);
  // This row belongs to another chat, so it must appear in neither of the pages below.
  put(6, bob, Content{}, 2, 0, other_chat);
  // The position itself is left out and the limit keeps the rows nearest to it: below 5 lie 1 to
  // 4, and a limit of 3 drops row 1.
  EXPECT_EQ(page(5, 3), (std::vector<std::int64_t>{2, 3, 4}));
  EXPECT_EQ(page(std::numeric_limits<std::int64_t>::max(), 50),
            (std::vector<std::int64_t>{1, 2, 3, 4, 5}));
  EXPECT_EQ(page(1, 50), std::vector<std::int64_t>{});
}

TEST_F(HistoryPageTest, rows_deleted_for_everyone_stay_and_hidden_rows_leave) {
  for (int n = 1; n <= 3; ++n) put(n, bob, Content{}, n);
  ASSERT_TRUE(*store_mark_deleted(store, me, key, message_id(1)));
  exec("UPDATE e2e_message SET hidden = 1 WHERE seq = 2");
  auto read = store_page_messages(store, me, key, chat, 10, 10);
  ASSERT_TRUE(read.ok());
  ASSERT_EQ(seqs(*read), (std::vector<std::int64_t>{1, 3}));
  // Marking the message deleted keeps its row in the page but takes the body away, while the
  // hidden row 2 is gone altogether.
  EXPECT_TRUE((*read)[0].deleted);
  EXPECT_FALSE((*read)[0].body);
}

TEST_F(HistoryPageTest, a_row_that_does_not_read_fails_the_whole_page) {
  for (int n = 1; n <= 2; ++n) put(n, bob, Content{}, n);
  // Each statement spoils one column of row 1 and leaves row 2 readable, so a read that merely
  // skipped the bad row would succeed and fail this test.
  const char* faults[] = {
      "UPDATE e2e_message SET id = 'not a uuid' WHERE seq = 1",
      "UPDATE e2e_message SET body = 'text, not a blob' WHERE seq = 1",
      "UPDATE e2e_message SET created_at_ms = 'soon' WHERE seq = 1",
  };
  for (const char* fault : faults) {
    SCOPED_TRACE(fault);
    exec("SAVEPOINT fault");
    exec(fault);
    EXPECT_FALSE(store_page_messages(store, me, key, chat, 10, 10).ok());
    // ROLLBACK TO undoes the fault but leaves the savepoint open. RELEASE then closes it, so the
    // next round starts from intact rows with no savepoint left over.
    exec("ROLLBACK TO fault");
    exec("RELEASE fault");
  }
  EXPECT_EQ(page(10, 10), (std::vector<std::int64_t>{1, 2})) << "the statement is reused after";
}

TEST_F(HistoryPageTest, marking_deleted_changes_a_live_row_once) {
  put(1, bob, Content{}, 1);
  // No row has this id, so nothing changes and the answer is false, not an error.
  EXPECT_FALSE(*store_mark_deleted(store, me, key, message_id(9)));
  EXPECT_TRUE(*store_mark_deleted(files, owner, message_id(1)));
  // The second call finds the row already deleted and reports no change.
  EXPECT_FALSE(*store_mark_deleted(files, owner, message_id(1)));
  const auto tombstone = row(1);
  ASSERT_TRUE(tombstone);
  EXPECT_TRUE(tombstone->deleted);
  EXPECT_FALSE(tombstone->body);
}

}  // namespace
}  // namespace zelto::core::history_testing

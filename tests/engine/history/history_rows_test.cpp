// The rows of the stored history on a real "state.db": an insert refused by a stored id, a
// tombstone or a cleared position; a change refused by the seq guard or a deleted row; a
// deletion that keeps a tombstone; and the full-text index following the search key.

#include "core/store/history_rows.hpp"

#include <gtest/gtest.h>

#include <limits>

#include "core/store/stored_deletions.hpp"
#include "tests/engine/history/history_fixture.hpp"

namespace zelto::e2e::history_testing {
namespace {

using core::NewStoredMessage;

class HistoryRows : public HistoryTest {
 protected:
  // Each row starts at changed_seq 10, whatever its seq, so the tests of the guard can count from
  // there. The default search key is the text of the body.
  NewStoredMessage new_row(int n, std::int64_t seq, std::string search = "hello") {
    return NewStoredMessage{
        message(n),        chat, seq, bob_device, 1714550400123, bytes(R"({"text":"hello"})"),
        std::move(search), 10};
  }

  // A refusal is an ok result that holds false; an error fails the test here, so false in a test
  // means refused.
  bool insert(const NewStoredMessage& row) {
    auto inserted = core::store_insert_message(store, me, key, row);
    EXPECT_TRUE(inserted.ok());
    return inserted.ok() && *inserted;
  }

  // The search key is optional: nullopt leaves the stored one alone, while an empty string
  // replaces it.
  bool update(int n, std::int64_t changed_seq, std::optional<std::string> search) {
    const auto body = bytes(R"({"text":"changed"})");
    auto updated = core::store_update_message(store, me, key, message(n), changed_seq, body,
                                              std::move(search));
    EXPECT_TRUE(updated.ok());
    return updated.ok() && *updated;
  }

  bool mark_deleted(int n) {
    auto marked = core::store_mark_deleted(store, me, key, message(n));
    EXPECT_TRUE(marked.ok());
    return marked.ok() && *marked;
  }

  void clear_up_to(std::int64_t seq) {
    auto cleared = store.with_connection(me, key, [&](base::sqlite::Db& db) {
      return core::stored_apply_deletions(db, chat, core::ClearedUpTo{seq});
    });
    ASSERT_TRUE(cleared.ok());
  }
};

TEST_F(HistoryRows, a_row_reads_back_as_it_was_inserted) {
  ASSERT_TRUE(insert(new_row(1, 5)));
  const auto stored = row(message(1));
  ASSERT_TRUE(stored);
  // The last two values are the deleted flag and the changed_seq.
  EXPECT_EQ(*stored, (core::StoredMessage{message(1), chat, 5, bob_device, 1714550400123,
                                          bytes(R"({"text":"hello"})"), false, 10}));
  // These two columns are not part of StoredMessage, so they are read by SQL.
  EXPECT_EQ(column(message(1), "search_key"), "hello");
  EXPECT_EQ(column(message(1), "hidden"), "0");
  EXPECT_FALSE(row(message(2)));
}

TEST_F(HistoryRows, an_insert_is_refused_by_a_stored_id_a_tombstone_or_a_cleared_position) {
  ASSERT_TRUE(insert(new_row(1, 5)));
  // The same id with another seq, key and body: the id alone decides, and the first body stays.
  NewStoredMessage again = new_row(1, 6, "other");
  again.body = bytes(R"({"text":"other"})");
  EXPECT_FALSE(insert(again));
  EXPECT_EQ(row(message(1))->body, bytes(R"({"text":"hello"})"));

  // A message hidden before it arrived left a tombstone that keeps it out for good.
  auto hidden = store.with_connection(me, key, [&](base::sqlite::Db& db) {
    // Message 2 has no row at this point, so hiding it has to write one for the later insert to
    // run into.
    return core::stored_apply_deletions(db, chat, core::HiddenMessages{{message(2)}});
  });
  ASSERT_TRUE(hidden.ok());
  EXPECT_FALSE(insert(new_row(2, 7)));

  // The cleared position itself is included: 20 is refused and 21 goes in.
  clear_up_to(20);
  EXPECT_FALSE(insert(new_row(3, 20)));  // at the cleared position
  EXPECT_FALSE(insert(new_row(4, 0)));   // no position: below any cleared one
  EXPECT_TRUE(insert(new_row(5, 21)));
  // Clearing holds for one conversation, so a seq as low as 1 still goes into another chat.
  NewStoredMessage elsewhere = new_row(6, 1);
  elsewhere.conversation_id = other_chat;
  EXPECT_TRUE(insert(elsewhere));
}

TEST_F(HistoryRows, a_change_applies_only_past_the_rows_seq_and_never_to_a_deleted_row) {
  ASSERT_TRUE(insert(new_row(1, 5)));  // changed_seq 10
  // The number must be greater than the row's: 10 against 10 and 9 against 10 are refused, 11
  // lands and becomes the new bound.
  EXPECT_FALSE(update(1, 10, "changed"));
  EXPECT_FALSE(update(1, 9, "changed"));
  EXPECT_EQ(row(message(1))->body, bytes(R"({"text":"hello"})"));

  EXPECT_TRUE(update(1, 11, "changed"));
  EXPECT_EQ(row(message(1))->changed_seq, 11);
  EXPECT_EQ(row(message(1))->body, bytes(R"({"text":"changed"})"));
  // The old word must leave the index as the new one enters, or a search would find text that the
  // message no longer holds.
  EXPECT_EQ(search("changed"), std::vector<std::string>{message(1).to_string()});
  EXPECT_TRUE(search("hello").empty());

  // No search key keeps the stored one and its index entry; an empty one empties both.
  EXPECT_TRUE(update(1, 12, std::nullopt));
  EXPECT_EQ(column(message(1), "search_key"), "changed");
  EXPECT_EQ(search("changed").size(), 1u);
  EXPECT_TRUE(update(1, 13, ""));
  EXPECT_TRUE(search("changed").empty());

  EXPECT_FALSE(update(2, 100, "x"));  // no such row

  // With 100 the change is well past the guard, so it is the deletion that refuses it, and the
  // body must not come back.
  ASSERT_TRUE(mark_deleted(1));
  EXPECT_FALSE(update(1, 100, "back"));
  EXPECT_FALSE(row(message(1))->body);
}

TEST_F(HistoryRows, the_senders_own_copy_ignores_the_seq_and_keeps_it) {
  ASSERT_TRUE(insert(new_row(1, 5)));  // changed_seq 10
  const auto body = bytes(R"({"text":"mine"})");
  auto own = core::store_update_own_message(store, me, key, message(1), body, "mine");
  ASSERT_TRUE(own.ok());
  EXPECT_TRUE(*own);
  // Had the own copy raised this number, changes by others with lower numbers that arrive later
  // would be refused for good.
  EXPECT_EQ(row(message(1))->changed_seq, 10);
  EXPECT_EQ(row(message(1))->body, body);
  EXPECT_EQ(search("mine").size(), 1u);
  // Someone else's change numbered before the own one still lands.
  EXPECT_TRUE(update(1, 11, std::nullopt));

  // The own copy passes the seq guard but not a deletion.
  ASSERT_TRUE(mark_deleted(1));
  own = core::store_update_own_message(store, me, key, message(1), body, "mine");
  ASSERT_TRUE(own.ok());
  EXPECT_FALSE(*own);
}

TEST_F(HistoryRows, a_deletion_keeps_a_tombstone_once) {
  ASSERT_TRUE(insert(new_row(1, 5)));
  // There is no row 2 to mark, and a second mark on row 1 finds it deleted already; neither counts
  // as a change.
  EXPECT_FALSE(mark_deleted(2));
  EXPECT_TRUE(mark_deleted(1));
  EXPECT_FALSE(mark_deleted(1));
  const auto stored = row(message(1));
  ASSERT_TRUE(stored);
  EXPECT_TRUE(stored->deleted);
  EXPECT_FALSE(stored->body);
  // The row keeps its place and sender as a tombstone while the body, the search key and the index
  // entry go.
  EXPECT_EQ(stored->seq, 5);
  EXPECT_EQ(stored->sender, bob_device);
  EXPECT_EQ(column(message(1), "search_key"), "");
  // A deleted message is not a hidden one; the two marks are kept apart.
  EXPECT_EQ(column(message(1), "hidden"), "0");
  EXPECT_TRUE(search("hello").empty());
}

TEST_F(HistoryRows, a_row_that_does_not_read_is_an_error_not_a_missing_row) {
  ASSERT_TRUE(insert(new_row(1, 5)));
  ASSERT_TRUE(insert(new_row(2, 6)));
  // SQLite stores the text as text although bytes are expected here; the second row gets a
  // conversation id that is not a UUID. Both must come back as errors, since a nullopt would pass
  // for a message that was never stored.
  exec("UPDATE e2e_message SET body = 'text, not a blob' WHERE id = '" + message(1).to_string() +
       "'");
  exec("UPDATE e2e_message SET conversation_id = 'nope' WHERE id = '" + message(2).to_string() +
       "'");
  for (int n : {1, 2}) {
    auto read = core::store_get_message(store, me, key, message(n));
    EXPECT_FALSE(read.ok()) << n;
    // The error can be read only from a failed result.
    if (!read.ok()) {
      EXPECT_EQ(read.error().kind, core::LocalStoreError::Kind::sqlite);
    }
  }
}

}  // namespace
}  // namespace zelto::e2e::history_testing

// The local copy in a real database: what is written comes back after the store is reopened,
// and every copy that cannot be trusted is dropped (and, when it is out of date, said so).

#include "core/store/local_copy.hpp"

#include <gtest/gtest.h>

#include <array>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/store/account_paths.hpp"
#include "core/store/local_store.hpp"
#include "temp_folder.hpp"
#include "tests/support/log_capture.hpp"

namespace zelto::core {
namespace {

namespace fs = std::filesystem;
using localdb_testing::TempFolder;
using testing_support::LogCapture;

// Nearly every test's database is that of user_a. user_b is the other person: the wrong owner of a
// copy, the sender of a request, an account with no files.
const Uuid user_a = *Uuid::parse("0f8fad5b-d9cb-469f-a165-70867728950e");
const Uuid user_b = *Uuid::parse("7c9e6679-7425-40de-944b-e07fc1f90ae7");
const Uuid chat_id = *Uuid::parse("16fd2706-8baf-433b-82eb-8c7fada847da");
// Compared with the store's log output, so a change of the wording there has to be made here too.
constexpr std::string_view out_of_date = "local copy out of date; starting from the server";

// Keys made from different values differ in every byte, so key_of(2) is a wrong key for a database
// written with key_of(1).
std::array<std::uint8_t, 32> key_of(std::uint8_t value) {
  std::array<std::uint8_t, 32> key{};
  key.fill(value);
  return key;
}

// A small copy with something in each of its lists. The one chat appears as a summary, as details
// and as a timeline under the same id, and its last_seq, the member's last_read_seq and the
// message's seq agree on 7.
Snapshot sample_copy() {
  Snapshot copy;
  copy.me.id = user_a;
  copy.me.username = "alice";
  copy.me.display_name = "Alice";
  copy.me.email = "alice@example.com";
  ConversationSummary summary;
  summary.id = chat_id;
  summary.title = "Team";
  summary.unread_count = 3;
  copy.conversations.push_back(summary);
  Conversation chat;
  chat.id = chat_id;
  chat.kind = ConversationKind::group;
  chat.title = "Team";
  chat.created_by = user_a;
  chat.last_seq = 7;
  chat.created_at = "2026-12-01T10:00:00Z";
  Member member;
  member.user.id = user_a;
  member.role = MemberRole::owner;
  member.last_read_seq = 7;
  chat.members.push_back(member);
  chat.member_count = 1;
  copy.details.push_back(chat);
  Message message;
  message.id = user_b;
  message.conversation_id = chat_id;
  message.seq = 7;
  message.sender_id = user_a;
  message.body = "hello";
  message.created_at = "2026-12-01T10:00:00Z";
  copy.timelines.push_back(CachedTimeline{chat_id, {message}, true});
  copy.checked_at = 1'797'000'000;
  copy.max_offline_secs = 604'800;
  // False on purpose for the round trip: a copy without this setting loads as true, so a setting
  // lost in writing would show.
  copy.read_receipts = false;
  return copy;
}

// Gives each test a new folder with a store on it. The helpers reach user_a's database through the
// store's own connection, to plant rows that store_write_snapshot would not write and to count
// what a load left behind.
class LocalCopyTest : public ::testing::Test {
 protected:
  StoreResult<void> write(LocalStore& on, const Snapshot& copy, std::span<const std::uint8_t> key) {
    // The count noted at the request and the current one are the same here, so the write goes
    // ahead. The clean-up test calls store_write_snapshot itself to pass an older count.
    return store_write_snapshot(on, ClearCount{clear_mutex, clear_count}, clear_count, key, copy);
  }

  // Stores a row as it might have been left by another build or a damaged write.
  void put_row(std::int64_t version, const std::string& body, bool as_text = false) {
    auto stored = store.with_connection(
        user_a, key, [&](base::sqlite::Db& db) -> base::sqlite::SqlResult<void> {
          // The row always has id 1, so each call replaces the one before and a test can plant
          // rows one after another.
          auto statement =
              db.prepare("INSERT OR REPLACE INTO snapshot (id, version, body) VALUES (1, ?1, ?2)");
          if (!statement) return fail(std::move(statement).error());
          statement->bind(1, version);
          // The bytes are the same either way; only the type SQLite is given differs, which is
          // what the "body as text" case is about.
          if (as_text) {
            statement->bind_text(2, body);
          } else {
            statement->bind_blob(
                2, std::span(reinterpret_cast<const std::uint8_t*>(body.data()), body.size()));
          }
          auto done = statement->step();
          if (!done) return fail(std::move(done).error());
          return {};
        });
    ASSERT_TRUE(stored.ok()) << stored.error().text;
  }

  // The name is pasted after FROM, so a caller may add a condition, as in rows("meta WHERE key =
  // 'local_copy_head'"). A failed query gives -1, which no real count equals.
  std::int64_t rows(std::string_view table = "snapshot") {
    auto count = store.with_connection(
        user_a, key, [&](base::sqlite::Db& db) -> base::sqlite::SqlResult<std::int64_t> {
          auto statement = db.prepare("SELECT count(*) FROM " + std::string(table));
          if (!statement) return fail(std::move(statement).error());
          auto row = statement->step();
          if (!row) return fail(std::move(row).error());
          return statement->column_int(0);
        });
    EXPECT_TRUE(count.ok());
    return count ? *count : -1;
  }

  StoreResult<void> exec(const std::string& sql) {
    return store.with_connection(user_a, key, [&](base::sqlite::Db& db) { return db.exec(sql); });
  }

  TempFolder folder;
  // Declared after folder, whose path it needs; members are destroyed in reverse, so the store
  // goes before its folder does.
  LocalStore store{folder.path()};
  std::array<std::uint8_t, 32> key = key_of(1);
  std::mutex clear_mutex;
  std::uint64_t clear_count = 4;
};

TEST_F(LocalCopyTest, written_copy_comes_back_after_the_store_is_reopened) {
  ASSERT_TRUE(write(store, sample_copy(), key).ok());
  // The first store lets go of the database, so what the second one loads has to come from the
  // file.
  store.close_for_user(user_a);

  LocalStore reopened(folder.path());
  const std::optional<Snapshot> loaded = store_load_snapshot(reopened, user_a, key);
  ASSERT_TRUE(loaded.has_value());
  EXPECT_EQ(*loaded, sample_copy());

  // A second write replaces the one row.
  Snapshot newer = sample_copy();
  newer.checked_at += 60;
  ASSERT_TRUE(write(reopened, newer, key).ok());
  EXPECT_EQ(store_load_snapshot(reopened, user_a, key), newer);
}

// The copy is one large value read once a start and written now and then: its pages do not stay
// in the connection's cache, which the searches of the history need.
TEST_F(LocalCopyTest, reading_and_writing_a_large_copy_leave_its_pages_out_of_the_cache) {
  Snapshot large = sample_copy();
  // The low and high byte of i make each id different: 300 gives 44 and 1. With titles of over 200
  // characters, 2000 rows pass the 400,000 bytes checked below.
  for (int i = 0; i < 2000; ++i) {
    ConversationSummary row = large.conversations.front();
    Uuid::Bytes bytes{};
    bytes[0] = static_cast<std::uint8_t>(i);
    bytes[1] = static_cast<std::uint8_t>(i >> 8);
    row.id = Uuid::from_bytes(bytes);
    row.title = "Chat number " + std::to_string(i) + std::string(200, 'x');
    large.conversations.push_back(std::move(row));
  }
  const std::size_t copy_bytes = snapshot_write(large).size();
  ASSERT_GT(copy_bytes, 400'000u);
  auto cache_bytes = [&](LocalStore& on) {
    auto bytes = on.with_connection(
        user_a, key, [](base::sqlite::Db& db) -> base::sqlite::SqlResult<std::int64_t> {
          return db.cache_bytes();
        });
    EXPECT_TRUE(bytes.ok());
    // On failure this returns the full size of the copy, so the comparison with a tenth of it
    // fails as well; a 0 would have passed.
    return bytes ? static_cast<std::size_t>(*bytes) : copy_bytes;
  };

  ASSERT_TRUE(write(store, large, key).ok());
  EXPECT_LT(cache_bytes(store), copy_bytes / 10);
  store.close_for_user(user_a);

  // A new store has a new connection, so the second measurement shows what reading leaves in the
  // cache, apart from the write before.
  LocalStore reopened(folder.path());
  EXPECT_EQ(store_load_snapshot(reopened, user_a, key), large);
  EXPECT_LT(cache_bytes(reopened), copy_bytes / 10);
}

TEST_F(LocalCopyTest, write_after_an_account_clean_up_writes_nothing) {
  // The request noted 4 and the count is 5 by the time of the write. The mismatch is not an error:
  // the write reports ok and stores nothing, so an account just cleaned up does not get its copy
  // back.
  const std::uint64_t noted = clear_count;
  ++clear_count;  // a sign-out ran between the request and the write
  ASSERT_TRUE(
      store_write_snapshot(store, ClearCount{clear_mutex, clear_count}, noted, key, sample_copy())
          .ok());
  EXPECT_EQ(rows(), 0);
  EXPECT_FALSE(store_load_snapshot(store, user_a, key).has_value());
}

TEST_F(LocalCopyTest, rows_that_cannot_be_trusted_are_dropped) {
  LogCapture& capture = LogCapture::get();
  // Starts from what the writer really produces, so each case below is wrong in one respect only.
  const nlohmann::json good = nlohmann::json::parse(snapshot_write(sample_copy()));
  // Changes a fresh copy of the good body, so no case carries over into the next.
  auto changed = [&](auto&& change) {
    nlohmann::json body = good;
    change(body);
    return body.dump();
  };
  struct Case {
    std::string name;
    std::int64_t row_version;
    std::string body;
    bool loads;
    bool logged;
    std::int64_t rows_after;
    bool as_text = false;
  };
  // There are three outcomes. A missing read_receipts or an unknown key still loads. A row of
  // another version is deleted without a log line. A row of version 2 whose body does not hold up
  // is deleted and logged. "key twice" repeats the version with the same value right after the
  // opening brace: it is refused for the repetition, though many JSON parsers would accept it.
  const Case cases[] = {
      {"no read_receipts", 2, changed([](auto& b) { b.erase("read_receipts"); }), true, false, 1},
      {"unknown key", 2, changed([](auto& b) {
         b["later"] = {1, 2};
       }),
       true, false, 1},
      {"row version 1", 1, good.dump(), false, false, 0},
      {"no checked_at", 2, changed([](auto& b) { b.erase("checked_at"); }), false, true, 0},
      {"no timelines", 2, changed([](auto& b) { b.erase("timelines"); }), false, true, 0},
      {"body version 3", 2, changed([](auto& b) { b["version"] = 3; }), false, true, 0},
      {"another user's", 2, changed([](auto& b) { b["me"]["id"] = user_b.to_string(); }), false,
       true, 0},
      {"negative limit", 2, changed([](auto& b) { b["max_offline_secs"] = -1; }), false, true, 0},
      {"damaged message", 2, changed([](auto& b) { b["timelines"][0]["messages"][0].erase("id"); }),
       false, true, 0},
      {"not JSON", 2, "{\"version\":2,", false, true, 0},
      {"key twice", 2, good.dump().insert(1, "\"version\":2,"), false, true, 0},
      // A body that is not a blob does not read as a row: absent, and it stays.
      {"body as text", 2, good.dump(), false, false, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    put_row(c.row_version, c.body, c.as_text);
    // Empties the log, so lines from planting the row or from earlier cases do not count.
    capture.take();
    const std::optional<Snapshot> loaded = store_load_snapshot(store, user_a, key);
    EXPECT_EQ(loaded.has_value(), c.loads);
    // The sample has false, so true can only be the value used when the setting is missing.
    if (loaded && c.name == "no read_receipts") {
      EXPECT_TRUE(loaded->read_receipts);
    }
    // The log is checked only where the capture is in place; the load and the row count are
    // checked either way.
    if (capture.installed()) {
      EXPECT_EQ(capture.take().find(out_of_date) != std::string::npos, c.logged);
    }
    EXPECT_EQ(rows(), c.rows_after);
  }
}

TEST_F(LocalCopyTest, wrong_key_sets_the_database_aside_and_loads_nothing) {
  ASSERT_TRUE(write(store, sample_copy(), key).ok());
  const fs::path db = store_db_path(folder.path(), user_a);

  // A database that does not open with the given key is moved to a name ending in .aside, not
  // deleted, and the load gives nothing.
  EXPECT_FALSE(store_load_snapshot(store, user_a, key_of(2)).has_value());
  EXPECT_TRUE(fs::exists(fs::path(db.string() + ".aside")));
  // The next opening with either key starts from an empty database.
  EXPECT_FALSE(store_load_snapshot(store, user_a, key_of(2)).has_value());
  // Even the first key finds nothing now, as its copy went aside with the old file.
  EXPECT_FALSE(store_load_snapshot(store, user_a, key).has_value());
}

TEST_F(LocalCopyTest, account_files_load_the_copy_and_delete_the_folder) {
  ASSERT_TRUE(write(store, sample_copy(), key).ok());
  LocalStoreAccountFiles files(store);
  // The calls go through the AccountFiles interface, so its versions of these functions are
  // tested.
  AccountFiles& view = files;

  EXPECT_EQ(view.load_local_copy(user_a, base::SecretBytes(key)), sample_copy());
  EXPECT_FALSE(view.load_local_copy(user_b, base::SecretBytes(key)).has_value());

  // The store still has this account's database open from the load above. Deleting must work all
  // the same, and a later load gives nothing.
  view.delete_account_dir(user_a);
  EXPECT_FALSE(fs::exists(store_db_path(folder.path(), user_a)));
  EXPECT_FALSE(view.load_local_copy(user_a, base::SecretBytes(key)).has_value());
}

// A copy of 300 rows in its order, some archived, pinned, saved, unread or asking to talk.
Snapshot long_copy() {
  Snapshot copy = sample_copy();
  copy.conversations.clear();
  for (int i = 0; i < 300; ++i) {
    ConversationSummary row;
    Uuid::Bytes bytes{};
    bytes[0] = static_cast<std::uint8_t>(i);
    bytes[1] = static_cast<std::uint8_t>(i >> 8);
    row.id = Uuid::from_bytes(bytes);
    row.title = "chat " + std::to_string(i);
    // Six archived rows, more than the four a head takes: 80 is the fifth and is left out, while
    // 290, the sixth, comes in because it is also unread.
    if (i == 3 || i == 10 || i == 60 || i == 70 || i == 80 || i == 290) {
      row.settings.archived_at = "2026-12-01T10:00:00Z";
    }
    if (i == 30) row.request = ChatRequest{"pending", user_a};  // one of mine: a plain row
    if (i == 150) row.request = ChatRequest{"pending", user_b};
    if (i == 200) row.settings.pinned_at = "2026-12-01T10:00:00Z";
    if (i == 250) row.kind = ConversationKind::saved;
    if (i == 120 || i == 290) row.unread_count = 2;
    if (i == 280) row.settings.marked_unread = true;
    copy.conversations.push_back(std::move(row));
  }
  return copy;
}

// Only for copies whose rows all have a title, as those of long_copy do.
std::vector<std::string> titles(const Snapshot& copy) {
  std::vector<std::string> out;
  for (const ConversationSummary& row : copy.conversations) out.push_back(*row.title);
  return out;
}

TEST_F(LocalCopyTest, a_long_list_reads_its_first_screen_before_the_whole_copy) {
  const Snapshot whole = long_copy();
  ASSERT_TRUE(write(store, whole, key).ok());
  store.close_for_user(user_a);

  LocalStore reopened(folder.path());
  const std::optional<FirstCopy> first = store_load_snapshot_first(reopened, user_a, key);
  ASSERT_TRUE(first.has_value());
  EXPECT_TRUE(first->head);
  // In the copy's order: the first 50 rows not archived (0 to 51 but 3 and 10), the first four
  // archived (3, 10, 60, 70; not 80), and every request to me, pinned, saved or unread one.
  std::vector<std::string> expected;
  for (int i = 0; i < 52; ++i) expected.push_back("chat " + std::to_string(i));
  // Rows 52 to 59 are missing because the 50 plain rows are used up at 51; 60 and 70 are the third
  // and fourth archived. The rest each have a reason of their own, such as 120 for being unread.
  for (int i : {60, 70, 120, 150, 200, 250, 280, 290}) {
    expected.push_back("chat " + std::to_string(i));
  }
  EXPECT_EQ(titles(first->copy), expected);
  // With the three lists filled in from the whole copy, one comparison covers all other fields,
  // including any added to Snapshot later.
  Snapshot rest_of_head = first->copy;
  rest_of_head.conversations = whole.conversations;
  rest_of_head.details = whole.details;
  rest_of_head.timelines = whole.timelines;
  EXPECT_EQ(rest_of_head, whole) << "the head carries the copy's person, times and settings";
  EXPECT_TRUE(first->copy.details.empty());
  EXPECT_TRUE(first->copy.timelines.empty());

  EXPECT_EQ(store_load_snapshot(reopened, user_a, key), whole);
}

// Whenever the head is missing or does not read, the whole copy is the first read.
TEST_F(LocalCopyTest, without_a_usable_head_the_whole_copy_is_read_first) {
  struct Case {
    const char* name;
    std::string sql;  // run after a long copy was written
  };
  const Snapshot whole = long_copy();
  const std::string head_value = "UPDATE meta SET value = ";
  const std::string of_head = " WHERE key = 'local_copy_head'";
  // The value is a blob, so it is cast to text for the replacement and back again. Left as text it
  // would be refused for its type, and the changed person or version would not be tested.
  auto replaced = [&](const std::string& from, const std::string& to) {
    return head_value + "CAST(replace(CAST(value AS TEXT), '" + from + "', '" + to + "') AS BLOB)" +
           of_head;
  };
  const Case cases[] = {
      {"a file from before heads were kept",
       "DELETE FROM " + std::string("meta WHERE key = 'local_copy_head'")},
      {"a head that is no copy", head_value + "X'7B7D'" + of_head},
      {"a head that is not a blob", head_value + "'{}'" + of_head},
      {"a head of another person", replaced(user_a.to_string(), user_b.to_string())},
      {"a head of another version", replaced("\"version\":2", "\"version\":3")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Writing again restores the head that the case before damaged or deleted.
    ASSERT_TRUE(write(store, whole, key).ok());
    ASSERT_TRUE(exec(c.sql).ok());
    const std::optional<FirstCopy> first = store_load_snapshot_first(store, user_a, key);
    ASSERT_TRUE(first.has_value());
    EXPECT_FALSE(first->head);
    EXPECT_EQ(first->copy, whole);
  }
}

TEST_F(LocalCopyTest, a_whole_copy_that_does_not_read_takes_its_head_with_it) {
  ASSERT_TRUE(write(store, long_copy(), key).ok());
  // Only the whole copy is damaged; its head still reads, so the first read succeeds. The fault
  // shows when the whole copy is loaded, and that load has to delete both.
  ASSERT_TRUE(exec("UPDATE snapshot SET body = X'7B7D'").ok());
  const std::optional<FirstCopy> first = store_load_snapshot_first(store, user_a, key);
  ASSERT_TRUE(first.has_value());
  EXPECT_TRUE(first->head);
  EXPECT_FALSE(store_load_snapshot(store, user_a, key).has_value());
  EXPECT_EQ(rows(), 0);
  EXPECT_EQ(rows("meta WHERE key = 'local_copy_head'"), 0) << "no head of a copy that is gone";
  EXPECT_FALSE(store_load_snapshot_first(store, user_a, key).has_value());

  // A build that keeps no head deleted the copy and left the head: it is not read alone.
  ASSERT_TRUE(write(store, long_copy(), key).ok());
  ASSERT_TRUE(exec("DELETE FROM snapshot").ok());
  EXPECT_FALSE(store_load_snapshot_first(store, user_a, key).has_value());
}

TEST_F(LocalCopyTest, a_list_that_fits_its_head_keeps_no_head) {
  ASSERT_TRUE(write(store, long_copy(), key).ok());
  EXPECT_EQ(rows("meta WHERE key = 'local_copy_head'"), 1);
  // Written short after long: the long list's head must not stay behind.
  ASSERT_TRUE(write(store, sample_copy(), key).ok());
  EXPECT_EQ(rows("meta WHERE key = 'local_copy_head'"), 0);
  const std::optional<FirstCopy> first = store_load_snapshot_first(store, user_a, key);
  ASSERT_TRUE(first.has_value());
  // The flag is false because the first read already gave the whole copy, so there is no rest to
  // load.
  EXPECT_FALSE(first->head);
  EXPECT_EQ(first->copy, sample_copy());
}

}  // namespace
}  // namespace zelto::core

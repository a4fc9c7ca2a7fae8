// The local copy in a real database: what is written comes back after the store is reopened,
// and every copy that cannot be trusted is dropped (and, when it is out of date, said so).

#include "core/store/local_copy.hpp"

#include <gtest/gtest.h>

#include <array>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>

#include "core/store/account_paths.hpp"
#include "core/store/local_store.hpp"
#include "temp_folder.hpp"
#include "tests/support/log_capture.hpp"

namespace zelto::core {
namespace {

namespace fs = std::filesystem;
using localdb_testing::TempFolder;
using testing_support::LogCapture;

const Uuid user_a = *Uuid::parse("0f8fad5b-d9cb-469f-a165-70867728950e");
const Uuid user_b = *Uuid::parse("7c9e6679-7425-40de-944b-e07fc1f90ae7");
const Uuid chat_id = *Uuid::parse("16fd2706-8baf-433b-82eb-8c7fada847da");
constexpr std::string_view out_of_date = "local copy out of date; starting from the server";

std::array<std::uint8_t, 32> key_of(std::uint8_t value) {
  std::array<std::uint8_t, 32> key{};
  key.fill(value);
  return key;
}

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
  copy.read_receipts = false;
  return copy;
}

class LocalCopyTest : public ::testing::Test {
 protected:
  StoreResult<void> write(LocalStore& on, const Snapshot& copy, std::span<const std::uint8_t> key) {
    return store_write_snapshot(on, ClearCount{clear_mutex, clear_count}, clear_count, key, copy);
  }

  // Stores a row as it might have been left by another build or a damaged write.
  void put_row(std::int64_t version, const std::string& body, bool as_text = false) {
    auto stored = store.with_connection(
        user_a, key, [&](base::sqlite::Db& db) -> base::sqlite::SqlResult<void> {
          auto statement =
              db.prepare("INSERT OR REPLACE INTO snapshot (id, version, body) VALUES (1, ?1, ?2)");
          if (!statement) return fail(std::move(statement).error());
          statement->bind(1, version);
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

  std::int64_t rows() {
    auto count = store.with_connection(
        user_a, key, [](base::sqlite::Db& db) -> base::sqlite::SqlResult<std::int64_t> {
          auto statement = db.prepare("SELECT count(*) FROM snapshot");
          if (!statement) return fail(std::move(statement).error());
          auto row = statement->step();
          if (!row) return fail(std::move(row).error());
          return statement->column_int(0);
        });
    EXPECT_TRUE(count.ok());
    return count ? *count : -1;
  }

  TempFolder folder;
  LocalStore store{folder.path()};
  std::array<std::uint8_t, 32> key = key_of(1);
  std::mutex clear_mutex;
  std::uint64_t clear_count = 4;
};

TEST_F(LocalCopyTest, written_copy_comes_back_after_the_store_is_reopened) {
  ASSERT_TRUE(write(store, sample_copy(), key).ok());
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
    return bytes ? static_cast<std::size_t>(*bytes) : copy_bytes;
  };

  ASSERT_TRUE(write(store, large, key).ok());
  EXPECT_LT(cache_bytes(store), copy_bytes / 10);
  store.close_for_user(user_a);

  LocalStore reopened(folder.path());
  EXPECT_EQ(store_load_snapshot(reopened, user_a, key), large);
  EXPECT_LT(cache_bytes(reopened), copy_bytes / 10);
}

TEST_F(LocalCopyTest, write_after_an_account_clean_up_writes_nothing) {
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
  const nlohmann::json good = nlohmann::json::parse(snapshot_write(sample_copy()));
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
    capture.take();
    const std::optional<Snapshot> loaded = store_load_snapshot(store, user_a, key);
    EXPECT_EQ(loaded.has_value(), c.loads);
    if (loaded && c.name == "no read_receipts") {
      EXPECT_TRUE(loaded->read_receipts);
    }
    if (capture.installed()) {
      EXPECT_EQ(capture.take().find(out_of_date) != std::string::npos, c.logged);
    }
    EXPECT_EQ(rows(), c.rows_after);
  }
}

TEST_F(LocalCopyTest, wrong_key_sets_the_database_aside_and_loads_nothing) {
  ASSERT_TRUE(write(store, sample_copy(), key).ok());
  const fs::path db = store_db_path(folder.path(), user_a);

  EXPECT_FALSE(store_load_snapshot(store, user_a, key_of(2)).has_value());
  EXPECT_TRUE(fs::exists(fs::path(db.string() + ".aside")));
  // The next opening with either key starts from an empty database.
  EXPECT_FALSE(store_load_snapshot(store, user_a, key_of(2)).has_value());
  EXPECT_FALSE(store_load_snapshot(store, user_a, key).has_value());
}

TEST_F(LocalCopyTest, account_files_load_the_copy_and_delete_the_folder) {
  ASSERT_TRUE(write(store, sample_copy(), key).ok());
  LocalStoreAccountFiles files(store);
  AccountFiles& view = files;

  EXPECT_EQ(view.load_local_copy(user_a, base::SecretBytes(key)), sample_copy());
  EXPECT_FALSE(view.load_local_copy(user_b, base::SecretBytes(key)).has_value());

  view.delete_account_dir(user_a);
  EXPECT_FALSE(fs::exists(store_db_path(folder.path(), user_a)));
  EXPECT_FALSE(view.load_local_copy(user_a, base::SecretBytes(key)).has_value());
}

}  // namespace
}  // namespace zelto::core

// What keeps the local search benchmark's figures: the search reads the index's matches newest
// row first and looks up only the messages its answer can hold, so the pages it reads follow its
// limit, not the number of matches; a search inside one chat is narrowed by the index; the
// connection's cache holds what a search reads; and a database migrated from before the chat
// index reads as little as a new one. Counted in page reads of the connection, never in time.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "core/chat/search/local_search.hpp"
#include "core/chat/search/search_match_expression.hpp"
#include "core/store/account_paths.hpp"
#include "core/store/local_db.hpp"
#include "tests/core/localdb/keyed_by_hand.hpp"
#include "tests/core/localdb/temp_folder.hpp"
#include "tests/core/session/session_fixture.hpp"

namespace zelto::chat {
namespace {

using core::session_testing::alice_id;
using core::session_testing::key_of;
using core::session_testing::uuid;

constexpr int message_count = 4'000;
const core::Uuid busy_chat = uuid("aaaaaaaa-0000-4000-8000-000000000001");
const core::Uuid quiet_chat = uuid("bbbbbbbb-0000-4000-8000-000000000002");

// Page reads served by the connection's cache or from the file, since the last call.
int pages_read(base::sqlite::Db& db) {
  int total = 0;
  for (int what : {SQLITE_DBSTATUS_CACHE_HIT, SQLITE_DBSTATUS_CACHE_MISS}) {
    int current = 0;
    int highest = 0;
    sqlite3_db_status(db.raw(), what, &current, &highest, 1);
    total += current;
  }
  return total;
}

// Stored in time order, as messages arrive, with bodies of `body_bytes`; every other one says
// "report", and one in forty, in the quiet chat, says it too.
void store_history(base::sqlite::Db& db, int count = message_count, int body_bytes = 200) {
  ASSERT_TRUE(db.exec("BEGIN"));
  auto insert = db.prepare(
      "INSERT INTO e2e_message (id, conversation_id, seq, sender, created_at_ms, body, "
      "search_key) VALUES (?1, ?2, ?3, 'device', ?4, zeroblob(?6), ?5)");
  ASSERT_TRUE(insert);
  for (int i = 0; i < count; ++i) {
    char id[37];
    std::snprintf(id, sizeof id, "00000000-0000-4000-8000-%012d", i);
    const bool quiet = i % 40 == 0;
    insert->bind_text(1, id);
    insert->bind_text(2, (quiet ? quiet_chat : busy_chat).to_string());
    insert->bind(3, i);
    insert->bind(4, 1'000 * static_cast<std::int64_t>(i));
    insert->bind_text(5, i % 2 == 0 ? "weekly report" : "lunch plans");
    insert->bind(6, body_bytes);
    ASSERT_TRUE(insert->step());
    ASSERT_TRUE(insert->reset());
  }
  ASSERT_TRUE(db.exec("COMMIT"));
}

// The page reads of one search, after a first run has filled the cache.
int pages_of(base::sqlite::Db& db, const LocalSearchQuery& query, std::size_t expected_rows) {
  auto warm = local_search_run(db, query);
  EXPECT_TRUE(warm && warm->size() == expected_rows);
  pages_read(db);
  auto rows = local_search_run(db, query);
  EXPECT_TRUE(rows && rows->size() == expected_rows);
  return pages_read(db);
}

class LocalSearchReads : public testing::Test {
 protected:
  core::localdb_testing::TempFolder folder;
  std::filesystem::path path = core::store_db_path(folder.path() / "accounts", user);
  core::Uuid user = uuid(alice_id);
  base::SecretBytes key = key_of(3);
};

TEST_F(LocalSearchReads, the_pages_a_search_reads_follow_its_limit_not_its_matches) {
  auto open = core::store_open(path, user, key.view());
  ASSERT_TRUE(open) << open.error().text;
  base::sqlite::Db& db = open->connection;
  store_history(db);
  const std::string report = *search_match_expression("report");

  // 2,000 matches either way; a limit of 20 reads a small part of what 1,000 reads.
  const int few = pages_of(db, LocalSearchQuery{report, std::nullopt, 20}, 20);
  const int many = pages_of(db, LocalSearchQuery{report, std::nullopt, 1'000}, 1'000);
  EXPECT_LT(few * 10, many) << few << " pages for 20 rows, " << many << " for 1,000";

  // The quiet chat's 100 matches among the 2,000: about what its answer needs.
  const int quiet = pages_of(db, LocalSearchQuery{report, quiet_chat, -1}, 100);
  const int all = pages_of(db, LocalSearchQuery{report, std::nullopt, -1}, 2'000);
  EXPECT_LT(quiet * 5, all) << quiet << " pages inside one chat, " << all << " in all";
}

TEST_F(LocalSearchReads, a_search_asked_again_is_read_from_the_connections_cache) {
  auto open = core::store_open(path, user, key.view());
  ASSERT_TRUE(open) << open.error().text;
  base::sqlite::Db& db = open->connection;
  // A page a message: the answer's 500 rows alone take more pages than SQLite keeps by default.
  store_history(db, 1'200, 3'500);
  const LocalSearchQuery query{*search_match_expression("report"), std::nullopt, 500};
  ASSERT_TRUE(local_search_run(db, query));
  int misses = 0;
  int highest = 0;
  sqlite3_db_status(db.raw(), SQLITE_DBSTATUS_CACHE_MISS, &misses, &highest, 1);
  auto again = local_search_run(db, query);
  ASSERT_TRUE(again && again->size() == 500);
  sqlite3_db_status(db.raw(), SQLITE_DBSTATUS_CACHE_MISS, &misses, &highest, 1);
  EXPECT_EQ(misses, 0) << "pages read from the file again";
}

TEST_F(LocalSearchReads, a_migrated_database_reads_as_little_as_a_new_one) {
  {
    base::sqlite::Db older = core::localdb_testing::database_at_version(path, user, key.view(), 2);
    store_history(older);
  }
  auto migrated = core::store_open(path, user, key.view());
  ASSERT_TRUE(migrated) << migrated.error().text;
  const std::string report = *search_match_expression("report");
  const int after_migration =
      pages_of(migrated->connection, LocalSearchQuery{report, std::nullopt, 20}, 20);

  const auto fresh_path = core::store_db_path(folder.path() / "fresh", user);
  auto fresh = core::store_open(fresh_path, user, key.view());
  ASSERT_TRUE(fresh);
  store_history(fresh->connection);
  const int new_one = pages_of(fresh->connection, LocalSearchQuery{report, std::nullopt, 20}, 20);
  EXPECT_LE(after_migration, new_one + new_one / 4) << after_migration << " against " << new_one;
}

}  // namespace
}  // namespace zelto::chat

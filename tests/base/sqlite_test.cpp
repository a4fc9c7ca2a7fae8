// The SQLite types and the one SQLCipher open sequence, on real files in a temporary folder.

#include "base/sqlite.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "base/sqlcipher_open.hpp"
#include "base/sqlite_transaction.hpp"

namespace zelto::base::sqlite {
namespace {

namespace fs = std::filesystem;
using Key = std::array<std::uint8_t, sqlcipher_key_bytes>;

Key key_of(std::uint8_t start) {
  Key key{};
  for (std::size_t i = 0; i < key.size(); ++i) key[i] = static_cast<std::uint8_t>(start + i);
  return key;
}

std::string file_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

class SqliteFiles : public testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/zelto-floor-sqlite-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
    path_ = folder_ / "test.db";
  }
  void TearDown() override { fs::remove_all(folder_); }

  Db open_new(const Key& key, int busy_timeout_ms = 5000) {
    auto db = sqlcipher_open(path_, key, Db::Create::yes, busy_timeout_ms);
    EXPECT_TRUE(db.ok()) << db.error().message;
    return std::move(db).value();
  }

  std::int64_t count(Db& db, const char* table) {
    auto query = db.prepare(std::string("SELECT count(*) FROM ") + table);
    EXPECT_TRUE(query.ok());
    EXPECT_TRUE(query->step().ok());
    return query->column_int(0);
  }

  fs::path folder_;
  fs::path path_;
};

TEST_F(SqliteFiles, an_encrypted_database_opens_again_only_with_its_key) {
  {
    Db db = open_new(key_of(0x00));
    ASSERT_TRUE(db.exec("CREATE TABLE t (x); INSERT INTO t VALUES ('a secret row');").ok());
  }
  const std::string before = file_bytes(path_);
  EXPECT_EQ(before.find("SQLite format 3"), std::string::npos);
  EXPECT_EQ(before.find("a secret row"), std::string::npos);

  auto again = sqlcipher_open(path_, key_of(0x00), Db::Create::no, 5000);
  ASSERT_TRUE(again.ok()) << again.error().message;
  EXPECT_EQ(count(*again, "t"), 1);
  {
    // SQLCipher's raw-key form written out by hand: every byte keeps both its hex digits.
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path_.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(raw,
                           "PRAGMA key = \"x'000102030405060708090a0b0c0d0e0f"
                           "101112131415161718191a1b1c1d1e1f'\"; SELECT count(*) FROM t;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close_v2(raw);
  }

  // Another key, a plain SQLite file and a file that is no database: one failure, files kept.
  const fs::path plain = folder_ / "plain.db";
  {
    sqlite3* raw = nullptr;
    sqlite3_open(plain.c_str(), &raw);
    sqlite3_exec(raw, "CREATE TABLE t (x); INSERT INTO t VALUES (1);", nullptr, nullptr, nullptr);
    sqlite3_close(raw);
  }
  const fs::path text = folder_ / "notes.txt";
  std::ofstream(text) << std::string(5000, 'z');
  for (const fs::path& path : {path_, plain, text}) {
    SCOPED_TRACE(path.filename().string());
    const std::string kept = file_bytes(path);
    auto refused = sqlcipher_open(path, key_of(0x01), Db::Create::no, 5000);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().primary(), code_notadb) << refused.error().message;
    EXPECT_EQ(file_bytes(path), kept);
  }
}

TEST_F(SqliteFiles, a_path_that_cannot_be_opened_fails_and_makes_no_file) {
  const std::string with_nul = path_.string() + std::string(1, '\0') + "x";
  const fs::path paths[] = {folder_ / "missing" / "test.db", fs::path(with_nul)};
  for (const fs::path& path : paths) {
    auto opened = sqlcipher_open(path, key_of(0x02), Db::Create::yes, 5000);
    ASSERT_FALSE(opened.ok());
    EXPECT_EQ(opened.error().primary(), code_cantopen) << opened.error().message;
  }
  EXPECT_FALSE(Db::open(path_).ok());  // not made without Create::yes either
  EXPECT_FALSE(fs::exists(path_));
}

// A lock another connection holds is not a wrong key: the caller would drop a good file.
TEST_F(SqliteFiles, a_locked_file_is_busy_not_a_wrong_key) {
  const Key key = key_of(0x03);
  Db holder = open_new(key);
  ASSERT_TRUE(holder.exec("CREATE TABLE t (x); BEGIN EXCLUSIVE; INSERT INTO t VALUES (1);").ok());
  auto opened = sqlcipher_open(path_, key, Db::Create::no, 0);
  ASSERT_FALSE(opened.ok());
  EXPECT_EQ(opened.error().primary(), SQLITE_BUSY) << opened.error().message;
  ASSERT_TRUE(holder.exec("COMMIT").ok());
  EXPECT_TRUE(sqlcipher_open(path_, key, Db::Create::no, 0).ok());
}

TEST_F(SqliteFiles, a_failed_bind_shows_at_the_step_which_then_runs_nothing) {
  Db db = open_new(key_of(0x04));
  ASSERT_TRUE(db.exec("CREATE TABLE t (x, y);").ok());
  auto insert = db.prepare("INSERT INTO t VALUES (?1, ?2)");
  ASSERT_TRUE(insert.ok());
  auto stepped = insert->bind(1, 1).bind_text(3, "no such parameter").bind(2, 2).step();
  ASSERT_FALSE(stepped.ok());
  EXPECT_EQ(stepped.error().primary(), SQLITE_RANGE) << stepped.error().message;
  EXPECT_EQ(count(db, "t"), 0);

  // A reset forgets the failure; the bindings that held stay.
  ASSERT_TRUE(insert->reset().ok());
  auto again = insert->step();
  ASSERT_TRUE(again.ok()) << again.error().message;
  EXPECT_FALSE(*again);
  EXPECT_EQ(count(db, "t"), 1);

  // A cached statement comes back reset, with nothing bound and no failed bind remembered.
  auto cached = db.cached("SELECT ?1 IS NULL");
  ASSERT_TRUE(cached.ok());
  (*cached)->bind(1, 5).bind_text(2, "out of range");
  auto handed_again = db.cached("SELECT ?1 IS NULL");
  ASSERT_TRUE(handed_again.ok());
  EXPECT_EQ(*handed_again, *cached);
  auto row = (*handed_again)->step();
  ASSERT_TRUE(row.ok()) << row.error().message;
  EXPECT_TRUE(*row);
  EXPECT_EQ((*handed_again)->column_int(0), 1);
  ASSERT_TRUE((*handed_again)->reset().ok());
}

// What a use of a kept statement leaves behind: nothing bound, no read open; a use inside
// another of the same SQL has a statement of its own and leaves the outer one's rows alone.
TEST_F(SqliteFiles, a_used_statement_goes_back_reset_with_nothing_bound) {
  Db db = open_new(key_of(0x06));
  ASSERT_TRUE(db.exec("CREATE TABLE t (x); INSERT INTO t VALUES (1), (2), (3);").ok());
  constexpr const char* rows_from = "SELECT x, ?2 FROM t WHERE x >= ?1 ORDER BY x";
  sqlite3_stmt* kept = nullptr;
  {
    auto outer = db.use(rows_from);
    ASSERT_TRUE(outer.ok()) << outer.error().message;
    kept = (*outer)->raw();
    (*outer)->bind(1, 2).bind_text(2, "secret");
    ASSERT_TRUE((*outer)->step().value());
    EXPECT_EQ((*outer)->column_int(0), 2);
    {
      auto inner = db.use(rows_from);
      ASSERT_TRUE(inner.ok()) << inner.error().message;
      EXPECT_NE((*inner)->raw(), kept);
      (*inner)->bind(1, 1);
      ASSERT_TRUE((*inner)->step().value());
      EXPECT_EQ((*inner)->column_int(0), 1);
    }
    // Ended with a row still to read and a value bound.
    ASSERT_TRUE((*outer)->step().value());
    EXPECT_EQ((*outer)->column_int(0), 3);
    EXPECT_TRUE(sqlite3_stmt_busy(kept));
  }
  EXPECT_FALSE(sqlite3_stmt_busy(kept));
  char* shown = sqlite3_expanded_sql(kept);
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(std::string(shown), "SELECT x, NULL FROM t WHERE x >= NULL ORDER BY x");
  sqlite3_free(shown);

  // The next use is the kept statement again, whose failed bind a use forgets.
  {
    auto again = db.use(rows_from);
    ASSERT_TRUE(again.ok());
    EXPECT_EQ((*again)->raw(), kept);
    (*again)->bind(3, 1);
  }
  auto after = db.use(rows_from);
  ASSERT_TRUE(after.ok());
  (*after)->bind(1, 3);
  auto row = (*after)->step();
  ASSERT_TRUE(row.ok()) << row.error().message;
  EXPECT_EQ((*after)->column_int(0), 3);
}

TEST_F(SqliteFiles, a_transaction_left_without_commit_is_rolled_back) {
  Db db = open_new(key_of(0x05));
  ASSERT_TRUE(db.exec("CREATE TABLE t (x UNIQUE);").ok());
  {
    auto transaction = Transaction::begin(db);
    ASSERT_TRUE(transaction.ok());
    ASSERT_TRUE(db.exec("INSERT INTO t VALUES (1);").ok());
    EXPECT_TRUE(db.in_transaction());
  }
  EXPECT_FALSE(db.in_transaction());
  EXPECT_EQ(count(db, "t"), 0);
  {
    auto transaction = Transaction::begin(db);
    ASSERT_TRUE(transaction.ok());
    ASSERT_TRUE(db.exec("INSERT INTO t VALUES (2);").ok());
    EXPECT_EQ(db.last_insert_rowid(), 1);
    ASSERT_TRUE(transaction->commit().ok());
  }
  EXPECT_EQ(count(db, "t"), 1);
}

}  // namespace
}  // namespace zelto::base::sqlite

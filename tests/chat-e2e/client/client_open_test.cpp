// The state database on real SQLCipher files in a temporary folder.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>

#include "base/sqlite_transaction.hpp"
#include "chat-e2e/client/e2e_client.hpp"
#include "state_folder.hpp"

namespace zelto::chat_e2e {
namespace {

namespace fs = std::filesystem;
using Key = std::array<std::uint8_t, state_key_bytes>;

// Bytes below 16 check that every byte keeps both of its hex digits.
Key key_from(std::uint8_t start) {
  Key key{};
  for (std::size_t i = 0; i < key.size(); ++i) key[i] = static_cast<std::uint8_t>(start + i);
  return key;
}

// Written here rather than taken from the code under test: the key's text form is what is tested.
std::string hex(const Key& key) {
  static constexpr char digits[] = "0123456789abcdef";
  std::string out;
  for (std::uint8_t byte : key) {
    out += digits[byte >> 4];
    out += digits[byte & 0x0f];
  }
  return out;
}

std::string file_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// A connection of another process, keyed as SQLCipher's raw key is written by hand.
struct OtherConnection {
  sqlite3* db = nullptr;
  OtherConnection(const fs::path& path, const Key& key) {
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    exec("PRAGMA key = \"x'" + hex(key) + "'\"");
  }
  ~OtherConnection() { sqlite3_close_v2(db); }
  int exec(const std::string& sql) {
    return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
  }
  std::set<std::string> names(const char* type) {
    std::set<std::string> out;
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = ?1", -1, &statement,
                       nullptr);
    sqlite3_bind_text(statement, 1, type, -1, SQLITE_STATIC);
    while (sqlite3_step(statement) == SQLITE_ROW) {
      out.insert(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
    }
    sqlite3_finalize(statement);
    return out;
  }
  std::int64_t count(const std::string& table) {
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, ("SELECT count(*) FROM " + table).c_str(), -1, &statement, nullptr);
    std::int64_t n =
        sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int64(statement, 0) : -1;
    sqlite3_finalize(statement);
    return n;
  }
};

using ClientOpenTest = StateFolderTest;

const std::set<std::string> client_tables = {
    "e2e_meta",      "e2e_identity",      "e2e_processed",      "e2e_inbox",
    "e2e_roster",    "e2e_outbox_commit", "e2e_outbox_message", "e2e_pins",
    "e2e_need_keys", "e2e_trusted",       "e2e_rejoin",         "e2e_chat"};

TEST_F(ClientOpenTest, a_new_file_gets_the_storage_and_the_twelve_tables_and_no_identity) {
  const Key key = key_from(0x00);
  {
    auto client = client_open(path_, key, false);
    ASSERT_TRUE(client.ok()) << client.error().text();
    EXPECT_EQ(client_suite(client.value()), 16);
  }
  OtherConnection other(path_, key);
  const std::set<std::string> tables = other.names("table");
  for (const std::string& table : client_tables) EXPECT_TRUE(tables.contains(table)) << table;
  EXPECT_TRUE(tables.contains("mls_migration_history"));
  EXPECT_TRUE(tables.contains("mls_group_state"));
  EXPECT_EQ(other.count("e2e_identity"), 0);
  // Only the indexes of primary keys and of the chat's UNIQUE column.
  for (const std::string& index : other.names("index")) {
    EXPECT_EQ(index.rfind("sqlite_autoindex_", 0), 0u) << index;
  }
}

TEST_F(ClientOpenTest, opening_again_with_the_same_key_changes_nothing) {
  const Key key = key_from(0xf0);
  {
    auto first = client_open(path_, key, true);
    ASSERT_TRUE(first.ok()) << first.error().text();
    EXPECT_EQ(client_suite(first.value()), 1);
    ASSERT_TRUE(first.value().conn.exec("INSERT INTO e2e_meta VALUES ('trust_seq', x'01')").ok());
  }
  {
    OtherConnection other(path_, key);
    ASSERT_EQ(other.count("mls_migration_history"), 1);
  }
  auto again = client_open(path_, key, true);
  ASSERT_TRUE(again.ok()) << again.error().text();
  OtherConnection other(path_, key);
  EXPECT_EQ(other.count("mls_migration_history"), 1);
  EXPECT_EQ(other.count("e2e_meta"), 1);
}

TEST_F(ClientOpenTest, a_file_of_another_key_or_none_of_ours_is_the_wrong_key_and_stays_as_it_was) {
  ASSERT_TRUE(client_open(path_, key_from(0x01), false).ok());
  const fs::path plain = folder_ / "plain.db";
  {
    sqlite3* db = nullptr;
    sqlite3_open(plain.c_str(), &db);
    sqlite3_exec(db, "CREATE TABLE t (x); INSERT INTO t VALUES (1);", nullptr, nullptr, nullptr);
    sqlite3_close(db);
  }
  const fs::path text = folder_ / "notes.txt";
  std::ofstream(text) << std::string(5000, 'z');

  for (const fs::path& path : {path_, plain, text}) {
    SCOPED_TRACE(path.filename().string());
    const std::string before = file_bytes(path);
    auto opened = client_open(path, key_from(0x02), false);
    ASSERT_FALSE(opened.ok());
    EXPECT_EQ(opened.error().kind(), E2eError::Kind::WrongKey);
    EXPECT_EQ(opened.error().text(),
              "database key is wrong or the file is not a chat-e2e database");
    EXPECT_EQ(file_bytes(path), before);
  }
}

TEST_F(ClientOpenTest, a_path_that_cannot_be_opened_is_a_database_failure) {
  const std::string with_nul = (folder_ / "e2e.db").string() + std::string(1, '\0') + "x";
  for (const fs::path& path : {folder_ / "missing" / "e2e.db", fs::path(with_nul)}) {
    auto opened = client_open(path, key_from(0x03), false);
    ASSERT_FALSE(opened.ok());
    EXPECT_EQ(opened.error().kind(), E2eError::Kind::DatabaseFailure);
    EXPECT_EQ(opened.error().text().rfind("sqlite: ", 0), 0u) << opened.error().text();
  }
  EXPECT_FALSE(fs::exists(folder_ / "e2e.db"));
}

// SQLite's busy wait spends its time only in the default file layer's sleep, and counts its time
// out in the sleeps it asks for. This layer takes the default's place, runs `on_wait` before
// each sleep and sleeps not at all, so a test decides when a lock is let go without real time.
class BusyWaits {
 public:
  BusyWaits() : layer_{*sqlite3_vfs_find(nullptr), this} {
    layer_.vfs.zName = "busy-waits";
    layer_.vfs.xSleep = &BusyWaits::sleep;
    sqlite3_vfs_register(&layer_.vfs, 1);
  }
  ~BusyWaits() { sqlite3_vfs_unregister(&layer_.vfs); }
  BusyWaits(const BusyWaits&) = delete;
  BusyWaits& operator=(const BusyWaits&) = delete;

  std::function<void()> on_wait;
  int waits = 0;

 private:
  struct Layer {
    sqlite3_vfs vfs;  // first: SQLite hands this back to the sleep
    BusyWaits* owner;
  };
  static int sleep(sqlite3_vfs* vfs, int microseconds) {
    BusyWaits& self = *reinterpret_cast<Layer*>(vfs)->owner;
    ++self.waits;
    if (self.on_wait) self.on_wait();
    return microseconds;
  }
  Layer layer_;
};

// Another process holding the file's lock is not a wrong key: the engine would delete the file.
TEST_F(ClientOpenTest, a_locked_file_is_waited_for_and_then_a_database_failure_that_keeps_it) {
  BusyWaits busy;  // before every connection, and gone after them
  const Key key = key_from(0x04);
  ASSERT_TRUE(client_open(path_, key, false).ok());
  const std::string before = file_bytes(path_);

  {
    OtherConnection holder(path_, key);
    ASSERT_EQ(holder.exec("BEGIN EXCLUSIVE"), SQLITE_OK);
    auto opened = client_open(path_, key, false);
    ASSERT_FALSE(opened.ok());
    EXPECT_EQ(opened.error().kind(), E2eError::Kind::DatabaseFailure) << opened.error().text();
    EXPECT_GT(busy.waits, 1) << "the open gave up without waiting";
    holder.exec("ROLLBACK");
  }
  EXPECT_EQ(file_bytes(path_), before);

  // Let go while the open waits for it.
  OtherConnection holder(path_, key);
  ASSERT_EQ(holder.exec("BEGIN EXCLUSIVE"), SQLITE_OK);
  busy.waits = 0;
  busy.on_wait = [&] {
    if (busy.waits == 1) holder.exec("COMMIT");
  };
  auto opened = client_open(path_, key, false);
  EXPECT_TRUE(opened.ok()) << opened.error().text();
  EXPECT_EQ(busy.waits, 1);
}

TEST_F(ClientOpenTest, a_change_left_uncommitted_leaves_no_row_in_any_table) {
  const Key key = key_from(0x05);
  auto client = client_open(path_, key, false);
  ASSERT_TRUE(client.ok()) << client.error().text();
  base::sqlite::Db& conn = client.value().conn;
  {
    auto transaction = base::sqlite::Transaction::begin(conn);
    ASSERT_TRUE(transaction.ok());
    ASSERT_TRUE(conn.exec("INSERT INTO e2e_chat VALUES (x'01', 'c1');"
                          "INSERT INTO mls_group_state VALUES (x'01', x'02');")
                    .ok());
    // A failing statement ends the operation; leaving it rolls back.
    EXPECT_FALSE(conn.exec("INSERT INTO e2e_chat VALUES (x'02', 'c1')").ok());
  }
  EXPECT_FALSE(conn.in_transaction());
  {
    auto transaction = base::sqlite::Transaction::begin(conn);
    ASSERT_TRUE(transaction.ok());
    ASSERT_TRUE(conn.exec("INSERT INTO e2e_chat VALUES (x'03', 'c3')").ok());
    ASSERT_TRUE(transaction.value().commit().ok());
  }
  OtherConnection other(path_, key);
  EXPECT_EQ(other.count("e2e_chat"), 1);
  EXPECT_EQ(other.count("mls_group_state"), 0);
}

}  // namespace
}  // namespace zelto::chat_e2e

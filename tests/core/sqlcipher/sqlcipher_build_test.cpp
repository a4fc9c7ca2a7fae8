// The SQLCipher compiled into the program: its version, the options the local stores rely on,
// real encryption on disk, and no symbol that anything else could bind to.

#include <dlfcn.h>
#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

// sqlite3_close_v2 accepts a connection with unfinished statements and frees it once the last is
// finalised, where sqlite3_close would refuse.
struct DbClose {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Db = std::unique_ptr<sqlite3, DbClose>;

// Declare it before any Db in the same scope: locals are destroyed in reverse order, so the
// connection closes before its directory is removed. Don't copy it, as the first copy to go would
// delete the directory for both.
class TempDir {
 public:
  TempDir() {
    // mkdtemp replaces the X characters in place, so it needs a writable string.
    std::string pattern = (fs::temp_directory_path() / "zelto-sqlcipher-XXXXXX").string();
    path_ = mkdtemp(pattern.data());
  }
  ~TempDir() { fs::remove_all(path_); }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// The x'...' form with 64 hex digits hands SQLCipher the 32 key bytes directly, without deriving
// them from a passphrase.
constexpr const char* raw_key_pragma =
    "PRAGMA key = \"x'000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f'\";";

Db open_keyed(const fs::path& file) {
  sqlite3* raw = nullptr;
  int rc = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  // SQLite usually returns a handle even when opening fails, so it is owned before the result is
  // checked. The key has to be set before anything reads the database.
  Db db(raw);
  EXPECT_EQ(rc, SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db.get(), raw_key_pragma, nullptr, nullptr, nullptr), SQLITE_OK);
  return db;
}

void exec(sqlite3* db, const std::string& sql) {
  char* error = nullptr;
  int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
  // Copied first, because the message belongs to SQLite and is freed on the next line. Freeing
  // null is harmless.
  std::string message = error ? error : "";
  sqlite3_free(error);
  ASSERT_EQ(rc, SQLITE_OK) << sql << ": " << message;
}

std::vector<std::string> column_texts(sqlite3* db, const std::string& sql) {
  std::vector<std::string> rows;
  sqlite3_stmt* stmt = nullptr;
  EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr), SQLITE_OK) << sql;
  // A failed prepare leaves the statement null, which skips the loop and which finalize accepts.
  // Texts are copied row by row, since the next step invalidates the pointer; NULL reads as an
  // empty string.
  while (stmt && sqlite3_step(stmt) == SQLITE_ROW) {
    const auto* text = sqlite3_column_text(stmt, 0);
    rows.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
  }
  sqlite3_finalize(stmt);
  return rows;
}

TEST(SqlCipherBuild, reports_cipher_version_4_14_on_sqlite_3_51) {
  TempDir dir;
  Db db = open_keyed(dir.path() / "state.db");
  auto version = column_texts(db.get(), "PRAGMA cipher_version;");
  ASSERT_EQ(version.size(), 1u);
  EXPECT_EQ(version[0].rfind("4.14.", 0), 0u) << version[0];
  EXPECT_STREQ(sqlite3_libversion(), "3.51.3");
}

TEST(SqlCipherBuild, carries_the_compile_options_the_stores_rely_on) {
  TempDir dir;
  Db db = open_keyed(dir.path() / "state.db");
  auto options = column_texts(db.get(), "PRAGMA compile_options;");
  auto has = [&](const std::string& option) {
    return std::find(options.begin(), options.end(), option) != options.end();
  };
  for (const char* option :
       {"ENABLE_FTS5", "ENABLE_FTS3", "ENABLE_RTREE", "ENABLE_DBSTAT_VTAB", "ENABLE_STAT4",
        "USE_URI", "DEFAULT_FOREIGN_KEYS", "THREADSAFE=1", "TEMP_STORE=3", "HAS_CODEC"}) {
    EXPECT_TRUE(has(option)) << option;
  }
  EXPECT_EQ(column_texts(db.get(), "PRAGMA foreign_keys;"), std::vector<std::string>{"1"});
  EXPECT_EQ(column_texts(db.get(), "SELECT json_extract('{\"a\":[1,2]}', '$.a[1]');"),
            std::vector<std::string>{"2"});
  // Creating a table fails if its module is missing, so this proves the modules work and are not
  // merely listed.
  exec(db.get(), "CREATE VIRTUAL TABLE boxes USING rtree(id, x0, x1);");
  exec(db.get(), "CREATE VIRTUAL TABLE old_text USING fts3(body);");
  EXPECT_FALSE(column_texts(db.get(), "SELECT name FROM dbstat LIMIT 1;").empty());
}

TEST(SqlCipherBuild, fts5_trigram_finds_substrings_and_unicode61_finds_words) {
  TempDir dir;
  Db db = open_keyed(dir.path() / "state.db");
  exec(db.get(), "CREATE VIRTUAL TABLE by_trigram USING fts5(body, tokenize='trigram');");
  exec(db.get(), "CREATE VIRTUAL TABLE by_word USING fts5(body, tokenize='unicode61');");
  for (const char* table : {"by_trigram", "by_word"}) {
    exec(db.get(), std::string("INSERT INTO ") + table +
                       " (body) VALUES ('quarterly report attached'), ('lunch at noon'),"
                       " ('مرحبا بالعالم');");
  }
  // "erly" lies inside "quarterly" and is found through its trigrams "erl" and "rly"; a word index
  // would only match the whole word.
  EXPECT_EQ(column_texts(db.get(), "SELECT body FROM by_trigram WHERE by_trigram MATCH 'erly';"),
            std::vector<std::string>{"quarterly report attached"});
  EXPECT_EQ(column_texts(db.get(), "SELECT body FROM by_trigram WHERE body LIKE '%بالع%';"),
            std::vector<std::string>{"مرحبا بالعالم"});
  EXPECT_EQ(column_texts(db.get(), "SELECT body FROM by_word WHERE by_word MATCH 'noon';"),
            std::vector<std::string>{"lunch at noon"});
  exec(db.get(), "CREATE VIRTUAL TABLE stems USING fts5(body, tokenize='porter ascii');");
}

TEST(SqlCipherBuild, keyed_file_is_not_plain_sqlite_and_needs_its_key) {
  TempDir dir;
  const fs::path file = dir.path() / "state.db";
  {
    // The inner scope closes the connection, so the file is complete before its bytes are read.
    Db db = open_keyed(file);
    exec(db.get(), "CREATE TABLE notes(text TEXT); INSERT INTO notes VALUES ('secret words');");
  }
  std::array<char, 16> header{};
  std::ifstream in(file, std::ios::binary);
  in.read(header.data(), header.size());
  ASSERT_EQ(in.gcount(), 16);
  // An unencrypted database begins with this 16-byte text. The explicit length keeps the closing
  // zero byte in the comparison.
  EXPECT_NE(std::string(header.data(), 16), std::string("SQLite format 3\0", 16));

  sqlite3* raw = nullptr;
  // Opening succeeds even without the key, because the file's content is not read until the first
  // query; that is where the failure must show.
  ASSERT_EQ(sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
  Db unkeyed(raw);
  EXPECT_NE(sqlite3_exec(unkeyed.get(), "SELECT count(*) FROM notes;", nullptr, nullptr, nullptr),
            SQLITE_OK);

  Db keyed = open_keyed(file);
  EXPECT_EQ(column_texts(keyed.get(), "SELECT text FROM notes;"),
            std::vector<std::string>{"secret words"});
}

TEST(SqlCipherBuild, exports_no_sqlite_symbol) {
  // The web view loads the system's libsqlite3 into the same process; neither may resolve the
  // other's functions.
  for (const char* symbol : {"sqlite3_open_v2", "sqlite3_libversion", "sqlite3_exec"}) {
    // RTLD_DEFAULT searches the program and its loaded libraries in the global scope, so null
    // means that neither offers the name. A system libsqlite3 loaded into this test program would
    // fail it too.
    EXPECT_EQ(dlsym(RTLD_DEFAULT, symbol), nullptr) << symbol;
  }
}

}  // namespace

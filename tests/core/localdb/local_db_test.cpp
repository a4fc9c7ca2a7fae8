// Opening one account's database: a new file is encrypted and owner-only, a file that does not
// open with the key or belongs to another account is moved aside, migrations keep rows, and a
// newer database is left alone.

#include "core/store/local_db.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/store/account_paths.hpp"
#include "keyed_by_hand.hpp"
#include "temp_folder.hpp"

namespace zelto::core {
namespace {

namespace fs = std::filesystem;
using localdb_testing::TempFolder;

// Puts real files into a temporary folder, runs them through store_open and judges the outcome by
// file bytes, permission bits and queries on the returned connection. Older, newer or damaged
// databases are prepared first, and the preparing connection is closed by the end of its scope
// before store_open reads the file. A refusal comes in two kinds: moved_aside, which frees the
// path so that the next opening starts empty, and sqlite, which leaves the file where it is. The
// last tests call the key derivation and the file helpers directly, without a database.
const Uuid user_a = *Uuid::parse("0f8fad5b-d9cb-469f-a165-70867728950e");
const Uuid user_b = *Uuid::parse("7c9e6679-7425-40de-944b-e07fc1f90ae7");

// Fills all 32 bytes with one value, so equal values reopen the same database and different values
// stand for different keys.
std::array<std::uint8_t, 32> key_of(std::uint8_t value) {
  std::array<std::uint8_t, 32> key{};
  key.fill(value);
  return key;
}

// Reads in binary mode so that no byte is translated. A file that cannot be opened yields an empty
// string, not an error.
std::string file_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Masks st_mode down to the nine permission bits and the file type falls away, so folders and
// files compare with plain octal numbers.
unsigned mode_of(const fs::path& path) {
  struct stat info {};
  ::stat(path.c_str(), &info);
  return info.st_mode & 0777;
}

// The row is tested in two layers: the outer result tells whether the step ran without an error,
// the inner bool whether it produced a row.
std::int64_t query_int(base::sqlite::Db& db, std::string_view sql) {
  auto statement = db.prepare(sql);
  EXPECT_TRUE(statement) << (statement ? "" : statement.error().message);
  auto row = statement->step();
  EXPECT_TRUE(row && *row);
  return statement->column_int(0);
}

std::string query_text(base::sqlite::Db& db, std::string_view sql) {
  auto statement = db.prepare(sql);
  EXPECT_TRUE(statement);
  auto row = statement->step();
  EXPECT_TRUE(row && *row);
  return statement->column_text(0);
}

// Goes around store_open, so a test can prepare a file or look at what a failed opening left in
// it.
base::sqlite::Db open_by_hand(const fs::path& path, const Uuid& user, std::uint8_t key) {
  return localdb_testing::open_keyed_by_hand(path, user, key_of(key));
}

// Leaves out the hidden column, so the same insert works on a version 1 schema, which does not
// have it yet. The search_key text is what the full-text queries look for.
void write_rows(base::sqlite::Db& db) {
  ASSERT_TRUE(
      db.exec("INSERT INTO e2e_message (id, conversation_id, seq, sender, created_at_ms, "
              "body, search_key) VALUES ('m1', 'c1', 1, 's', 5, x'00', 'hello world')"));
}

// A database at another schema version with one message, as an older or newer program left it.
void make_at_version(const fs::path& path, const Uuid& user, int version) {
  base::sqlite::Db db = localdb_testing::database_at_version(
      path, user, key_of(1), std::min(version, store_schema_version));
  write_rows(db);
  ASSERT_TRUE(db.exec("PRAGMA user_version = " + std::to_string(version)));
}

class LocalDb : public ::testing::Test {
 protected:
  // Members are initialized in the order they are declared, and each path is built from the one
  // above it, so this order must stay.
  TempFolder temp;
  fs::path root = account_root(temp.path());
  fs::path path_a = store_db_path(root, user_a);
  // concat changes its object in place and adds no separator, hence the copy: "state.db" becomes
  // "state.db.aside" and path_a keeps its value.
  fs::path aside_a = fs::path(path_a).concat(".aside");
};

TEST_F(LocalDb, first_opening_makes_an_encrypted_owner_only_database_at_the_current_version) {
  auto open = store_open(path_a, user_a, key_of(1));
  ASSERT_TRUE(open) << open.error().text;
  EXPECT_EQ(mode_of(path_a.parent_path()), 0700u);
  EXPECT_EQ(mode_of(path_a), 0600u);
  base::sqlite::Db& db = open->connection;
  EXPECT_EQ(query_int(db, "PRAGMA user_version"), store_schema_version);
  EXPECT_EQ(query_text(db, "PRAGMA journal_mode"), "delete");
  EXPECT_EQ(query_int(db, "PRAGMA synchronous"), 2);  // FULL
  EXPECT_EQ(query_int(db, "PRAGMA secure_delete"), 1);
  EXPECT_EQ(query_int(db,
                      "SELECT count(*) FROM e2e_message_fts_config "
                      "WHERE k = 'secure-delete' AND v = 1"),
            1);

  auto owner = db.prepare("SELECT value FROM meta WHERE key = 'user'");
  ASSERT_TRUE(owner && *owner->step());
  const auto stored = owner->column_blob(0);
  // The form with four iterators compares lengths too, so an owner blob that is too short or too
  // long fails as well.
  EXPECT_TRUE(
      std::equal(stored.begin(), stored.end(), user_a.bytes().begin(), user_a.bytes().end()));
  EXPECT_EQ(open->key_id, store_key_id(key_of(1)));

  write_rows(db);
  // The connection is still open here. With the "delete" journal mode the committed row is already
  // in the main file, so reading that one file is enough.
  const std::string bytes = file_bytes(path_a);
  // A plain SQLite file starts with this text. The two searches after it look for a row's content
  // and a table name, so both data and schema must be unreadable.
  EXPECT_EQ(bytes.find("SQLite format 3"), std::string::npos);
  EXPECT_EQ(bytes.find("hello world"), std::string::npos);
  EXPECT_EQ(bytes.find("e2e_message"), std::string::npos);
}

TEST_F(LocalDb, the_full_text_index_follows_inserts_edits_and_deletes) {
  auto open = store_open(path_a, user_a, key_of(1));
  ASSERT_TRUE(open);
  base::sqlite::Db& db = open->connection;
  write_rows(db);
  constexpr std::string_view match =
      "SELECT count(*) FROM e2e_message_fts WHERE e2e_message_fts MATCH 'hello'";
  EXPECT_EQ(query_int(db, match), 1);
  // The old word has to leave the index with the edit: the count for 'hello' goes from 1 to 0.
  ASSERT_TRUE(db.exec("UPDATE e2e_message SET search_key = 'bye' WHERE id = 'm1'"));
  EXPECT_EQ(query_int(db, match), 0);
  ASSERT_TRUE(db.exec("DELETE FROM e2e_message"));
  // Searches for 'bye', the row's last text; 'hello' was already gone before the delete and would
  // prove nothing.
  EXPECT_EQ(query_int(db, "SELECT count(*) FROM e2e_message_fts WHERE e2e_message_fts MATCH 'bye'"),
            0);
}

TEST_F(LocalDb, a_database_that_does_not_open_with_the_key_is_moved_aside_not_destroyed) {
  {
    // The inner scope closes the connection, so the bytes read below are the final state of the
    // file.
    auto open = store_open(path_a, user_a, key_of(1));
    ASSERT_TRUE(open);
    write_rows(open->connection);
  }
  const std::string before = file_bytes(path_a);
  std::ofstream(fs::path(path_a).concat("-shm")) << "shm";

  auto wrong = store_open(path_a, user_a, key_of(2));
  ASSERT_FALSE(wrong);
  EXPECT_EQ(wrong.error().kind, LocalStoreError::Kind::moved_aside);
  EXPECT_FALSE(fs::exists(path_a));
  // The shared-memory file is dropped and not carried along, while the database itself must arrive
  // byte for byte.
  EXPECT_FALSE(fs::exists(fs::path(path_a).concat("-shm")));
  EXPECT_EQ(file_bytes(aside_a), before);

  // The next opening starts empty; the set-aside copy still opens with the old key.
  auto fresh = store_open(path_a, user_a, key_of(2));
  ASSERT_TRUE(fresh);
  EXPECT_EQ(query_int(fresh->connection, "SELECT count(*) FROM e2e_message"), 0);
  auto old = store_open(aside_a, user_a, key_of(1));
  ASSERT_TRUE(old) << old.error().text;
  EXPECT_EQ(query_int(old->connection, "SELECT count(*) FROM e2e_message"), 1);
}

TEST_F(LocalDb, a_second_set_aside_copy_replaces_the_first) {
  // Round 1 sets aside a database made with key 1, round 2 one made with key 2. If the first copy
  // had stayed in place, opening the copy with key 2 would fail. Each result is a temporary, so
  // its connection closes before the next line.
  for (std::uint8_t round = 1; round <= 2; ++round) {
    ASSERT_TRUE(store_open(path_a, user_a, key_of(round)));
    ASSERT_FALSE(store_open(path_a, user_a, key_of(9)));
    ASSERT_TRUE(store_open(aside_a, user_a, key_of(round))) << "round " << int(round);
  }
  // Counting by name prefix also catches a copy kept under a longer name, such as one with a
  // number at its end.
  std::size_t aside_copies = 0;
  for (const auto& entry : fs::directory_iterator(path_a.parent_path())) {
    if (entry.path().filename().string().starts_with("state.db.aside")) ++aside_copies;
  }
  EXPECT_EQ(aside_copies, 1u);
}

TEST_F(LocalDb, files_that_are_no_database_are_moved_aside) {
  // store_open has not run yet, so the account folder must be made before a file can be written
  // into it.
  fs::create_directories(path_a.parent_path());
  std::ofstream(path_a, std::ios::binary) << std::string(4096, 'x');
  auto open = store_open(path_a, user_a, key_of(1));
  ASSERT_FALSE(open);
  EXPECT_EQ(open.error().kind, LocalStoreError::Kind::moved_aside);
  EXPECT_EQ(file_bytes(aside_a), std::string(4096, 'x'));
}

TEST_F(LocalDb, another_accounts_database_is_moved_aside) {
  // Same key, but the user id is part of the database key: unreadable.
  {
    fs::path path_b = store_db_path(root, user_b);
    ASSERT_TRUE(store_open(path_b, user_b, key_of(1)));
    fs::create_directories(path_a.parent_path());
    fs::copy_file(path_b, path_a);
    auto open = store_open(path_a, user_a, key_of(1));
    ASSERT_FALSE(open);
    EXPECT_EQ(open.error().kind, LocalStoreError::Kind::moved_aside);
    // Clears the copy from this first case, so the one checked in the first round below comes from
    // that round.
    fs::remove(aside_a);
  }
  // Opens with the key but names another owner: 16 other bytes, 15 or 17 bytes.
  const std::string owners[] = {"x'" + std::string(32, '0') + "'",
                                "x'" + std::string(30, '1') + "'",
                                "x'" + std::string(34, '2') + "'"};
  // A blob literal takes two hex digits per byte, so 32, 30 and 34 digits give 16, 15 and 17
  // bytes. The first has the right length and the wrong value; the other two have the wrong
  // length.
  for (const std::string& owner : owners) {
    SCOPED_TRACE(owner);
    {
      // The path is free in each round, so this makes a new database. The owner is changed after
      // the opening has succeeded, and the mismatch is met at the next opening.
      auto open = store_open(path_a, user_a, key_of(1));
      ASSERT_TRUE(open);
      ASSERT_TRUE(
          open->connection.exec("UPDATE meta SET value = " + owner + " WHERE key = 'user'"));
    }
    auto open = store_open(path_a, user_a, key_of(1));
    ASSERT_FALSE(open);
    EXPECT_EQ(open.error().kind, LocalStoreError::Kind::moved_aside);
    EXPECT_FALSE(fs::exists(path_a));
    EXPECT_TRUE(fs::exists(aside_a));
  }
}

TEST_F(LocalDb, a_version_1_database_gains_the_hidden_column_and_keeps_its_rows) {
  make_at_version(path_a, user_a, 1);
  auto open = store_open(path_a, user_a, key_of(1));
  ASSERT_TRUE(open) << open.error().text;
  base::sqlite::Db& db = open->connection;
  EXPECT_EQ(query_int(db, "PRAGMA user_version"), store_schema_version);
  // Filtering on hidden = 0 proves two things at once: the column exists, and the old row received
  // 0 in it, since NULL would not match.
  EXPECT_EQ(query_int(db, "SELECT count(*) FROM e2e_message WHERE hidden = 0"), 1);
  EXPECT_EQ(query_int(db, "SELECT count(*) FROM e2e_cleared"), 0);
}

// The index checked against the messages it is made from, prefix lists included.
void expect_index_whole(base::sqlite::Db& db) {
  // With rank 1, FTS5 compares the index with the content table and not just with itself. A
  // mismatch comes back as an error of this INSERT, so the result of exec is the check.
  EXPECT_TRUE(
      db.exec("INSERT INTO e2e_message_fts (e2e_message_fts, rank) VALUES ('integrity-check', 1)"));
}

std::int64_t matches(base::sqlite::Db& db, std::string_view expression) {
  auto statement =
      db.prepare("SELECT count(*) FROM e2e_message_fts WHERE e2e_message_fts MATCH ?1");
  EXPECT_TRUE(statement);
  // Binding the expression keeps its double quotes and the star out of SQL quoting.
  statement->bind_text(1, std::string(expression));
  auto row = statement->step();
  EXPECT_TRUE(row && *row);
  return statement->column_int(0);
}

TEST_F(LocalDb, every_earlier_version_keeps_its_messages_findable_by_short_prefixes) {
  for (int version = 1; version < store_schema_version; ++version) {
    SCOPED_TRACE("version " + std::to_string(version));
    // Each round reuses path_a, so the database of the round before has to go. The first round
    // finds nothing to remove, which counts as success.
    ASSERT_TRUE(store_remove_db_files(path_a));
    {
      base::sqlite::Db older =
          localdb_testing::database_at_version(path_a, user_a, key_of(1), version);
      ASSERT_TRUE(older.exec(
          "INSERT INTO e2e_message (id, conversation_id, seq, sender, created_at_ms, body, "
          "search_key) VALUES ('m1', 'c1', 1, 's', 5, x'00', 'hello world'), "
          "('m2', 'c1', 2, 's', 6, x'01', 'help'), ('m3', 'c2', 1, 's', 7, NULL, 'ваш ответ'), "
          "('m4', 'c2', 2, 's', 8, x'02', 'حسنا')"));
      // This edit runs on the old schema, so the upgrade also meets an index that has already seen
      // a change: 'help' must be gone and 'worldly' present.
      ASSERT_TRUE(older.exec("UPDATE e2e_message SET search_key = 'worldly' WHERE id = 'm2'"));
    }
    auto open = store_open(path_a, user_a, key_of(1));
    ASSERT_TRUE(open) << open.error().text;
    base::sqlite::Db& db = open->connection;
    EXPECT_EQ(query_int(db, "PRAGMA user_version"), store_schema_version);
    EXPECT_EQ(query_int(db, "SELECT count(*) FROM e2e_message"), 4);
    EXPECT_EQ(query_int(db,
                        "SELECT count(*) FROM e2e_message_fts_config "
                        "WHERE k = 'secure-delete' AND v = 1"),
              1);
    // Prefix lists of one, two and three characters must be part of the table's definition after
    // the upgrade, whichever version it started from.
    EXPECT_NE(query_text(db, "SELECT sql FROM sqlite_master WHERE name = 'e2e_message_fts'")
                  .find("prefix = '1 2 3'"),
              std::string::npos);
    expect_index_whole(db);
    // Counts follow from the texts after the edit: "w" finds 'world' in m1 and 'worldly' in m2, so
    // 2, while "worldl" finds m2 alone. "hell" and "worldl" are longer than the longest prefix
    // list, so they cover the lookup without one.
    const std::pair<std::string_view, std::int64_t> found[] = {
        {"\"h\"*", 1},  {"\"he\"*", 1},     {"\"hel\"*", 1},  {"\"hell\"*", 1}, {"\"w\"*", 2},
        {"\"wo\"*", 2}, {"\"worldl\"*", 1}, {"\"help\"*", 0}, {"\"о\"*", 1},    {"\"ва\"*", 1},
        {"\"ح\"*", 1},  {"\"حس\"*", 1},     {"\"x\"*", 0},
    };
    for (const auto& [expression, count] : found) {
      EXPECT_EQ(matches(db, expression), count) << expression;
    }
    // Edits and deletes after the upgrade leave no word behind in the prefix lists.
    ASSERT_TRUE(db.exec("UPDATE e2e_message SET search_key = 'bye' WHERE id = 'm1'"));
    ASSERT_TRUE(db.exec("DELETE FROM e2e_message WHERE id = 'm4'"));
    // m1 was the last message with a word in "h", so its count falls from 1 to 0, and 'bye' brings
    // the count for "b" to 1.
    EXPECT_EQ(matches(db, "\"h\"*"), 0);
    EXPECT_EQ(matches(db, "\"ح\"*"), 0);
    EXPECT_EQ(matches(db, "\"b\"*"), 1);
    expect_index_whole(db);
  }
}

TEST_F(LocalDb, a_newer_database_fails_to_open_and_is_left_unchanged) {
  make_at_version(path_a, user_a, store_schema_version + 1);
  const std::string before = file_bytes(path_a);
  auto open = store_open(path_a, user_a, key_of(1));
  ASSERT_FALSE(open);
  EXPECT_EQ(open.error().kind, LocalStoreError::Kind::sqlite);
  EXPECT_EQ(open.error().text, "local database: the local database is from a newer version of Qz");
  // Comparing all bytes would reveal even a small write, such as a changed version number.
  EXPECT_EQ(file_bytes(path_a), before);
  EXPECT_FALSE(fs::exists(aside_a));
}

TEST_F(LocalDb, a_failed_migration_step_is_rolled_back_and_earlier_steps_stay) {
  make_at_version(path_a, user_a, 1);
  {
    // A table in the way makes step 2 fail after its first statement.
    base::sqlite::Db db = open_by_hand(path_a, user_a, 1);
    ASSERT_TRUE(db.exec("CREATE TABLE e2e_cleared (x)"));
  }
  auto open = store_open(path_a, user_a, key_of(1));
  ASSERT_FALSE(open);
  // A failed step is reported as sqlite, not moved_aside: the key was right, so the file stays in
  // place with its messages.
  EXPECT_EQ(open.error().kind, LocalStoreError::Kind::sqlite);
  EXPECT_TRUE(fs::exists(path_a));

  // Opened by hand, because store_open would try the same step again.
  base::sqlite::Db db = open_by_hand(path_a, user_a, 1);
  EXPECT_EQ(query_int(db, "PRAGMA user_version"), 1);
  // SQLite resolves column names while preparing, so the failure shows that the column is absent
  // and that the step's work before the error was undone.
  EXPECT_FALSE(db.prepare("SELECT hidden FROM e2e_message"));
  EXPECT_EQ(query_int(db, "SELECT count(*) FROM e2e_message"), 1);
}

TEST(LocalDbKeys, keys_differ_by_user_and_by_key_and_the_key_id_is_not_the_database_key) {
  // a1 differs from b1 in the user alone and from a2 in the key alone, so each input is shown to
  // change the result by itself.
  const auto a1 = store_raw_db_key(key_of(1), user_a);
  const auto b1 = store_raw_db_key(key_of(1), user_b);
  const auto a2 = store_raw_db_key(key_of(2), user_a);
  const auto id1 = store_key_id(key_of(1));
  auto same = [](std::span<const std::uint8_t> x, std::span<const std::uint8_t> y) {
    return std::equal(x.begin(), x.end(), y.begin(), y.end());
  };
  ASSERT_EQ(a1.size(), 32u);
  EXPECT_FALSE(same(a1.view(), b1.view()));
  EXPECT_FALSE(same(a1.view(), a2.view()));
  EXPECT_FALSE(same(a1.view(), id1));
  // Deriving again from the same inputs must give the same bytes, or a database could not be
  // opened a second time.
  EXPECT_TRUE(same(a1.view(), store_raw_db_key(key_of(1), user_a).view()));
  EXPECT_NE(id1, store_key_id(key_of(2)));
}

TEST(LocalDbFiles, removing_a_database_removes_its_companions_and_tolerates_missing_ones) {
  TempFolder temp;
  const fs::path db = temp.path() / "state.db";
  std::ofstream(db) << "x";
  // Only the main file exists at this point, so the three companions are the missing ones. The
  // loop below then creates all four files for the second removal.
  ASSERT_TRUE(store_remove_db_files(db));
  EXPECT_FALSE(fs::exists(db));
  for (std::string_view suffix : {"", "-journal", "-wal", "-shm"}) {
    std::ofstream(fs::path(db).concat(std::string(suffix))) << "x";
  }
  ASSERT_TRUE(store_remove_db_files(db));
  EXPECT_TRUE(fs::is_empty(temp.path()));
}

TEST(LocalDbFiles, moving_aside_takes_the_journal_along_and_replaces_the_older_copy) {
  TempFolder temp;
  const fs::path db = temp.path() / "state.db";
  const fs::path aside = temp.path() / "state.db.aside";
  for (std::string_view suffix : {"", "-journal", "-shm"}) {
    // Each file holds its origin and suffix, such as "new-journal", so the checks can tell a moved
    // file from an old one left in place.
    std::ofstream(fs::path(db).concat(std::string(suffix))) << "new" << suffix;
    std::ofstream(fs::path(aside).concat(std::string(suffix))) << "old" << suffix;
  }
  // Has no counterpart among the new files, so no move would overwrite it. It must be deleted, or
  // a log of the older database would lie beside the new copy.
  std::ofstream(fs::path(aside).concat("-wal")) << "old-wal";

  ASSERT_TRUE(store_move_db_aside(db));
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(temp.path())) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  // Of seven files two remain. The journal goes along because SQLite needs it, under the
  // database's new name, to roll back an interrupted transaction.
  EXPECT_EQ(names, (std::vector<std::string>{"state.db.aside", "state.db.aside-journal"}));
  EXPECT_EQ(file_bytes(aside), "new");
  EXPECT_EQ(file_bytes(fs::path(aside).concat("-journal")), "new-journal");
  // Nothing to move is no failure.
  EXPECT_TRUE(store_move_db_aside(temp.path() / "missing.db"));
}

}  // namespace
}  // namespace zelto::core

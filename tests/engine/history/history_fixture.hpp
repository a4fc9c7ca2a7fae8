/*
 * Builds an account over a temporary folder and gives tests a second way to look at what the code
 * under test wrote. The folder, store, key and account are members made in that order, new for
 * each test. row() reads through the store and content() parses the body of that row, while
 * column(), search() and exec() run SQL under the same user and key and so reach what the store's
 * reader does not return. put_file() plants decrypted copies on disk. A failed read is reported by
 * the helper, which then returns an empty value, so the test goes on.
 */
#pragma once
// One account's real "state.db" in a fresh folder, reached through the store handle as the
// engine reaches it, with small readers of what the history holds.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "core/base/uuid.hpp"
#include "core/e2e/history/history_account.hpp"
#include "core/store/account_paths.hpp"
#include "core/store/history_rows.hpp"
#include "core/store/local_store.hpp"
#include "core/store/stored_content.hpp"
#include "tests/core/localdb/temp_folder.hpp"

namespace zelto::e2e::history_testing {

namespace fs = std::filesystem;
using core::Uuid;

// The text must be a whole, valid UUID, as the result of the parse is used without a check.
inline Uuid uuid(std::string_view text) { return *Uuid::parse(text); }

inline const Uuid me = uuid("a11ce000-0000-4000-8000-000000000001");
inline const Uuid bob = uuid("b0b00000-0000-4000-8000-000000000002");
inline const Uuid carol = uuid("ca201000-0000-4000-8000-000000000003");
inline const Uuid chat = uuid("c4a70000-0000-4000-8000-00000000000c");
inline const Uuid other_chat = uuid("c4a70000-0000-4000-8000-00000000000d");
// The middle part is the user's id, which reactions and votes are credited to. The string is built
// from "bob" and has to stay below it, since these constants are initialised in the order they are
// defined.
inline const std::string bob_device =
    "chat:" + bob.to_string() + ":dddddddd-0000-4000-8000-0000000000b1";
inline const std::string carol_device =
    "chat:" + carol.to_string() + ":dddddddd-0000-4000-8000-0000000000c1";

// The n-th message id of a test.
inline Uuid message(int n) {
  // Room for the 36 characters of a UUID and the closing zero.
  char text[37];
  // The number is padded to twelve digits, so message(7) ends in 000000000007. It must not be
  // negative: a minus sign would not parse.
  std::snprintf(text, sizeof text, "e55a6e00-0000-4000-8000-%012d", n);
  return uuid(text);
}

inline std::vector<std::uint8_t> bytes(std::string_view text) { return {text.begin(), text.end()}; }

class HistoryTest : public testing::Test {
 protected:
  // Declared before the store so that it is destroyed after it; the database's folder must outlast
  // the store that uses it.
  core::localdb_testing::TempFolder folder;
  core::LocalStore store{folder.path()};
  std::array<std::uint8_t, 32> key = [] {
    std::array<std::uint8_t, 32> k{};
    k.fill(7);
    return k;
  }();
  // Uses the store and the key, so it has to come after both.
  HistoryAccount account{store, me, key};

  fs::path files_dir() const { return core::e2e_files_dir(folder.path(), me); }

  // A decrypted copy; a name with a "/" makes the folders before it.
  void put_file(const std::string& name) {
    fs::create_directories((files_dir() / name).parent_path());
    std::ofstream(files_dir() / name) << "plain";
  }

  // A missing row gives nullopt and is no failure; a read that goes wrong fails the test.
  std::optional<core::StoredMessage> row(const Uuid& id) {
    auto found = core::store_get_message(store, me, key, id);
    EXPECT_TRUE(found.ok()) << (found.ok() ? "" : found.error().text);
    return found.ok() ? *found : std::nullopt;
  }

  // Also nullopt for a deleted row, which has no body.
  std::optional<core::Content> content(const Uuid& id) {
    const auto found = row(id);
    if (!found || !found->body) return std::nullopt;
    auto read = core::content_read(*found->body);
    EXPECT_TRUE(read.ok()) << (read.ok() ? "" : read.error().message);
    return read.ok() ? std::optional<core::Content>(*read) : std::nullopt;
  }

  // A column of the row as text ('search_key', 'hidden'...).
  std::string column(const Uuid& id, std::string_view name) {
    auto read = store.with_connection(me, key, [&](base::sqlite::Db& db) {
      // A column name cannot be bound as a parameter, so it is joined into the SQL and must be a
      // literal from the test; the id is bound.
      return query_text(db, "SELECT " + std::string(name) + " FROM e2e_message WHERE id = ?1",
                        id.to_string());
    });
    EXPECT_TRUE(read.ok());
    return read.ok() ? *read : std::string();
  }

  // The ids the full-text index finds for a query.
  std::vector<std::string> search(std::string_view query) {
    auto read = store.with_connection(
        me, key, [&](base::sqlite::Db& db) -> base::sqlite::SqlResult<std::vector<std::string>> {
          // The index's rowid is the column "n" of e2e_message, which leads from a match back to
          // its message and gives the result a fixed order.
          auto statement = db.prepare(
              "SELECT id FROM e2e_message WHERE n IN (SELECT rowid FROM e2e_message_fts "
              "WHERE e2e_message_fts MATCH ?1) ORDER BY n");
          if (!statement) return core::fail(std::move(statement).error());
          statement->bind_text(1, query);
          std::vector<std::string> ids;
          for (;;) {
            auto step = statement->step();
            if (!step) return core::fail(std::move(step).error());
            if (!*step) return ids;
            ids.push_back(statement->column_text(0));
          }
        });
    EXPECT_TRUE(read.ok());
    return read.ok() ? *read : std::vector<std::string>{};
  }

  // Changes rows behind the store's back, for states that its own functions would not write.
  void exec(std::string_view sql) {
    auto done = store.with_connection(me, key, [&](base::sqlite::Db& db) { return db.exec(sql); });
    ASSERT_TRUE(done.ok()) << done.error().text;
  }

 private:
  static base::sqlite::SqlResult<std::string> query_text(base::sqlite::Db& db,
                                                         const std::string& sql,
                                                         const std::string& id) {
    auto statement = db.prepare(sql);
    if (!statement) return core::fail(std::move(statement).error());
    statement->bind_text(1, id);
    auto step = statement->step();
    if (!step) return core::fail(std::move(step).error());
    // The marker tells a missing row from a column that is empty. A number comes back as its
    // digits, so "hidden" reads as "0".
    return *step ? statement->column_text(0) : std::string("<no row>");
  }
};

}  // namespace zelto::e2e::history_testing

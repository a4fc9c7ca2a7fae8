// The local search reads the index newest row first and stops early; its answer must stay the
// one the plain statement gives, which sorts every match: the same rows in the same order at
// every limit, through ties of time and `seq`, deleted rows, one chat, a history stored out of
// time order, rows whose time is not an integer, and databases migrated from the versions
// before the index knew the chats and before it kept short prefixes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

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

// The statement the search ran before it walked the index; it sorts every match.
constexpr std::string_view sorting_sql =
    "SELECT m.id, m.conversation_id, m.seq, m.created_at_ms FROM e2e_message_fts f "
    "JOIN e2e_message m ON m.n = f.rowid WHERE e2e_message_fts MATCH ?1 AND m.deleted = 0 "
    "AND (?2 IS NULL OR m.conversation_id = ?2) "
    "ORDER BY m.created_at_ms DESC, m.seq DESC LIMIT ?3";

const core::Uuid chats[] = {uuid("aaaaaaaa-0000-4000-8000-000000000001"),
                            uuid("bbbbbbbb-0000-4000-8000-000000000002"),
                            uuid("cccccccc-0000-4000-8000-000000000003")};

core::Uuid message_id(int i) {
  char text[37];
  std::snprintf(text, sizeof text, "00000000-0000-4000-8000-%012d", i);
  return uuid(text);
}

struct Message {
  int i = 0;
  std::optional<std::int64_t> n;  // none: the next row number
  std::int64_t created_at_ms = 0;
  std::int64_t seq = 0;
  std::string text;
  bool deleted = false;
};

// 400 messages over three chats with few distinct times and numbers, so that ties abound and
// reach across every limit; every seventh is deleted with its text still indexed.
std::vector<Message> tied_history() {
  std::vector<Message> history;
  const char* words[] = {"alpha", "beta", "gamma"};
  for (int i = 0; i < 400; ++i) {
    std::string text = "report";
    if (i % 2 == 0) text += " alpha";
    text += " ";
    text += words[i % 3];
    if (i % 5 == 0) text += " rare";
    history.push_back({i, std::nullopt, 1'000 * ((i * 7) % 11), (i * 3) % 4, text, i % 7 == 3});
  }
  return history;
}

class LocalSearchOrder : public testing::Test {
 protected:
  void SetUp() override {
    auto open = core::store_open(core::store_db_path(root, user), user, key.view());
    ASSERT_TRUE(open) << open.error().text;
    db.emplace(std::move(open->connection));
  }

  void store(base::sqlite::Db& into, const Message& m) {
    auto statement = into.prepare(
        "INSERT INTO e2e_message (n, id, conversation_id, seq, sender, created_at_ms, body, "
        "search_key, deleted) VALUES (?7, ?1, ?2, ?3, 'device', ?4, x'00', ?5, ?6)");
    ASSERT_TRUE(statement);
    if (m.n) {
      statement->bind(7, *m.n);
    } else {
      statement->bind_null(7);
    }
    statement->bind_text(1, message_id(m.i).to_string());
    statement->bind_text(2, chats[m.i % 3].to_string());
    statement->bind(3, m.seq);
    statement->bind(4, m.created_at_ms);
    statement->bind_text(5, m.text);
    statement->bind(6, m.deleted ? 1 : 0);
    ASSERT_TRUE(statement->step());
  }

  void store_all(base::sqlite::Db& into, const std::vector<Message>& history) {
    ASSERT_TRUE(into.exec("BEGIN"));
    for (const Message& m : history) store(into, m);
    ASSERT_TRUE(into.exec("COMMIT"));
  }

  static std::vector<LocalSearchRow> sorted(base::sqlite::Db& from, std::string expression,
                                            std::optional<core::Uuid> chat, std::int64_t limit) {
    const LocalSearchParam params[] = {
        std::move(expression),
        chat ? LocalSearchParam(chat->to_string()) : LocalSearchParam(nullptr), limit};
    auto rows = local_search_rows_read(from, sorting_sql, params);
    EXPECT_TRUE(rows) << rows.error().message;
    return rows ? *rows : std::vector<LocalSearchRow>{};
  }

  // Every word, every limit, all chats and each one: the walk's answer against the sort's.
  void expect_same_answers_as_the_sort() {
    for (const char* key :
         {"report", "alpha", "gam", "rare", "report -alpha", "\"report alpha\"", "r", "al", "b"}) {
      for (std::int64_t limit : {1, 2, 7, 50, 150, 399, 500, -1}) {
        std::vector<std::optional<core::Uuid>> scopes = {std::nullopt};
        scopes.insert(scopes.end(), std::begin(chats), std::end(chats));
        for (const auto& chat : scopes) {
          SCOPED_TRACE(std::string(key) + " limit " + std::to_string(limit) +
                       (chat ? " in " + chat->to_string() : std::string()));
          const LocalSearchQuery query{*search_match_expression(key), chat, limit};
          auto walked = local_search_run(*db, query);
          ASSERT_TRUE(walked) << walked.error().message;
          EXPECT_EQ(*walked, sorted(*db, search_index_expression(query), chat, limit));
        }
      }
    }
  }

  core::localdb_testing::TempFolder folder;
  std::filesystem::path root = folder.path() / "accounts";
  core::Uuid user = uuid(alice_id);
  base::SecretBytes key = key_of(3);
  std::optional<base::sqlite::Db> db;
};

TEST_F(LocalSearchOrder, a_history_stored_in_time_order_answers_as_the_sort) {
  std::vector<Message> history = tied_history();
  std::stable_sort(history.begin(), history.end(), [](const Message& a, const Message& b) {
    return a.created_at_ms < b.created_at_ms;
  });
  store_all(*db, history);
  expect_same_answers_as_the_sort();
}

TEST_F(LocalSearchOrder, a_history_stored_out_of_time_order_answers_as_the_sort) {
  std::vector<Message> oldest_first = tied_history();
  std::stable_sort(
      oldest_first.begin(), oldest_first.end(),
      [](const Message& a, const Message& b) { return a.created_at_ms < b.created_at_ms; });
  const auto copy = [&](int from, std::size_t begin, std::size_t end) {
    std::vector<Message> part(oldest_first.begin() + begin, oldest_first.begin() + end);
    for (Message& m : part) m.i += from;
    return part;
  };
  // Numbered downwards: each row lands below every row stored before it and is newer than all.
  std::vector<Message> history = copy(0, 0, oldest_first.size());
  std::int64_t n = 10'000;
  for (Message& m : history) m.n = n--;
  // Then numbered upwards, the newer half before the older: the highest numbers are old.
  const std::size_t half = oldest_first.size() / 2;
  for (const Message& m : copy(1'000, half, oldest_first.size())) history.push_back(m);
  for (const Message& m : copy(2'000, 0, half)) history.push_back(m);
  store_all(*db, history);
  expect_same_answers_as_the_sort();
}

TEST_F(LocalSearchOrder, rows_whose_time_changes_or_is_not_an_integer_sort_as_sqlite_sorts_them) {
  std::vector<Message> history = tied_history();
  std::stable_sort(history.begin(), history.end(), [](const Message& a, const Message& b) {
    return a.created_at_ms < b.created_at_ms;
  });
  store_all(*db, history);
  // Each planted in turn; a text value sorts before every number.
  const char* oddities[] = {
      "UPDATE e2e_message SET created_at_ms = 20000 WHERE n = 2",  // the oldest becomes newest
      "UPDATE e2e_message SET seq = 'x' WHERE n = (SELECT max(n) FROM e2e_message)",
      "UPDATE e2e_message SET created_at_ms = 2.5 WHERE n = 9",
      "UPDATE e2e_message SET created_at_ms = 'later' WHERE n = 5",
  };
  for (const char* oddity : oddities) {
    ASSERT_TRUE(db->exec(oddity));
    for (std::int64_t limit : {1, 10, 500}) {
      SCOPED_TRACE(std::string(oddity) + " limit " + std::to_string(limit));
      const LocalSearchQuery query{*search_match_expression("report"), std::nullopt, limit};
      auto walked = local_search_run(*db, query);
      const LocalSearchParam params[] = {search_index_expression(query), nullptr, limit};
      auto plain = local_search_rows_read(*db, sorting_sql, params);
      ASSERT_EQ(static_cast<bool>(walked), static_cast<bool>(plain));
      if (walked) {
        EXPECT_EQ(*walked, *plain);
      } else {
        EXPECT_EQ(walked.error().message, plain.error().message);
      }
    }
  }
}

TEST_F(LocalSearchOrder, a_database_from_an_earlier_version_answers_as_it_did) {
  // Each earlier version's database, searched with that version's own expression: before the
  // index knew the chats, and before it kept short prefixes.
  db.reset();
  const auto path = core::store_db_path(root, user);
  const std::vector<std::pair<const char*, std::optional<core::Uuid>>> searches = {
      {"report", std::nullopt}, {"rare", std::nullopt}, {"alpha", chats[1]},
      {"gam", chats[2]},        {"r", std::nullopt},    {"g", chats[2]}};
  for (int version : {2, 3}) {
    SCOPED_TRACE("version " + std::to_string(version));
    ASSERT_TRUE(core::store_remove_db_files(path));
    std::vector<std::vector<LocalSearchRow>> before;
    {
      base::sqlite::Db older =
          core::localdb_testing::database_at_version(path, user, key.view(), version);
      store_all(older, tied_history());
      for (const auto& [key_text, chat] : searches) {
        const LocalSearchQuery query{*search_match_expression(key_text), chat, 50};
        before.push_back(sorted(
            older, version == 2 ? query.expression : search_index_expression(query), chat, 50));
      }
    }

    auto open = core::store_open(path, user, key.view());
    ASSERT_TRUE(open) << open.error().text;
    for (std::size_t i = 0; i < searches.size(); ++i) {
      SCOPED_TRACE(searches[i].first);
      const LocalSearchQuery query{*search_match_expression(searches[i].first), searches[i].second,
                                   50};
      auto after = local_search_run(open->connection, query);
      ASSERT_TRUE(after) << after.error().message;
      EXPECT_FALSE(after->empty());
      EXPECT_EQ(*after, before[i]);
    }
  }
}

}  // namespace
}  // namespace zelto::chat

// The local full-text search over the stored history of a real encrypted database: messages
// found by their words (as prefixes), phrases and left-out words, in one chat or all, newest
// first; the query text never acts as query syntax; and the strict reading of the result rows.

#include "core/chat/search/local_search.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "core/chat/search/search_match_expression.hpp"
#include "core/store/account_paths.hpp"
#include "core/store/local_db.hpp"
#include "core/store/local_store.hpp"
#include "tests/core/localdb/temp_folder.hpp"
#include "tests/core/session/session_fixture.hpp"

namespace zelto::chat {
namespace {

using namespace std::string_view_literals;
using core::session_testing::alice_id;
using core::session_testing::key_of;
using core::session_testing::uuid;

// The row-reading test runs this id through SQLite's upper(), which changes the text only because
// the id holds hex letters; an id of digits alone would not exercise the upper-case form.
const core::Uuid chat_a = uuid("aaaaaaaa-0000-4000-8000-000000000001");
const core::Uuid chat_b = uuid("bbbbbbbb-0000-4000-8000-000000000002");

// The number is zero-padded into the last twelve digits, so 7 gives
// 00000000-0000-4000-8000-000000000007. The text is 36 characters, and the terminating NUL fills
// the 37-byte buffer exactly.
core::Uuid message_id(int n) {
  char text[37];
  std::snprintf(text, sizeof text, "00000000-0000-4000-8000-%012d", n);
  return uuid(text);
}

// One message to plant. Numbers must run from 1 without gaps in the order of the list, because
// found() looks a row up again as history[seq - 1]; a new entry goes at the end with the next
// number.
struct Stored {
  int n;
  core::Uuid chat;
  std::int64_t created_at_ms;
  std::string search_key;
  bool deleted = false;
};

// n is also the message's seq.
const std::vector<Stored> history = {
    {1, chat_a, 1000, "quarterly report is ready"},
    {2, chat_b, 2000, "the report numbers"},
    {3, chat_a, 3000, "budget report for q3 plan"},
    {4, chat_a, 4000, "reporting line"},
    {5, chat_b, 5000, "q3 plan final"},
    {6, chat_a, 6000, "deleted report", true},
    {7, chat_b, 7000, "café ouvert"},
    {8, chat_a, 8000, "مرحبا بالعالم"},
    {9, chat_a, 8000, "report again at the same time"},
};

// GoogleTest builds a new fixture for each test, so each starts from its own folder and its own
// freshly filled database, and a test may close or change it freely. Members are initialised in
// order, root from folder, and destroyed in reverse, so the connection closes before the folder
// object goes.
class LocalSearch : public testing::Test {
 protected:
  // The store is opened through the same call the program's code offers, so the tables and the
  // index come from its schema and not from SQL in this test.
  void SetUp() override {
    auto open = core::store_open(core::store_db_path(root, user), user, key.view());
    ASSERT_TRUE(open) << open.error().text;
    db.emplace(std::move(open->connection));
    for (const Stored& s : history) insert(s);
  }

  void insert(const Stored& s) {
    // Only the message table is written. The search finds rows through e2e_message_fts, so these
    // tests also depend on the schema carrying search_key into the index, and on deleted rows
    // being kept out of the answers.
    auto statement = db->prepare(
        "INSERT INTO e2e_message (id, conversation_id, seq, sender, created_at_ms, body, "
        "search_key, deleted) VALUES (?1, ?2, ?3, 'device', ?4, x'00', ?5, ?6)");
    // A fatal assertion here ends this call alone; the loop in SetUp goes on with the next
    // message.
    ASSERT_TRUE(statement);
    statement->bind_text(1, message_id(s.n).to_string());
    statement->bind_text(2, s.chat.to_string());
    statement->bind(3, s.n);
    statement->bind(4, s.created_at_ms);
    statement->bind_text(5, s.search_key);
    statement->bind(6, s.deleted ? 1 : 0);
    auto step = statement->step();
    ASSERT_TRUE(step);
  }

  // The numbers of the messages found for `key`, in the order found.
  std::vector<int> found(std::string_view key, std::optional<core::Uuid> chat = std::nullopt,
                         std::int64_t limit = local_search_row_limit) {
    // A key with no usable term gives no expression and so an empty list without touching the
    // database. An expected {} therefore covers both a key that says nothing and a search that
    // matches nothing.
    const auto expression = search_match_expression(key);
    if (!expression) return {};
    auto rows = local_search_run(*db, LocalSearchQuery{*expression, chat, limit});
    // This has to be an EXPECT, since the ASSERT macros return without a value and do not compile
    // in a function that returns a vector.
    EXPECT_TRUE(rows) << key << ": " << (rows ? "" : rows.error().message);
    std::vector<int> numbers;
    if (!rows) return numbers;
    // Tests compare bare numbers, so the other columns are checked here for every row: seq 9, for
    // example, must come with message_id(9) and the time and chat of history[8].
    for (const LocalSearchRow& r : *rows) {
      numbers.push_back(static_cast<int>(r.seq));
      EXPECT_EQ(r.id, message_id(static_cast<int>(r.seq)));
      EXPECT_EQ(r.created_at_ms, history[r.seq - 1].created_at_ms);
      EXPECT_EQ(r.conversation_id, history[r.seq - 1].chat);
    }
    return numbers;
  }

  core::localdb_testing::TempFolder folder;
  std::filesystem::path root = folder.path() / "accounts";
  core::Uuid user = uuid(alice_id);
  base::SecretBytes key = key_of(3);
  std::optional<base::sqlite::Db> db;
};

TEST_F(LocalSearch, finds_messages_by_their_words_newest_first) {
  struct Case {
    // A string_view with the sv suffix carries its length, so the bytes after an embedded NUL
    // reach the search; a const char* would end at the NUL.
    std::string_view key;
    std::vector<int> expected;
  };
  // The lists are compared in order. For "report", message 9 at time 8000 leads, message 4 matches
  // because "reporting" begins with the word, and message 6 is missing as deleted. Adding -budget
  // takes out message 3 alone.
  const Case cases[] = {
      // Same time: the higher seq first. Deleted messages are never found.
      {"report", {9, 4, 3, 2, 1}},
      {"REPO", {9, 4, 3, 2, 1}},  // every word is a prefix
      {"numbers report", {2}},    // every word must occur, in any order
      {"plan q3", {5, 3}},
      {"\"q3 plan\"", {5, 3}},  // a phrase
      {"\"plan q3\"", {}},      // in that order only
      {"report -budget", {9, 4, 2, 1}},
      {"report -\"same time\"", {4, 3, 2, 1}},
      {"café", {7}},
      {"مرحبا", {8}},
      {"port", {}},  // a word is matched from its start
      {"", {}},
      {"budget\0report"sv, {3}},   // a NUL separates words like a space
      {"\"q3\0plan\""sv, {5, 3}},  // also in a phrase
  };
  for (const Case& c : cases) EXPECT_EQ(found(c.key), c.expected) << c.key;
}

TEST_F(LocalSearch, query_syntax_typed_by_the_person_is_only_text) {
  struct Case {
    const char* key;
    std::vector<int> expected;
  };
  // Live operators would give other answers: OR would find all five reports, and NEAR would find
  // message 3, where the two words stand side by side. As plain text, "or" and "near" are words
  // that must occur too, and no stored message has them.
  const Case cases[] = {
      {"report OR budget", {}},  // "or" is a word here, found nowhere
      {"NEAR(report budget)", {}},   {"report\" OR \"numbers", {}}, {"search_key:report", {}},
      {"* report", {9, 4, 3, 2, 1}},  // a lone "*" has no letters and is dropped
      {"report)", {9, 4, 3, 2, 1}},
  };
  for (const Case& c : cases) EXPECT_EQ(found(c.key), c.expected) << c.key;
}

TEST_F(LocalSearch, keeps_to_one_chat_and_to_the_limit) {
  // Chat b holds messages 2, 5 and 7, and only 2 has the word.
  EXPECT_EQ(found("report", chat_b), (std::vector<int>{2}));
  EXPECT_EQ(found("report", chat_a), (std::vector<int>{9, 4, 3, 1}));
  // The limit has to cut after the ordering: of the five matches the two newest remain, not the
  // first two stored.
  EXPECT_EQ(found("report", std::nullopt, 2), (std::vector<int>{9, 4}));
}

TEST_F(LocalSearch, runs_through_the_accounts_store_connection) {
  // Closes the fixture's own connection, so the rows below can come only from the file through the
  // connection the store opens.
  db.reset();
  core::LocalStore store(root);
  // The query names no limit and takes the default. Messages 3 and 5 both hold "plan", but only 5
  // is in chat b, so one row is expected.
  auto rows = store_local_search(store, user, key.view(),
                                 LocalSearchQuery{*search_match_expression("plan"), chat_b});
  ASSERT_TRUE(rows) << rows.error().text;
  ASSERT_EQ(rows->size(), 1u);
  EXPECT_EQ((*rows)[0], (LocalSearchRow{message_id(5), chat_b, 5, 5000}));
}

TEST_F(LocalSearch, rows_read_every_uuid_form_and_nothing_but_the_exact_types) {
  const std::string hyphenated = message_id(7).to_string();
  // The same 32 digits serve twice: as text they are a valid id, while as x'...' they make a
  // 16-byte blob. That is the right size for a UUID, so the blob case can fail only for its type.
  std::string digits = hyphenated;
  std::erase(digits, '-');
  struct Case {
    const char* name;
    std::string sql;
    std::optional<std::string> error;  // none: the row reads as {message 7, chat a, 3, 40}
  };
  const std::string a = chat_a.to_string();
  const Case cases[] = {
      {"hyphenated", "SELECT '" + hyphenated + "', '" + a + "', 3, 40", std::nullopt},
      {"32 digits", "SELECT '" + digits + "', '" + a + "', 3, 40", std::nullopt},
      {"upper case in braces", "SELECT '{" + hyphenated + "}', upper('" + a + "'), 3, 40",
       std::nullopt},
      {"URN", "SELECT 'urn:uuid:" + hyphenated + "', '" + a + "', 3, 40", std::nullopt},
      {"seq NULL", "SELECT '" + hyphenated + "', '" + a + "', NULL, 40", "column 2"},
      {"seq as text", "SELECT '" + hyphenated + "', '" + a + "', '3', 40", "column 2"},
      {"time as a real", "SELECT '" + hyphenated + "', '" + a + "', 3, 40.5", "column 3"},
      {"id as an integer", "SELECT 7, '" + a + "', 3, 40", "column 0"},
      {"id as a blob", "SELECT x'" + digits + "', '" + a + "', 3, 40", "column 0"},
      {"malformed id", "SELECT 'abc', '" + a + "', 3, 40", "column 0"},
      {"chat not UTF-8", "SELECT '" + hyphenated + "', CAST(x'ff' AS TEXT), 3, 40", "column 1"},
  };
  // Each statement selects literals and reads no table, which lets a case feed the reader any type
  // in any column. Columns count from zero, so "column 2" is the seq.
  for (const Case& c : cases) {
    auto rows = local_search_rows_read(*db, c.sql, {});
    if (!c.error) {
      ASSERT_TRUE(rows) << c.name << ": " << rows.error().message;
      EXPECT_EQ(*rows, (std::vector<LocalSearchRow>{{message_id(7), chat_a, 3, 40}})) << c.name;
    } else {
      ASSERT_FALSE(rows) << c.name;
      EXPECT_NE(rows.error().message.find(*c.error), std::string::npos)
          << c.name << ": " << rows.error().message;
    }
  }
}

TEST_F(LocalSearch, a_bad_row_or_a_failed_step_ends_the_read_without_rows) {
  const std::string a = chat_a.to_string();
  // The first row is good and the second has a NULL seq. The whole read must fail, so a caller
  // never gets the first row as if it were the full answer.
  auto later_bad = local_search_rows_read(*db,
                                          "SELECT '" + message_id(1).to_string() + "', '" + a +
                                              "', 1, 1 UNION ALL SELECT '" +
                                              message_id(2).to_string() + "', '" + a + "', NULL, 2",
                                          {});
  ASSERT_FALSE(later_bad);
  EXPECT_NE(later_bad.error().message.find("column 2"), std::string::npos);

  // An expression the index cannot parse fails at the step.
  const LocalSearchParam unclosed[] = {std::string("\"open")};
  // The bad expression is a bound parameter, so the SQL itself is well formed and prepares; the
  // index parses the text only when the statement runs.
  auto failed = local_search_rows_read(
      *db,
      "SELECT m.id, m.conversation_id, m.seq, m.created_at_ms FROM e2e_message_fts f "
      "JOIN e2e_message m ON m.n = f.rowid WHERE e2e_message_fts MATCH ?1",
      unclosed);
  EXPECT_FALSE(failed);

  // No rows is a success with an empty list, distinct from the failures above; the stored seqs run
  // from 1 to 9, so none is below zero.
  auto none = local_search_rows_read(*db,
                                     "SELECT id, conversation_id, seq, created_at_ms "
                                     "FROM e2e_message WHERE seq < 0",
                                     {});
  ASSERT_TRUE(none);
  EXPECT_TRUE(none->empty());
}

TEST(SearchMatchExpression, quotes_every_term_and_drops_what_has_no_letters) {
  struct Case {
    std::string_view key;
    std::optional<std::string> expected;
  };
  // Wanted terms stand together in parentheses, and left-out ones follow after NOT. A word gets a
  // * and matches as a prefix, a phrase does not, and a quote inside a word is doubled. NOT needs
  // something on its left, so a key with only left-out words gives no expression.
  const Case cases[] = {
      {"report", "(\"report\"*)"},
      {"report -budget \"q3 plan\"", "(\"report\"* \"q3 plan\") NOT \"budget\"*"},
      {"  report\t\nplan ", "(\"report\"* \"plan\"*)"},
      {"a\u00A0b\u3000c", "(\"a\"* \"b\"* \"c\"*)"},  // Unicode white space
      {"say\"hi", "(\"say\"\"hi\"*)"},
      {"\"unclosed phrase", "(\"unclosed phrase\")"},
      {"- report", "(\"report\"*)"},  // a lone "-" is no negation and no term
      {"report -", "(\"report\"*)"},
      {"-report", std::nullopt},
      {"!!! ... \"\"", std::nullopt},
      {"", std::nullopt},
      {"مرحبا -بالعالم", "(\"مرحبا\"*) NOT \"بالعالم\"*"},
      {"report\0-budget"sv, "(\"report\"*) NOT \"budget\"*"},  // NUL: a separator
      {"\"q3\0plan\""sv, "(\"q3 plan\")"},
      {"\0"sv, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(search_match_expression(c.key), c.expected) << c.key;
}

}  // namespace
}  // namespace zelto::chat

/*
 * Reads and changes single messages in `e2e_message`, each call binding its values to one fixed
 * SQL text. The readers turn rows into `StoredMessage` through `stored_message_read`, which checks
 * column types and ids. The writers put their conditions in the SQL itself and report through
 * `changed_one` whether a row was affected, so a refused change is a plain false and not an error.
 * No function here opens a transaction; a caller that needs several calls to hold together must do
 * so.
 */
#include "core/store/stored_history.hpp"

#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "core/base/error.hpp"

namespace zelto::core {

namespace {

constexpr std::string_view newest_visible_sql =
    "SELECT 1 FROM e2e_message WHERE conversation_id = ?1 AND seq < ?2 AND hidden = 0 "
    "ORDER BY seq DESC LIMIT ?3";
constexpr std::string_view message_sql =
    "SELECT conversation_id, sender FROM e2e_message WHERE id = ?1";
constexpr std::string_view row_sql =
    "SELECT id, conversation_id, seq, sender, created_at_ms, body, deleted, changed_seq\n"
    "FROM e2e_message WHERE id = ?1";
constexpr std::string_view page_sql =
    "SELECT id, conversation_id, seq, sender, created_at_ms, body, deleted, changed_seq\n"
    "FROM e2e_message\n"
    "WHERE conversation_id = ?1 AND seq < ?2 AND hidden = 0\n"
    "ORDER BY seq DESC LIMIT ?3";
// Written as a SELECT so that the cleared position is tested in the same statement as the insert.
// With a chat cleared up to 50, a row at 50 is refused and one at 51 goes in. A row with seq 0 is
// refused once any position of 0 or more is recorded for its chat.
constexpr std::string_view insert_sql =
    "INSERT INTO e2e_message\n"
    "(id, conversation_id, seq, sender, created_at_ms, body, search_key, changed_seq)\n"
    "SELECT ?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8\n"
    "WHERE NOT EXISTS (SELECT 1 FROM e2e_cleared WHERE conversation_id = ?2 AND seq >= ?3)\n"
    "ON CONFLICT (id) DO NOTHING";
// The comparison is strict, so replaying a change has no effect: a row at 7 ignores another 7 and
// accepts 8. A NULL ?4 makes `coalesce` keep the old search text.
constexpr std::string_view update_sql =
    "UPDATE e2e_message\n"
    "SET body = ?3, search_key = coalesce(?4, search_key), changed_seq = ?2\n"
    "WHERE id = ?1 AND deleted = 0 AND changed_seq < ?2";
constexpr std::string_view update_own_sql =
    "UPDATE e2e_message\n"
    "SET body = ?2, search_key = coalesce(?3, search_key)\n"
    "WHERE id = ?1 AND deleted = 0";
// `hidden` is left alone, so a visible message stays on its page as a deleted one. The `deleted =
// 0` condition makes a second deletion report false.
constexpr std::string_view mark_deleted_sql =
    "UPDATE e2e_message SET body = NULL, search_key = '', deleted = 1\n"
    "WHERE id = ?1 AND deleted = 0";

// None and an empty string differ: none binds NULL, which keeps the stored search text, while an
// empty string replaces it.
base::sqlite::Statement& bind_search_key(base::sqlite::Statement& statement, int index,
                                         const std::optional<std::string>& search_key) {
  return search_key ? statement.bind_text(index, *search_key) : statement.bind_null(index);
}

// The one form identities are written in: 36 characters, lower-case, hyphenated.
bool is_written_uuid(std::string_view text) {
  if (text.size() != 36) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const bool hyphen = i == 8 || i == 13 || i == 18 || i == 23;
    // Positions 8, 13, 18 and 23 must hold hyphens and the others a digit or a to f, so one
    // upper-case letter is enough to refuse the text.
    if (hyphen ? c != '-' : !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

// Runs a statement that changes at most one row; true when it did.
base::sqlite::SqlResult<bool> changed_one(base::sqlite::Db& db,
                                          base::sqlite::Statement& statement) {
  if (auto step = statement.step(); !step) return fail(std::move(step).error());
  return sqlite3_changes(db.raw()) == 1;
}

}  // namespace

base::sqlite::SqlResult<bool> stored_chat_has_messages(base::sqlite::Db& db,
                                                       const Uuid& conversation_id) {
  auto statement = db.prepare(newest_visible_sql);
  if (!statement) return fail(std::move(statement).error());
  statement->bind_text(1, conversation_id.to_string());
  // The largest value stands for no upper bound, since the query wants a `seq` to compare with. A
  // message deleted for everyone still counts here, as only hidden rows are filtered out.
  statement->bind(2, std::numeric_limits<std::int64_t>::max());
  statement->bind(3, 1);
  return statement->step();
}

base::sqlite::SqlResult<std::optional<StoredMessageRef>> stored_message_ref(
    base::sqlite::Db& db, const Uuid& message_id) {
  auto statement = db.prepare(message_sql);
  if (!statement) return fail(std::move(statement).error());
  statement->bind_text(1, message_id.to_string());
  auto row = statement->step();
  if (!row) return fail(std::move(row).error());
  // A missing row is a success holding an empty optional; only a database failure or an unreadable
  // chat id is an error.
  if (!*row) return std::optional<StoredMessageRef>{};
  const auto chat = Uuid::parse(statement->column_text(0));
  if (!chat) return fail(base::sqlite::Error{0, "a stored message's chat id does not read"});
  return std::optional<StoredMessageRef>{StoredMessageRef{*chat, statement->column_text(1)}};
}

base::sqlite::SqlResult<StoredMessage> stored_message_read(const base::sqlite::Statement& row) {
  const auto wrong = [](std::string_view what) {
    return fail(base::sqlite::Error{SQLITE_MISMATCH, "a stored message's " + std::string(what)});
  };
  // Types are tested before values are taken because SQLite converts on request: a text such as
  // "abc" read as an integer would come out as 0 and pass unnoticed.
  if (row.column_type(0) != SQLITE_TEXT || row.column_type(1) != SQLITE_TEXT) {
    return wrong("ids are not text");
  }
  const auto id = Uuid::parse(row.column_text(0));
  const auto chat = Uuid::parse(row.column_text(1));
  if (!id || !chat) return wrong("ids do not read");
  // These are `seq`, `created_at_ms`, `deleted` and `changed_seq`, by position in the select list.
  // Changing the column order in `row_sql` or `page_sql` means changing the indexes here. NULL
  // fails this test too.
  for (const int column : {2, 4, 6, 7}) {
    if (row.column_type(column) != SQLITE_INTEGER) return wrong("numbers are not integers");
  }
  if (row.column_type(3) != SQLITE_TEXT) return wrong("sender is not text");
  StoredMessage message{*id, *chat};
  message.seq = row.column_int(2);
  message.sender = row.column_text(3);
  message.created_at_ms = row.column_int(4);
  // NULL leaves the body unset, as it is for a deleted message, while an empty blob gives a body
  // of zero bytes.
  switch (row.column_type(5)) {
    case SQLITE_NULL:
      break;
    case SQLITE_BLOB:
      message.body = row.column_blob(5);
      break;
    default:
      return wrong("body is not a blob");
  }
  message.deleted = row.column_int(6) != 0;
  message.changed_seq = row.column_int(7);
  return message;
}

base::sqlite::SqlResult<std::optional<StoredMessage>> stored_get_message(base::sqlite::Db& db,
                                                                         const Uuid& message_id) {
  auto statement = db.prepare(row_sql);
  if (!statement) return fail(std::move(statement).error());
  statement->bind_text(1, message_id.to_string());
  auto row = statement->step();
  if (!row) return fail(std::move(row).error());
  if (!*row) return std::optional<StoredMessage>{};
  auto message = stored_message_read(*statement);
  if (!message) return fail(std::move(message).error());
  return std::optional<StoredMessage>{std::move(message).value()};
}

base::sqlite::SqlResult<std::vector<StoredMessage>> stored_page_messages(
    base::sqlite::Db& db, const Uuid& conversation_id, std::int64_t before_seq,
    std::int64_t limit) {
  // The cached statement outlives this call, so each way out after the first step resets it;
  // otherwise it would keep a read open and reject the next bindings. SQLite takes a negative
  // limit as no limit.
  auto cached = db.cached(page_sql);
  if (!cached) return fail(std::move(cached).error());
  base::sqlite::Statement& statement = **cached;
  statement.bind_text(1, conversation_id.to_string());
  statement.bind(2, before_seq);
  statement.bind(3, limit);
  std::vector<StoredMessage> page;
  for (;;) {
    auto row = statement.step();
    if (!row) {
      (void)statement.reset();
      return fail(std::move(row).error());
    }
    if (!*row) break;
    auto message = stored_message_read(statement);
    if (!message) {
      (void)statement.reset();
      return fail(std::move(message).error());
    }
    page.push_back(std::move(message).value());
  }
  (void)statement.reset();
  // The query runs newest first so that LIMIT keeps the rows nearest `before_seq`. With seqs 1 to
  // 5, `before_seq` 5 and limit 2, it yields 4, 3 and the page is 3, 4; passing 3 next gives 1, 2.
  std::reverse(page.begin(), page.end());
  return page;
}

base::sqlite::SqlResult<bool> stored_insert_message(base::sqlite::Db& db,
                                                    const NewStoredMessage& row) {
  auto statement = db.prepare(insert_sql);
  if (!statement) return fail(std::move(statement).error());
  statement->bind_text(1, row.id.to_string());
  statement->bind_text(2, row.conversation_id.to_string());
  statement->bind(3, row.seq);
  statement->bind_text(4, row.sender);
  statement->bind(5, row.created_at_ms);
  statement->bind_blob(6, row.body);
  statement->bind_text(7, row.search_key);
  statement->bind(8, row.changed_seq);
  // False covers both a known id and a cleared position, and the caller can't tell which one it
  // was.
  return changed_one(db, *statement);
}

base::sqlite::SqlResult<bool> stored_update_message(base::sqlite::Db& db, const Uuid& message_id,
                                                    std::int64_t changed_seq,
                                                    std::span<const std::uint8_t> body,
                                                    const std::optional<std::string>& search_key) {
  auto statement = db.prepare(update_sql);
  if (!statement) return fail(std::move(statement).error());
  statement->bind_text(1, message_id.to_string());
  statement->bind(2, changed_seq);
  statement->bind_blob(3, body);
  bind_search_key(*statement, 4, search_key);
  return changed_one(db, *statement);
}

base::sqlite::SqlResult<bool> stored_update_own_message(
    base::sqlite::Db& db, const Uuid& message_id, std::span<const std::uint8_t> body,
    const std::optional<std::string>& search_key) {
  auto statement = db.prepare(update_own_sql);
  if (!statement) return fail(std::move(statement).error());
  statement->bind_text(1, message_id.to_string());
  // With no `changed_seq` to bind, the body is ?2 and the search key ?3, one lower than in
  // `stored_update_message`.
  statement->bind_blob(2, body);
  bind_search_key(*statement, 3, search_key);
  return changed_one(db, *statement);
}

base::sqlite::SqlResult<bool> stored_mark_deleted(base::sqlite::Db& db, const Uuid& message_id) {
  auto statement = db.prepare(mark_deleted_sql);
  if (!statement) return fail(std::move(statement).error());
  statement->bind_text(1, message_id.to_string());
  return changed_one(db, *statement);
}

// The device part is not looked at: "chat:", a valid id and a colon with nothing after it still
// give the user. `store_sender_user`, one letter apart in name, refuses that text.
std::optional<Uuid> stored_sender_user(std::string_view sender) {
  constexpr std::string_view prefix = "chat:";
  if (!sender.starts_with(prefix)) return std::nullopt;
  sender.remove_prefix(prefix.size());
  const auto colon = sender.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  return Uuid::parse(sender.substr(0, colon));
}

std::optional<Uuid> store_sender_user(std::string_view sender) {
  constexpr std::string_view prefix = "chat:";
  if (!sender.starts_with(prefix)) return std::nullopt;
  sender.remove_prefix(prefix.size());
  const auto colon = sender.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  const std::string_view user = sender.substr(0, colon);
  // Everything after the first colon counts as the device, so an extra colon and more text make it
  // longer than 36 characters and the identity is refused.
  const std::string_view device = sender.substr(colon + 1);
  if (!is_written_uuid(user) || !is_written_uuid(device)) return std::nullopt;
  return Uuid::parse(user);
}

}  // namespace zelto::core

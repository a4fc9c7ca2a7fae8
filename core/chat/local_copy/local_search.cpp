/*
 * Runs full-text searches over the messages in the local SQLite store and returns typed rows.
 * store_local_search borrows a connection, local_search_run supplies the statement and its
 * parameters, and local_search_rows_read prepares, binds and steps it. Each column's type is
 * checked before its value is used, so a malformed row ends the search with an error instead of
 * giving a converted value.
 */
#include "core/chat/local_copy/local_search.hpp"

#include <sqlite3.h>

#include <memory>
#include <utility>

#include "core/base/utf8_valid.hpp"
#include "core/store/local_store.hpp"

namespace zelto::chat {
namespace {

namespace sqlite = core::sqlite;

// The order of the columns is what read_row expects, and ?1 to ?3 follow the array in
// local_search_run. A null ?2 makes its condition true for each row, so all conversations are
// searched. Messages of the same millisecond are ordered by the higher seq first.
constexpr std::string_view search_sql =
    "SELECT m.id, m.conversation_id, m.seq, m.created_at_ms FROM e2e_message_fts f "
    "JOIN e2e_message m ON m.n = f.rowid WHERE e2e_message_fts MATCH ?1 AND m.deleted = 0 "
    "AND (?2 IS NULL OR m.conversation_id = ?2) "
    "ORDER BY m.created_at_ms DESC, m.seq DESC LIMIT ?3";

// The row reader needs each column's storage class, which the shared statement wrapper does
// not tell; this one is used for nothing else.
struct Finalize {
  // Runs on each way out of the read, early errors included. A statement left open would make
  // sqlite3_close refuse with SQLITE_BUSY.
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using RawStatement = std::unique_ptr<sqlite3_stmt, Finalize>;

// Reads the connection's most recent error, so it must be called before another SQLite call on
// that connection replaces it.
sqlite::Error db_error(sqlite3* db) { return {sqlite3_extended_errcode(db), sqlite3_errmsg(db)}; }

// Gives a bad stored value the same error type as a database failure, for example "local search
// row: column 2 is not an integer".
sqlite::Error column_error(int column, std::string_view what) {
  return {SQLITE_MISMATCH,
          "local search row: column " + std::to_string(column) + " " + std::string(what)};
}

sqlite::SqlResult<void> bind(sqlite3* db, sqlite3_stmt* statement, int index,
                             const LocalSearchParam& param) {
  int rc = SQLITE_OK;
  if (const auto* number = std::get_if<std::int64_t>(&param)) {
    rc = sqlite3_bind_int64(statement, index, *number);
  } else if (const auto* text = std::get_if<std::string>(&param)) {
    // SQLITE_TRANSIENT makes SQLite take its own copy, so the parameter need not outlive this
    // call. The explicit size keeps text with a zero byte whole.
    rc = sqlite3_bind_text64(statement, index, text->data(), text->size(), SQLITE_TRANSIENT,
                             SQLITE_UTF8);
  } else {
    rc = sqlite3_bind_null(statement, index);
  }
  if (rc != SQLITE_OK) return core::fail(db_error(db));
  return {};
}

sqlite::SqlResult<Uuid> uuid_column(sqlite3_stmt* statement, int column) {
  // The type is asked first because reading a column as text may convert it, after which its
  // reported type is no longer defined.
  if (sqlite3_column_type(statement, column) != SQLITE_TEXT) {
    return core::fail(column_error(column, "is not text"));
  }
  // The text is fetched before its length, so that sqlite3_column_bytes counts the UTF-8 form. A
  // null pointer, as when memory runs out, is replaced by an empty string.
  const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
  const std::string_view text(bytes ? bytes : "",
                              static_cast<std::size_t>(sqlite3_column_bytes(statement, column)));
  // SQLite stores text without checking its encoding, so this has to be checked here.
  if (!core::is_valid_utf8(text)) return core::fail(column_error(column, "is not UTF-8"));
  std::optional<Uuid> id = Uuid::parse(text);
  if (!id) return core::fail(column_error(column, "is not a UUID"));
  return *id;
}

sqlite::SqlResult<std::int64_t> integer_column(sqlite3_stmt* statement, int column) {
  // Without this check sqlite3_column_int64 would quietly turn a null or the text "abc" into 0.
  if (sqlite3_column_type(statement, column) != SQLITE_INTEGER) {
    return core::fail(column_error(column, "is not an integer"));
  }
  return static_cast<std::int64_t>(sqlite3_column_int64(statement, column));
}

sqlite::SqlResult<LocalSearchRow> read_row(sqlite3_stmt* statement) {
  LocalSearchRow row;
  auto id = uuid_column(statement, 0);
  if (!id) return core::fail(std::move(id).error());
  row.id = *id;
  auto conversation = uuid_column(statement, 1);
  if (!conversation) return core::fail(std::move(conversation).error());
  row.conversation_id = *conversation;
  auto seq = integer_column(statement, 2);
  if (!seq) return core::fail(std::move(seq).error());
  row.seq = *seq;
  auto created = integer_column(statement, 3);
  if (!created) return core::fail(std::move(created).error());
  row.created_at_ms = *created;
  return row;
}

}  // namespace

sqlite::SqlResult<std::vector<LocalSearchRow>> local_search_rows_read(
    sqlite::Db& db, std::string_view sql, std::span<const LocalSearchParam> params) {
  sqlite3* raw = db.raw();
  sqlite3_stmt* prepared = nullptr;
  // The length is passed because a string_view need not end in a zero byte.
  if (sqlite3_prepare_v2(raw, sql.data(), static_cast<int>(sql.size()), &prepared, nullptr) !=
      SQLITE_OK) {
    // A failed prepare leaves `prepared` null, and finalizing null does nothing, so db_error still
    // reports the prepare's error.
    sqlite3_finalize(prepared);
    return core::fail(db_error(raw));
  }
  const RawStatement statement(prepared);
  for (std::size_t i = 0; i < params.size(); ++i) {
    // SQLite numbers parameters from 1, so params[0] is ?1.
    auto bound = bind(raw, statement.get(), static_cast<int>(i + 1), params[i]);
    if (!bound) return core::fail(std::move(bound).error());
  }

  std::vector<LocalSearchRow> rows;
  for (;;) {
    const int rc = sqlite3_step(statement.get());
    if (rc == SQLITE_DONE) break;
    if (rc != SQLITE_ROW) return core::fail(db_error(raw));
    auto row = read_row(statement.get());
    // One unreadable row fails the whole search and drops the rows read so far. No match at all is
    // a success with an empty vector.
    if (!row) return core::fail(std::move(row).error());
    rows.push_back(*row);
  }
  return rows;
}

sqlite::SqlResult<std::vector<LocalSearchRow>> local_search_run(sqlite::Db& db,
                                                                const LocalSearchQuery& query) {
  // The order here sets the parameter numbers. Without a conversation id the nullptr alternative
  // is bound as SQL NULL, which lifts the conversation filter.
  const LocalSearchParam params[] = {
      query.expression,
      query.conversation_id ? LocalSearchParam(query.conversation_id->to_string())
                            : LocalSearchParam(nullptr),
      query.limit,
  };
  return local_search_rows_read(db, search_sql, params);
}

core::StoreResult<std::vector<LocalSearchRow>> store_local_search(core::LocalStore& store,
                                                                  const Uuid& user,
                                                                  std::span<const std::uint8_t> key,
                                                                  const LocalSearchQuery& query) {
  // `query` is captured by reference, which holds because the rows are this call's own result, so
  // the callback has run by the time it returns.
  return store.with_connection(user, key,
                               [&](sqlite::Db& db) { return local_search_run(db, query); });
}

}  // namespace zelto::chat

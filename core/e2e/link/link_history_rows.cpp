/*
 * Pages through `e2e_message` by row number: a read asks for rows below the session's cursor and
 * leaves the cursor on the lowest one it got. The count and the read both take the engine lock,
 * need an open state and run a cached statement on the local store, reset before they return,
 * after a failed step too. Rows reach the session once the whole read has succeeded.
 */
#include "core/e2e/link/link_history_rows.hpp"

#include <sqlite3.h>

#include <limits>
#include <utility>
#include <vector>

#include "base/wipe.hpp"
#include "core/e2e/history/history_errors.hpp"

namespace zelto::e2e {

// The column order is tied to the indexes 0 to 9 in `link_history_row_read`, so the two change
// together. `n < ?1` is strict, so the cursor's own row is not read twice.
const std::string_view link_history_rows_sql =
    "SELECT id, conversation_id, seq, sender, created_at_ms, body, deleted, changed_seq"
    ", n, search_key FROM e2e_message\n"
    "WHERE n < ?1 AND hidden = 0 ORDER BY n DESC LIMIT ?2";

namespace {

// Hidden rows are counted here but not read for sending: with 500 rows, 20 of them hidden, the
// total is 500 and the rows sent come to 480.
constexpr std::string_view count_sql = "SELECT count(*) FROM e2e_message";

base::sqlite::Error column_error(std::string_view what) {
  return {SQLITE_MISMATCH, "history row for a link: " + std::string(what)};
}

// A text column copied only into memory that is wiped.
base::WipingString secret_text(const base::sqlite::Statement& row, int column) {
  const auto bytes = row.column_secret_blob(column);
  return base::WipingString(bytes.begin(), bytes.end());
}

}  // namespace

base::sqlite::SqlResult<LinkHistoryReadRow> link_history_row_read(
    const base::sqlite::Statement& row) {
  LinkHistoryReadRow read;
  read.row.id = row.column_text(0);
  read.row.conversation_id = row.column_text(1);
  read.row.seq = row.column_int(2);
  read.row.sender = row.column_text(3);
  read.row.created_at_ms = row.column_int(4);
  // NULL leaves the body unset, while a blob of no bytes gives a body that is present and empty.
  switch (row.column_type(5)) {
    case SQLITE_NULL:
      break;
    case SQLITE_BLOB:
      read.row.body.emplace(row.column_secret_blob(5));
      break;
    default:
      return core::fail(column_error("the body is neither bytes nor NULL"));
  }
  read.row.deleted = row.column_int(6) != 0;
  read.row.changed_seq = row.column_int(7);
  read.n = row.column_int(8);
  read.row.search_key = secret_text(row, 9);
  return read;
}

boost::asio::awaitable<core::CoreResult<std::uint64_t>> link_history_count(E2eEngine& engine) {
  EngineGuard guard = co_await e2e_engine_lock(engine);
  EngineState* state = guard.state();
  if (!state) co_return core::fail(core::CoreError::wrong_state());
  core::LocalStore store = engine.local_store();
  auto counted = store.with_connection(
      state->user_id, state->account_secret.view(),
      [](base::sqlite::Db& db) -> base::sqlite::SqlResult<std::uint64_t> {
        ZELTO_TRY(base::sqlite::Statement * statement, db.cached(count_sql));
        auto stepped = statement->step();
        // The value is taken before the reset, which ends the row, and the reset comes before an
        // error is returned.
        const std::int64_t count = stepped && *stepped ? statement->column_int(0) : 0;
        (void)statement->reset();
        if (!stepped) return core::fail(std::move(stepped).error());
        return static_cast<std::uint64_t>(count < 0 ? 0 : count);
      });
  if (!counted) co_return core::fail(e2e_local_db_error(counted.error()));
  co_return *counted;
}

boost::asio::awaitable<core::CoreResult<void>> link_history_read_more(E2eEngine& engine,
                                                                      OldLinkSession& session) {
  EngineGuard guard = co_await e2e_engine_lock(engine);
  EngineState* state = guard.state();
  if (!state) co_return core::fail(core::CoreError::wrong_state());
  // The first read has no cursor yet and starts from the largest possible number.
  const std::int64_t below =
      session.history_cursor.value_or(std::numeric_limits<std::int64_t>::max());
  core::LocalStore store = engine.local_store();
  auto read = store.with_connection(
      state->user_id, state->account_secret.view(),
      [below](base::sqlite::Db& db) -> base::sqlite::SqlResult<std::vector<LinkHistoryReadRow>> {
        ZELTO_TRY(base::sqlite::Statement * statement, db.cached(link_history_rows_sql));
        statement->bind(1, below).bind(2, link_history_read_rows);
        std::vector<LinkHistoryReadRow> rows;
        for (;;) {
          auto stepped = statement->step();
          if (!stepped) {
            (void)statement->reset();
            return core::fail(std::move(stepped).error());
          }
          if (!*stepped) break;
          auto row = link_history_row_read(*statement);
          if (!row) {
            (void)statement->reset();
            return core::fail(std::move(row).error());
          }
          rows.push_back(std::move(row).value());
        }
        (void)statement->reset();
        return rows;
      });
  // The session is untouched up to here, so after a failure the next call asks for the same rows.
  if (!read) co_return core::fail(e2e_local_db_error(read.error()));
  // With 400 visible rows the first two reads are full, so a third, empty one sets this and leaves
  // the cursor alone.
  if (read->size() < static_cast<std::size_t>(link_history_read_rows)) session.history_read = true;
  // Rows come in falling order, so the last holds the lowest number: after 450 down to 251 the
  // next read starts below 251.
  if (!read->empty()) session.history_cursor = read->back().n;
  for (LinkHistoryReadRow& row : *read) session.unsent_rows.push_back(std::move(row.row));
  co_return core::CoreResult<void>{};
}

}  // namespace zelto::e2e

#pragma once
// The rows of the local encrypted history as the old device of a link reads them for sending:
// newest first by local row number, 200 at a time, hidden rows left out; and the count of every
// row, hidden ones included, that the move announces as its total.

#include <cstdint>
#include <optional>

#include <boost/asio/awaitable.hpp>

#include "base/sqlite.hpp"
#include "core/base/error.hpp"
#include "core/e2e/e2e_engine.hpp"
#include "core/e2e/link_session.hpp"

namespace zelto::e2e {

constexpr std::int64_t link_history_read_rows = 200;

// The statement of one read: ?1 the row number to stay below, ?2 the most rows.
extern const std::string_view link_history_rows_sql;

struct LinkHistoryReadRow {
  LinkUnsentRow row;
  std::int64_t n = 0;  // the local row number, only for the cursor
};

// The row the statement stands on, from the columns of `link_history_rows_sql`. A body that is
// neither a blob nor NULL is an error.
base::sqlite::SqlResult<LinkHistoryReadRow> link_history_row_read(
    const base::sqlite::Statement& row);

// Every row of the history, under the engine lock ("client.wrong_state" without an open state);
// a store failure through e2e_local_db_error.
boost::asio::awaitable<core::CoreResult<std::uint64_t>> link_history_count(E2eEngine& engine);

// The next rows below the session's cursor appended to its unsent rows, the cursor moved to the
// last and `history_read` set once a read comes back short. Under the engine lock, held for this
// read only; a failed read keeps none of its rows.
boost::asio::awaitable<core::CoreResult<void>> link_history_read_more(E2eEngine& engine,
                                                                      OldLinkSession& session);

}  // namespace zelto::e2e

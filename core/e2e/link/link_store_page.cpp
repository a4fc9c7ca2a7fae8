/*
 * Writes one page of moved history into the local message table and then counts it in the link's
 * progress. The page is admitted and its bodies decoded before the engine lock is taken, so a bad
 * item refuses the whole page with nothing written, and the lock covers only the database work.
 * The rows go in through one transaction, and the session's counters move only after it has
 * committed.
 */
#include "core/e2e/link/link_store_page.hpp"

#include <algorithm>
#include <limits>
#include <optional>
#include <string_view>
#include <vector>

#include "base/base64.hpp"
#include "base/sqlite_transaction.hpp"
#include "chat-e2e/formats/link_moved_page.hpp"
#include "core/base/error_codes.hpp"
#include "core/e2e/history/history_errors.hpp"

namespace zelto::e2e {

namespace {

// A row is left out when its chat is marked cleared at its seq or a later one: with 40 in
// e2e_cleared, messages 38 and 40 stay out and 41 goes in. A message whose id is already stored
// keeps its row unchanged, so a page that comes twice adds nothing.
constexpr std::string_view insert_row =
    "INSERT INTO e2e_message\n"
    "(id, conversation_id, seq, sender, created_at_ms, body, search_key, changed_seq, deleted)\n"
    "SELECT ?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9\n"
    "WHERE NOT EXISTS (SELECT 1 FROM e2e_cleared WHERE conversation_id = ?2 AND seq >= ?3)\n"
    "ON CONFLICT (id) DO NOTHING";

// The decoded body of a kept item; none for a deleted one.
using RowBody = std::optional<base::WipingVector<std::uint8_t>>;

// Entry i of bodies belongs to item i of the page, so both must have the same length. A row that
// fails returns before the commit, which keeps the page from being stored in part.
base::sqlite::SqlResult<void> insert_page(base::sqlite::Db& db, const chat_e2e::MovedPage& page,
                                          const std::vector<RowBody>& bodies) {
  auto transaction = base::sqlite::Transaction::begin(db);
  if (!transaction) return base::fail(std::move(transaction).error());
  for (std::size_t i = 0; i < page.items.size(); ++i) {
    const chat_e2e::MovedMessage& item = page.items[i];
    auto statement = db.cached(insert_row);
    if (!statement) return base::fail(std::move(statement).error());
    base::sqlite::Statement& insert = **statement;
    insert.bind_text(1, item.id)
        .bind_text(2, item.conversation_id)
        .bind(3, item.seq)
        .bind_text(4, item.sender)
        .bind(5, item.created_at_ms);
    if (bodies[i]) {
      insert.bind_blob(6, *bodies[i]);
    } else {
      insert.bind_null(6);
    }
    // An empty view with no data would bind NULL: the column wants the empty text.
    insert.bind_text(7, item.deleted ? std::string_view("") : std::string_view(item.search_key))
        .bind(8, item.changed_seq)
        .bind(9, item.deleted ? 1 : 0);
    auto stepped = insert.step();
    // Reset before either result is looked at, so a failed step does not leave the cached
    // statement in mid-run for its next use. The step's error is reported ahead of the reset's.
    auto reset = insert.reset();
    if (!stepped) return base::fail(std::move(stepped).error());
    if (!reset) return base::fail(std::move(reset).error());
  }
  return transaction->commit();
}

}  // namespace

boost::asio::awaitable<core::CoreResult<void>> e2e_link_store_page(NewLinkSession& session,
                                                                   E2eEngine& engine,
                                                                   chat_e2e::MovedPage page) {
  // Admitting drops the bodies of deleted items, so they are stored as NULL whatever they held.
  if (!chat_e2e::moved_page_admit(page).ok()) {
    co_return core::fail(core::err_from_code(core::codes::e2e_link_broken));
  }
  std::vector<RowBody> bodies;
  bodies.reserve(page.items.size());
  for (const chat_e2e::MovedMessage& item : page.items) {
    if (item.deleted) {
      // The empty entry keeps the bodies in line with the items.
      bodies.emplace_back();
      continue;
    }
    // A kept item without a body would otherwise be stored with NULL, as a deleted one is.
    if (!item.body) co_return core::fail(core::err_from_code(core::codes::e2e_link_broken));
    auto body = base::base64_decode_secret(*item.body);
    if (!body) co_return core::fail(core::err_from_code(core::codes::e2e_link_broken));
    bodies.emplace_back(std::move(*body));
  }

  {
    EngineGuard guard = co_await e2e_engine_lock(engine);
    EngineState* state = guard.state();
    if (!state) co_return core::fail(core::CoreError::wrong_state());
    core::LocalStore store = engine.local_store();
    auto written =
        store.with_connection(state->user_id, state->account_secret.view(),
                              [&](base::sqlite::Db& db) { return insert_page(db, page, bodies); });
    if (!written) co_return core::fail(e2e_local_db_error(written.error()));
  }

  const std::uint64_t items = page.items.size();
  // The count stops at the type's maximum instead of wrapping: with room for 3 more, a page of 10
  // adds 3. Items the insert skipped are counted as well, since progress follows what came and not
  // what was stored.
  const std::uint64_t room = std::numeric_limits<std::uint64_t>::max() - session.moved_done;
  session.moved_done += std::min(items, room);
  // The total never goes down: pages that announce 500 and then 480 leave it at 500.
  session.moved_total = std::max(session.moved_total, page.total);
  co_return core::CoreResult<void>{};
}

}  // namespace zelto::e2e

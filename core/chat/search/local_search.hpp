#pragma once
// The local full-text search over the account's stored history, which alone holds the text of
// encrypted chats: the query runs on the index of the account's "state.db" and yields one row
// per matching message, newest first. The index narrows by the words and the chat and gives its
// matches the highest row number first, so only the messages the answer can hold are looked up.
// The match expression and every other value are bound as parameters, never written into the
// SQL text.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/sqlite.hpp"
#include "core/api/search_query.hpp"
#include "core/base/uuid.hpp"
#include "core/records/message.hpp"
#include "core/store/local_content.hpp"
#include "core/store/local_db.hpp"

namespace zelto::core {
class LocalStore;
}

namespace zelto::chat {

using core::Uuid;

struct LocalSearchRow {
  Uuid id;
  Uuid conversation_id;
  std::int64_t seq = 0;
  std::int64_t created_at_ms = 0;  // milliseconds since the Unix epoch

  friend bool operator==(const LocalSearchRow&, const LocalSearchRow&) = default;
};

// A statement parameter: NULL, an integer or text.
using LocalSearchParam = std::variant<std::nullptr_t, std::int64_t, std::string>;

// Runs `sql` with `params` bound in order (from 1) and reads every row: columns 0 and 1 UTF-8
// text in any UUID form, columns 2 and 3 integers. The first column that does not read, or a
// failed step, ends the read with an error naming it; no partial list is ever answered.
base::sqlite::SqlResult<std::vector<LocalSearchRow>> local_search_rows_read(
    base::sqlite::Db& db, std::string_view sql, std::span<const LocalSearchParam> params);

inline constexpr std::int64_t local_search_row_limit = 500;

struct LocalSearchQuery {
  std::string expression;               // from search_match_expression
  std::optional<Uuid> conversation_id;  // none: every chat
  std::int64_t limit = local_search_row_limit;
};

// What the query hands the full-text index: the expression's terms looked for in the message
// text alone, never among the chat tokens, and the chat when the search is inside one.
std::string search_index_expression(const LocalSearchQuery& query);

// The matching messages that are not deleted, newest first (then highest `seq`, then the first
// stored), at most `limit` of them (a negative limit: all).
base::sqlite::SqlResult<std::vector<LocalSearchRow>> local_search_run(
    base::sqlite::Db& db, const LocalSearchQuery& query);

// The same on `user`'s database opened with `key`, through the store's one connection.
core::StoreResult<std::vector<LocalSearchRow>> store_local_search(core::LocalStore& store,
                                                                  const Uuid& user,
                                                                  std::span<const std::uint8_t> key,
                                                                  const LocalSearchQuery& query);

// The messages of the account's history that match the query, newest first, each filled from its
// row as a timeline shows it: at most max(`limit`, 1), within the query's chat, sender, time
// window (from `after` up to but not including `before`, each ignored when it is no RFC 3339
// time) and kind ("files": file messages; "media": a picture or video among the attachments).
// A message whose content does not read is left out. The words go through the search key's
// normalisation first; when no word to look for remains, nothing is looked up. Fails only when
// the index cannot be read; a row that then cannot be read is passed over. Blocks.
core::StoreResult<std::vector<core::Message>> search_local_history(core::AccountFiles& files,
                                                                   const core::HistoryOwner& owner,
                                                                   const core::SearchQuery& query);

}  // namespace zelto::chat

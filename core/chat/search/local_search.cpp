#include "core/chat/search/local_search.hpp"

#include <sqlite3.h>

#include <algorithm>
#include <optional>
#include <utility>

#include "base/utf8_valid.hpp"
#include "chat-e2e/formats/search_key.hpp"
#include "core/base/rfc3339.hpp"
#include "core/chat/search/search_match_expression.hpp"
#include "core/store/history_message.hpp"
#include "core/store/local_store.hpp"

namespace zelto::chat {
namespace {

// Every match sorted: the one reading for rows whose time or number is not an integer, where the
// order is SQLite's own comparison of mixed values.
constexpr std::string_view full_sort_sql =
    "SELECT m.id, m.conversation_id, m.seq, m.created_at_ms FROM e2e_message_fts f "
    "JOIN e2e_message m ON m.n = f.rowid WHERE e2e_message_fts MATCH ?1 AND m.deleted = 0 "
    "AND (?2 IS NULL OR m.conversation_id = ?2) "
    "ORDER BY m.created_at_ms DESC, m.seq DESC LIMIT ?3";

// The matches in the index's own order, the highest row number first, each looked up only as
// the walk reaches it. Columns 0 to 3 as the rows are read, 4 the row number.
constexpr std::string_view newest_first_sql =
    "SELECT m.id, m.conversation_id, m.seq, m.created_at_ms, m.n FROM e2e_message_fts f "
    "JOIN e2e_message m ON m.n = f.rowid WHERE e2e_message_fts MATCH ?1 AND m.deleted = 0 "
    "AND (?2 IS NULL OR m.conversation_id = ?2) ORDER BY f.rowid DESC";

// The newest time among the messages numbered up to a span's end.
constexpr std::string_view newest_up_to_sql =
    "SELECT newest_ms FROM e2e_message_span WHERE span = ?1";
constexpr int span_shift = 6;  // as the schema's spans of 64 row numbers

base::sqlite::Error db_error(sqlite3* db) {
  return {sqlite3_extended_errcode(db), sqlite3_errmsg(db)};
}

base::sqlite::Error column_error(int column, std::string_view what) {
  return {SQLITE_MISMATCH,
          "local search row: column " + std::to_string(column) + " " + std::string(what)};
}

base::sqlite::SqlResult<void> bind(sqlite3* db, sqlite3_stmt* statement, int index,
                                   const LocalSearchParam& param) {
  int rc = SQLITE_OK;
  if (const auto* number = std::get_if<std::int64_t>(&param)) {
    rc = sqlite3_bind_int64(statement, index, *number);
  } else if (const auto* text = std::get_if<std::string>(&param)) {
    rc = sqlite3_bind_text64(statement, index, text->data(), text->size(), SQLITE_TRANSIENT,
                             SQLITE_UTF8);
  } else {
    rc = sqlite3_bind_null(statement, index);
  }
  if (rc != SQLITE_OK) return core::fail(db_error(db));
  return {};
}

// A column read once through its value: each sqlite3_column_ call checks the statement and its
// connection again, and a search reads several columns of every match. The connection is only
// ever used by one thread at a time, so the unprotected value is read in place.
sqlite3_value* column_value(sqlite3_stmt* statement, int column) {
  return sqlite3_column_value(statement, column);
}

base::sqlite::SqlResult<Uuid> uuid_column(sqlite3_stmt* statement, int column) {
  sqlite3_value* value = column_value(statement, column);
  if (sqlite3_value_type(value) != SQLITE_TEXT) {
    return core::fail(column_error(column, "is not text"));
  }
  const auto* bytes = reinterpret_cast<const char*>(sqlite3_value_text(value));
  const std::string_view text(bytes ? bytes : "",
                              static_cast<std::size_t>(sqlite3_value_bytes(value)));
  // Every form a UUID is written in is ASCII, so only text that is none needs the UTF-8 check.
  if (std::optional<Uuid> id = Uuid::parse(text)) return *id;
  if (!base::is_valid_utf8(text)) return core::fail(column_error(column, "is not UTF-8"));
  return core::fail(column_error(column, "is not a UUID"));
}

base::sqlite::SqlResult<std::int64_t> integer_column(sqlite3_stmt* statement, int column) {
  sqlite3_value* value = column_value(statement, column);
  if (sqlite3_value_type(value) != SQLITE_INTEGER) {
    return core::fail(column_error(column, "is not an integer"));
  }
  return static_cast<std::int64_t>(sqlite3_value_int64(value));
}

// Columns 0 and 1 of a row into `row`.
base::sqlite::SqlResult<void> read_ids(sqlite3_stmt* statement, LocalSearchRow& row) {
  auto id = uuid_column(statement, 0);
  if (!id) return core::fail(std::move(id).error());
  row.id = *id;
  auto conversation = uuid_column(statement, 1);
  if (!conversation) return core::fail(std::move(conversation).error());
  row.conversation_id = *conversation;
  return {};
}

base::sqlite::SqlResult<LocalSearchRow> read_row(sqlite3_stmt* statement) {
  LocalSearchRow row;
  if (auto ids = read_ids(statement, row); !ids) return core::fail(std::move(ids).error());
  auto seq = integer_column(statement, 2);
  if (!seq) return core::fail(std::move(seq).error());
  row.seq = *seq;
  auto created = integer_column(statement, 3);
  if (!created) return core::fail(std::move(created).error());
  row.created_at_ms = *created;
  return row;
}

// A match the walk has read, with what orders it: newest first, then the highest `seq`, then the
// lowest row number, as the full sort leaves ties. The row itself is read as the answer would
// read it, and its failure only counts when it stays among the answer: the failure is kept aside,
// so the heap moves plain values.
struct Found {
  std::int64_t created_at_ms = 0;
  std::int64_t seq = 0;
  std::int64_t n = 0;
  LocalSearchRow row;
  std::optional<std::size_t> failure;  // into the walk's failures
};

bool comes_first(const Found& a, const Found& b) {
  if (a.created_at_ms != b.created_at_ms) return a.created_at_ms > b.created_at_ms;
  if (a.seq != b.seq) return a.seq > b.seq;
  return a.n < b.n;
}

// The matches kept so far, at most `room` of them when limited. They mostly arrive in the
// answer's own order (the walk reads newest rows first), so they stay a plain list in that order
// until one arrives out of it; from then on they are a heap whose front comes last.
class Kept {
 public:
  explicit Kept(std::optional<std::size_t> room) : room_(room) {
    if (room_) matches_.reserve(*room_ + 1);
  }

  bool full() const { return room_ && matches_.size() == *room_; }
  const Found& last() const { return in_order_ ? matches_.back() : matches_.front(); }

  void add(const Found& found) {
    if (in_order_ && !matches_.empty() && comes_first(found, matches_.back())) {
      in_order_ = false;
      std::make_heap(matches_.begin(), matches_.end(), comes_first);
    }
    matches_.push_back(found);
    if (!in_order_) std::push_heap(matches_.begin(), matches_.end(), comes_first);
    if (room_ && matches_.size() > *room_) {
      if (!in_order_) std::pop_heap(matches_.begin(), matches_.end(), comes_first);
      matches_.pop_back();
    }
  }

  // In the answer's order.
  std::vector<Found> sorted() && {
    if (!in_order_) std::sort_heap(matches_.begin(), matches_.end(), comes_first);
    return std::move(matches_);
  }

 private:
  std::optional<std::size_t> room_;
  std::vector<Found> matches_;
  bool in_order_ = true;
};

struct ResetWhenDone {
  sqlite3_stmt* statement;
  ~ResetWhenDone() { sqlite3_reset(statement); }
};

// The newest time of the messages numbered up to the end of `span`; none when the spans do not
// tell it as an integer.
base::sqlite::SqlResult<std::optional<std::int64_t>> newest_up_to(base::sqlite::Db& db,
                                                                  std::int64_t span) {
  auto cached = db.cached(newest_up_to_sql);
  if (!cached) return core::fail(std::move(cached).error());
  sqlite3_stmt* statement = (*cached)->raw();
  const ResetWhenDone reset{statement};
  sqlite3_bind_int64(statement, 1, span);
  const int rc = sqlite3_step(statement);
  if (rc == SQLITE_DONE) return std::optional<std::int64_t>();
  if (rc != SQLITE_ROW) return core::fail(db_error(db.raw()));
  auto newest = integer_column(statement, 0);
  if (!newest) return std::optional<std::int64_t>();
  return std::optional<std::int64_t>(*newest);
}

// The answer read from the index newest row first: once `limit` matches are kept, a span of row
// numbers whose newest message is older than the last of them ends the walk, as nothing at or
// below it can come before that one. None when a time or a number met on the way is not an
// integer, for which only the full sort orders as SQLite does, or when the spans cannot tell.
base::sqlite::SqlResult<std::optional<std::vector<LocalSearchRow>>> newest_first(
    base::sqlite::Db& db, const LocalSearchParam& expression, const LocalSearchParam& conversation,
    std::int64_t limit) {
  using Walked = std::optional<std::vector<LocalSearchRow>>;
  auto cached = db.cached(newest_first_sql);
  if (!cached) return core::fail(std::move(cached).error());
  sqlite3_stmt* statement = (*cached)->raw();
  const ResetWhenDone reset{statement};
  if (auto bound = bind(db.raw(), statement, 1, expression); !bound) {
    return core::fail(std::move(bound).error());
  }
  if (auto bound = bind(db.raw(), statement, 2, conversation); !bound) {
    return core::fail(std::move(bound).error());
  }

  Kept kept(limit > 0 ? std::optional(static_cast<std::size_t>(limit)) : std::nullopt);
  std::vector<base::sqlite::Error> failures;
  std::optional<std::int64_t> bounded_span;
  for (;;) {
    const int rc = sqlite3_step(statement);
    if (rc == SQLITE_DONE) break;
    if (rc != SQLITE_ROW) return core::fail(db_error(db.raw()));
    auto seq = integer_column(statement, 2);
    auto created = integer_column(statement, 3);
    if (!seq || !created) return Walked();
    Found found{*created, *seq, sqlite3_column_int64(statement, 4), LocalSearchRow{}, std::nullopt};
    if (kept.full()) {
      const std::int64_t span = found.n >> span_shift;
      if (span != bounded_span) {
        bounded_span = span;
        auto newest = newest_up_to(db, span);
        if (!newest) return core::fail(std::move(newest).error());
        if (!*newest) return Walked();
        if (**newest < kept.last().created_at_ms) break;
      }
      if (!comes_first(found, kept.last())) continue;
    }
    // The time and number are already read as integers, so only the ids can fail.
    found.row.seq = found.seq;
    found.row.created_at_ms = found.created_at_ms;
    if (auto ids = read_ids(statement, found.row); !ids) {
      found.failure = failures.size();
      failures.push_back(std::move(ids).error());
    }
    kept.add(found);
  }

  const std::vector<Found> answer = std::move(kept).sorted();
  std::vector<LocalSearchRow> rows;
  rows.reserve(answer.size());
  for (const Found& found : answer) {
    if (found.failure) return core::fail(std::move(failures[*found.failure]));
    rows.push_back(found.row);
  }
  return Walked(std::move(rows));
}

}  // namespace

base::sqlite::SqlResult<std::vector<LocalSearchRow>> local_search_rows_read(
    base::sqlite::Db& db, std::string_view sql, std::span<const LocalSearchParam> params) {
  sqlite3* raw = db.raw();
  // The reader needs each column's storage class, so it steps the statement itself.
  auto prepared = db.prepare(sql);
  if (!prepared) return core::fail(std::move(prepared).error());
  sqlite3_stmt* statement = prepared->raw();
  for (std::size_t i = 0; i < params.size(); ++i) {
    auto bound = bind(raw, statement, static_cast<int>(i + 1), params[i]);
    if (!bound) return core::fail(std::move(bound).error());
  }

  std::vector<LocalSearchRow> rows;
  for (;;) {
    const int rc = sqlite3_step(statement);
    if (rc == SQLITE_DONE) break;
    if (rc != SQLITE_ROW) return core::fail(db_error(raw));
    auto row = read_row(statement);
    if (!row) return core::fail(std::move(row).error());
    rows.push_back(*row);
  }
  return rows;
}

std::string search_index_expression(const LocalSearchQuery& query) {
  std::string expression = "search_key : (" + query.expression + ")";
  if (query.conversation_id) {
    std::string chat = query.conversation_id->to_string();
    std::erase(chat, '-');
    expression += " AND search_chat : \"c" + chat + "\"";
  }
  return expression;
}

base::sqlite::SqlResult<std::vector<LocalSearchRow>> local_search_run(
    base::sqlite::Db& db, const LocalSearchQuery& query) {
  if (query.limit == 0) return std::vector<LocalSearchRow>{};
  const LocalSearchParam params[] = {
      search_index_expression(query),
      query.conversation_id ? LocalSearchParam(query.conversation_id->to_string())
                            : LocalSearchParam(nullptr),
      query.limit,
  };
  auto walked = newest_first(db, params[0], params[1], query.limit);
  if (!walked) return core::fail(std::move(walked).error());
  if (*walked) return std::move(**walked);
  return local_search_rows_read(db, full_sort_sql, params);
}

core::StoreResult<std::vector<LocalSearchRow>> store_local_search(core::LocalStore& store,
                                                                  const Uuid& user,
                                                                  std::span<const std::uint8_t> key,
                                                                  const LocalSearchQuery& query) {
  return store.with_connection(user, key,
                               [&](base::sqlite::Db& db) { return local_search_run(db, query); });
}

namespace {

std::optional<std::int64_t> time_ms(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  const auto time = core::parse_rfc3339(*text);
  if (!time) return std::nullopt;
  return std::chrono::duration_cast<std::chrono::milliseconds>(time->time_since_epoch()).count();
}

bool is_media(const core::Attachment& attachment) {
  if (!attachment.content_type) return false;
  const std::string_view type = *attachment.content_type;
  return type.starts_with("image/") || type.starts_with("video/");
}

bool kind_fits(const core::Message& message, const std::optional<core::SharedKind>& kind) {
  if (message.kind == core::MessageKind::encrypted) return false;
  if (!kind) return true;
  switch (*kind) {
    case core::SharedKind::files:
      return message.kind == core::MessageKind::file;
    case core::SharedKind::media:
      return std::ranges::any_of(message.attachments, is_media);
    default:
      return false;
  }
}

}  // namespace

core::StoreResult<std::vector<core::Message>> search_local_history(core::AccountFiles& files,
                                                                   const core::HistoryOwner& owner,
                                                                   const core::SearchQuery& query) {
  const std::optional<std::int64_t> after = time_ms(query.after);
  const std::optional<std::int64_t> before = time_ms(query.before);
  const std::optional<std::string> expression =
      search_match_expression(chat_e2e::search_key_normalise(query.q));
  if (!expression) return std::vector<core::Message>{};

  std::vector<LocalSearchRow> hits;
  const LocalSearchQuery local{*expression, query.conversation_id, local_search_row_limit};
  auto searched = files.with_history(owner.user, owner.key, [&](base::sqlite::Db& db) {
    auto rows = local_search_run(db, local);
    if (!rows) return base::sqlite::SqlResult<void>(core::fail(std::move(rows).error()));
    hits = std::move(rows).value();
    return base::sqlite::SqlResult<void>();
  });
  if (!searched) return core::fail(std::move(searched).error());

  const std::size_t room = std::max<std::size_t>(query.limit, 1);
  std::vector<core::Message> found;
  for (const LocalSearchRow& hit : hits) {
    if (found.size() >= room) break;
    if (after && hit.created_at_ms < *after) continue;
    if (before && hit.created_at_ms >= *before) continue;
    auto row = core::store_get_message(files, owner, hit.id);
    if (!row || !*row) continue;
    std::optional<core::Message> message = core::store_row_to_message(**row);
    if (!message) continue;
    if (query.from && message->sender_id != *query.from) continue;
    core::store_apply_local_content(files, owner, *message);
    if (!kind_fits(*message, query.kind)) continue;
    found.push_back(std::move(*message));
  }
  return found;
}

}  // namespace zelto::chat

#include "core/store/local_copy.hpp"

#include <array>
#include <string_view>

#include <openssl/crypto.h>
#include <utility>

#include "core/base/log.hpp"
#include "core/json/json_field_table.hpp"
#include "core/json/json_record.hpp"
#include "core/store/local_store.hpp"

namespace zelto::core {

namespace {

constexpr std::string_view log_target = "local_copy";
constexpr std::string_view select_row =
    "SELECT version, body, typeof(version), typeof(body) FROM snapshot WHERE id = 1";
// The head lives in the meta table, which every schema version has: a build that does not know
// it reads and writes the copy as before.
constexpr std::string_view select_head_row =
    "SELECT (SELECT version FROM snapshot WHERE id = 1), value, typeof(value) FROM meta "
    "WHERE key = 'local_copy_head'";
// The head goes with its copy: never one kept without the other.
constexpr std::string_view delete_rows =
    "DELETE FROM snapshot; DELETE FROM meta WHERE key = 'local_copy_head'";
constexpr std::string_view delete_head_row = "DELETE FROM meta WHERE key = 'local_copy_head'";
constexpr std::string_view upsert_row =
    "INSERT INTO snapshot (id, version, body) VALUES (1, ?1, ?2) "
    "ON CONFLICT (id) DO UPDATE SET version = excluded.version, body = excluded.body";
constexpr std::string_view upsert_head_row =
    "INSERT INTO meta (key, value) VALUES ('local_copy_head', ?1) "
    "ON CONFLICT (key) DO UPDATE SET value = excluded.value";

struct StoredRow {
  std::int64_t version = 0;
  std::vector<std::uint8_t> body;
};

// The row as stored, none when there is none. A row whose version or body is not of the stored
// types does not read.
base::sqlite::SqlResult<std::optional<StoredRow>> select_snapshot(base::sqlite::Db& db,
                                                                  std::string_view query) {
  auto statement = db.prepare(query);
  if (!statement) return fail(std::move(statement).error());
  auto row = statement->step();
  if (!row) return fail(std::move(row).error());
  if (!*row) return std::optional<StoredRow>{};
  if (statement->column_text(2) != "integer" || statement->column_text(3) != "blob") {
    return fail(base::sqlite::Error{0, "the local copy row does not read"});
  }
  return std::optional<StoredRow>{StoredRow{statement->column_int(0), statement->column_blob(1)}};
}

// The copy's row (its version, then its body) or the head's (its body alone).
base::sqlite::SqlResult<void> upsert(base::sqlite::Db& db, std::string_view query,
                                     std::optional<std::int64_t> version,
                                     std::span<const std::uint8_t> body) {
  auto statement = db.prepare(query);
  if (!statement) return fail(std::move(statement).error());
  int next = 1;
  if (version) statement->bind(next++, *version);
  statement->bind_blob(next, body);
  auto done = statement->step();
  if (!done) return fail(std::move(done).error());
  return {};
}

std::span<const std::uint8_t> bytes_of(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

bool is_unread(const ConversationSummary& row) {
  return row.unread_count > 0 || row.settings.marked_unread;
}

// A stored copy or head as `user`'s of this version; none when it reads otherwise.
std::optional<Snapshot> copy_of(const std::vector<std::uint8_t>& bytes, const Uuid& user) {
  auto snapshot =
      snapshot_read(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  if (!snapshot || snapshot->version != snapshot_version || snapshot->me.id != user) {
    return std::nullopt;
  }
  return std::move(snapshot).value();
}

base::sqlite::SqlResult<void> delete_snapshot(base::sqlite::Db& db) { return db.exec(delete_rows); }

template <class R>  // CachedTimeline, or const CachedTimeline for writing
auto cached_timeline_fields(R& t) {
  return json::fields(json::required("conversation_id", t.conversation_id),
                      json::required("messages", t.messages),
                      json::required("has_more_before", t.has_more_before));
}

// The stored order of the keys.
template <class R>  // Snapshot, or const Snapshot for writing
auto snapshot_fields(R& s) {
  return json::fields(
      json::required("version", s.version), json::required("me", s.me),
      json::required("conversations", s.conversations), json::required("details", s.details),
      json::required("timelines", s.timelines), json::required("checked_at", s.checked_at),
      json::required("max_offline_secs", s.max_offline_secs),
      json::defaulted("read_receipts", s.read_receipts));
}

}  // namespace

json::Status read_json(json::Reader& reader, CachedTimeline& timeline) {
  CachedTimeline t;
  json::Status status = json::read_struct(reader, "CachedTimeline", cached_timeline_fields(t));
  if (status) timeline = std::move(t);
  return status;
}

json::Status read_json(json::Reader& reader, Snapshot& snapshot) {
  return json::read_record(reader, snapshot_fields(snapshot));
}

void write_json(json::Writer& writer, const CachedTimeline& timeline) {
  json::write_fields(writer, cached_timeline_fields(timeline));
}

void write_json(json::Writer& writer, const Snapshot& snapshot) {
  json::write_fields(writer, snapshot_fields(snapshot));
}

Result<Snapshot, json::ReadError> snapshot_read(std::string_view text) {
  return json::read_document<Snapshot>(text);
}

std::string snapshot_write(const Snapshot& snapshot) { return json::to_json(snapshot); }

std::optional<Snapshot> store_load_snapshot(LocalStore& store, const Uuid& user,
                                            std::span<const std::uint8_t> key) {
  // The version test and its deletion run under one hold of the store; the JSON is read after.
  auto body = store.with_connection(
      user, key,
      [](base::sqlite::Db& db)
          -> base::sqlite::SqlResult<std::optional<std::vector<std::uint8_t>>> {
        auto row = select_snapshot(db, select_row);
        // The copy is read once a start: its pages would only crowd the searches' out of the cache.
        db.release_cache();
        if (!row) return fail(std::move(row).error());
        if (!*row) return std::optional<std::vector<std::uint8_t>>{};
        if ((*row)->version != snapshot_version) {
          if (auto deleted = delete_snapshot(db); !deleted) return fail(std::move(deleted).error());
          return std::optional<std::vector<std::uint8_t>>{};
        }
        return std::optional<std::vector<std::uint8_t>>{std::move((*row)->body)};
      });
  // A database that does not open has logged why; an absent copy only means starting afresh.
  if (!body || !*body) return std::nullopt;

  if (std::optional<Snapshot> snapshot = copy_of(**body, user)) return snapshot;
  log::info(log_target, "local copy out of date; starting from the server");
  // A failed deletion only means the next load meets the same row again.
  (void)store.with_connection(user, key, delete_snapshot);
  return std::nullopt;
}

Snapshot snapshot_head(const Snapshot& whole) {
  Snapshot head;
  head.version = whole.version;
  head.me = whole.me;
  head.checked_at = whole.checked_at;
  head.max_offline_secs = whole.max_offline_secs;
  head.read_receipts = whole.read_receipts;
  std::size_t shown = 0;
  std::size_t archived_named = 0;
  std::size_t extra = 0;
  for (const ConversationSummary& row : whole.conversations) {
    const bool saved = row.kind == ConversationKind::saved;
    const bool archived = row.settings.archived_at.has_value() && !saved;
    const bool request = row.request && row.request->by_user_id != whole.me.id;
    if (!archived && !request && shown < snapshot_head_rows) {
      ++shown;
    } else if (archived && !request && archived_named < snapshot_head_archived_rows) {
      // The archive's row above the list names the first few.
      ++archived_named;
    } else if (extra < snapshot_head_extra_rows &&
               (saved || request || row.settings.pinned_at || is_unread(row))) {
      ++extra;
    } else {
      continue;
    }
    head.conversations.push_back(row);
  }
  return head;
}

std::optional<FirstCopy> store_load_snapshot_first(LocalStore& store, const Uuid& user,
                                                   std::span<const std::uint8_t> key) {
  auto body = store.with_connection(
      user, key,
      [](base::sqlite::Db& db)
          -> base::sqlite::SqlResult<std::optional<std::vector<std::uint8_t>>> {
        auto statement = db.prepare(select_head_row);
        if (!statement) return fail(std::move(statement).error());
        auto row = statement->step();
        if (!row) return fail(std::move(row).error());
        // No head, or none of a whole copy of this version (one a build without heads deleted,
        // or of another version, which the whole copy's read deletes): the whole copy decides.
        if (!*row || statement->column_text(0) != std::to_string(snapshot_version) ||
            statement->column_text(2) != "blob") {
          return std::optional<std::vector<std::uint8_t>>{};
        }
        return std::optional<std::vector<std::uint8_t>>{statement->column_blob(1)};
      });
  if (body && *body) {
    if (std::optional<Snapshot> head = copy_of(**body, user))
      return FirstCopy{std::move(*head), true};
    log::info(log_target, "the local copy's head does not read; reading the whole copy");
  }
  auto whole = store_load_snapshot(store, user, key);
  if (!whole) return std::nullopt;
  return FirstCopy{std::move(*whole), false};
}

StoreResult<void> store_write_snapshot(LocalStore& store, ClearCount clear, std::uint64_t noted,
                                       std::span<const std::uint8_t> key,
                                       const Snapshot& snapshot) {
  // Held across the write, so a clean-up of the account either comes first and stops the write,
  // or waits until it has ended.
  const std::lock_guard lock(clear.mutex);
  if (clear.count != noted) return {};
  std::string body = snapshot_write(snapshot);
  // A list that fits its head is read whole at once: no head is kept for it.
  const Snapshot head_copy = snapshot_head(snapshot);
  const bool whole_fits = head_copy.conversations.size() == snapshot.conversations.size();
  std::string head = whole_fits ? std::string() : snapshot_write(head_copy);
  auto written = store.with_connection(
      snapshot.me.id, key, [&](base::sqlite::Db& db) -> base::sqlite::SqlResult<void> {
        if (auto begun = db.exec("BEGIN IMMEDIATE"); !begun) return fail(std::move(begun).error());
        auto done = upsert(db, upsert_row, std::int64_t{snapshot_version}, bytes_of(body));
        if (done) {
          done = whole_fits ? db.exec(delete_head_row)
                            : upsert(db, upsert_head_row, std::nullopt, bytes_of(head));
        }
        if (done) done = db.exec("COMMIT");
        if (!done) (void)db.exec("ROLLBACK");
        // As on reading: no later query wants these pages.
        db.release_cache();
        return done;
      });
  // The texts hold the account's messages: they do not outlive the write in freed memory.
  OPENSSL_cleanse(body.data(), body.capacity());
  OPENSSL_cleanse(head.data(), head.capacity());
  return written;
}

}  // namespace zelto::core

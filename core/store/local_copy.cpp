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
constexpr std::string_view delete_rows = "DELETE FROM snapshot";
constexpr std::string_view upsert_row =
    "INSERT INTO snapshot (id, version, body) VALUES (1, ?1, ?2) "
    "ON CONFLICT (id) DO UPDATE SET version = excluded.version, body = excluded.body";

struct StoredRow {
  std::int64_t version = 0;
  std::vector<std::uint8_t> body;
};

// The row as stored, none when there is none. A row whose version or body is not of the stored
// types does not read.
base::sqlite::SqlResult<std::optional<StoredRow>> select_snapshot(base::sqlite::Db& db) {
  auto statement = db.prepare(select_row);
  if (!statement) return fail(std::move(statement).error());
  auto row = statement->step();
  if (!row) return fail(std::move(row).error());
  if (!*row) return std::optional<StoredRow>{};
  if (statement->column_text(2) != "integer" || statement->column_text(3) != "blob") {
    return fail(base::sqlite::Error{0, "the local copy row does not read"});
  }
  return std::optional<StoredRow>{StoredRow{statement->column_int(0), statement->column_blob(1)}};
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
        auto row = select_snapshot(db);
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

  const std::vector<std::uint8_t>& bytes = **body;
  auto snapshot =
      snapshot_read(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  if (snapshot && snapshot->version == snapshot_version && snapshot->me.id == user) {
    return std::move(snapshot).value();
  }
  log::info(log_target, "local copy out of date; starting from the server");
  // A failed deletion only means the next load meets the same row again.
  (void)store.with_connection(user, key, delete_snapshot);
  return std::nullopt;
}

StoreResult<void> store_write_snapshot(LocalStore& store, ClearCount clear, std::uint64_t noted,
                                       std::span<const std::uint8_t> key,
                                       const Snapshot& snapshot) {
  // Held across the write, so a clean-up of the account either comes first and stops the write,
  // or waits until it has ended.
  const std::lock_guard lock(clear.mutex);
  if (clear.count != noted) return {};
  std::string body = snapshot_write(snapshot);
  const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(body.data()),
                                            body.size());
  auto written = store.with_connection(snapshot.me.id, key,
                                       [&](base::sqlite::Db& db) -> base::sqlite::SqlResult<void> {
                                         auto statement = db.prepare(upsert_row);
                                         if (!statement) return fail(std::move(statement).error());
                                         statement->bind(1, std::int64_t{snapshot_version});
                                         statement->bind_blob(2, bytes);
                                         auto done = statement->step();
                                         // As on reading: no later query wants these pages.
                                         db.release_cache();
                                         if (!done) return fail(std::move(done).error());
                                         return {};
                                       });
  // The text holds the account's messages: it does not outlive the write in freed memory.
  OPENSSL_cleanse(body.data(), body.capacity());
  return written;
}

}  // namespace zelto::core

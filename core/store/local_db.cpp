#include "core/store/local_db.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <variant>

#include "base/sha256.hpp"
#include "base/sqlcipher_open.hpp"
#include "base/wipe.hpp"
#include "core/base/log.hpp"

namespace zelto::core {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view log_target = "local_store";

// Fixed for every device and every version: another label makes every existing database
// unreadable.
constexpr std::string_view key_id_label = "zelto local store key id";
constexpr std::string_view db_key_label = "zelto local store db";
static_assert(key_id_label.size() == 24 && db_key_label.size() == 20);

constexpr std::string_view aside_suffix = ".aside";
constexpr std::string_view companions[] = {"-journal", "-wal", "-shm"};

constexpr std::string_view migration_step_1 = R"sql(
CREATE TABLE meta (key TEXT PRIMARY KEY, value BLOB NOT NULL);
CREATE TABLE snapshot (id INTEGER PRIMARY KEY CHECK (id = 1), version INTEGER NOT NULL,
  body BLOB NOT NULL);
CREATE TABLE e2e_message (
  n INTEGER PRIMARY KEY,
  id TEXT NOT NULL UNIQUE,
  conversation_id TEXT NOT NULL,
  seq INTEGER NOT NULL,
  sender TEXT NOT NULL,
  created_at_ms INTEGER NOT NULL,
  body BLOB,
  search_key TEXT NOT NULL DEFAULT '',
  changed_seq INTEGER NOT NULL DEFAULT 0,
  deleted INTEGER NOT NULL DEFAULT 0);
CREATE INDEX e2e_message_timeline ON e2e_message (conversation_id, seq);
CREATE VIRTUAL TABLE e2e_message_fts USING fts5(search_key, content = 'e2e_message',
  content_rowid = 'n', tokenize = 'unicode61 remove_diacritics 0');
INSERT INTO e2e_message_fts (e2e_message_fts, rank) VALUES ('secure-delete', 1);
CREATE TRIGGER e2e_message_ai AFTER INSERT ON e2e_message BEGIN
  INSERT INTO e2e_message_fts (rowid, search_key) VALUES (new.n, new.search_key);
END;
CREATE TRIGGER e2e_message_ad AFTER DELETE ON e2e_message BEGIN
  INSERT INTO e2e_message_fts (e2e_message_fts, rowid, search_key)
    VALUES ('delete', old.n, old.search_key);
END;
CREATE TRIGGER e2e_message_au AFTER UPDATE OF search_key ON e2e_message BEGIN
  INSERT INTO e2e_message_fts (e2e_message_fts, rowid, search_key)
    VALUES ('delete', old.n, old.search_key);
  INSERT INTO e2e_message_fts (rowid, search_key) VALUES (new.n, new.search_key);
END;
)sql";

constexpr std::string_view migration_step_2 = R"sql(
ALTER TABLE e2e_message ADD COLUMN hidden INTEGER NOT NULL DEFAULT 0;
CREATE TABLE e2e_cleared (conversation_id TEXT PRIMARY KEY, seq INTEGER NOT NULL);
)sql";

// The search index carries each message's chat, so a search inside one chat is narrowed by the
// index itself; and the newest time of the messages up to each span of 64 row numbers bounds
// what the rows not yet read can hold, so a search that reads the index newest row first can stop
// once nothing older can come before its last answer. Each row's number and time are noted
// through one view, whose trigger keeps the bounds; a delete leaves them as they are: they only
// ever overstate.
constexpr std::string_view migration_step_3 = R"sql(
DROP TRIGGER e2e_message_ai;
DROP TRIGGER e2e_message_ad;
DROP TRIGGER e2e_message_au;
DROP TABLE e2e_message_fts;
ALTER TABLE e2e_message ADD COLUMN search_chat TEXT
  GENERATED ALWAYS AS ('c' || replace(conversation_id, '-', '')) VIRTUAL;
CREATE VIRTUAL TABLE e2e_message_fts USING fts5(search_key, search_chat, content = 'e2e_message',
  content_rowid = 'n', tokenize = 'unicode61 remove_diacritics 0');
INSERT INTO e2e_message_fts (e2e_message_fts, rank) VALUES ('secure-delete', 1);
INSERT INTO e2e_message_fts (e2e_message_fts) VALUES ('rebuild');
CREATE TRIGGER e2e_message_ai AFTER INSERT ON e2e_message BEGIN
  INSERT INTO e2e_message_fts (rowid, search_key, search_chat)
    VALUES (new.n, new.search_key, new.search_chat);
END;
CREATE TRIGGER e2e_message_ad AFTER DELETE ON e2e_message BEGIN
  INSERT INTO e2e_message_fts (e2e_message_fts, rowid, search_key, search_chat)
    VALUES ('delete', old.n, old.search_key, old.search_chat);
END;
CREATE TRIGGER e2e_message_au AFTER UPDATE OF search_key, conversation_id ON e2e_message BEGIN
  INSERT INTO e2e_message_fts (e2e_message_fts, rowid, search_key, search_chat)
    VALUES ('delete', old.n, old.search_key, old.search_chat);
  INSERT INTO e2e_message_fts (rowid, search_key, search_chat)
    VALUES (new.n, new.search_key, new.search_chat);
END;
CREATE TABLE e2e_message_span (span INTEGER PRIMARY KEY, newest_ms INTEGER NOT NULL);
INSERT INTO e2e_message_span (span, newest_ms)
  SELECT span, max(newest_ms) OVER (ORDER BY span)
  FROM (SELECT n >> 6 AS span, max(created_at_ms) AS newest_ms FROM e2e_message GROUP BY span);
CREATE VIEW e2e_message_span_note (n, created_at_ms) AS
  SELECT n, created_at_ms FROM e2e_message WHERE 0;
CREATE TRIGGER e2e_message_span_noted INSTEAD OF INSERT ON e2e_message_span_note BEGIN
  INSERT INTO e2e_message_span (span, newest_ms)
    VALUES (new.n >> 6, max(new.created_at_ms, coalesce((SELECT newest_ms FROM e2e_message_span
      WHERE span < new.n >> 6 ORDER BY span DESC LIMIT 1), new.created_at_ms)))
    ON CONFLICT (span) DO UPDATE SET newest_ms = max(newest_ms, excluded.newest_ms);
  UPDATE e2e_message_span SET newest_ms = new.created_at_ms
    WHERE span > new.n >> 6 AND newest_ms < new.created_at_ms;
END;
CREATE TRIGGER e2e_message_span_ai AFTER INSERT ON e2e_message BEGIN
  INSERT INTO e2e_message_span_note (n, created_at_ms) VALUES (new.n, new.created_at_ms);
END;
CREATE TRIGGER e2e_message_span_au AFTER UPDATE OF n, created_at_ms ON e2e_message BEGIN
  INSERT INTO e2e_message_span_note (n, created_at_ms) VALUES (new.n, new.created_at_ms);
END;
)sql";

// The search index also keeps every word's first one, two and three letters, so that a short
// prefix, as someone still typing searches, reads one list instead of every word it begins. The
// option is only taken when the table is made, so the table is made again from the messages; the
// triggers name it and carry on as they are.
constexpr std::string_view migration_step_4 = R"sql(
DROP TABLE e2e_message_fts;
CREATE VIRTUAL TABLE e2e_message_fts USING fts5(search_key, search_chat, content = 'e2e_message',
  content_rowid = 'n', tokenize = 'unicode61 remove_diacritics 0', prefix = '1 2 3');
INSERT INTO e2e_message_fts (e2e_message_fts, rank) VALUES ('secure-delete', 1);
INSERT INTO e2e_message_fts (e2e_message_fts) VALUES ('rebuild');
)sql";

constexpr std::string_view migration_steps[] = {migration_step_1, migration_step_2,
                                                migration_step_3, migration_step_4};
static_assert(std::size(migration_steps) == store_schema_version);

base::Sha256Digest sha256_of(std::span<const std::span<const std::uint8_t>> parts) {
  base::Sha256Stream stream;
  for (auto part : parts) stream.update(part);
  return stream.finish();
}

std::span<const std::uint8_t> bytes_of(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

LocalStoreError io_error(const std::error_code& error) {
  return {LocalStoreError::Kind::io, "local database: " + error.message()};
}

fs::path with_suffix(const fs::path& path, std::string_view suffix) {
  fs::path out = path;
  out += std::string(suffix);
  return out;
}

// Missing is no failure.
std::error_code remove_file(const fs::path& path) {
  std::error_code error;
  fs::remove(path, error);
  return error;
}

// SQLite or SQLCipher, stopped at the first failure; or the database of another account.
struct AnotherOwner {};
using OpenFailure = std::variant<base::sqlite::Error, AnotherOwner>;

Result<OpenStore, OpenFailure> open_keyed(const fs::path& path, const Uuid& user,
                                          std::span<const std::uint8_t> key) {
  const base::SecretBytes raw = store_raw_db_key(key, user);
  auto db = base::sqlite::sqlcipher_open(
      path, std::span<const std::uint8_t, base::sqlite::sqlcipher_key_bytes>(raw.view()),
      base::sqlite::Db::Create::no, store_busy_timeout_ms);
  if (!db) return fail(OpenFailure(std::move(db).error()));

  if (auto pragmas = db->exec(
          "PRAGMA journal_mode = DELETE; PRAGMA synchronous = FULL; PRAGMA secure_delete = ON;");
      !pragmas) {
    return fail(OpenFailure(std::move(pragmas).error()));
  }
  // A search reads the index pages of its words and one page per message of its answer; with
  // SQLite's 2 MiB each search over a long history reads and decrypts its pages again.
  if (auto pragmas = db->exec("PRAGMA cache_size = -" + std::to_string(store_cache_kib));
      !pragmas) {
    return fail(OpenFailure(std::move(pragmas).error()));
  }
  const StoreKeyId key_id = store_key_id(key);
  if (auto migrated = store_migrate(*db); !migrated) {
    return fail(OpenFailure(std::move(migrated).error()));
  }

  auto owner = db->prepare("SELECT value FROM meta WHERE key = 'user'");
  if (!owner) return fail(OpenFailure(std::move(owner).error()));
  auto row = owner->step();
  if (!row) return fail(OpenFailure(std::move(row).error()));
  const auto& mine = user.bytes();
  if (!*row) {
    owner = db->prepare("INSERT INTO meta (key, value) VALUES ('user', ?1)");
    if (!owner) return fail(OpenFailure(std::move(owner).error()));
    if (auto set = owner->bind_blob(1, mine).step(); !set) {
      return fail(OpenFailure(std::move(set).error()));
    }
  } else {
    const std::vector<std::uint8_t> stored = owner->column_blob(0);
    if (stored.size() != mine.size() || !std::equal(stored.begin(), stored.end(), mine.begin())) {
      return fail(OpenFailure(AnotherOwner{}));
    }
  }
  return OpenStore{key_id, user, std::move(*db)};
}

StoreResult<OpenStore> set_aside(const fs::path& path, std::string_view why) {
  log::info(log_target, why);
  if (auto moved = store_move_db_aside(path); !moved) return fail(io_error(moved.error()));
  return fail(LocalStoreError{LocalStoreError::Kind::moved_aside,
                              "the local database was unreadable and has been moved aside"});
}

}  // namespace

LocalStoreError store_sqlite_error(const base::sqlite::Error& error) {
  return {LocalStoreError::Kind::sqlite, "local database: " + error.message};
}

StoreKeyId store_key_id(std::span<const std::uint8_t> key) {
  static constexpr std::uint8_t zero = 0;
  const std::span<const std::uint8_t> parts[] = {bytes_of(key_id_label), {&zero, 1}, key};
  return sha256_of(parts);
}

base::SecretBytes store_raw_db_key(std::span<const std::uint8_t> key, const Uuid& user) {
  static constexpr std::uint8_t zero = 0;
  const std::span<const std::uint8_t> parts[] = {
      bytes_of(db_key_label), {&zero, 1}, key, user.bytes()};
  base::Sha256Digest digest = sha256_of(parts);
  base::SecretBytes raw(digest);
  base::wipe(digest.data(), digest.size());
  return raw;
}

base::sqlite::SqlResult<void> store_migrate(base::sqlite::Db& db, std::int64_t target) {
  std::int64_t version = 0;
  {
    auto query = db.prepare("PRAGMA user_version");
    if (!query) return fail(std::move(query).error());
    auto row = query->step();
    if (!row) return fail(std::move(row).error());
    if (*row) version = query->column_int(0);
  }
  if (version > store_schema_version) {
    return fail(base::sqlite::Error{base::sqlite::code_cantopen,
                                    "the local database is from a newer version of Qz"});
  }
  for (std::int64_t step = version + 1;
       step <= std::min<std::int64_t>(target, store_schema_version); ++step) {
    const std::string script = "BEGIN DEFERRED;" + std::string(migration_steps[step - 1]) +
                               "PRAGMA user_version = " + std::to_string(step) + ";";
    auto applied = db.exec(script);
    if (applied) applied = db.exec("COMMIT");
    if (!applied) {
      if (db.in_transaction()) (void)db.exec("ROLLBACK");
      return applied;
    }
  }
  return {};
}

Result<void, std::error_code> store_remove_db_files(const fs::path& path) {
  std::error_code first = remove_file(path);
  for (std::string_view suffix : companions) {
    std::error_code error = remove_file(with_suffix(path, suffix));
    if (error && !first) first = error;
  }
  if (first) return fail(first);
  return {};
}

Result<void, std::error_code> store_move_db_aside(const fs::path& path) {
  const fs::path aside = with_suffix(path, aside_suffix);
  std::error_code error;
  const fs::file_status status = fs::symlink_status(path, error);
  if (error && error != std::errc::no_such_file_or_directory) return fail(error);
  // Nothing to set aside: the older copy stays whole.
  if (!fs::exists(status)) return {};
  // The older copy's companions go first: its main file is replaced by the rename below.
  for (std::string_view suffix : companions) {
    if (std::error_code removed = remove_file(with_suffix(aside, suffix))) return fail(removed);
  }
  fs::rename(path, aside, error);
  if (error && error != std::errc::no_such_file_or_directory) return fail(error);
  // A hot journal travels with its database, so the copy can still be rolled back.
  for (std::string_view suffix : {std::string_view("-journal"), std::string_view("-wal")}) {
    const fs::path from = with_suffix(path, suffix);
    fs::rename(from, with_suffix(aside, suffix), error);
    if (error && error != std::errc::no_such_file_or_directory) return fail(error);
  }
  if (std::error_code removed = remove_file(with_suffix(path, "-shm"))) return fail(removed);
  return {};
}

StoreResult<OpenStore> store_open(const fs::path& path, const Uuid& user,
                                  std::span<const std::uint8_t> key) {
  fs::path folder = path.parent_path();
  if (folder.empty()) folder = ".";
  std::error_code error;
  fs::create_directories(folder, error);
  if (error) return fail(io_error(error));
  fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace, error);

  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return fail(io_error(std::error_code(errno, std::generic_category())));
  ::close(fd);

  auto opened = open_keyed(path, user, key);  // a failure has closed the connection
  if (opened) return std::move(opened).value();
  const OpenFailure& failure = opened.error();
  if (std::holds_alternative<AnotherOwner>(failure)) {
    return set_aside(path, "local database belongs to another account; moving it aside");
  }
  const auto& sql = std::get<base::sqlite::Error>(failure);
  if (sql.primary() == base::sqlite::code_corrupt || sql.primary() == base::sqlite::code_notadb) {
    return set_aside(path, "local database unreadable; moving it aside");
  }
  return fail(store_sqlite_error(sql));
}

}  // namespace zelto::core

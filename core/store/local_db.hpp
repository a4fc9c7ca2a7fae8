#pragma once
// One account's encrypted database "state.db": the keys derived for it, its opening with the key
// test, the pragmas, the migrations and the owner check, and what happens to a file that cannot
// be read. Such a file is moved aside (one copy, replacing an older one), never destroyed: a
// passing fault, such as a secret-store failure that led to a new key, must not cost the history.

#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <system_error>

#include "base/secret.hpp"
#include "base/sqlite.hpp"
#include "core/base/error.hpp"
#include "core/base/uuid.hpp"

namespace zelto::core {

inline constexpr std::size_t store_key_bytes = 32;
inline constexpr int store_schema_version = 4;
inline constexpr int store_busy_timeout_ms = 5'000;
// The page cache of the open connection; SQLite takes pages up to it only as they are read.
inline constexpr int store_cache_kib = 16 * 1024;

using StoreKeyId = std::array<std::uint8_t, 32>;

struct LocalStoreError {
  enum class Kind : std::uint8_t {
    moved_aside,  // unreadable with the key, or another account's: set aside, a new one follows
    sqlite,
    io,
  };
  Kind kind;
  std::string text;  // what callers log
};

template <class T>
using StoreResult = Result<T, LocalStoreError>;

// "local database: " and SQLite's text.
LocalStoreError store_sqlite_error(const base::sqlite::Error& error);

// Identifies the key of an open connection without keeping the key.
StoreKeyId store_key_id(std::span<const std::uint8_t> key);
// The SQLCipher raw key of this user's database; the user id is part of it, so one local-store
// key gives each account a different database key.
base::SecretBytes store_raw_db_key(std::span<const std::uint8_t> key, const Uuid& user);

struct OpenStore {
  StoreKeyId key_id{};
  Uuid user;
  base::sqlite::Db connection;
};

// Opens (making when missing) the database at `path` for `user` with the 32-byte `key`, bringing
// its schema to the current version. A file that does not open with the key, is damaged, or
// belongs to another account is moved to path + ".aside" (with its journal) and `moved_aside`
// is answered; the next opening makes a new empty database.
StoreResult<OpenStore> store_open(const std::filesystem::path& path, const Uuid& user,
                                  std::span<const std::uint8_t> key);

// Brings the schema to `version` (the current one unless an older one is asked for, as a test
// does to make the database an earlier program left), one transaction per step.
base::sqlite::SqlResult<void> store_migrate(base::sqlite::Db& db,
                                            std::int64_t version = store_schema_version);

// Removes the database and its "-journal", "-wal" and "-shm" companions (a missing one is fine);
// tries all four and answers the first failure. Only for an erase the person asked for.
Result<void, std::error_code> store_remove_db_files(const std::filesystem::path& path);

// The database's files moved to path + ".aside", replacing an earlier copy there.
Result<void, std::error_code> store_move_db_aside(const std::filesystem::path& path);

}  // namespace zelto::core

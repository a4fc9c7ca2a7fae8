#pragma once
// An account's database opened with its key the way the store keys it, but without the store's
// checks and migrations: to look at or plant rows, or to make the database an earlier version
// of the program left.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

#include "core/base/uuid.hpp"
#include "core/store/local_db.hpp"

namespace zelto::core::localdb_testing {

inline base::sqlite::Db open_keyed_by_hand(const std::filesystem::path& path, const Uuid& user,
                                           std::span<const std::uint8_t> key) {
  auto db = base::sqlite::Db::open(path, base::sqlite::Db::Create::yes);
  EXPECT_TRUE(db);
  static constexpr char digits[] = "0123456789abcdef";
  std::string hex;
  const base::SecretBytes raw = store_raw_db_key(key, user);
  for (std::uint8_t byte : raw.view()) {
    hex += digits[byte >> 4];
    hex += digits[byte & 0xf];
  }
  EXPECT_TRUE(db->exec("PRAGMA key = \"x'" + hex + "'\";"));
  return std::move(*db);
}

// A new database at schema `version`, with nothing in it yet.
inline base::sqlite::Db database_at_version(const std::filesystem::path& path, const Uuid& user,
                                            std::span<const std::uint8_t> key, int version) {
  std::filesystem::create_directories(path.parent_path());
  base::sqlite::Db db = open_keyed_by_hand(path, user, key);
  EXPECT_TRUE(store_migrate(db, version));
  return db;
}

}  // namespace zelto::core::localdb_testing

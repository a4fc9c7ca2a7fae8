/*
 * Opens an encrypted database in a fixed order: connect, check for SQLCipher, apply the key, set
 * the busy timeout, prove the key. Each step returns its error at once, and the local Db then
 * closes the connection. The key goes in before anything reads the file's content.
 */
#include "base/sqlcipher_open.hpp"

#include <algorithm>
#include <string_view>

#include "base/hex.hpp"
#include "base/secret.hpp"

namespace zelto::base::sqlite {
namespace {

SqlResult<void> require_sqlcipher(Db& db) {
  ZELTO_TRY(Statement version, db.prepare("PRAGMA cipher_version"));
  ZELTO_TRY(const bool row, version.step());
  if (!row || version.column_text(0).empty()) {
    return fail(Error{code_error, "SQLCipher is not in use"});
  }
  return {};
}

// SQLCipher's raw-key form, PRAGMA key = "x'<64 lower-case hex digits>'", built and dropped in
// wiped memory.
SqlResult<void> apply_key(Db& db, std::span<const std::uint8_t, sqlcipher_key_bytes> raw_key) {
  constexpr std::string_view head = "PRAGMA key = \"x'";
  constexpr std::string_view tail = "'\";";
  // Allocated once at its exact size, 16 + 64 + 3 = 83 characters, so no key text is left behind
  // by a growing buffer.
  SecretBytes statement(head.size() + 2 * raw_key.size() + tail.size());
  auto* out = reinterpret_cast<char*>(statement.data());
  out = std::copy(head.begin(), head.end(), out);
  hex_lower_to(raw_key, out);
  std::copy(tail.begin(), tail.end(), out + 2 * raw_key.size());
  return db.exec({reinterpret_cast<const char*>(statement.data()), statement.size()});
}

SqlResult<void> prove_key(Db& db) {
  ZELTO_TRY(Statement query, db.prepare("SELECT count(*) FROM sqlite_master"));
  // Setting a key does not check it; the first read of the schema does. The count itself is of no
  // interest.
  ZELTO_TRY_VOID(query.step());
  return {};
}

}  // namespace

SqlResult<Db> sqlcipher_open(const std::filesystem::path& path,
                             std::span<const std::uint8_t, sqlcipher_key_bytes> raw_key,
                             Db::Create create, int busy_timeout_ms) {
  ZELTO_TRY(Db db, Db::open(path, create));
  ZELTO_TRY_VOID(require_sqlcipher(db));
  ZELTO_TRY_VOID(apply_key(db, raw_key));
  ZELTO_TRY_VOID(db.busy_timeout_ms(busy_timeout_ms));
  ZELTO_TRY_VOID(prove_key(db));
  return db;
}

}  // namespace zelto::base::sqlite

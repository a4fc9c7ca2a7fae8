#include "chat-e2e/client/mls_storage.hpp"

#include <array>
#include <string>
#include <string_view>

#include "chat-e2e/client/e2e_clock.hpp"
#include "chat-e2e/client/state_transaction.hpp"

namespace zelto::chat_e2e {
namespace {

struct Migration {
  std::int64_t version;
  std::string_view sql;
};

// Keys and values are the CBOR the storage codec writes: signature key pairs by public key, key
// packages' private parts by reference, and each group's state and pending commit by group id.
constexpr std::array migrations{
    Migration{1, R"sql(
CREATE TABLE mls_signature_key_pair (key BLOB PRIMARY KEY, value BLOB NOT NULL) STRICT;
CREATE TABLE mls_key_package (key BLOB PRIMARY KEY, value BLOB NOT NULL) STRICT;
CREATE TABLE mls_group_state (key BLOB PRIMARY KEY, value BLOB NOT NULL) STRICT;
CREATE TABLE mls_pending_commit (key BLOB PRIMARY KEY, value BLOB NOT NULL) STRICT;
)sql"},
};

constexpr std::string_view history_sql =
    "CREATE TABLE IF NOT EXISTS mls_migration_history "
    "(version INTEGER PRIMARY KEY, applied_at INTEGER NOT NULL) STRICT";

E2eError storage_error(std::int64_t version, const E2eError& error) {
  return E2eError::storage_failure("migration " + std::to_string(version) + ": " + error.text());
}

E2eResult<bool> applied(StateConnection& connection, std::int64_t version) {
  auto query = connection.prepare("SELECT 1 FROM mls_migration_history WHERE version = ?1");
  if (!query.ok()) return query.take_error();
  return query.value().bind(1, version).step();
}

E2eStatus apply(StateConnection& connection, const Migration& migration) {
  auto transaction = StateTransaction::begin(connection);
  if (!transaction.ok()) return transaction.take_error();
  auto done = applied(connection, migration.version);
  if (!done.ok()) return done.take_error();
  if (done.value()) return {};
  if (auto run = connection.exec(migration.sql); !run.ok()) return run;
  auto note =
      connection.prepare("INSERT INTO mls_migration_history (version, applied_at) VALUES (?1, ?2)");
  if (!note.ok()) return note.take_error();
  if (auto noted = note.value().bind(1, migration.version).bind(2, e2e_now_ms()).step();
      !noted.ok()) {
    return noted.take_error();
  }
  return transaction.value().commit();
}

}  // namespace

E2eStatus mls_storage_migrate(StateConnection& connection) {
  if (auto history = connection.exec(history_sql); !history.ok()) {
    return storage_error(0, history.error());
  }
  for (const Migration& migration : migrations) {
    if (auto done = apply(connection, migration); !done.ok()) {
      return storage_error(migration.version, done.error());
    }
  }
  return {};
}

}  // namespace zelto::chat_e2e

/*
 * Opens the state database and assembles the client around it. The order in client_open matters:
 * the key is proved by opening, then come the connection's settings, the MLS tables, the client's
 * own tables and the upgrade of an older one, and last the random source and the suite. A failure
 * at any step returns its error and no client, though the database file may already exist by then.
 */
#include "chat-e2e/client/e2e_client.hpp"

#include "base/sqlcipher_open.hpp"
#include "base/sqlite_transaction.hpp"
#include "chat-e2e/client/mls_storage.hpp"
#include "chat-e2e/client/state_schema.hpp"

namespace zelto::chat_e2e {
namespace {

std::uint16_t suite_of(bool classic) { return classic ? 1 : 16; }

E2eStatus set_up(base::sqlite::Db& conn) {
  ZELTO_TRY(auto journal, conn.prepare("PRAGMA journal_mode = DELETE"));
  ZELTO_TRY_VOID(journal.step());
  // SQLite keeps these settings per connection, so they are applied at each open. It ignores a
  // change of foreign_keys inside a transaction, hence before the migrations. secure_delete
  // overwrites deleted content with zeros.
  ZELTO_TRY_VOID(
      conn.exec("PRAGMA synchronous = FULL; PRAGMA foreign_keys = ON; PRAGMA secure_delete = ON;"));
  return {};
}

// Files written before the item record was keyed by its item id alone get it rebuilt once.
E2eStatus upgrade_processed(base::sqlite::Db& conn) {
  ZELTO_TRY(auto transaction, base::sqlite::Transaction::begin(conn));
  // SQLite keeps the text of CREATE TABLE, so its ending tells the two forms apart. A table just
  // made in the new form does not match, and the rebuild is skipped.
  ZELTO_TRY(auto form, conn.prepare("SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = "
                                    "'e2e_processed' AND sql NOT LIKE '%WITHOUT ROWID'"));
  ZELTO_TRY(const bool older, form.step());
  // Ends the read before the rebuild, as SQLite will not drop a table while a statement is still
  // active.
  ZELTO_TRY_VOID(form.reset());
  if (!older) return {};
  ZELTO_TRY_VOID(conn.exec(processed_rebuild_sql));
  ZELTO_TRY_VOID(transaction.commit());
  return {};
}

}  // namespace

E2eResult<E2eClient> client_open(const std::filesystem::path& path,
                                 std::span<const std::uint8_t, state_key_bytes> key, bool classic) {
  auto opened =
      base::sqlite::sqlcipher_open(path, key, base::sqlite::Db::Create::yes, state_busy_timeout_ms);
  // Only "not a database" says the key is wrong: SQLCipher reports every file keyed otherwise, or
  // not a database at all, that way.
  if (!opened.ok() && opened.error().primary() == base::sqlite::code_notadb) {
    return fail(E2eError::wrong_key());
  }
  if (!opened.ok()) return fail(std::move(opened).error());
  base::sqlite::Db conn = std::move(opened).value();

  ZELTO_TRY_VOID(set_up(conn));
  ZELTO_TRY_VOID(mls_storage_migrate(conn));
  ZELTO_TRY_VOID(conn.exec(state_schema_sql));
  ZELTO_TRY_VOID(upgrade_processed(conn));

  std::optional<MlsProvider> provider = MlsProvider::from_system();
  if (!provider) return fail(E2eError::mls_failure("InsufficientRandomness"));
  const std::uint16_t suite = suite_of(classic);
  if (!MlsProvider::supports(suite)) return fail(E2eError::unsupported_suite(suite));
  return E2eClient(std::move(conn), std::move(*provider), classic);
}

std::uint16_t client_suite(const E2eClient& client) { return suite_of(client.classic); }

}  // namespace zelto::chat_e2e

#include "chat-e2e/client/e2e_client.hpp"

#include <string_view>

#include "chat-e2e/client/mls_storage.hpp"
#include "chat-e2e/client/state_schema.hpp"
#include "chat-e2e/crypto/secret_bytes.hpp"

namespace zelto::chat_e2e {
namespace {

constexpr int sqlite_notadb = 26;

std::uint16_t suite_of(bool classic) { return classic ? 1 : 16; }

// Refuses a build without encryption (the system's plain SQLite, say), which would ignore the key.
E2eStatus require_sqlcipher(StateConnection& conn) {
  auto version = conn.prepare("PRAGMA cipher_version");
  if (!version.ok()) return version.take_error();
  auto row = version.value().step();
  if (!row.ok()) return row.take_error();
  if (!row.value() || version.value().column_text(0).empty()) {
    return E2eError::database_failure("SQLCipher is not in use");
  }
  return {};
}

// SQLCipher's raw-key form: PRAGMA key = "x'<64 lowercase hex digits>'"; built and dropped in
// wiped memory.
E2eStatus apply_key(StateConnection& conn, std::span<const std::uint8_t, state_key_bytes> key) {
  static constexpr char digits[] = "0123456789abcdef";
  constexpr std::string_view head = "PRAGMA key = \"x'";
  constexpr std::string_view tail = "'\";";
  std::vector<char, crypto::WipingAllocator<char>> statement(head.begin(), head.end());
  for (std::uint8_t byte : key) {
    statement.push_back(digits[byte >> 4]);
    statement.push_back(digits[byte & 0x0f]);
  }
  statement.insert(statement.end(), tail.begin(), tail.end());
  return conn.exec(std::string_view(statement.data(), statement.size()));
}

// Only "not a database" says the key is wrong: SQLCipher reports every file keyed otherwise, or
// not a database at all, that way.
E2eStatus prove_key(StateConnection& conn) {
  auto query = conn.prepare("SELECT count(*) FROM sqlite_master");
  E2eStatus outcome;
  if (!query.ok()) {
    outcome = query.take_error();
  } else if (auto row = query.value().step(); !row.ok()) {
    outcome = row.take_error();
  }
  if (outcome.ok()) return {};
  if (conn.last_primary_code() == sqlite_notadb) return E2eError::wrong_key();
  return outcome;
}

E2eStatus set_up(StateConnection& conn) {
  auto journal = conn.prepare("PRAGMA journal_mode = DELETE");
  if (!journal.ok()) return journal.take_error();
  if (auto row = journal.value().step(); !row.ok()) return row.take_error();
  return conn.exec(
      "PRAGMA synchronous = FULL; PRAGMA foreign_keys = ON; PRAGMA secure_delete = ON;");
}

}  // namespace

E2eResult<E2eClient> client_open(const std::filesystem::path& path,
                                 std::span<const std::uint8_t, state_key_bytes> key, bool classic) {
  auto opened = StateConnection::open(path);
  if (!opened.ok()) return opened.take_error();
  StateConnection conn = std::move(opened).value();

  if (auto checked = require_sqlcipher(conn); !checked.ok()) return checked.take_error();
  if (auto keyed = apply_key(conn, key); !keyed.ok()) return keyed.take_error();
  // Before the proof, so a lock held by another process is waited for rather than taken for a
  // wrong key.
  if (auto timeout = conn.busy_timeout_ms(state_busy_timeout_ms); !timeout.ok()) {
    return timeout.take_error();
  }
  if (auto proved = prove_key(conn); !proved.ok()) return proved.take_error();
  if (auto ready = set_up(conn); !ready.ok()) return ready.take_error();
  if (auto migrated = mls_storage_migrate(conn); !migrated.ok()) return migrated.take_error();
  if (auto schema = conn.exec(state_schema_sql); !schema.ok()) return schema.take_error();

  std::optional<MlsProvider> provider = MlsProvider::from_system();
  if (!provider) return E2eError::mls_failure("InsufficientRandomness");
  const std::uint16_t suite = suite_of(classic);
  if (!MlsProvider::supports(suite)) return E2eError::unsupported_suite(suite);
  return E2eClient(std::move(conn), std::move(*provider), classic);
}

std::uint16_t client_suite(const E2eClient& client) { return suite_of(client.classic); }

}  // namespace zelto::chat_e2e

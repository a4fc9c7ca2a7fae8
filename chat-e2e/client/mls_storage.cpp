/*
 * Keeps MLS state in three SQLite tables: groups, key packages and signature key pairs. Keys and
 * values are CBOR, so a lookup must encode its key just as the store did, through the shared
 * helpers byte_string and signature_key_pair_key. Values are maps with text names, and readers
 * skip names they do not know. mls_storage_migrate creates the tables and must run before the
 * other calls. The store and delete functions open no transaction, so a caller can join them with
 * its own writes.
 */
#include "chat-e2e/client/mls_storage.hpp"

#include <array>
#include <string>
#include <string_view>

#include "base/sqlite_transaction.hpp"
#include "chat-e2e/client/e2e_clock.hpp"
#include "chat-e2e/formats/cbor_reader.hpp"
#include "chat-e2e/formats/cbor_writer.hpp"

namespace zelto::chat_e2e {
namespace {

// One schema step. The version is its identity in the history table, so a step that databases
// already hold must keep its number and SQL; a change to the schema needs a new entry.
struct Migration {
  std::int64_t version;
  std::string_view sql;
};

// Keys and values are the CBOR the storage codec writes: signature key pairs by public key, key
// packages' private parts by reference, and each group's state (its pending commit among it) by
// group id.
constexpr std::array migrations{
    Migration{1, R"sql(
CREATE TABLE mls_signature_key_pair (key BLOB PRIMARY KEY, value BLOB NOT NULL) STRICT;
CREATE TABLE mls_key_package (key BLOB PRIMARY KEY, value BLOB NOT NULL) STRICT;
CREATE TABLE mls_group_state (key BLOB PRIMARY KEY, value BLOB NOT NULL) STRICT;
)sql"},
};

// Run at each migration, hence IF NOT EXISTS. It cannot be a numbered step itself, because applied
// must query this table before the first one.
constexpr std::string_view history_sql =
    "CREATE TABLE IF NOT EXISTS mls_migration_history "
    "(version INTEGER PRIMARY KEY, applied_at INTEGER NOT NULL) STRICT";

// Puts the step's number before the cause, so the text shows which migration failed.
E2eError storage_error(std::int64_t version, const E2eError& error) {
  return E2eError::storage_failure("migration " + std::to_string(version) + ": " + error.text());
}

E2eResult<bool> applied(base::sqlite::Db& connection, std::int64_t version) {
  ZELTO_TRY(auto query,
            connection.prepare("SELECT 1 FROM mls_migration_history WHERE version = ?1"));
  ZELTO_TRY(const bool row, query.bind(1, version).step());
  return row;
}

// Runs one step at most once. The SQL and its history row share a transaction, so a crash cannot
// leave tables that the history does not list, which would make the next run fail on CREATE TABLE.
E2eStatus apply(base::sqlite::Db& connection, const Migration& migration) {
  ZELTO_TRY(auto transaction, base::sqlite::Transaction::begin(connection));
  // Asked inside the transaction, so the answer and the change it leads to belong to the same
  // unit.
  ZELTO_TRY(auto done, applied(connection, migration.version));
  if (done) return {};
  ZELTO_TRY_VOID(connection.exec(migration.sql));
  ZELTO_TRY(auto note,
            connection.prepare(
                "INSERT INTO mls_migration_history (version, applied_at) VALUES (?1, ?2)"));
  ZELTO_TRY_VOID(note.bind(1, migration.version).bind(2, e2e_now_ms()).step());
  ZELTO_TRY_VOID(transaction.commit());
  return {};
}

// The key of a stored signature key pair: [public key, scheme].
crypto::SecretBytes signature_key_pair_key(crypto::BytesView public_key) {
  CborWriter writer;
  writer.array(2);
  writer.bytes(public_key);
  writer.unsigned_int(mls::signature_scheme_ed25519);
  return writer.take();
}

crypto::SecretBytes signature_key_pair_value(const mls::SignatureKeyPair& key_pair) {
  CborWriter writer;
  // The count must equal the pairs written below; a wrong one would make the value unreadable.
  writer.map(3);
  writer.text("private");
  writer.bytes(key_pair.private_key);
  writer.text("public");
  writer.bytes(key_pair.public_key);
  writer.text("scheme");
  writer.unsigned_int(mls::signature_scheme_ed25519);
  return writer.take();
}

// Gives nothing for damaged CBOR, another scheme or a key that is not 32 bytes. The loader passes
// that on as an empty result, so its caller sees the same as for a missing row.
std::optional<mls::SignatureKeyPair> read_signature_key_pair(crypto::BytesView value) {
  CborReader reader(value);
  auto map = reader.enter_map();
  std::optional<mls::SignatureKeyPair> key_pair(std::in_place);
  // Starts at 0 so that a map without a scheme entry fails the check at the end.
  std::uint64_t scheme = 0;
  while (reader.next(map)) {
    const std::string key = reader.read_text();
    if (key == "private") {
      key_pair->private_key = reader.read_bytes();
    } else if (key == "public") {
      const crypto::SecretBytes public_key = reader.read_bytes();
      key_pair->public_key.assign(public_key.begin(), public_key.end());
    } else if (key == "scheme") {
      scheme = reader.read_unsigned();
    } else {
      // The value of an unknown name must be consumed, or the next read would take it for a name.
      reader.skip();
    }
  }
  if (reader.failed() || scheme != mls::signature_scheme_ed25519 ||
      key_pair->private_key.size() != 32 || key_pair->public_key.size() != 32) {
    return std::nullopt;
  }
  return key_pair;
}

// The key form of groups and key packages: a CBOR byte string, not the raw bytes. An id of 01 02
// 03 is stored as 43 01 02 03, so a query with the raw id finds nothing.
crypto::SecretBytes byte_string(crypto::BytesView bytes) {
  CborWriter writer;
  writer.bytes(bytes);
  return writer.take();
}

// Runs a bound write and maps its error. Whether a row was touched is not reported, so deleting an
// absent key succeeds.
E2eStatus stored(base::sqlite::Statement& statement) {
  auto done = statement.step();
  if (!done.ok()) return fail(E2eError::storage_failure(done.error().message));
  return {};
}

}  // namespace

// Saves the whole state, pending commit included, over any earlier state of the same group. A
// changed group exists only in memory until this is called and the surrounding transaction
// commits.
E2eStatus mls_store_group(base::sqlite::Db& connection, const mls::Group& group) {
  auto state = group.encode();
  if (!state.ok()) return fail(E2eError::mls_failure(state.error().text));
  CborWriter value;
  value.map(1);
  value.text("state");
  value.bytes(state.value());
  // Updated in place rather than replaced: a state of the same length (a message read moves
  // only its ratchets) then rewrites only the pages whose bytes changed, where a replaced row
  // journals, wipes and writes again every page of the group's tree.
  auto insert = connection.use(
      "INSERT INTO mls_group_state (key, value) VALUES (?1, ?2) "
      "ON CONFLICT(key) DO UPDATE SET value = excluded.value");
  if (!insert.ok()) return fail(E2eError::storage_failure(insert.error().message));
  // The temporary key lives until the end of this full expression, so its bytes are still there
  // when stored runs the statement.
  return stored(insert.value()
                    ->bind_blob(1, byte_string(group.context().group_id))
                    .bind_blob(2, value.out()));
}

// An absent group is an empty optional and not an error; a row that cannot be read or decoded is a
// storage failure.
E2eResult<std::optional<mls::Group>> mls_load_group(base::sqlite::Db& connection,
                                                    crypto::BytesView group_id) {
  using Loaded = std::optional<mls::Group>;
  auto query = connection.use("SELECT value FROM mls_group_state WHERE key = ?1");
  if (!query.ok()) return fail(E2eError::storage_failure(query.error().message));
  auto row = query.value()->bind_blob(1, byte_string(group_id)).step();
  if (!row.ok()) return fail(E2eError::storage_failure(row.error().message));
  if (!row.value()) return Loaded();
  // Copied into a wiping buffer, as the state holds the group's secrets.
  const crypto::SecretBytes value = query.value()->column_secret_blob(0);
  CborReader reader(value);
  auto map = reader.enter_map();
  crypto::SecretBytes state;
  while (reader.next(map)) {
    if (reader.read_text() == "state") {
      state = reader.read_bytes();
    } else {
      reader.skip();
    }
  }
  // Reads in the loop go unchecked; the reader's failure is asked for once here, before the
  // collected bytes are decoded.
  if (reader.failed()) return fail(E2eError::storage_failure("group state: " + reader.error()));
  auto group = mls::Group::decode(state);
  if (!group.ok()) return fail(E2eError::storage_failure("group state: " + group.error().text));
  return Loaded(std::move(group).value());
}

E2eStatus mls_delete_group(base::sqlite::Db& connection, crypto::BytesView group_id) {
  auto remove = connection.use("DELETE FROM mls_group_state WHERE key = ?1");
  if (!remove.ok()) return fail(E2eError::storage_failure(remove.error().message));
  return stored(remove.value()->bind_blob(1, byte_string(group_id)));
}

// Stores the public package with both private keys under its reference, the name by which a
// Welcome points to it. Storing the same reference again replaces the row.
E2eStatus mls_store_key_package(base::sqlite::Db& connection, const mls::NewKeyPackage& bundle) {
  auto encoded = mls::encode_key_package(bundle.key_package.content());
  if (!encoded.ok()) return fail(E2eError::mls_failure(encoded.error().text));
  CborWriter value;
  value.map(3);
  value.text("key_package");
  value.bytes(encoded.value());
  value.text("init_private");
  value.bytes(bundle.private_keys.init_private_key);
  value.text("encryption_private");
  value.bytes(bundle.private_keys.encryption_private_key);
  auto insert =
      connection.use("INSERT OR REPLACE INTO mls_key_package (key, value) VALUES (?1, ?2)");
  if (!insert.ok()) return fail(E2eError::storage_failure(insert.error().message));
  return stored(insert.value()->bind_blob(1, byte_string(bundle.ref)).bind_blob(2, value.out()));
}

// Mirrors mls_store_key_package: the three names read here must match those written there, since a
// renamed entry would be skipped as unknown and its field left empty.
E2eResult<std::optional<mls::NewKeyPackage>> mls_load_key_package(base::sqlite::Db& connection,
                                                                  crypto::BytesView ref) {
  using Loaded = std::optional<mls::NewKeyPackage>;
  auto query = connection.use("SELECT value FROM mls_key_package WHERE key = ?1");
  if (!query.ok()) return fail(E2eError::storage_failure(query.error().message));
  auto row = query.value()->bind_blob(1, byte_string(ref)).step();
  if (!row.ok()) return fail(E2eError::storage_failure(row.error().message));
  if (!row.value()) return Loaded();
  const crypto::SecretBytes value = query.value()->column_secret_blob(0);
  CborReader reader(value);
  auto map = reader.enter_map();
  crypto::SecretBytes encoded;
  mls::KeyPackagePrivateKeys private_keys;
  while (reader.next(map)) {
    const std::string key = reader.read_text();
    if (key == "key_package") {
      encoded = reader.read_bytes();
    } else if (key == "init_private") {
      private_keys.init_private_key = reader.read_bytes();
    } else if (key == "encryption_private") {
      private_keys.encryption_private_key = reader.read_bytes();
    } else {
      reader.skip();
    }
  }
  if (reader.failed()) return fail(E2eError::storage_failure("key package: " + reader.error()));
  auto key_package = mls::decode_key_package(encoded);
  if (!key_package.ok())
    return fail(E2eError::storage_failure("key package: " + key_package.error().text));
  // The reference comes from the caller, being the row's key and not part of the stored value.
  return Loaded(
      mls::restore_key_package(std::move(key_package).value(), ref, std::move(private_keys)));
}

// Removes the private keys along with the package, so a Welcome made for it can no longer be
// opened from this storage.
E2eStatus mls_delete_key_package(base::sqlite::Db& connection, crypto::BytesView ref) {
  auto remove = connection.use("DELETE FROM mls_key_package WHERE key = ?1");
  if (!remove.ok()) return fail(E2eError::storage_failure(remove.error().message));
  return stored(remove.value()->bind_blob(1, byte_string(ref)));
}

E2eStatus mls_store_signature_key_pair(base::sqlite::Db& connection,
                                       const mls::SignatureKeyPair& key_pair) {
  auto insert = connection.prepare(
      "INSERT OR REPLACE INTO mls_signature_key_pair (key, value) VALUES (?1, ?2)");
  if (!insert.ok()) return fail(E2eError::storage_failure(insert.error().message));
  // Held in a named buffer that outlives the step below, as it carries the private key.
  const crypto::SecretBytes value = signature_key_pair_value(key_pair);
  auto stored = insert.value()
                    .bind_blob(1, signature_key_pair_key(key_pair.public_key))
                    .bind_blob(2, value)
                    .step();
  if (!stored.ok()) return fail(E2eError::storage_failure(stored.error().message));
  return {};
}

// Looks up by public key; the scheme is part of the stored key, so both store and load build it
// through the same helper.
E2eResult<std::optional<mls::SignatureKeyPair>> mls_load_signature_key_pair(
    base::sqlite::Db& connection, crypto::BytesView public_key) {
  ZELTO_TRY(auto query, connection.use("SELECT value FROM mls_signature_key_pair WHERE key = ?1"));
  ZELTO_TRY(auto row, query->bind_blob(1, signature_key_pair_key(public_key)).step());
  if (!row) return std::optional<mls::SignatureKeyPair>();
  const crypto::SecretBytes value = query->column_secret_blob(0);
  return read_signature_key_pair(value);
}

// Applies the steps in array order and stops at the first failure. Steps already committed stay,
// and the next run skips them through the history and carries on from the failed one.
E2eStatus mls_storage_migrate(base::sqlite::Db& connection) {
  if (auto history = connection.exec(history_sql); !history.ok()) {
    // Number 0 stands for the history table, as the listed steps start at 1.
    return fail(storage_error(0, history.error()));
  }
  for (const Migration& migration : migrations) {
    if (auto done = apply(connection, migration); !done.ok()) {
      return fail(storage_error(migration.version, done.error()));
    }
  }
  return {};
}

}  // namespace zelto::chat_e2e
